import { LightCurveChart } from './chart.js';
import { bindScrollBar } from './controls.js';
import { CurveTable } from './curvetable.js';
import { Display } from './display.js';
import { bindLensDrag } from './dragging.js';
import { Passage } from './passage.js';
import { PictureMenu } from './picturemenu.js';
import { PlanetPanel } from './planet.js';
import { heldPicture, quotedName, referencePicture } from './pictures.js';
import { RunStack } from './runs.js';
import { DataSaving } from './saving.js';
import { DisplayScale } from './scale.js';
import { Shortcuts } from './shortcuts.js';
import { Tone } from './sound.js';
import { decimalSeparator, keepLanguage, localise } from './texts.js';

const Ids = [
  'Form1', 'Panel1', 'PaintBox1', 'Shape1', 'ScrollBar1', 'ScrollBar2', 'Edit1', 'Edit2',
  'Panel2', 'Label1', 'Shape3', 'Edit3', 'Panel3', 'Panel4', 'Announcement',
  'Button1', 'Button2', 'Button3', 'Button4', 'Button5', 'Button6', 'Button7', 'Button8', 'Button9',
  'Panel5', 'PaintBox2', 'Button10', 'Image2', 'Label2',
  'Panel6', 'ComboBox1', 'OpenPictureDialog1', 'Label5', 'ComboBox2',
  'StageBox', 'ScaleLayer', 'ScaleButton', 'DisplayDescription', 'CurveTable', 'OwnPictureButton',
  'ContinueButton', 'DetailButton', 'SoundButton', 'ClearButton',
  'Panel7', 'Panel8', 'PlanetOn', 'PlanetPreset', 'PlanetQ', 'PlanetQValue', 'PlanetS', 'PlanetSValue', 'PlanetAngle',
  'PlanetAngleValue',
];

// The program's window: the display panel with the lens position controls,
// the command bar, and the two information pages above them; below, the
// light curve of a passage, and the picture behind the lens. The handlers
// keep the desktop window's names and order. Any input but the passage's
// own button stops a passage first, at the step it has reached, and then
// does what it always does.
export class Form1 {
  // carried: the pictures the page carries, by their values in the menu,
  // each {value, nameKey, bytes}; the star, "stern", lies behind the lens
  // at first. The core's lens state and drawing layer live as long as the
  // page; its texts are those of the language given. browserSeparator: the
  // browser's decimal separator.
  constructor(core, carried, language, browserSeparator) {
    this.core = core;
    this.browserSeparator = browserSeparator;
    this.limits = core.constants();
    this.star = carried.get('stern');
    this.picture = this.star;
    this.state = new core.LensState();
    this.layer = new core.DisplayLayer();
    this.el = Object.fromEntries(Ids.map((id) => [id, document.getElementById(id)]));
    this.useLanguage(language);
    this.offerLanguages(language);
    this.setScrollRanges();
    // The star's reference picture, kept for when it comes back.
    this.starReference = heldPicture(this.el.Image2.src);
    this.display = new Display(this.el.PaintBox1, this.el.Shape1, core.markerFigure());
    this.runs = new RunStack();
    this.ending = false;
    this.chart = new LightCurveChart(this.el.PaintBox2, core, this.texts, this.state);
    this.tone = new Tone(core, this.el.SoundButton);
    this.passage = new Passage(this, this.chart, this.el.Button10, this.el.ContinueButton, this.tone);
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
    const steps = { small: this.limits.scrollSmallStep, large: this.limits.scrollLargeStep };
    this.scrollBar1 = bindScrollBar(this.el.ScrollBar1, steps,
      moved(() => this.scrollBar1, () => this.ScrollBar1Change()));
    this.scrollBar2 = bindScrollBar(this.el.ScrollBar2, steps,
      moved(() => this.scrollBar2, () => this.ScrollBar2Change()));
    for (const n of [1, 2, 3, 4, 5, 6, 7, 8, 9])
      this.el[`Button${n}`].addEventListener('click', stopping(() => this[`Button${n}Click`]()));
    this.el.Button10.addEventListener('click', () => this.Button10Click());
    this.el.ContinueButton.addEventListener('click', () => this.passage.resume());
    this.el.DetailButton.addEventListener('click', () => this.showDetails(!this.chart.detailed));
    this.el.ClearButton.addEventListener('click', () => this.clearEarlierPasses());
    this.pictures = new PictureMenu(this, carried);
    this.planet = new PlanetPanel(this);
    this.displayScale = new DisplayScale(core, this.el.ScaleLayer, this.el.ScaleButton);
    this.shortcuts = new Shortcuts(this.texts);
    this.curveTable = new CurveTable(this.el.CurveTable);
    this.el.Form1.addEventListener('lenssim-passageend', () => this.passageEnded());
    this.saving = new DataSaving(this, { csv: document.getElementById('SaveCsv'),
      display: document.getElementById('SaveDisplay'), chart: document.getElementById('SaveChart') });
    for (const event of ['lenssim-passagestep', 'lenssim-passageend'])
      this.el.Form1.addEventListener(event, () => this.saving.update());
    bindLensDrag(this.el.StageBox, { width: this.limits.pictureWidth, height: this.limits.pictureHeight },
      (x, y) => this.lensDragged(x, y));
    this.FormCreate();
    this.FormActivate();
  }

