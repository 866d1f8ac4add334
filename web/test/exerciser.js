// Put into the page by exerciser.test.mjs: random user input from a seed,
// some of it arriving while a run pauses, pictures chosen in the menu among
// it. After every finished run the picture, the reading, the display and
// the controls must agree with the scroll bars and the picture the menu
// shows, as in the desktop program's exerciser.
window.exerciser = (() => {
  const el = (id) => document.getElementById(id);
  const form = () => globalThis.lenssim;
  const Width = 700, Height = 400;
  const MaxPostedSteps = 5;
  const LastPause = 45;

  // A small generator with a 32-bit state (mulberry32), the same sequence in every browser.
  function generator(seed) {
    let a = seed >>> 0;
    return () => {
      a = (a + 0x6D2B79F5) >>> 0;
      let t = a;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }

  class Exerciser {
    constructor(seed) {
      this.random = generator(seed);
      this.log = ['(page opened)'];
      this.failure = null;
      this.action = '';
      this.counters = { actions: 0, steps: 0, duringRun: 0, nestedStarts: 0, pictures: 0, picturesDuringRun: 0, runs: 0,
        displaysCompared: 0, restarts: 0 };
      el('Form1').addEventListener('lenssim-runfinished', () => this.checkRun());
      // Counted as the click begins, before the Start it makes (which may finish at once).
      document.addEventListener('click', (event) => {
        if (event.target === el('Button1'))
          this.counters.nestedStarts += form().runs.depth > 0;
      }, { capture: true });
    }

    pick(lo, hi) {
      return lo + Math.floor(this.random() * (hi - lo + 1));
    }

    chance(percent) {
      return this.pick(1, 100) <= percent;
    }

    fail(why) {
      this.failure ??= `after ${this.action}: ${why}`;
    }

    perform(step, pause) {
      if (this.failure)
        return;
      this.counters.steps += 1;
      const depth = form().runs.depth;
      this.counters.duringRun += depth > 0;
      this.log.push(`  ${step.what}${pause ? `  [posted, pause ${pause}, run depth ${depth}]` : ''}`);
      step.run();
    }

    async act(index) {
      this.counters.actions += 1;
      this.action = `action ${index}`;
      this.log.push(`#${index}`);
      const starts = form().starts;
      const plan = this.chance(12) ? this.postedDuringRun() : this.randomInput();
      for (const step of plan)
        this.perform(step, 0);
      await this.settle();
      if (this.failure)
        return;
      if (form().runs.depth !== 0)
        this.fail('a run is still going on at the top level');
      this.checkControls();
      if (form().starts !== starts) {
        this.counters.restarts += 1;
        this.log = ['(page started afresh)'];
      }
    }

    // Lets every run finish, and hands over input posted for pauses that
    // never came, as the browser would deliver it after the run.
    async settle() {
      for (let passes = 0; passes < 1000; ++passes) {
        if (form().runs.depth > 0) {
          if (!await this.runFinishes()) {
            this.fail('a run never finished');
            return;
          }
        } else if (testing.pending() > 0) {
          testing.runNextPending();
        } else {
          return;
        }
      }
      this.fail('input was left over');
    }

    // A run takes milliseconds; one that has not finished in seconds never will.
    runFinishes() {
      const RunTimeoutMs = 5000;
      return Promise.race([testing.whenRunFinished().then(() => true),
        new Promise((resolve) => setTimeout(() => resolve(false), RunTimeoutMs))]);
    }

    randomInput() {
      const kind = this.pick(0, 10);
      if (kind <= 3)
        return this.clickButton();
      if (kind <= 5)
        return this.dragThumb();
      if (kind === 6)
        return this.clickTrack();
      if (kind === 7)
        return this.choosePicture();
      return this.pressKey();
    }

    // A picture the page carries, chosen while the menu takes input.
    choosePicture() {
      const value = ['stern', 'gitter', 'galaxie'][this.pick(0, 2)];
      return [{ what: `choose the picture ${value}`, run: () => {
        if (el('ComboBox1').closest('[inert], [hidden]') || el('ComboBox1').value === value)
          return;
        this.counters.pictures += 1;
        this.counters.picturesDuringRun += form().runs.depth > 0;
        testing.choosePicture(value);
      } }];
    }

    // Clicks land wherever the button would be: a page above it takes them.
    clickControl(id, name) {
      return [{ what: `click ${name}`, run: () => {
        const box = el(id).getBoundingClientRect();
        const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
        const button = hit && hit.closest('button');
        if (button && !button.closest('[inert]')) {
          if (button.id !== id)
            this.log[this.log.length - 1] += ` (lands on ${button.id})`;
          button.click();
        }
      } }];
    }

    clickButton() {
      const buttons = [
        ['Button1', 'Start'], ['Button1', 'Start'], ['Button3', 'Löschen'], ['Button2', 'Ende'],
        ['Button4', 'Info 1'], ['Button5', 'Achsen'], ['Button6', 'keine Achsen'], ['Button8', 'Info 2'],
        ['Button7', 'zum Programm (Info 1)'], ['Button9', 'zum Programm (Info 2)']];
      let k = this.pick(0, buttons.length - 1);
      // "Ende" starts afresh; keep it rarer than the rest.
      if (buttons[k][0] === 'Button2' && !this.chance(25))
        k = 0;
      return this.clickControl(...buttons[k]);
    }

    randomBar() {
      return this.chance(50) ? el('ScrollBar1') : el('ScrollBar2');
    }

    // A bar under a page, or while the program starts afresh, takes no input.
    takesInput(bar) {
      return !bar.closest('[inert]');
    }

    moveTo(bar, value) {
      bar.value = String(Math.max(Number(bar.min), Math.min(Number(bar.max), value)));
      bar.dispatchEvent(new Event('input', { bubbles: true }));
    }

    // The thumb pulled along, past the ends now and then, in a few moves.
    dragThumb() {
      const bar = this.randomBar();
      const plan = [];
      for (let moves = this.pick(1, 4); moves > 0; --moves) {
        const by = this.chance(15) ? this.pick(-700, 700) : this.pick(-60, 60);
        plan.push({ what: `drag ${bar.id} by ${by}`, run: () => {
          if (this.takesInput(bar))
            this.moveTo(bar, Number(bar.value) + by);
        } });
      }
      return plan;
    }

    // A click on the track puts the thumb there.
    clickTrack() {
      const bar = this.randomBar();
      const value = this.pick(Number(bar.min), Number(bar.max));
      return [{ what: `click ${bar.id} track at ${value}`, run: () => {
        if (this.takesInput(bar))
          this.moveTo(bar, value);
      } }];
    }

    pressKey() {
      const bar = this.randomBar();
      const keys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End'];
      const key = keys[this.pick(0, keys.length - 1)];
      return [{ what: `key ${key} on ${bar.id}`, run: () => {
        if (!this.takesInput(bar))
          return;
        bar.focus();
        bar.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      } }];
    }

    // "Start", with input posted to arrive at some of its pauses.
    postedDuringRun() {
      const during = [];
      while (during.length < MaxPostedSteps) {
        during.push(...this.randomInput());
        if (this.chance(40))
          break;
      }
      let plan = [];
      if (!el('Panel3').hidden)
        plan = this.clickControl('Button7', 'zum Programm (Info 1)');
      else if (!el('Panel4').hidden)
        plan = this.clickControl('Button9', 'zum Programm (Info 2)');
      let pause = 0;
      for (const step of during) {
        pause = Math.min(LastPause, pause + this.pick(1, 12));
        const at = pause;
        plan.push({ what: `post for pause ${at}: ${step.what}`, run: () => {
          testing.atPause(at, () => this.perform(step, at));
        } });
      }
      return [...plan, ...this.clickControl('Button1', 'Start')];
    }

    // Readouts, offsets and marker follow the scroll bars.
    checkControls() {
      const f = form();
      const x = Number(el('ScrollBar1').value), y = Number(el('ScrollBar2').value);
      const ox = f.core.positionToOffset(x), oy = f.core.positionToOffset(y);
      const readouts = [f.core.readoutText(f.texts, x), f.core.readoutText(f.texts, -y)];
      if (el('ComboBox1').value !== f.picture.value)
        this.fail(`the menu shows ${el('ComboBox1').value}, behind the lens lies ${f.picture.value}`);
      if (el('Edit1').value !== readouts[0] || el('Edit2').value !== readouts[1])
        this.fail(`readouts ${el('Edit1').value}, ${el('Edit2').value} for scroll positions ${x}, ${y}`);
      if (f.state.LensOffsetX !== ox || f.state.LensOffsetY !== oy)
        this.fail(`lens offset ${f.state.LensOffsetX}, ${f.state.LensOffsetY} for scroll positions ${x}, ${y}`);
      const marker = [350 + ox - 5, 200 + oy - 5].map((v) => `${v}px`);
      if (el('Shape1').style.left !== marker[0] || el('Shape1').style.top !== marker[1])
        this.fail(`marker at ${el('Shape1').style.left}, ${el('Shape1').style.top}, expected ${marker}`);
    }

    checkRun() {
      this.counters.runs += 1;
      const f = form();
      const x = Number(el('ScrollBar1').value), y = Number(el('ScrollBar2').value);
      const expected = testing.singleTrace(f.sourcePicture, x, y);
      const work = testing.workPicture();
      const difference = testing.firstDifference(work, expected);
      if (difference)
        this.fail(`the finished picture is not the trace at ${x}, ${y}: ${JSON.stringify(difference)}`);
      const reading = f.texts.number(testing.litPixels(expected) / testing.litPixels(f.sourcePicture), 2);
      if (el('Edit3').value !== reading)
        this.fail(`reading ${el('Edit3').value}, expected ${reading}`);
      this.checkControls();
      // Behind a planet the display carries its curves and masses too; the
      // planet's own test compares those pixels with lenssim-render's.
      if (el('Panel3').hidden && el('Panel4').hidden && !f.planet.active)
        this.checkDisplay(expected);
    }

    // The work picture under the ring, the disc and the axes.
    checkDisplay(work) {
      this.counters.displaysCompared += 1;
      const shown = testing.canvasPixels();
      const f = form();
      const lensX = 350 + f.state.LensOffsetX, lensY = 200 + f.state.LensOffsetY;
      const is = (k, r, g, b) => shown[k] === r && shown[k + 1] === g && shown[k + 2] === b;
      for (let k = 0; k < shown.length; k += 4) {
        const x = (k / 4) % Width, y = Math.floor(k / 4 / Width);
        const d = Math.hypot(x - lensX, y - lensY);
        const isWork = is(k, work[k], work[k + 1], work[k + 2]);
        let ok;
        if ((x === 350 && y > 0) || (y === 200 && x > 0))
          ok = is(k, 128, 128, 128);
        else if (d < 8 || (d > 92 && d < 98))
          ok = isWork || is(k, 192, 192, 192) || is(k, 128, 128, 128);
        else
          ok = isWork;
        if (!ok || shown[k + 3] !== 255) {
          this.fail(`display pixel (${x},${y}) is ${[...shown.slice(k, k + 4)]}, work picture ${[...work.slice(k, k + 3)]}`);
          return;
        }
      }
      const centre = 4 * (lensY * Width + lensX);
      if (lensX >= 0 && lensX < Width && lensY >= 0 && lensY < Height && !is(centre, 128, 128, 128))
        this.fail(`no disc at the lens (${lensX},${lensY})`);
    }
  }

  let current = null;
  return {
    begin(seed) {
      current = new Exerciser(seed);
    },
    // For input sent through the browser from outside the page: after each
    // action every run is let finish and the controls checked, and every
    // run that finishes is checked as above. A passage going on is left to
    // the next action, which stops it.
    async settled(index, what) {
      current.counters.actions += 1;
      current.action = `action ${index} (${what})`;
      const starts = form().starts;
      await current.settle();
      if (!current.failure && form().runs.depth !== 0)
        current.fail('a run is still going on at the top level');
      if (!current.failure && !form().passage.running)
        current.checkControls();
      if (form().starts !== starts)
        current.counters.restarts += 1;
      return { failure: current.failure, counters: current.counters, passage: form().passage.running,
        wasm: form().core.HEAPU8.buffer.byteLength };
    },
    // Actions from..to; the log since the page last started afresh if one failed.
    async act(from, to) {
      for (let k = from; k <= to && !current.failure; ++k)
        await current.act(k);
      return { failure: current.failure, counters: current.counters, log: current.failure ? current.log : null };
    },
  };
})();
