// The light curve of a passage on the canvas PaintBox2, as the render
// tool draws it: above, the measured brightness as dots over the three
// exact amplifications as lines; below, the measured brightness relative
// to the two discs in percent. The exact amplifications describe the star
// alone: for any other picture one panel shows the measured brightness.
// The panels plot against where the lens truly stands, its pixel offset
// over the Einstein radius, not the scroll position, which is rounded to
// pixels.

const Width = 729;
const Height = 410;
const Left = 58;
const Right = 717;
const Upper = { top: 40, bottom: 246 };
const Lower = { top: 272, bottom: 370 };
const Whole = { top: Upper.top, bottom: Lower.bottom };
// The x axis reaches a little past the passage's ends [Einstein radii].
const XMargin = 0.05;
const GuidePercents = [-3, -2, -1, 1, 2, 3];
const LeastResidualRange = 3.5;
// The upper panel's top lies this much above the highest value.
const Headroom = 1.15;
// Coordinates beyond this [CSS pixels] are held there: the point source
// is infinite with the lens on the star's centre.
const FarOut = 1e4;

const Colours = {
  measured: 'rgb(0, 90, 200)', disc: 'rgb(220, 60, 30)', ownLens: 'rgb(0, 150, 70)',
  point: 'rgb(40, 40, 40)', mark: 'rgb(150, 150, 150)', rim: 'rgb(230, 150, 0)',
  text: '#10202f', grid: '#e6eaee', cursor: 'rgba(0, 90, 200, 0.45)',
};

function linear(lo, hi, from, to) {
  return (v) => Math.max(-FarOut, Math.min(FarOut, from + ((v - lo) / (hi - lo)) * (to - from)));
}

// Ticks at multiples of 1, 2 or 5 times a power of ten, at most `most` of them.
function tickStep(span, most) {
  for (let power = 1; ; power *= 10)
    for (const step of [1, 2, 5])
      if (span / (step * power) <= most)
        return step * power;
}

function ticks(lo, hi, step) {
  const values = [];
  for (let v = Math.ceil(lo / step - 1e-9) * step; v <= hi + 1e-9; v += step)
    values.push(Math.abs(v) < 1e-9 ? 0 : v);
  return values;
}

function percent(measured, exact) {
  return (measured / exact - 1) * 100;
}

export class LightCurveChart {
  // lens: the core's EinsteinRadius, StarDiscRadius, StarRadiusEinstein and
  // BrightnessNorm; format(value, decimals) writes a number as the page does.
  constructor(canvas, lens, format) {
    this.canvas = canvas;
    this.lens = lens;
    this.format = format;
    this.ratio = Math.max(1, Math.round(window.devicePixelRatio || 1));
    // What changes only with a panel's range: the frames, axes and marks
    // beneath the dots, and the exact curves drawn over them.
    this.background = document.createElement('canvas');
    this.exact = document.createElement('canvas');
    for (const c of [canvas, this.background, this.exact]) {
      c.width = Width * this.ratio;
      c.height = Height * this.ratio;
    }
    this.context = canvas.getContext('2d');
    this.font = `"DejaVu Sans", Arial, sans-serif`;
    this.reset();
  }

  // No passage yet: empty panels and a word on what "Vorbeiflug" does.
  reset() {
    this.track = null;
    this.readings = [];
    this.curves = null;
    [this.upper, this.lower] = [Upper, Lower];
    const c = this.context;
    const middle = (Upper.top + Upper.bottom) / 2;
    const ends = `x = ${this.format(-3.4, 2)} bis ${this.format(3.4, 2)}`;
    this.paintFrames(c, 'Lichtkurve');
    this.text(c, 'Noch keine Lichtkurve: „Vorbeiflug“ führt die Linse auf der eingestellten Höhe',
      (Left + Right) / 2, middle - 8, 'center');
    this.text(c, `von ${ends} am Stern vorbei und misst Schritt für Schritt.`, (Left + Right) / 2, middle + 8, 'center');
    this.canvas.setAttribute('aria-label', 'Lichtkurve: noch kein Vorbeiflug.');
  }

  // A passage along track {firstX, lastX, y} [pixels] with the star's
  // exact curves, or with none for another picture, source {name, lit};
  // heightLabel is the y readout.
  begin(track, curves, heightLabel, steps, source) {
    this.track = track;
    this.curves = curves;
    this.source = source;
    [this.upper, this.lower] = curves ? [Upper, Lower] : [Whole, null];
    this.heightLabel = heightLabel;
    this.steps = steps;
    this.readings = [];
    const toX = (offset) => offset / this.lens.EinsteinRadius;
    this.x = linear(toX(track.firstX) - XMargin, toX(track.lastX) + XMargin, Left, Right);
    this.trueX = (offset) => this.x(toX(offset));
    let highest = 1;
    for (const values of curves ? [curves.finiteSource, curves.ownLens] : [])
      for (const v of values)
        highest = Number.isFinite(v) ? Math.max(highest, v) : highest;
    this.setTop(highest);
    this.setResidualRange(-LeastResidualRange, LeastResidualRange);
  }

