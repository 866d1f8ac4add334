// The display's scale: ticks every half and numbers every whole Einstein
// radius along its lower and left edges, counted from the star as the
// readouts count the lens's position (y upwards). It is drawn on a layer of
// its own over the picture at the screen's resolution, so that the
// display's pixels stay the core's; the button switches it on and off.

const Long = 8;
const Short = 4;
const Font = '11px "DejaVu Sans", Arial, sans-serif';

export class DisplayScale {
  // core: where a position lies (positionToOffset) and the star's place;
  // canvas: the layer over the display; button: the switch.
  constructor(core, canvas, button) {
    this.core = core;
    this.canvas = canvas;
    this.button = button;
    const { starX, starY, scrollLimitX, scrollLimitY } = core.constants();
    this.star = { x: starX, y: starY };
    this.limits = { x: scrollLimitX, y: scrollLimitY };
    this.scale = 1;
    this.texts = null;
    button.addEventListener('click', () => this.show(!this.shown));
  }

  get shown() {
    return !this.canvas.hidden;
  }

  show(on) {
    this.canvas.hidden = !on;
    this.button.setAttribute('aria-pressed', String(on));
    this.draw();
  }

  // scale: CSS pixels per picture pixel; texts: the numbers' catalogue.
  update(scale, texts) {
    this.scale = scale;
    this.texts = texts;
    this.draw();
  }

  draw() {
    if (!this.shown || !this.texts)
      return;
    const ratio = window.devicePixelRatio || 1;
    const width = this.canvas.clientWidth, height = this.canvas.clientHeight;
    this.canvas.width = Math.round(width * ratio);
    this.canvas.height = Math.round(height * ratio);
    const c = this.canvas.getContext('2d');
    c.setTransform(ratio, 0, 0, ratio, 0, 0);
    c.clearRect(0, 0, width, height);
    c.font = Font;
    c.lineWidth = 1;
    c.strokeStyle = '#e6e6e6';
    c.fillStyle = '#e6e6e6';
    c.shadowColor = '#000';
    c.shadowBlur = 2;
    // A whole radius is 100 hundredths of the scroll bars; the picture
    // pixel a position stands on is the core's, its centre half a pixel on.
    const along = (limit, place) => {
      const ticks = [];
      for (let hundredths = -Math.floor(limit / 50) * 50; hundredths <= limit; hundredths += 50)
        ticks.push({ whole: hundredths % 100 === 0, at: place(this.core.positionToOffset(hundredths)), hundredths });
      return ticks;
    };
    c.textAlign = 'center';
    c.textBaseline = 'bottom';
    for (const { whole, at, hundredths } of along(this.limits.x, (offset) => (this.star.x + offset + 0.5) * this.scale)) {
      this.line(c, at, height, at, height - (whole ? Long : Short));
      if (whole)
        c.fillText(this.texts.number(hundredths / 100, 0), at, height - Long - 1);
    }
    c.textAlign = 'left';
    c.textBaseline = 'middle';
    for (const { whole, at, hundredths } of along(this.limits.y, (offset) => (this.star.y - offset + 0.5) * this.scale)) {
      this.line(c, 0, at, whole ? Long : Short, at);
      if (whole && hundredths !== 0)
        c.fillText(this.texts.number(hundredths / 100, 0), Long + 2, at);
    }
  }

  // A line one pixel wide along the screen pixels the points lie in.
  line(c, x0, y0, x1, y1) {
    c.beginPath();
    c.moveTo(Math.floor(x0) + 0.5, Math.floor(y0) + 0.5);
    c.lineTo(Math.floor(x1) + 0.5, Math.floor(y1) + 0.5);
    c.stroke();
  }
}
