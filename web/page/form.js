import { LightCurveChart } from './chart.js';
import { bindScrollBar } from './controls.js';
import { Display } from './display.js';
import { Passage } from './passage.js';
import { PictureMenu } from './picturemenu.js';
import { quotedName, referencePicture } from './pictures.js';
import { RunStack } from './runs.js';
import { theoryText } from './theory.js';

const InitialPositionX = -70;
const InitialPositionY = -20;
const IdleProgressWidth = 2;
const PauseEveryRows = 15;
const FirstRow = -240;
const LastRow = 240;
const RowsPerProgressPixel = 5.5;
const FullProgress = Math.round((LastRow - FirstRow) / RowsPerProgressPixel);
const NoExactValues = { pointSource: NaN, finiteSource: NaN, ownLens: NaN };

const Ids = [
  'Form1', 'Panel1', 'PaintBox1', 'Shape1', 'ScrollBar1', 'ScrollBar2', 'Edit1', 'Edit2',
  'Panel2', 'Shape3', 'Edit3', 'Panel3', 'Panel4', 'Announcement',
  'Button1', 'Button2', 'Button3', 'Button4', 'Button5', 'Button6', 'Button7', 'Button8', 'Button9',
  'Panel5', 'PaintBox2', 'Button10', 'Image2', 'Label2',
  'Panel6', 'ComboBox1', 'OpenPictureDialog1', 'Label5',
];

// The program's window: the display panel with the lens position controls,
// the command bar, and the two information pages above them; below, the
// light curve of a passage, and the picture behind the lens. The handlers
// keep the desktop window's names and order. Any input but the passage's
// own button stops a passage first, at the step it has reached, and then
// does what it always does.
export class Form1 {
  // carried: the pictures the page carries, by their values in the menu,
  // each {value, title, bytes}; the star, "stern", lies behind the lens at
  // first.
  constructor(core, carried, decimalSeparator) {
    this.core = core;
    this.star = carried.get('stern');
    this.picture = this.star;
    this.decimalSeparator = decimalSeparator;
    this.el = Object.fromEntries(Ids.map((id) => [id, document.getElementById(id)]));
    // What the page says of the star, kept for when it comes back.
    this.starTexts = { reference: this.el.Image2.src, alt: this.el.Image2.alt,
      display: this.el.PaintBox1.getAttribute('aria-label'), passage: this.el.Label2.textContent };
    this.display = new Display(this.el.PaintBox1, this.el.Shape1, core.markerFigure());
    this.runs = new RunStack();
    this.ending = false;
    this.format = (value, decimals) => core.formatFixed(value, decimals, decimalSeparator);
    const chart = new LightCurveChart(this.el.PaintBox2, core, this.format);
    this.passage = new Passage(this, chart, this.el.Button10);
    const stopping = (handler) => () => {
      this.passage.stop();
      handler();
    };
    // Stopping shows the last step, which must not undo the move that stopped it.
    const moved = (scrollBar, handler) => () => {
      const value = scrollBar().value;
      this.passage.stop();
      scrollBar().reset(value);
      handler();
    };
    this.scrollBar1 = bindScrollBar(this.el.ScrollBar1, moved(() => this.scrollBar1, () => this.ScrollBar1Change()));
    this.scrollBar2 = bindScrollBar(this.el.ScrollBar2, moved(() => this.scrollBar2, () => this.ScrollBar2Change()));
    for (const n of [1, 2, 3, 4, 5, 6, 7, 8, 9])
      this.el[`Button${n}`].addEventListener('click', stopping(() => this[`Button${n}Click`]()));
    this.el.Button10.addEventListener('click', () => this.Button10Click());
    this.pictures = new PictureMenu(this, carried);
    this.FormCreate();
    this.FormActivate();
  }

  // The source picture's bytes R, G, B, A.
  get sourcePicture() {
    return this.picture.bytes;
  }

  FormCreate() {
    this.session = new this.core.Session(this.sourcePicture);
    this.showPicture();
    this.updatePages();
    this.setProgress(IdleProgressWidth);
  }

  FormActivate() {
    this.showReadout(this.el.Edit1, this.scrollBar1.value);
    this.showReadout(this.el.Edit2, -this.scrollBar2.value);
    this.updateOffsets();
    this.placeMarker();
  }

