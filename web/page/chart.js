// The light curve of a passage on the canvas PaintBox2. The core lays it
// out (lens::LightCurve, the layout lenssim-render --plot draws, with the
// page's views and earlier passes): the exact curves' samples, the ranges
// and ticks, the marks, the legend, the colours, every text and the
// description for screen readers. This only places the panels on the
// canvas and draws. The detailed view: for the star the upper panel with
// the measured brightness as dots under the exact curves, the lower one
// with the deviations; for any other picture one panel. The pupil view,
// the first shown: one panel, the measured dots, and the star's theory
// once the passage is over. Earlier passes stay beside the present one on
// a common axis until cleared.

const Width = 729;
const Height = 410;
const Left = 58;
const Right = 717;
const Upper = { top: 40, bottom: 246 };
const Lower = { top: 272, bottom: 370 };
const Whole = { top: Upper.top, bottom: Lower.bottom };
// The pupil view leaves room for a line beneath the position axis's title.
const Plain = { top: Upper.top, bottom: 352 };
// Coordinates beyond this [CSS pixels] are held there: the point source
// is infinite with the lens on the star's centre.
const FarOut = 1e4;
// Where the lens stands now, in the measured dots' colour.
const CursorAlpha = 0.45;

function css(rgb, alpha = 1) {
  return `rgba(${(rgb >> 16) & 0xff}, ${(rgb >> 8) & 0xff}, ${rgb & 0xff}, ${alpha})`;
}

function linear(lo, hi, from, to) {
  return (v) => Math.max(-FarOut, Math.min(FarOut, from + ((v - lo) / (hi - lo)) * (to - from)));
}

export class LightCurveChart {
  // texts: the core's catalogue the page shows its texts from; state: the
  // core's lens state, whose star and planet a star's passage runs past.
  constructor(canvas, core, texts, state) {
    this.canvas = canvas;
    this.core = core;
    this.texts = texts;
    this.state = state;
    this.ratio = Math.max(1, Math.round(window.devicePixelRatio || 1));
    // What changes only with the layout: the frames, axes and marks
    // beneath the dots, and the exact curves and the legend over them.
    this.background = document.createElement('canvas');
    this.exact = document.createElement('canvas');
    // The measured dots so far, each painted once.
    this.dotsLayer = document.createElement('canvas');
    this.dotsPainted = 0;
    // The present pass's peak. Text drawn on a canvas in the page makes
    // the browser bring the whole page's style up to date first, which at
    // every step of a passage cost more than the step's drawing.
    this.peakLayer = document.createElement('canvas');
    // The steps and the cursor's place [CSS pixels] the canvas shows, once drawn.
    this.shown = null;
    for (const c of [canvas, this.background, this.exact, this.dotsLayer, this.peakLayer]) {
      c.width = Width * this.ratio;
      c.height = Height * this.ratio;
    }
    this.context = canvas.getContext('2d');
    this.font = `"DejaVu Sans", Arial, sans-serif`;
    this.curve = null;
    this.detailed = false;
    this.seen = false;
    this.emptyWaiting = false;
    this.theoryShown = false;
    this.history = new core.PassHistory();
    this.reset();
  }

  // No passage yet: empty panels and a word on what "Vorbeiflug" does.
  reset() {
    this.curve?.delete();
    this.curve = null;
    this.passage = null;
    this.history.clear();
    this.showEmpty();
  }

  // Painted once the chart can be seen (see): at opening, under the first
  // page, it took some 80 ms of a slow processor before the page could
  // take clicks.
  showEmpty() {
    this.shown = null;
    this.emptyWaiting = !this.seen;
    if (this.seen)
      this.paintEmpty();
  }

  // Whether the chart can be seen (no information page covers it).
  see(seen) {
    this.seen = seen;
    if (seen && this.emptyWaiting)
      this.showEmpty();
  }

  paintEmpty() {
    this.useLayout(this.core.emptyLightCurveLayout(this.texts, this.detailed));
    const c = this.context;
    this.paintFrames(c);
    const middle = (Upper.top + Upper.bottom) / 2;
    const lines = this.layout.message;
    lines.forEach((line, k) => {
      this.text(c, line, (Left + Right) / 2, middle + 16 * (k - (lines.length - 1) / 2), 'center');
    });
    this.canvas.setAttribute('aria-label', this.layout.description);
  }

  // A passage at the vertical scroll position scrollY: over the star with
  // its exact curves (the core's ExactCurves at that height), or, exact
  // null, over another picture, source {name, lit}.
  // The passage before is kept for comparison; the theory waits for the end.
  begin(scrollY, exact, source) {
    if (this.curve)
      this.history.keep(this.curve);
    this.theoryShown = false;
    this.startCurve(scrollY, exact, source);
  }

