import { PictureRefused, decodedPicture, ownPicture, quotedName } from './pictures.js';

// The picture menu: the pictures the page carries, and the user's own once
// there is one, picked through the button "Eigenes Bild …" beside the menu
// or dropped on the display; and the reason when one is refused. Only the
// button opens the file picker, so that the keys that walk through the
// menu never do. The menu always shows the picture behind the lens; a
// refused file leaves everything as it was.
const OwnValue = 'eigenes';

export class PictureMenu {
  // form: the window, whose changePicture takes a picture {value, title, bytes}.
  constructor(form, carried) {
    this.form = form;
    this.carried = carried;
    this.menu = form.el.ComboBox1;
    this.dialog = form.el.OpenPictureDialog1;
    this.message = form.el.Label5;
    this.ownOption = null;
    this.own = null;
    // Each file taken counts one up; a decode that finishes after another
    // choice is dropped.
    this.requests = 0;
    this.menu.addEventListener('change', () => this.chosen());
    form.el.OwnPictureButton.addEventListener('click', () => {
      form.passage.stop();
      this.dialog.click();
    });
    this.dialog.addEventListener('change', () => {
      const file = this.dialog.files[0];
      // The same file picked again is a change too.
      this.dialog.value = '';
      if (file)
        this.take(file);
    });
    this.acceptDrops(form.el.Panel1);
  }

  // A carried picture chosen before the page has decoded it comes once it
  // has, unless another choice came first.
  chosen() {
    const value = this.menu.value;
    const request = ++this.requests;
    this.message.textContent = '';
    const picture = value === OwnValue ? this.own : this.carried.get(value);
    if (picture.bytes) {
      this.changeTo(picture);
      return;
    }
    decodedPicture(picture).then(() => {
      if (request === this.requests)
        this.changeTo(picture);
    });
  }

  changeTo(picture) {
    this.form.changePicture(picture);
    this.showCurrent();
  }

  // A carried picture chosen for the user, as if from the menu.
  pick(value) {
    if (this.form.picture.value === value)
      return;
    this.menu.value = value;
    this.chosen();
  }

  showCurrent() {
    this.menu.value = this.form.picture.value;
  }

  async take(file) {
    const request = ++this.requests;
    this.message.textContent = '';
    let bytes;
    try {
      bytes = await ownPicture(this.form, file);
    } catch (error) {
      if (!(error instanceof PictureRefused))
        throw error;
      if (request === this.requests)
        this.taken(this.form.texts.text('picture.refusedKept', { refusal: error.message }));
      return;
    }
    if (request !== this.requests)
      return;
    this.own = { value: OwnValue, title: file.name, bytes };
    this.ownOption ??= this.menu.appendChild(new Option('', OwnValue));
    this.ownOption.textContent = quotedName(this.form, file.name);
    this.changeTo(this.own);
    this.taken('');
  }

  // The outcome of a file, for the tests among others.
  taken(refusal) {
    this.message.textContent = refusal;
    this.form.el.Form1.dispatchEvent(new CustomEvent('lenssim-picturefile', { detail: { refusal } }));
  }

  // A file dragged anywhere over the page must not replace it; over the
  // display, while it takes input, it is taken.
  acceptDrops(display) {
    const carriesFiles = (event) => event.dataTransfer?.types.includes('Files');
    const onDisplay = (event) => display.contains(event.target) && !display.closest('[inert]');
    document.addEventListener('dragover', (event) => {
      if (!carriesFiles(event))
        return;
      event.preventDefault();
      const here = onDisplay(event);
      event.dataTransfer.dropEffect = here ? 'copy' : 'none';
      display.classList.toggle('dropping', here);
    });
    document.addEventListener('dragleave', (event) => {
      if (!event.relatedTarget)
        display.classList.remove('dropping');
    });
    document.addEventListener('drop', (event) => {
      if (!carriesFiles(event))
        return;
      event.preventDefault();
      display.classList.remove('dropping');
      const file = event.dataTransfer.files[0];
      if (onDisplay(event) && file)
        this.take(file);
    });
  }

  // After "Ende": the star, and no own picture.
  reset() {
    this.requests += 1;
    this.own = null;
    this.ownOption?.remove();
    this.ownOption = null;
    this.message.textContent = '';
    this.menu.value = 'stern';
  }
}