  // "Start". The browser gets control after "wait" and after every 15th
  // row; when the lens has moved or the picture changed meanwhile the rows
  // start over, so the finished picture, the overlays and the reading
  // belong to the position the scroll bars hold and the picture the menu
  // shows at the end.
  async Button1Click() {
    const level = this.runs.begin();
    try {
      this.session.resetModel();
      this.show();
      this.el.Edit3.value = 'wait';
      this.el.Edit3.title = '';
      await this.pause(level, FirstRow - 1);
      this.updateOffsets();
      await this.traceRows(level);
      this.session.drawWorkPicture();
      this.session.drawEinsteinRing();
      this.session.drawLensMarker(this.scrollBar1.value, this.scrollBar2.value);
      this.Button5Click();
      this.MeasureBrightness();
    } finally {
      this.runs.end(level);
      this.show();
      if (this.runs.depth === 0)
        this.runFinished();
    }
  }

  async traceRows(level) {
    const tracer = this.session.newTracer();
    try {
      while (!tracer.finished()) {
        const i = tracer.row();
        tracer.traceRow();
        const tracedX = this.session.offsetX(), tracedY = this.session.offsetY(), traced = this.picture;
        if (i % PauseEveryRows === 0)
          await this.pause(level, i);
        // (i + 240) / 5.5 never lies halfway between two integers.
        this.setProgress(Math.round((i - FirstRow) / RowsPerProgressPixel));
        this.updateOffsets();
        if (this.session.offsetX() !== tracedX || this.session.offsetY() !== tracedY || this.picture !== traced)
          tracer.startOver();
        tracer.followTable();
      }
    } finally {
      tracer.delete();
    }
  }

  // "Ende": a page cannot close its window, so the program starts afresh
  // on the first information page, once a run still going has finished.
  Button2Click() {
    this.ending = true;
    this.el.Form1.inert = true;
    if (this.runs.depth === 0)
      this.restart();
  }

  Button3Click() {
    this.session.wipe();
    this.el.Edit3.title = '';
    this.show();
    this.setProgress(IdleProgressWidth);
  }

  Button4Click() {
    this.el.Panel3.hidden = false;
    this.hidePage(this.el.Panel4);
    this.el.Button7.focus();
  }

  Button5Click() {
    this.session.drawAxes();
    this.show();
  }

  Button6Click() {
    this.session.drawWorkPicture();
    this.session.drawLensMarker(this.scrollBar1.value, this.scrollBar2.value);
    this.show();
  }

  Button7Click() {
    this.hidePage(this.el.Panel3);
    this.el.Button1.focus();
  }

  Button8Click() {
    this.hidePage(this.el.Panel3);
    this.el.Panel4.hidden = false;
    this.updatePages();
    this.el.Button9.focus();
  }

  Button9Click() {
    this.hidePage(this.el.Panel3);
    this.hidePage(this.el.Panel4);
    this.el.Button1.focus();
  }

  // "Vorbeiflug", and "Anhalten" while a passage goes on.
  Button10Click() {
    if (this.passage.running)
      this.passage.stop();
    else
      this.passage.run();
  }

  ScrollBar1Change() {
    this.showReadout(this.el.Edit1, this.scrollBar1.value);
    this.scrollChange();
  }

  ScrollBar2Change() {
    this.showReadout(this.el.Edit2, -this.scrollBar2.value);
    this.scrollChange();
  }

  scrollChange() {
    this.updateOffsets();
    this.placeMarker();
    this.wipeAfterChange();
  }

  // Another picture behind the lens, from the picture menu: it wipes the
  // display as a lens move does, and a run going on starts its rows over.
  changePicture(picture) {
    this.passage.stop();
    this.picture = picture;
    this.session.setSource(picture.bytes);
    this.showPicture();
    this.wipeAfterChange();
  }

  // The theory in the reading's tooltip belonged to the position or the
  // picture left.
  wipeAfterChange() {
    this.el.Edit3.title = '';
    this.session.wipe();
    this.show();
    this.setProgress(IdleProgressWidth);
  }

  // The display beneath the layer shows the picture with the axes, and
  // what the page says of it names it.
  showPicture() {
    const star = this.session.sourceIsStar();
    const name = quotedName(this.core, this.picture.title);
    const picture = this.picture;
    if (!star)
      picture.reference ??= referencePicture(this.core, picture.bytes);
    const reference = star ? this.starTexts.reference : picture.reference;
    if (this.el.Image2.src !== reference)
      this.el.Image2.src = reference;
    this.el.Image2.alt = star ? this.starTexts.alt : `Das Bild ${name} ohne Linse, mit den Achsen`;
    this.el.PaintBox1.setAttribute('aria-label', star ? this.starTexts.display : `Das Bild ${name} durch die Linse`);
    this.el.Label2.textContent = star ? this.starTexts.passage
      : `Die Linse zieht auf der eingestellten Höhe vor dem Bild ${name} vorbei. Gemessen wird die leuchtende `
        + 'Fläche: Jedes nicht schwarze Pixel zählt, wie schwach es auch ist. Die exakten Kurven gelten nur für den Stern.';
  }

