// Random input sent through the browser as a user makes it: mouse clicks
// and drags, a finger on the display, keys, by puppeteer's mouse and
// keyboard and the DevTools protocol's touch events, so that they pass the
// browser's hit testing, focus and default actions. Where an action lands
// is looked up in the page before it and scrolled into view by the wheel
// when it lies off the screen, since a user only reaches what is on the
// screen; what lies above a target there (an information page, the keys'
// dialog) takes it, as it would a user's. A drag's moves may leave the
// screen, as a held mouse's do.

// The same generator as the page's exerciser (mulberry32).
export function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const Buttons = ['Button1', 'Button1', 'Button1', 'Button3', 'Button5', 'Button6', 'Button4', 'Button8', 'Button7',
  'Button9', 'Button10', 'Button10', 'ScaleButton', 'KeysButton', 'KeysClose', 'KeysOn', 'SaveCsv', 'SaveDisplay',
  'SaveChart', 'Button2'];
const Targets = [...new Set([...Buttons, 'ScrollBar1', 'ScrollBar2', 'StageBox', 'ComboBox1'])];
const CommandKeys = ['s', 'l', 'v', 'a', 'k', '1', '2', '?', 'Escape', 'Tab', 'Enter', ' '];
const BarKeys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End'];

function boxes(page) {
  return page.evaluate((ids) => Object.fromEntries(ids.map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [id, r.width > 0 && r.height > 0 ? { x: r.x, y: r.y, width: r.width, height: r.height } : null];
  })), Targets);
}

export class RealInput {
  constructor(page, seed, viewport) {
    this.page = page;
    this.random = generator(seed);
    this.viewport = viewport;
  }

  pick(lo, hi) {
    return lo + Math.floor(this.random() * (hi - lo + 1));
  }

  chance(percent) {
    return this.pick(1, 100) <= percent;
  }

  // A point inside a box, or anywhere on the screen when it is not shown;
  // on the screen in any case (a box may be larger than the screen).
  pointIn(box) {
    if (!box)
      return { x: this.pick(0, this.viewport.width - 1), y: this.pick(0, this.viewport.height - 1) };
    return this.onScreen({ x: box.x + 1 + this.random() * (box.width - 2),
      y: box.y + 1 + this.random() * (box.height - 2) });
  }

  onScreen({ x, y }) {
    return { x: Math.min(this.viewport.width - 1, Math.max(0, x)), y: Math.min(this.viewport.height - 1, Math.max(0, y)) };
  }

  // One action; returns what it was, for the log.
  async act() {
    const at = await boxes(this.page);
    // Out of an information page or the keys' list often enough that most
    // input meets the program.
    const way = ['KeysClose', 'Button7', 'Button9'].find((id) => at[id]);
    if (way && this.chance(40))
      return this.click(at, way);
    const kind = this.pick(0, 99);
    if (kind < 34)
      return this.clickButton(at);
    if (kind < 52)
      return this.dragBar(at);
    if (kind < 62)
      return this.dragLens(at, 'mouse');
    if (kind < 70)
      return this.dragLens(at, 'touch');
    if (kind < 80)
      return this.keysOnBar(at);
    if (kind < 94)
      return this.commandKey();
    if (kind < 97)
      return this.pictureByKeys(at);
    const point = this.pointIn(null);
    await this.page.mouse.click(point.x, point.y);
    return `click at ${point.x}, ${point.y}`;
  }

  async clickButton(at) {
    let id = Buttons[this.pick(0, Buttons.length - 1)];
    // "Ende" starts afresh; keep it rarer than the rest.
    if (id === 'Button2' && !this.chance(25))
      id = 'Button1';
    return this.click(at, id);
  }

  async click(at, id) {
    at = await this.inView(at, id);
    const box = at[id];
    const point = box ? this.onScreen({ x: box.x + box.width / 2, y: box.y + box.height / 2 }) : this.pointIn(null);
    await this.page.mouse.click(point.x, point.y);
    return `click ${id}${box ? '' : ' (not shown)'} at ${point.x.toFixed(0)}, ${point.y.toFixed(0)}`;
  }

  // A press on the track, which puts the thumb there, then a drag along
  // it in a few moves, past its ends now and then.
  async dragBar(at) {
    const id = this.chance(50) ? 'ScrollBar1' : 'ScrollBar2';
    at = await this.inView(at, id);
    const box = at[id];
    const start = this.pointIn(box);
    const moves = [];
    let { x, y } = start;
    const along = box && box.height > box.width ? 'y' : 'x';
    for (let k = this.pick(0, 4); k > 0; --k) {
      const by = this.chance(15) ? this.pick(-600, 600) : this.pick(-40, 40);
      if (along === 'x')
        x += by;
      else
        y += by;
      moves.push({ x, y });
    }
    const mouse = this.page.mouse;
    await mouse.move(start.x, start.y);
    await mouse.down();
    for (const point of moves)
      await mouse.move(point.x, point.y, { steps: 2 });
    await mouse.up();
    return `drag ${id} from ${start.x.toFixed(0)}, ${start.y.toFixed(0)} through `
      + `${moves.map((p) => `${p.x.toFixed(0)}, ${p.y.toFixed(0)}`).join('; ') || 'nothing'}`;
  }