  startCurve(scrollY, exact, source) {
    this.passage = { scrollY, exact, source, readings: [] };
    this.curve?.delete();
    this.curve = exact ? this.core.starLightCurve(this.state, scrollY, exact, this.texts)
      : this.core.pictureLightCurve(scrollY, source.lit, source.name, this.texts);
    this.backgroundValid = false;
  }

  // A measured step; one outside a panel's range widens it.
  add(reading) {
    this.passage.readings.push(reading);
    if (this.curve.add(reading))
      this.backgroundValid = false;
  }

  // The same chart in the words of other texts; source {name, lit} as the
  // page now names the picture.
  retext(texts, source) {
    this.texts = texts;
    if (!this.passage) {
      this.reset();
      return;
    }
    const { scrollY, exact, readings } = this.passage;
    this.startCurve(scrollY, exact, source);
    for (const reading of readings)
      this.add(reading);
    this.draw();
  }

  // The passage is over: the pupil view shows the theory.
  reveal() {
    this.theoryShown = true;
    this.redraw();
  }

  // The detailed view, or the pupil's.
  setDetailed(detailed) {
    this.detailed = detailed;
    this.redraw();
  }

  // Only the present passage stays.
  clearEarlier() {
    this.history.clear();
    this.redraw();
  }

  get earlierCount() {
    return this.history.size();
  }

  // The present pass's peak and the earlier ones', in sentences.
  peaks() {
    return this.curve ? this.curve.peaks(this.history) : '';
  }

  redraw() {
    if (!this.curve) {
      this.showEmpty();
      return;
    }
    this.backgroundValid = false;
    this.draw();
  }

  useLayout(layout) {
    this.layout = layout;
    [this.upper, this.lower] = layout.residuals ? [Upper, Lower] : [layout.note ? Plain : Whole, null];
    this.axisBottom = this.lower ? Lower.bottom : this.upper.bottom;
    this.x = linear(layout.x.low, layout.x.high, Left, Right);
    this.upperY = linear(layout.upper.low, layout.upper.high, this.upper.bottom, this.upper.top);
    this.lowerY = linear(layout.lower.low, layout.lower.high, Lower.bottom, Lower.top);
  }

  draw() {
    this.emptyWaiting = false;
    const full = !this.backgroundValid;
    if (full) {
      this.useLayout(this.curve.layout(this.detailed, this.theoryShown, this.history));
      this.paintBackground(this.background.getContext('2d'));
      const over = this.exact.getContext('2d');
      this.paintExact(over);
      this.paintLegend(over);
      this.dotsPainted = 0;
      this.backgroundValid = true;
    }
    // The present pass's peak changes with its steps, the layout not.
    const peak = this.curve.peakSentence();
    // The core's views stay valid only until the next call into it.
    const steps = this.curve.steps();
    const count = steps.positions.length;
    const cursor = count > 0 ? this.x(steps.positions[count - 1]) : null;
    // Steps on from the last drawing, in the same layout, change only the
    // strip from the cursor's last place to its new one, where the new dots
    // lie, and the peak's line when the peak moved.
    const last = this.shown;
    let parts = null;
    if (!full && last && last.cursor !== null && cursor !== null && count > last.count) {
      parts = [this.strip(last.cursor, cursor)];
      if (peak !== last.peak)
        parts.push(this.peakLine());
    }
    if (full || !last || peak !== last.peak)
      this.paintPeak(peak);
    this.paintNewDots(steps);
    this.compose(steps, parts);
    this.shown = { count, cursor, peak };
    this.canvas.setAttribute('aria-label', this.curve.description(this.detailed, this.theoryShown, this.history));
  }

  // The canvas from its layers, within the parts {left, top, right,
  // bottom} (CSS pixels) or whole.
  compose(steps, parts) {
    const c = this.context;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    if (parts) {
      c.beginPath();
      for (const { left, top, right, bottom } of parts) {
        const x = Math.floor(left * this.ratio), y = Math.floor(top * this.ratio);
        c.rect(x, y, Math.ceil(right * this.ratio) - x, Math.ceil(bottom * this.ratio) - y);
      }
      c.clip();
    }
    c.drawImage(this.background, 0, 0);
    c.drawImage(this.peakLayer, 0, 0);
    c.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    this.paintCursor(c, steps);
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.drawImage(this.dotsLayer, 0, 0);
    c.drawImage(this.exact, 0, 0);
    c.restore();
  }

