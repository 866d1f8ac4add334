import { exactCurves } from './theory.js';
import { nextTask } from './yield.js';

// "Vorbeiflug": the lens moved along the height the vertical scroll bar
// holds, from x = -3.40 to 3.40 in steps of 0.01. Each step is a "Start"
// at that position without its pauses, and leaves what such a Start
// leaves: the picture with its overlays, the scroll bars, the readouts
// and the reading. The light curve grows a dot a step, for the star over
// the exact curves. After "Anhalten" (or any input that stops it)
// "Weiter" goes on from the next step, as long as the height and the
// picture are those of the passage.
//
// A step is one short trace, so the passage hands control to the browser
// only between steps: at the next frame, or with reduced motion at once,
// showing only the last step. It keeps a pace of 60 steps a second: where
// frames come later than that (a slow processor spends more than a frame
// on a step's trace, layout and paint), a frame takes the steps due, up to
// a few, and shows the last of them.

// Heights whose exact curves are kept for passes to come.
const MostKeptCurves = 8;
// The pace [ms a step], and the most steps a late frame catches up on.
const StepInterval = 1000 / 60;
const MostStepsAFrame = 3;

function nextFrame() {
  return new Promise((resolve) => requestAnimationFrame(resolve));
}

function reducedMotion() {
  return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export class Passage {
  // form: the window, whose passageStep and showPassageStep a step calls.
  // tone: the sound that follows each step's reading.
  constructor(form, chart, button, continueButton, tone) {
    this.form = form;
    this.chart = chart;
    this.button = button;
    this.continueButton = continueButton;
    this.tone = tone;
    this.current = null;
    // Where a stopped passage would go on: {x, y, picture}.
    this.resumable = null;
    // The exact curves by height, for curvesKind (curvesFor).
    this.curves = new Map();
    this.curvesKind = null;
    // For the browser tests: what the last passage measured, and how long
    // each step took [ms].
    this.readings = [];
    this.stepTimes = [];
    // Tests that look at the display at every step set 1.
    this.mostStepsAFrame = MostStepsAFrame;
  }

  get running() {
    return this.current !== null;
  }

  // A Start still going finishes first: a step would reset the model it traces.
  async run() {
    const passage = await this.open();
    if (passage.stopped)
      return;
    const { sweepFirstX } = this.form.limits;
    const y = this.form.scrollBar2.value;
    const heightLabel = this.form.core.readoutText(this.form.texts, -y);
    this.form.announce(this.form.texts.text('page.passage.begins', { y: heightLabel }));
    const star = this.form.sourceIsStar();
    const curves = star ? await this.curvesFor(y, () => passage.stopped) : null;
    if (passage.stopped)
      return;
    this.readings = [];
    this.stepTimes = [];
    this.resumable = null;
    this.chart.begin(y, curves, this.form.pictureSummary());
    this.form.passageBegan();
    await this.walk(passage, sweepFirstX, y);
  }

  // "Weiter": the stopped passage goes on from the step after its last.
  async resume() {
    if (!this.canResume())
      return;
    const passage = await this.open();
    if (passage.stopped || !this.resumable)
      return;
    const { x, y } = this.resumable;
    const height = this.form.core.readoutText(this.form.texts, -y);
    this.form.announce(this.form.texts.text('page.passage.continued', { y: height }));
    await this.walk(passage, x, y);
  }

  canResume() {
    const r = this.resumable;
    return r !== null && !this.running && r.y === this.form.scrollBar2.value && r.picture === this.form.picture;
  }

  // "Weiter" is offered while it can go on.
  offerResume() {
    this.continueButton.hidden = !this.canResume();
  }

  // A Start still going finishes first: a step would reset the model it traces.
  async open() {
    const passage = { stopped: false, reduced: reducedMotion(), last: null, lastShown: false, clock: null };
    this.current = passage;
    this.showRunning(true);
    this.offerResume();
    await this.form.runs.idle();
    return passage;
  }

  async walk(passage, first, y) {
    const last = this.form.limits.sweepLastX;
    let x = first;
    while (x <= last) {
      const now = await (passage.reduced ? nextTask() : nextFrame());
      const due = passage.reduced ? 1 : this.stepsDue(passage, now);
      for (let k = 0; k < due && x <= last; ++k, ++x) {
        // Input handled after a step is handled before the next.
        if (k > 0)
          await null;
        if (passage.stopped)
          return;
        this.step(passage, x, y, !passage.reduced && (k === due - 1 || x === last));
      }
    }
    this.finish(passage, 'ended');
  }

  // How many steps the frame at time now takes: one, or where the frame
  // comes late, those due since, up to mostStepsAFrame. A longer delay (a
  // hidden tab) is not made up for.
  stepsDue(passage, now) {
    passage.clock ??= now;
    const late = Math.floor((now - passage.clock) / StepInterval);
    const due = Math.max(1, Math.min(this.mostStepsAFrame, late + 1));
    passage.clock = Math.min(Math.max(passage.clock + due * StepInterval, now - StepInterval), now + StepInterval);
    return due;
  }

  // The exact curves depend on the height, the star's radius and the
  // planet. The latest few heights' are kept for passes to come, and only
  // for the present star and planet: with a planet each holds the planet's
  // model, megabytes of the core's memory, which a kept curve of every
  // planet tried would pile up.
  async curvesFor(y, cancelled) {
    const kind = JSON.stringify([this.form.state.Source.discRadius, this.form.planet.active]);
    if (kind !== this.curvesKind)
      this.dropCurves(kind);
    let curves = this.curves.get(y);
    if (!curves) {
      curves = await exactCurves(this.form.core, this.form.state, y, cancelled);
      if (curves && kind !== this.curvesKind) {
        curves.delete();
        curves = null;
      }
      if (!curves)
        return null;
    }
    this.curves.delete(y);
    this.curves.set(y, curves);
    if (this.curves.size > MostKeptCurves) {
      const [oldest, old] = this.curves.entries().next().value;
      old.delete();
      this.curves.delete(oldest);
    }
    return curves;
  }

  dropCurves(kind) {
    for (const curves of this.curves.values())
      curves.delete();
    this.curves.clear();
    this.curvesKind = kind;
  }

  step(passage, x, y, shown) {
    const begin = performance.now();
    const reading = this.form.passageStep(x, y);
    this.readings.push(reading);
    this.chart.add(reading);
    passage.last = reading;
    passage.lastShown = shown;
    this.tone.follow(reading.brightness);
    if (shown)
      this.show(reading);
    this.stepTimes.push(performance.now() - begin);
    this.form.el.Form1.dispatchEvent(new CustomEvent('lenssim-passagestep', { detail: { x, shown } }));
  }

  show(reading) {
    this.form.showPassageStep(reading);
    this.chart.draw();
  }

  // "Anhalten", or any other input: everything stays at the last step taken.
  stop() {
    if (this.current)
      this.finish(this.current, 'stopped');
  }

  finish(passage, how) {
    passage.stopped = true;
    this.current = null;
    this.tone.silence();
    const last = passage.last;
    if (last) {
      const going = how === 'stopped' && last.at.x < this.form.limits.sweepLastX;
      this.resumable = going ? { x: last.at.x + 1, y: last.at.y, picture: this.form.picture } : null;
    }
    if (how === 'ended')
      this.chart.reveal();
    if (last && !passage.lastShown)
      this.show(last);
    this.showRunning(false);
    this.offerResume();
    const texts = this.form.texts;
    this.form.announce(last
      ? `${texts.text(`page.passage.${how}`, { x: this.form.el.Edit1.value, reading: this.form.el.Edit3.value })} `
        + this.chart.peaks()
      : texts.text(`page.passage.${how}Empty`, {}));
    this.form.el.Form1.dispatchEvent(new CustomEvent('lenssim-passageend', { detail: { how } }));
  }

  // The button starts a passage and, while one goes on, stops it.
  showRunning(running) {
    this.button.dataset.text = running ? 'page.passage.stop' : 'page.passage.start';
    this.button.textContent = this.form.texts.text(this.button.dataset.text, {});
  }

  // After "Ende": no passage, an empty chart.
  reset() {
    this.stop();
    this.resumable = null;
    this.offerResume();
    this.readings = [];
    this.stepTimes = [];
    this.chart.reset();
  }
}
