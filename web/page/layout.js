// The page arranged for the screen it is on. On a landscape screen the
// display, the command bar and the side (the light curve, the picture menu
// and whatever panels join them) fit the window without scrolling: the side
// beside the display, or beneath it, whichever leaves the larger display.
// On a portrait or narrow screen everything stands in one column that
// scrolls, the display as wide as the screen allows.
//
// The display's scale is the largest that fits: whole device pixels per
// picture pixel where one or more fit, drawn crisp, and smoothly scaled
// below. What fits is measured, not predicted, so that fonts, wrapped
// texts and touch-sized controls count as they are.

// The side's least width beside the display [CSS pixels], below which the
// light curve's texts cannot be read (its least height is the style's,
// #ChartBox); the display's least and largest scale.
const LeastSideWidth = 300;
const LeastScale = 0.25;
const MostScale = 8;
// Halvings of the range below one device pixel per picture pixel.
const Searches = 8;

function overflows(element) {
  return element.scrollHeight > element.clientHeight + 1 || element.scrollWidth > element.clientWidth + 1;
}

export class Layout {
  // form: the element whose data-layout the page's style follows (the
  // display's panel takes the scale, --s); onChange(scale) is called
  // after the scale changed.
  constructor(form, onChange) {
    this.form = form;
    this.onChange = onChange;
    this.el = (id) => document.getElementById(id);
    this.scale = null;
    let pending = false;
    const refit = () => {
      if (pending)
        return;
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        this.fit();
      });
    };
    window.addEventListener('resize', refit);
    // A panel of the side shown or hidden, or a text in it that wraps
    // anew, changes what fits; not the sizes the last fit left, which
    // the observer reports first.
    this.fitted = new Map();
    const panels = new ResizeObserver((entries) => {
      if (entries.some(({ target }) => this.fitted.get(target) !== Layout.size(target)))
        refit();
    });
    for (const panel of this.el('Side').children)
      panels.observe(panel);
  }

  static size(element) {
    return `${element.clientWidth}×${element.clientHeight}`;
  }

  apply(arrangement, scale) {
    this.form.dataset.layout = arrangement;
    // Set where it is used, so that trying a scale restyles the display alone.
    this.el('Panel1').style.setProperty('--s', String(scale));
  }

  fits(arrangement, scale) {
    // A picture larger than the window cannot fit, whatever lies around it:
    // known without laying the page out.
    const picture = this.el('PaintBox1');
    if (picture.width * scale > window.innerWidth || picture.height * scale > window.innerHeight)
      return false;
    this.apply(arrangement, scale);
    const width = document.documentElement.clientWidth;
    if (document.documentElement.scrollWidth > width)
      return false;
    if (arrangement === 'stacked') {
      const used = this.el('Panel1').getBoundingClientRect().height + this.el('Panel2').getBoundingClientRect().height;
      return this.el('Panel1').getBoundingClientRect().right <= width && used <= window.innerHeight;
    }
    if (arrangement === 'beside' && this.el('Side').clientWidth < LeastSideWidth)
      return false;
    return ![this.el('Program'), this.el('Side'), ...this.el('Side').children].some(overflows);
  }

  // The next scale worth trying above one that fits.
  static above(scale) {
    const ratio = window.devicePixelRatio || 1;
    return scale * ratio >= 1 ? (Math.floor(scale * ratio + 1e-9) + 1) / ratio : scale + 0.01;
  }

  // The largest scale in the arrangement that fits, or 0; low, if given,
  // is known to fit. Whole device pixels per picture pixel where one or
  // more fit, else to a thousandth.
  largest(arrangement, low = null) {
    const ratio = window.devicePixelRatio || 1;
    if (low === null && this.fits(arrangement, 1 / ratio))
      low = 1 / ratio;
    if (low !== null && low * ratio >= 1) {
      let pixels = Math.floor(low * ratio + 1e-9);
      while (pixels < MostScale * ratio && this.fits(arrangement, (pixels + 1) / ratio))
        pixels += 1;
      return pixels / ratio;
    }
    if (low === null) {
      if (!this.fits(arrangement, LeastScale))
        return 0;
      low = LeastScale;
    }
    let high = 1 / ratio;
    for (let k = 0; k < Searches; ++k) {
      const middle = (low + high) / 2;
      if (this.fits(arrangement, middle))
        low = middle;
      else
        high = middle;
    }
    return Math.floor(low * 1000) / 1000;
  }

  // The side beside the display, unless beneath it the display can be
  // larger.
  choose(width, height) {
    if (width <= height)
      return null;
    let best = { arrangement: 'beside', scale: this.largest('beside') };
    const better = best.scale === 0 ? LeastScale : Layout.above(best.scale);
    if (this.fits('beneath', better))
      best = { arrangement: 'beneath', scale: this.largest('beneath', better) };
    return best.scale > 0 ? best : null;
  }

  fit() {
    // A page that could not start shows nothing to arrange.
    if (this.form.hidden)
      return;
    // The light curve and the picture menu with an information page over
    // them still count.
    const side = [...this.form.querySelectorAll('#Side > .panel')];
    const sideHidden = side.map((panel) => panel.hidden);
    side.forEach((panel) => { panel.hidden = false; });
    this.form.style.setProperty('--viewport-height', `${window.innerHeight}px`);
    const width = document.documentElement.clientWidth, height = window.innerHeight;
    const best = this.choose(width, height)
      ?? { arrangement: 'stacked', scale: this.largest('stacked') || LeastScale };
    side.forEach((panel, k) => { panel.hidden = sideHidden[k]; });
    this.apply(best.arrangement, best.scale);
    const ratio = window.devicePixelRatio || 1;
    this.el('StageBox').classList.toggle('crisp', best.scale * ratio >= 1);
    for (const panel of this.el('Side').children)
      this.fitted.set(panel, Layout.size(panel));
    if (best.scale !== this.scale) {
      this.scale = best.scale;
      this.onChange(best.scale);
    }
  }
}