  setTop(highest) {
    this.top = Math.ceil(highest * Headroom);
    this.upperY = linear(0, this.top, this.upper.bottom, this.upper.top);
    this.backgroundValid = false;
  }

  panels() {
    return this.lower ? [this.upper, this.lower] : [this.upper];
  }

  setResidualRange(low, high) {
    this.residualRange = [low, high];
    this.lowerY = linear(low, high, Lower.bottom, Lower.top);
    this.backgroundValid = false;
  }

  // A measured step; a value outside a panel's range widens it.
  add(reading) {
    this.readings.push(reading);
    if (reading.brightness * Headroom > this.top)
      this.setTop(reading.brightness);
    let [low, high] = this.residualRange;
    for (const p of [percent(reading.brightness, reading.ownLens), percent(reading.brightness, reading.finiteSource)]) {
      if (Number.isFinite(p)) {
        low = Math.min(low, Math.floor(p) - 0.5);
        high = Math.max(high, Math.ceil(p) + 0.5);
      }
    }
    if (low !== this.residualRange[0] || high !== this.residualRange[1])
      this.setResidualRange(low, high);
  }

  draw() {
    if (!this.backgroundValid) {
      this.paintBackground(this.background.getContext('2d'));
      this.paintExact(this.exact.getContext('2d'));
      this.backgroundValid = true;
    }
    const c = this.context;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.drawImage(this.background, 0, 0);
    c.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    this.paintCursor(c);
    this.paintDots(c);
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.drawImage(this.exact, 0, 0);
    c.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    this.paintLegend(c);
    this.canvas.setAttribute('aria-label', this.description());
  }

  // What the chart shows, for those who cannot see it.
  description() {
    const f = this.format;
    const head = `Lichtkurve bei y = ${this.heightLabel}: ${this.readings.length} von ${this.steps} `
      + 'Positionen gemessen.';
    const r = this.readings[this.readings.length - 1];
    if (!r)
      return head;
    if (!this.curves)
      return `${head} Linse bei x = ${f(r.x / 100, 2)} Einstein-Radien: gemessen ${f(r.brightness, 2)}.`;
    const signed = (p) => `${p > 0 ? '+' : ''}${f(p, 1)} %`;
    return `${head} Linse bei x = ${f(r.x / 100, 2)} Einstein-Radien: gemessen ${f(r.brightness, 2)}, `
      + `exakt (Sternscheibe) ${f(r.finiteSource, 2)}, punktförmige Quelle ${f(r.pointSource, 2)}, `
      + `mit der Linse des Programms ${f(r.ownLens, 2)}; Abweichung von der Linse des Programms `
      + `${signed(percent(r.brightness, r.ownLens))}, `
      + `von der Sternscheibe ${signed(percent(r.brightness, r.finiteSource))}.`;
  }

  text(c, words, x, y, align = 'left', { bold = false, colour = Colours.text, size = 11 } = {}) {
    c.font = `${bold ? 'bold ' : ''}${size}px ${this.font}`;
    c.fillStyle = colour;
    c.textAlign = align;
    c.textBaseline = 'middle';
    c.fillText(words, x, y);
  }

  paintFrames(c, title) {
    c.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    c.fillStyle = '#fff';
    c.fillRect(0, 0, Width, Height);
    this.text(c, title, Width / 2, 12, 'center', { bold: true, size: 12 });
    this.text(c, this.lower ? 'Verstärkung A (Helligkeit mit Linse / ohne Linse)'
      : 'Helligkeit (leuchtende Pixel mit Linse / ohne Linse)', Left, this.upper.top - 10);
    if (this.lower)
      this.text(c, 'Abweichung in %', Left, this.lower.top - 10);
    const radius = this.format(this.lens.EinsteinRadius, 3);
    this.text(c, `Linsenposition x in Einstein-Radien (Versatz in Pixeln / ${radius})`, (Left + Right) / 2, Height - 12,
      'center');
    c.strokeStyle = Colours.mark;
    c.lineWidth = 1;
    c.setLineDash([]);
    for (const panel of this.panels())
      c.strokeRect(Left + 0.5, panel.top + 0.5, Right - Left - 1, panel.bottom - panel.top - 1);
  }

