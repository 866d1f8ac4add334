import { decimalSeparator, loadCore, webAssemblyMissing } from './core.js';
import { Form1 } from './form.js';
import { carriedPicture } from './pictures.js';

// The pictures the page carries, by their values in the picture menu.
const Carried = [['stern', 'Stern', 'Image1'], ['gitter', 'Gitter', 'Image5'], ['galaxie', 'Galaxie', 'Image6']];

async function carriedPictures() {
  const pictures = await Promise.all(Carried.map(async ([value, title, id]) =>
    ({ value, title, bytes: await carriedPicture(document.getElementById(id)) })));
  return new Map(pictures.map((picture) => [picture.value, picture]));
}

// The whole window at most at its design size, smaller to fit the screen.
const DesignWidth = 865;
const DesignHeight = 713;

function fitToScreen() {
  const scale = Math.min(1, window.innerWidth / DesignWidth, window.innerHeight / DesignHeight);
  document.documentElement.style.setProperty('--scale', String(scale));
}

function fail(text) {
  const failure = document.getElementById('Failure');
  failure.textContent = text;
  failure.hidden = false;
  document.getElementById('Form1').hidden = true;
}

async function start() {
  fitToScreen();
  window.addEventListener('resize', fitToScreen);
  if (webAssemblyMissing()) {
    fail('Dieser Browser kann kein WebAssembly ausführen, das die Simulation braucht. '
      + 'Bitte öffnen Sie die Datei in einem aktuellen Browser.');
    return;
  }
  try {
    const [core, pictures] = await Promise.all([loadCore(), carriedPictures()]);
    // For the browser tests and the console.
    globalThis.lenssim = new Form1(core, pictures, decimalSeparator());
  } catch (error) {
    fail(`Die Simulation ließ sich nicht starten: ${error.message}`);
    throw error;
  }
  const form = document.getElementById('Form1');
  form.inert = false;
  document.getElementById('Button7').focus();
  document.documentElement.dataset.state = 'ready';
  performance.mark('lenssim-ready');
}

start();