  // The source picture's bytes R, G, B, A.
  get sourcePicture() {
    return this.picture.bytes;
  }

  // The catalogue of the language, numbers written its way, and the
  // page's static texts in its words. The page opens with them in the
  // catalogue's source language, as the build wrote them in.
  useLanguage(language) {
    const asBuilt = !this.texts && language === this.core.languages()[0];
    this.texts?.delete();
    this.language = language;
    this.decimalSeparator = decimalSeparator(this.core, language, this.browserSeparator);
    this.texts = new this.core.Texts(language, this.decimalSeparator);
    if (!asBuilt)
      localise(document, this.texts, language);
  }

  // The language menu: each language by its own name.
  offerLanguages(language) {
    const menu = this.el.ComboBox2;
    for (const code of this.core.languages()) {
      const texts = new this.core.Texts(code, '.');
      menu.add(new Option(texts.text('language.name', {}), code));
      texts.delete();
    }
    menu.value = language;
    menu.addEventListener('change', () => this.changeLanguage(menu.value));
  }

  // Another language, chosen in the menu and kept for the next visit:
  // every text the page shows takes its words, and nothing else changes.
  changeLanguage(language) {
    keepLanguage(language);
    this.useLanguage(language);
    this.chart.retext(this.texts, this.pictureSummary());
    this.passage.showRunning(this.passage.running);
    this.showReadout(this.el.Edit1, this.scrollBar1.value);
    this.showReadout(this.el.Edit2, -this.scrollBar2.value);
    this.showPicture();
    // A reading still shown as the page wrote it is written anew.
    if (this.shown && this.el.Edit3.value === this.shown.text) {
      const stale = this.el.Edit3.classList.contains('stale');
      this.showReading(this.shown.reading);
      this.markReading(stale);
    }
    if (this.described)
      this.describe(this.described);
    this.shortcuts.retext(this.texts);
    this.planet.showValues();
    this.displayScale.update(this.displayScale.scale, this.texts);
    if (this.tabled)
      this.curveTable.show(this, ...this.tabled);
  }

  // The display's scale [CSS pixels per picture pixel] changed.
  rescaled(scale) {
    this.displayScale.update(scale, this.texts);
  }

  // How the page names the picture behind the lens: a carried one in the
  // catalogue's words, the user's own by its file name.
  pictureTitle(picture) {
    return picture.nameKey ? this.texts.text(picture.nameKey, {}) : picture.title;
  }