  // What the cursor and the dots from x to x1 cover, with a margin for smoothing.
  strip(x, x1) {
    const layout = this.layout;
    const radius = Math.max(layout.measured.look.size, ...(this.lower
      ? [layout.discResidual.look.size, layout.ownLensResidual.look.size] : []));
    const half = Math.max(radius, 1) + 3;
    return { left: Math.min(x, x1) - half, top: 0, right: Math.max(x, x1) + half, bottom: Height };
  }

  paintPeak(peak) {
    const c = this.peakLayer.getContext('2d');
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.clearRect(0, 0, this.peakLayer.width, this.peakLayer.height);
    c.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    if (peak)
      this.text(c, peak, Right, this.upper.top - 10, 'right');
  }

  // The line above the upper panel that the peak is written on.
  peakLine() {
    return { left: 0, top: this.upper.top - 24, right: Width, bottom: this.upper.top - 2 };
  }

  panels() {
    return this.lower ? [this.upper, this.lower] : [this.upper];
  }

  text(c, words, x, y, align = 'left', { bold = false, size = 11 } = {}) {
    c.font = `${bold ? 'bold ' : ''}${size}px ${this.font}`;
    c.fillStyle = css(this.layout.textColour);
    c.textAlign = align;
    c.textBaseline = 'middle';
    c.fillText(words, x, y);
  }

  // A line in a look of the layout.
  stroke(c, look, path) {
    c.strokeStyle = css(look.colour);
    c.lineWidth = look.size;
    c.setLineDash(look.dash);
    c.beginPath();
    path();
    c.stroke();
    c.setLineDash([]);
  }

  paintFrames(c) {
    const layout = this.layout;
    c.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    c.fillStyle = '#fff';
    c.fillRect(0, 0, Width, Height);
    this.text(c, layout.title, Width / 2, 12, 'center', { bold: true, size: 12 });
    this.text(c, layout.upper.title, Left, this.upper.top - 10);
    if (this.lower)
      this.text(c, layout.lower.title, Left, this.lower.top - 10);
    this.text(c, layout.x.title, (Left + Right) / 2, this.axisBottom + 28, 'center');
    if (layout.note)
      this.text(c, layout.note, (Left + Right) / 2, this.axisBottom + 43, 'center');
    const frame = { colour: layout.frameColour, size: 1, dash: [] };
    for (const panel of this.panels())
      this.stroke(c, frame, () => c.rect(Left + 0.5, panel.top + 0.5, Right - Left - 1, panel.bottom - panel.top - 1));
  }

  paintBackground(c) {
    this.paintFrames(c);
    this.paintAxes(c);
    this.paintMarks(c);
    this.paintEarlier(c);
    if (!this.lower)
      return;
    this.clipped(c, Lower, () => {
      for (const { value, look } of this.layout.levels)
        this.stroke(c, look, () => this.horizontal(c, this.lowerY(value)));
    });
  }

  paintExact(c) {
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.clearRect(0, 0, this.exact.width, this.exact.height);
    c.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    if (this.layout.exact.length === 0)
      return;
    const samples = this.curve.samples();
    this.clipped(c, this.upper, () => {
      for (const line of this.layout.exact)
        this.stroke(c, line.look, () => this.curvePath(c, samples.positions, samples[line.which]));
    });
  }

  // The passes before, each as dots in its colour.
  paintEarlier(c) {
    this.layout.earlier.forEach(({ look }, k) => {
      const steps = this.history.steps(k);
      this.dots(c, this.upper, [[look, steps.measured]], steps.positions);
    });
  }

  paintAxes(c) {
    const layout = this.layout;
    const axes = [{ panel: this.upper, y: this.upperY, ticks: layout.upper.ticks }];
    if (this.lower)
      axes.push({ panel: Lower, y: this.lowerY, ticks: layout.lower.ticks });
    const grid = { colour: layout.gridColour, size: 1, dash: [] };
    for (const { panel, y, ticks } of axes) {
      for (const { value, label } of ticks) {
        this.stroke(c, grid, () => this.gridLine(c, Left, y(value), Right, y(value)));
        this.text(c, label, Left - 5, y(value), 'right', { size: 10 });
      }
      for (const { value } of layout.x.ticks)
        this.stroke(c, grid, () => this.gridLine(c, this.x(value), panel.top, this.x(value), panel.bottom));
    }
    for (const { value, label } of layout.x.ticks)
      this.text(c, label, this.x(value), this.axisBottom + 10, 'center', { size: 10 });
  }

  gridLine(c, x0, y0, x1, y1) {
    c.moveTo(Math.round(x0) + 0.5, Math.round(y0) + 0.5);
    c.lineTo(Math.round(x1) + 0.5, Math.round(y1) + 0.5);
  }

  horizontal(c, y) {
    c.moveTo(Left, Math.round(y) + 0.5);
    c.lineTo(Right, Math.round(y) + 0.5);
  }