  // What the light curve says of the picture.
  pictureSummary() {
    return { name: quotedName(this.core, this.picture.title), lit: this.session.sourceLit() };
  }

  MeasureBrightness() {
    this.showReading();
    this.announce(`Helligkeit (Verstärkung): ${this.el.Edit3.value}`);
  }

  // The reading, with what theory says for the lens's position beside it
  // when the star lies behind the lens.
  showReading(exact = this.exactAmplifications()) {
    const reading = this.format(this.session.brightness(), 2);
    this.el.Edit3.value = reading;
    this.el.Edit3.title = this.session.sourceIsStar() ? theoryText(reading, exact, this.format) : '';
  }

  exactAmplifications() {
    if (!this.session.sourceIsStar())
      return NoExactValues;
    return this.core.exactAmplifications(this.session.offsetX(), this.session.offsetY());
  }

  // One step of a passage: what "Start" leaves at these positions, traced
  // without pauses. Only the session changes; showPassageStep shows it.
  passageStep(x, y) {
    const session = this.session;
    session.traceAt(x, y);
    session.drawWorkPicture();
    session.drawEinsteinRing();
    session.drawLensMarker(x, y);
    session.drawAxes();
    return { x, y, offsetX: session.offsetX(), offsetY: session.offsetY(), lit: session.litPixels(),
      brightness: session.brightness(), ...this.exactAmplifications() };
  }

  showPassageStep(reading) {
    this.scrollBar1.reset(reading.x);
    this.showReadout(this.el.Edit1, reading.x);
    this.placeMarker();
    this.setProgress(FullProgress);
    this.showReading(reading);
    this.show();
  }

  announce(text) {
    this.el.Announcement.textContent = text;
  }

  // Hiding a page uncovers the display, which shows the reference picture again.
  hidePage(page) {
    if (!page.hidden) {
      page.hidden = true;
      this.session.wipe();
    }
    this.updatePages();
    this.show();
  }

  // While a page covers the display, drawing leaves no trace, and the
  // controls beneath take neither focus nor clicks.
  updatePages() {
    const covered = !this.el.Panel3.hidden || !this.el.Panel4.hidden;
    this.session.setCovered(covered);
    this.el.Panel1.inert = covered;
    this.el.Panel2.inert = covered;
    this.el.Panel5.hidden = covered;
    this.el.Panel6.hidden = covered;
  }

  restart() {
    this.passage.reset();
    this.pictures.reset();
    this.picture = this.star;
    this.session.delete();
    this.scrollBar1.reset(InitialPositionX);
    this.scrollBar2.reset(InitialPositionY);
    this.el.Edit3.value = '';
    this.el.Edit3.title = '';
    this.el.Announcement.textContent = '';
    this.el.Panel3.hidden = false;
    this.el.Panel4.hidden = true;
    this.FormCreate();
    this.FormActivate();
    this.show();
    this.ending = false;
    this.el.Form1.inert = false;
    this.el.Button7.focus();
  }

  async pause(level, row) {
    this.el.Form1.dispatchEvent(new CustomEvent('lenssim-pause', { detail: { level, row } }));
    await this.runs.pause(level);
  }

  runFinished() {
    this.el.Form1.dispatchEvent(new CustomEvent('lenssim-runfinished'));
    if (this.ending)
      this.restart();
  }

  show() {
    this.display.show(this.session);
  }

  showReadout(edit, hundredths) {
    edit.value = this.core.readout(hundredths, this.decimalSeparator);
    if (edit === this.el.Edit1)
      this.el.ScrollBar1.setAttribute('aria-valuetext', edit.value);
    else
      this.el.ScrollBar2.setAttribute('aria-valuetext', edit.value);
  }

  updateOffsets() {
    this.session.placeLens(this.scrollBar1.value, this.scrollBar2.value);
  }

  placeMarker() {
    this.display.placeMarker(this.session.offsetX(), this.session.offsetY());
  }

  setProgress(width) {
    const shape = this.el.Shape3;
    if (shape.style.width !== `${width}px`) {
      shape.style.width = `${width}px`;
      shape.setAttribute('aria-valuenow', String(width));
    }
  }
}