  // The work picture starts as a copy of the picture behind the lens.
  FormCreate() {
    // Counted for the tests, which see a fresh start by it.
    this.starts = (this.starts ?? 0) + 1;
    this.core.setSource(this.state, this.sourcePicture);
    this.core.setPenColour(this.layer, this.limits.silver);
    this.core.resetModel(this.state, this.layer);
    this.describe(null);
    this.showPicture();
    this.updatePages();
    this.setProgress(this.limits.idleProgressWidth);
  }

  setScrollRanges() {
    const { scrollLimitX, scrollLimitY, initialScrollX, initialScrollY, scrollSmallStep } = this.limits;
    for (const [bar, limit, initial] of [[this.el.ScrollBar1, scrollLimitX, initialScrollX],
      [this.el.ScrollBar2, scrollLimitY, initialScrollY]]) {
      bar.min = String(-limit);
      bar.max = String(limit);
      bar.step = String(scrollSmallStep);
      bar.value = String(initial);
    }
  }

  FormActivate() {
    this.showReadout(this.el.Edit1, this.scrollBar1.value);
    this.showReadout(this.el.Edit2, -this.scrollBar2.value);
    this.updateOffsets();
    this.placeMarker();
  }

  // "Start", as the core's run lays it out. The browser may get control
  // after "wait" and wherever the run says a pause is due (the run stack
  // says whether it does); when the lens has
  // moved or the picture changed meanwhile the rows start over, so the
  // finished picture, the overlays and the reading belong to the position
  // the scroll bars hold and the picture the menu shows at the end.
  async Button1Click() {
    const level = this.runs.begin();
    const run = this.core.startRun(this.state, this.layer);
    try {
      this.show();
      this.el.Edit3.value = this.texts.text('run.wait', {});
      this.markReading(false);
      this.shown = null;
      this.el.Edit3.title = '';
      if (this.pauseDue(level, this.limits.firstRow - 1))
        await this.runs.pause(level);
      run.placeLens(...this.positions());
      // Nothing can move the lens between two pauses, so the rows up to
      // the next pause are traced in one call, and the browser shows the
      // progress only where it gets control.
      while (run.tracing()) {
        if (run.traceToPause() && this.pauseDue(level, run.row())) {
          this.setProgress(run.progressWidth());
          await this.runs.pause(level);
        }
        run.follow(...this.positions());
      }
      this.setProgress(run.progressWidth());
      run.showPicture(...this.positions());
      this.Button5Click();
      this.MeasureBrightness();
    } finally {
      run.delete();
      this.runs.end(level);
      this.show();
      if (this.runs.depth === 0)
        this.runFinished();
    }
  }

  // Where the scroll bars stand, as the core takes them.
  positions() {
    return [this.scrollBar1.value, this.scrollBar2.value];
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
    this.layer.refresh();
    this.el.Edit3.title = '';
    this.markReading(true);
    this.describe(null);
    this.show();
    this.setProgress(this.limits.idleProgressWidth);
  }

  Button4Click() {
    this.el.Panel3.hidden = false;
    this.hidePage(this.el.Panel4);
    this.el.Button7.focus();
  }

  Button5Click() {
    this.core.drawAxes(this.layer);
    this.show();
  }

  Button6Click() {
    this.core.drawWorkPicture(this.state, this.layer);
    this.core.drawLensMarker(this.state, this.layer, ...this.positions());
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
    this.passage.offerResume();
    this.updateOffsets();
    this.placeMarker();
    this.wipeAfterChange();
  }

  // Another picture behind the lens, from the picture menu: it wipes the
  // display as a lens move does, and a run going on starts its rows over.
  changePicture(picture) {
    this.passage.stop();
    this.picture = picture;
    this.core.setSource(this.state, picture.bytes);
    this.showPicture();
    this.passage.offerResume();
    this.wipeAfterChange();
  }

  // The theory in the reading's tooltip belonged to the position or the
  // picture left.
  wipeAfterChange() {
    this.el.Edit3.title = '';
    this.markReading(true);
    this.describe(null);
    this.layer.refresh();
    this.show();
    this.setProgress(this.limits.idleProgressWidth);
  }