  paintMarks(c) {
    for (const { x, look } of this.layout.marks) {
      this.stroke(c, look, () => {
        for (const panel of this.panels()) {
          c.moveTo(this.x(x), panel.top);
          c.lineTo(this.x(x), panel.bottom);
        }
      });
    }
  }

  clipped(c, panel, paint) {
    c.save();
    c.beginPath();
    c.rect(Left, panel.top, Right - Left, panel.bottom - panel.top);
    c.clip();
    paint();
    c.restore();
  }

  // A path through the finite values; an infinite one leaves a gap.
  curvePath(c, positions, values) {
    let open = false;
    values.forEach((v, k) => {
      if (!Number.isFinite(v)) {
        open = false;
        return;
      }
      const px = this.x(positions[k]), py = this.upperY(v);
      if (open)
        c.lineTo(px, py);
      else
        c.moveTo(px, py);
      open = true;
    });
  }

  // The dots of a panel's series [look, values] from the from-th step on,
  // a step's dots after the step before's, each filled on its own: the
  // layer is the same whether its dots come a step at a time or at once.
  dots(c, panel, series, positions, from = 0) {
    const y = panel === Lower ? this.lowerY : this.upperY;
    this.clipped(c, panel, () => {
      for (let k = from; k < positions.length; ++k) {
        for (const [look, values] of series) {
          if (!Number.isFinite(values[k]))
            continue;
          c.fillStyle = css(look.colour);
          c.beginPath();
          c.arc(this.x(positions[k]), y(values[k]), look.size, 0, 2 * Math.PI);
          c.fill();
        }
      }
    });
  }

  // The dots measured since the last call, onto the dots' layer, which
  // starts afresh with every new layout.
  paintNewDots(steps) {
    const c = this.dotsLayer.getContext('2d');
    if (this.dotsPainted === 0) {
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.clearRect(0, 0, this.dotsLayer.width, this.dotsLayer.height);
    }
    c.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    const from = this.dotsPainted;
    const layout = this.layout;
    this.dots(c, this.upper, [[layout.measured.look, steps.measured]], steps.positions, from);
    if (this.lower) {
      this.dots(c, Lower, [[layout.discResidual.look, steps.discResiduals],
        [layout.ownLensResidual.look, steps.ownLensResiduals]], steps.positions, from);
    }
    this.dotsPainted = steps.positions.length;
  }

  paintCursor(c, steps) {
    if (steps.positions.length === 0)
      return;
    // Two pixels wide on whole device pixels: unsmoothed, it looks the same
    // drawn within a strip or with the whole chart.
    const x = Math.round(this.x(steps.positions[steps.positions.length - 1]) * this.ratio) / this.ratio - 1;
    c.fillStyle = css(this.layout.measured.look.colour, CursorAlpha);
    for (const panel of this.panels())
      c.fillRect(x, panel.top, 2, panel.bottom - panel.top);
  }

  swatch(c, look, x, y) {
    if (look.kind === 'dots') {
      c.fillStyle = css(look.colour);
      c.beginPath();
      c.arc(x + 11, y, look.size + 0.5, 0, 2 * Math.PI);
      c.fill();
      return;
    }
    this.stroke(c, look, () => {
      c.moveTo(x, y);
      c.lineTo(x + 22, y);
    });
  }

  // The curves' names in the upper panel's right corner, where the light
  // curve is low whatever the track; the deviations' names above theirs.
  paintLegend(c) {
    const entries = this.layout.legend;
    const Row = 15, Pad = 6;
    c.font = `11px ${this.font}`;
    const width = Math.max(...entries.map((e) => c.measureText(e.name).width)) + 30 + 2 * Pad;
    const height = entries.length * Row + 2 * Pad - 4;
    const x = Right - width - 6, y = this.upper.top + 6;
    c.fillStyle = 'rgba(255, 255, 255, 0.92)';
    c.fillRect(x, y, width, height);
    this.stroke(c, { colour: this.layout.frameColour, size: 1, dash: [] },
      () => c.rect(Math.round(x) + 0.5, y + 0.5, Math.round(width), height));
    entries.forEach((entry, k) => {
      const rowY = y + Pad + 5 + k * Row;
      this.swatch(c, entry.look, x + Pad, rowY);
      this.text(c, entry.name, x + Pad + 30, rowY);
    });
    if (!this.lower)
      return;
    let right = Right;
    for (const { look, name } of [...this.layout.residualLegend].reverse()) {
      this.text(c, name, right, Lower.top - 10, 'right');
      const dotAt = right - c.measureText(name).width - 19;
      this.swatch(c, look, dotAt, Lower.top - 10);
      right = dotAt - 10;
    }
  }
}