  paintBackground(c) {
    const where = `bei y = ${this.heightLabel} Einstein-Radien`;
    this.paintFrames(c, this.curves ? `Lichtkurve: die Linse läuft ${where} am Stern vorbei`
      : `Helligkeit: die Linse läuft ${where} vor dem Bild ${this.source.name} vorbei`);
    this.paintAxes(c);
    this.paintMarks(c);
    if (!this.lower)
      return;
    this.clipped(c, Lower, () => {
      for (const p of GuidePercents)
        this.horizontal(c, this.lowerY(p), Colours.mark, [4, 3]);
      this.horizontal(c, this.lowerY(0), Colours.point, []);
    });
  }

  paintExact(c) {
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.clearRect(0, 0, this.exact.width, this.exact.height);
    c.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    if (!this.curves)
      return;
    this.clipped(c, Upper, () => {
      this.curve(c, this.curves.pointSource, Colours.point, 1.1, [5, 4]);
      this.curve(c, this.curves.finiteSource, Colours.disc, 1.1);
      this.curve(c, this.curves.ownLens, Colours.ownLens, 1.1);
    });
  }

  paintAxes(c) {
    const [low, high] = this.residualRange;
    const axes = [{ panel: this.upper, y: this.upperY, values: ticks(0, this.top, this.top > 12 ? 2 : 1), decimals: 1 }];
    if (this.lower)
      axes.push({ panel: Lower, y: this.lowerY, values: ticks(low, high, tickStep(high - low, 8)), decimals: 0 });
    const toX = (offset) => offset / this.lens.EinsteinRadius;
    const xTicks = ticks(toX(this.track.firstX) - XMargin, toX(this.track.lastX) + XMargin, 0.5);
    for (const { panel, y, values, decimals } of axes) {
      for (const v of values) {
        this.gridLine(c, Left, y(v), Right, y(v));
        this.text(c, this.format(v, decimals), Left - 5, y(v), 'right', { size: 10 });
      }
      for (const t of xTicks)
        this.gridLine(c, this.x(t), panel.top, this.x(t), panel.bottom);
    }
    for (const t of xTicks)
      this.text(c, this.format(t, 1), this.x(t), Lower.bottom + 10, 'center', { size: 10 });
  }

  gridLine(c, x0, y0, x1, y1) {
    c.strokeStyle = Colours.grid;
    c.lineWidth = 1;
    c.setLineDash([]);
    c.beginPath();
    c.moveTo(Math.round(x0) + 0.5, Math.round(y0) + 0.5);
    c.lineTo(Math.round(x1) + 0.5, Math.round(y1) + 0.5);
    c.stroke();
  }

  // Where the track passes the given distance from the star [pixels]: the
  // two lens offsets along it, none when it stays farther out.
  crossings(distance) {
    const y = this.track.y;
    if (Math.abs(y) > distance)
      return [];
    const along = Math.sqrt(distance * distance - y * y);
    return [-along, along];
  }

  marks() {
    if (!this.curves)
      return [{ offsets: this.crossings(this.lens.EinsteinRadius), colour: Colours.mark }];
    return [
      { offsets: this.crossings(this.lens.EinsteinRadius), colour: Colours.mark },
      { offsets: this.crossings(this.lens.StarDiscRadius), colour: Colours.rim },
    ];
  }

  paintMarks(c) {
    c.lineWidth = 1.2;
    c.setLineDash([6, 4]);
    for (const { offsets, colour } of this.marks()) {
      c.strokeStyle = colour;
      for (const offset of offsets) {
        for (const panel of this.panels()) {
          c.beginPath();
          c.moveTo(this.trueX(offset), panel.top);
          c.lineTo(this.trueX(offset), panel.bottom);
          c.stroke();
        }
      }
    }
    c.setLineDash([]);
  }

  clipped(c, panel, paint) {
    c.save();
    c.beginPath();
    c.rect(Left, panel.top, Right - Left, panel.bottom - panel.top);
    c.clip();
    paint();
    c.restore();
  }

  // A line through the finite values; an infinite one leaves a gap.
  curve(c, values, colour, width, dash = []) {
    c.strokeStyle = colour;
    c.lineWidth = width;
    c.setLineDash(dash);
    c.beginPath();
    let open = false;
    values.forEach((v, k) => {
      if (!Number.isFinite(v)) {
        open = false;
        return;
      }
      const px = this.trueX(this.curves.offsets[k]), py = this.upperY(v);
      if (open)
        c.lineTo(px, py);
      else
        c.moveTo(px, py);
      open = true;
    });
    c.stroke();
    c.setLineDash([]);
  }

  horizontal(c, y, colour, dash) {
    c.strokeStyle = colour;
    c.lineWidth = 1;
    c.setLineDash(dash);
    c.beginPath();
    c.moveTo(Left, Math.round(y) + 0.5);
    c.lineTo(Right, Math.round(y) + 0.5);
    c.stroke();
    c.setLineDash([]);
  }