  // The planet beside the lens changed: as after another picture, the
  // display is wiped and a run going on starts its rows over.
  changePlanet({ on, massRatio, separation, angle }) {
    this.passage.stop();
    this.core.setPlanet(this.state, on, massRatio, separation, angle);
    this.showPicture();
    this.wipeAfterChange();
  }

  sourceIsStar() {
    return this.state.Source.discRadius === this.state.Source.discRadius;
  }

  // The display beneath the layer shows the picture with the axes, and
  // what the page says of it names it.
  showPicture() {
    const star = this.sourceIsStar();
    const name = quotedName(this, this.pictureTitle(this.picture));
    const picture = this.picture;
    if (!star)
      picture.reference ??= heldPicture(referencePicture(this.core, picture.bytes));
    const reference = (star ? this.starReference : picture.reference).src;
    if (this.el.Image2.src !== reference)
      this.el.Image2.src = reference;
    // The star's words stay with the page's other static texts; another
    // picture's name its own.
    const say = (element, attribute, starKey, otherKey) => {
      if (star)
        element.dataset[attribute] = starKey;
      else
        delete element.dataset[attribute];
      return this.texts.text(star ? starKey : otherKey, { name });
    };
    this.el.Image2.alt = say(this.el.Image2, 'alt', 'page.reference.star', 'page.reference.other');
    this.el.PaintBox1.setAttribute('aria-label',
      say(this.el.PaintBox1, 'label', 'page.display.star', 'page.display.other'));
    const pupil = this.chart?.detailed === false;
    const about = pupil ? 'page.passage.about.pupil'
      : this.planet?.active ? 'page.passage.about.planet' : 'page.passage.about.star';
    this.el.Label2.textContent = say(this.el.Label2, 'text', about,
      pupil ? 'page.passage.about.pupilOther' : 'page.passage.about.other');
  }

  // The light curve's detailed view, or the pupil's, and the words above it.
  showDetails(detailed) {
    this.el.DetailButton.setAttribute('aria-pressed', String(detailed));
    this.chart.setDetailed(detailed);
    this.showPicture();
  }

  // Only the present passage stays on the chart.
  clearEarlierPasses() {
    this.chart.clearEarlier();
    this.offerClearing();
    this.el.Button10.focus();
    this.announce(this.texts.text('page.chart.cleared', {}));
  }

  offerClearing() {
    this.el.ClearButton.hidden = this.chart.earlierCount === 0;
  }

  // A new passage: the one before joined the earlier passes.
  passageBegan() {
    this.offerClearing();
  }

  // What the light curve says of the picture.
  pictureSummary() {
    return { name: quotedName(this, this.pictureTitle(this.picture)), lit: this.state.Source.lit };
  }

  MeasureBrightness() {
    const reading = this.core.readingOf(this.state, ...this.positions());
    this.showReading(reading);
    this.describe(reading);
    this.announce(this.texts.text('page.reading.announced', { reading: this.el.Edit3.value }));
  }

  // What the display shows after a run, for screen readers: the core's
  // description of the traced picture; nothing once it is wiped.
  describe(reading) {
    this.described = reading;
    this.el.DisplayDescription.textContent = reading
      ? this.core.describeRun(this.texts, this.state, reading, quotedName(this, this.pictureTitle(this.picture))) : '';
  }

  // The reading stays after a move, a new picture and "Löschen", but
  // belongs to the picture before, until the next run shows its own.
  markReading(stale) {
    const edit = this.el.Edit3;
    const isStale = stale && edit.value !== '';
    edit.classList.toggle('stale', isStale);
    if (isStale)
      edit.setAttribute('aria-describedby', 'ReadingStale');
    else
      edit.removeAttribute('aria-describedby');
  }

