// Single keys for the commands, each the catalogue's key for a button, and
// a dialog that lists them ("?" or the "Tastatur" button). A key acts as a
// click on its button would, and only while no text field, menu or slider
// has the focus, where keys mean something else, and while the button
// takes input. The dialog can switch the keys off (a screen reader's own
// single keys then pass untouched); the choice is kept in the browser.

const Stored = 'lenssim-keys';

// [key of the key in the catalogue, button, key of what it does]
const Commands = [
  ['page.key.start', 'Button1', 'window.button.start'],
  ['page.key.clear', 'Button3', 'window.button.clear'],
  ['page.key.passage', 'Button10', 'page.keys.passage'],
  ['page.key.axes', 'Button5', 'window.button.axes'],
  ['page.key.noAxes', 'Button6', 'window.button.noAxes'],
  ['page.key.info1', 'Button4', 'window.button.info1'],
  ['page.key.info2', 'Button8', 'window.button.info2'],
  ['page.key.help', 'KeysButton', 'page.keys.help'],
];

// Where a single key is the field's own.
const OwnKeys = 'input, select, textarea, [contenteditable]:not([contenteditable="false"])';

function storedOn() {
  try {
    return window.localStorage.getItem(Stored) !== 'off';
  } catch {
    return true;
  }
}

function store(on) {
  try {
    window.localStorage.setItem(Stored, on ? 'on' : 'off');
  } catch {
    // Storage switched off: the choice lasts as long as the page.
  }
}

export class Shortcuts {
  constructor(texts) {
    this.el = (id) => document.getElementById(id);
    this.dialog = this.el('KeysDialog');
    this.switch = this.el('KeysOn');
    this.on = storedOn();
    this.returnTo = null;
    this.retext(texts);
    this.el('KeysButton').addEventListener('click', () => this.open());
    this.el('KeysClose').addEventListener('click', () => this.dialog.close());
    this.dialog.addEventListener('close', () => {
      this.returnTo?.focus();
      this.returnTo = null;
    });
    this.switch.addEventListener('change', () => {
      this.on = this.switch.checked;
      store(this.on);
    });
    document.addEventListener('keydown', (event) => this.key(event));
  }

  // The keys and the dialog's list in the words of another catalogue.
  retext(texts) {
    this.keys = Commands.map(([keyKey, id, does]) => ({ key: texts.text(keyKey, {}), id, does: texts.text(does, {}) }));
    const rows = this.keys.map(({ key, does }) => [key, does]);
    rows.push([texts.text('page.keys.arrows.key', {}), texts.text('page.keys.arrows.does', {})]);
    const body = this.el('KeysList').tBodies[0];
    body.replaceChildren(...rows.map(([key, does]) => {
      const row = document.createElement('tr');
      const keyCell = document.createElement('td');
      const kbd = document.createElement('kbd');
      kbd.textContent = key;
      keyCell.append(kbd);
      const doesCell = document.createElement('td');
      doesCell.textContent = does;
      row.append(keyCell, doesCell);
      return row;
    }));
  }

  open() {
    if (this.dialog.open)
      return;
    this.returnTo = document.activeElement;
    this.switch.checked = this.on;
    this.dialog.showModal();
  }

  key(event) {
    if (!this.on || this.dialog.open || event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey)
      return;
    if (document.activeElement?.closest(OwnKeys))
      return;
    const pressed = event.key.toLocaleLowerCase();
    const command = this.keys.find(({ key }) => key.toLocaleLowerCase() === pressed);
    if (!command)
      return;
    event.preventDefault();
    const button = this.el(command.id);
    if (event.repeat || button.disabled || button.closest('[inert], [hidden]'))
      return;
    button.click();
  }
}