  // The mouse or a finger drags the lens on the display, scrolled into
  // view first; a finger stays on the screen.
  async dragLens(at, by) {
    at = await this.inView(at, 'StageBox');
    if (by === 'touch' && !at.StageBox)
      return 'touch drag skipped: no display shown';
    const onScreen = (point) => (by === 'mouse' ? point : this.onScreen(point));
    const start = this.pointIn(at.StageBox);
    const moves = [];
    for (let k = this.pick(0, 5), { x, y } = start; k > 0; --k) {
      ({ x, y } = onScreen({ x: x + this.pick(-80, 80), y: y + this.pick(-60, 60) }));
      moves.push({ x, y });
    }
    if (by === 'mouse') {
      const mouse = this.page.mouse;
      await mouse.move(start.x, start.y);
      await mouse.down();
      for (const point of moves)
        await mouse.move(point.x, point.y, { steps: 2 });
      await mouse.up();
    } else {
      // One finger by the DevTools protocol itself, lifted as the protocol
      // asks, with no touch point named. With puppeteer's touchscreen a
      // finger now and then stayed down after its lift (each later touch
      // found one more finger on the screen), and at the sixteenth such
      // finger Chromium's renderer crashed.
      this.touches ??= await this.page.createCDPSession();
      const finger = (type, points) => this.touches.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      const at = ({ x, y }) => [{ x: Math.round(x), y: Math.round(y), id: 1, radiusX: 0.5, radiusY: 0.5, force: 0.5 }];
      await finger('touchStart', at(start));
      try {
        for (const point of moves)
          await finger('touchMove', at(point));
      } finally {
        await finger('touchEnd', []);
      }
    }
    return `${by} drag on the display from ${start.x.toFixed(0)}, ${start.y.toFixed(0)} through `
      + `${moves.map((p) => `${p.x.toFixed(0)}, ${p.y.toFixed(0)}`).join('; ') || 'nothing'}`;
  }

  // The targets' boxes once the target id lies wholly in view, scrolled
  // there by the mouse wheel as a user would, or as they were when it is
  // not shown or the wheel cannot bring it there. A user can only reach
  // what is on the screen.
  async inView(at, id) {
    const box = at[id];
    const { width, height } = this.viewport;
    if (!box || (box.y >= 0 && box.y + box.height <= height && box.x >= 0 && box.x + box.width <= width))
      return at;
    await this.page.mouse.move(width / 2, height / 2);
    await this.page.mouse.wheel({ deltaY: box.y - Math.max(0, (height - box.height) / 2) });
    await this.page.waitForFunction((id, top) => document.getElementById(id).getBoundingClientRect().y !== top,
      { timeout: 2000 }, id, box.y).catch(() => {});
    return boxes(this.page);
  }

  // A slider clicked (which moves it, as a user's click does), then keys on it.
  async keysOnBar(at) {
    const id = this.chance(50) ? 'ScrollBar1' : 'ScrollBar2';
    at = await this.inView(at, id);
    const point = this.pointIn(at[id]);
    await this.page.mouse.click(point.x, point.y);
    const keys = [];
    for (let k = this.pick(1, 4); k > 0; --k) {
      const key = BarKeys[this.pick(0, BarKeys.length - 1)];
      keys.push(key);
      await this.page.keyboard.press(key);
    }
    return `click ${id} at ${point.x.toFixed(0)}, ${point.y.toFixed(0)}, keys ${keys.join(' ')}`;
  }

  // A single key wherever the focus is: the page's commands among them.
  async commandKey() {
    const key = CommandKeys[this.pick(0, CommandKeys.length - 1)];
    await this.page.keyboard.press(key);
    return `key ${JSON.stringify(key)}`;
  }

  // The picture menu by keyboard: a click on it opens its list, which
  // arrows walk and Enter or Escape closes.
  async pictureByKeys(at) {
    at = await this.inView(at, 'ComboBox1');
    const box = at.ComboBox1;
    if (!box)
      return this.commandKey();
    const point = this.onScreen({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
    await this.page.mouse.click(point.x, point.y);
    const keys = [];
    for (let k = this.pick(1, 3); k > 0; --k)
      keys.push(this.chance(50) ? 'ArrowDown' : 'ArrowUp');
    keys.push(this.chance(70) ? 'Enter' : 'Escape');
    for (const key of keys)
      await this.page.keyboard.press(key);
    return `picture menu: ${keys.join(' ')}`;
  }
}