  // After a passage: the display described at its last step, and its
  // measurements in the table beside the chart.
  passageEnded() {
    const readings = this.passage.readings;
    if (readings.length === 0)
      return;
    this.describe(readings[readings.length - 1]);
    this.tabled = [readings, this.sourceIsStar()];
    this.curveTable.show(this, ...this.tabled);
  }

  // The lens dragged on the display: both sliders move to where it is
  // dropped, as if moved by hand.
  lensDragged(x, y) {
    const at = this.core.positionsAt(x, y);
    this.scrollBar1.moveTo(at.x);
    this.scrollBar2.moveTo(at.y);
  }

  // The reading, with what theory says for the lens's position beside it
  // when the star lies behind the lens.
  showReading(reading) {
    this.el.Edit3.value = this.core.readingText(this.texts, reading);
    this.markReading(false);
    this.el.Edit3.title = this.core.theoryText(this.texts, reading);
    this.shown = { reading, text: this.el.Edit3.value };
  }

  // One step of a passage: what "Start" leaves at these positions, traced
  // without pauses. Only the core's state changes; showPassageStep shows it.
  passageStep(x, y) {
    return this.core.passageStep(this.state, this.layer, x, y);
  }

  showPassageStep(reading) {
    this.scrollBar1.reset(reading.at.x);
    this.showReadout(this.el.Edit1, reading.at.x);
    this.placeMarker();
    this.setProgress(this.limits.fullProgressWidth);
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
      this.layer.refresh();
      this.describe(null);
    }
    this.updatePages();
    this.show();
  }

  // While a page covers the display, drawing leaves no trace, and the
  // controls beneath take neither focus nor clicks.
  updatePages() {
    const covered = !this.el.Panel3.hidden || !this.el.Panel4.hidden;
    this.layer.setCovered(covered);
    this.el.Panel1.inert = covered;
    this.el.Panel2.inert = covered;
    this.el.Panel5.hidden = covered;
    this.chart.see(!covered);
    this.el.Panel6.hidden = covered;
    this.el.Panel7.hidden = covered;
    this.el.Panel8.hidden = covered;
  }

  restart() {
    this.passage.reset();
    this.saving.update();
    this.pictures.reset();
    this.planet.reset();
    this.picture = this.star;
    this.scrollBar1.reset(this.limits.initialScrollX);
    this.scrollBar2.reset(this.limits.initialScrollY);
    this.el.Edit3.value = '';
    this.el.Edit3.title = '';
    this.markReading(false);
    this.shown = null;
    this.tabled = null;
    this.curveTable.clear();
    this.offerClearing();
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

  // A pause of the run at this level after this row: whether the run
  // waits there. onPause, if set (by the browser tests), sees every pause
  // and says whether it has input for this one.
  pauseDue(level, row) {
    return (this.onPause?.(level, row) ?? false) || this.runs.due(level);
  }

  runFinished() {
    this.el.Form1.dispatchEvent(new CustomEvent('lenssim-runfinished'));
    if (this.ending)
      this.restart();
  }

  show() {
    this.display.show(this.core, this.layer);
  }

  // A readout as the desktop writes it; its slider says the same with the unit.
  showReadout(edit, hundredths) {
    edit.value = this.core.readoutText(this.texts, hundredths);
    const [bar, key, name] = edit === this.el.Edit1 ? [this.el.ScrollBar1, 'page.scrollbar.valueX', 'x']
      : [this.el.ScrollBar2, 'page.scrollbar.valueY', 'y'];
    bar.setAttribute('aria-valuetext', this.texts.text(key, { [name]: edit.value }));
  }

  updateOffsets() {
    this.core.placeLens(this.state, ...this.positions());
  }

  placeMarker() {
    this.display.placeMarker(this.core.markerPlace(this.state));
  }

  // Called at every row of a run; the element is touched only when the width changes.
  setProgress(width) {
    if (this.progressWidth === width)
      return;
    this.progressWidth = width;
    const shape = this.el.Shape3;
    shape.style.width = `${width}px`;
    shape.setAttribute('aria-valuenow', String(width));
  }
}