  dots(c, panel, colour, radius, valueOf) {
    this.clipped(c, panel, () => {
      c.fillStyle = colour;
      c.beginPath();
      for (const r of this.readings) {
        const v = valueOf(r);
        if (!Number.isFinite(v))
          continue;
        const px = this.trueX(r.offsetX), py = panel === this.upper ? this.upperY(v) : this.lowerY(v);
        c.moveTo(px + radius, py);
        c.arc(px, py, radius, 0, 2 * Math.PI);
      }
      c.fill();
    });
  }

  paintDots(c) {
    this.dots(c, this.upper, Colours.measured, 2, (r) => r.brightness);
    if (!this.lower)
      return;
    this.dots(c, Lower, Colours.disc, 1.8, (r) => percent(r.brightness, r.finiteSource));
    this.dots(c, Lower, Colours.ownLens, 1.8, (r) => percent(r.brightness, r.ownLens));
  }

  // Where the lens stands now.
  paintCursor(c) {
    const r = this.readings[this.readings.length - 1];
    if (!r)
      return;
    c.strokeStyle = Colours.cursor;
    c.lineWidth = 2;
    c.beginPath();
    for (const panel of this.panels()) {
      c.moveTo(this.trueX(r.offsetX), panel.top);
      c.lineTo(this.trueX(r.offsetX), panel.bottom);
    }
    c.stroke();
  }

  legendEntries() {
    const f = this.format;
    if (!this.curves) {
      return [
        { kind: 'dot', colour: Colours.measured, words: `gemessen: leuchtende Pixel / ${this.source.lit}` },
        { kind: 'line', colour: Colours.mark, dash: [6, 4], words: 'Linse 1 Einstein-Radius von der Bildmitte' },
      ];
    }
    const entries = [
      { kind: 'line', colour: Colours.point, dash: [5, 4], words: 'exakt: punktförmige Quelle' },
      { kind: 'line', colour: Colours.disc, words: `exakt: Sternscheibe (ρ = ${f(this.lens.StarRadiusEinstein, 3)})` },
      { kind: 'line', colour: Colours.ownLens, words: 'exakt: Sternscheibe, Linse des Programms' },
      { kind: 'dot', colour: Colours.measured, words: `gemessen: leuchtende Pixel / ${this.lens.BrightnessNorm}` },
      { kind: 'line', colour: Colours.mark, dash: [6, 4], words: 'Linse 1 Einstein-Radius vom Stern' },
    ];
    if (this.crossings(this.lens.StarDiscRadius).length > 0)
      entries.push({ kind: 'line', colour: Colours.rim, dash: [6, 4], words: 'Linse am Rand der Sternscheibe' });
    return entries;
  }

  swatch(c, { kind, colour, dash = [] }, x, y) {
    if (kind === 'dot') {
      c.fillStyle = colour;
      c.beginPath();
      c.arc(x + 11, y, 2.5, 0, 2 * Math.PI);
      c.fill();
      return;
    }
    c.strokeStyle = colour;
    c.lineWidth = 1.5;
    c.setLineDash(dash);
    c.beginPath();
    c.moveTo(x, y);
    c.lineTo(x + 22, y);
    c.stroke();
    c.setLineDash([]);
  }

  // The curves' names in the upper panel's right corner, where the light
  // curve is low whatever the track; the residuals' names above theirs.
  paintLegend(c) {
    const entries = this.legendEntries();
    const Row = 15, Pad = 6;
    c.font = `11px ${this.font}`;
    const width = Math.max(...entries.map((e) => c.measureText(e.words).width)) + 30 + 2 * Pad;
    const x = Right - width - 6, y = this.upper.top + 6;
    c.fillStyle = 'rgba(255, 255, 255, 0.92)';
    c.fillRect(x, y, width, entries.length * Row + 2 * Pad - 4);
    c.strokeStyle = Colours.mark;
    c.lineWidth = 1;
    c.strokeRect(Math.round(x) + 0.5, y + 0.5, Math.round(width), entries.length * Row + 2 * Pad - 4);
    entries.forEach((entry, k) => {
      const rowY = y + Pad + 5 + k * Row;
      this.swatch(c, entry, x + Pad, rowY);
      this.text(c, entry.words, x + Pad + 30, rowY);
    });
    if (!this.lower)
      return;
    let right = Right;
    for (const [colour, words] of [[Colours.ownLens, 'gemessen / Linse des Programms − 1'],
      [Colours.disc, 'gemessen / Sternscheibe − 1']]) {
      this.text(c, words, right, Lower.top - 10, 'right');
      const dotAt = right - c.measureText(words).width - 19;
      this.swatch(c, { kind: 'dot', colour }, dotAt, Lower.top - 10);
      right = dotAt - 10;
    }
  }
}
