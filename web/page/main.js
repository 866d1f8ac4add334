import { loadCore, webAssemblyMissing } from './core.js';
import { Form1 } from './form.js';
import { Layout } from './layout.js';
import { Helper } from './helper.js';
import { carriedPictures, decodedPicture } from './pictures.js';
import { chosenLanguage } from './texts.js';

// The pictures the page carries, by their values in the picture menu, with
// the keys of their names and the ids of their <img>s.
const Carried = [['stern', 'picture.name.star', 'Image1'], ['gitter', 'picture.name.grid', 'Image5'],
  ['galaxie', 'picture.name.galaxy', 'Image6'], ['kleinerstern', 'picture.name.smallstar', 'Image7']];

// What the page says when it cannot start, in every language it carries,
// written in by the build: for before the core has loaded, or when it
// cannot.
const failures = JSON.parse(document.getElementById('FailureTexts').textContent);

function fail(language, key, reason = '') {
  const failure = document.getElementById('Failure');
  failure.textContent = failures.texts[language][key].replace('{reason}', reason);
  failure.hidden = false;
  document.getElementById('Form1').hidden = true;
}

async function start() {
  let form = null;
  const language = chosenLanguage(failures.accepted);
  document.documentElement.lang = language;
  if (webAssemblyMissing()) {
    fail(language, 'page.failure.noWasm');
    return;
  }
  // The star lies behind the lens at first; the other pictures are decoded
  // while the first page is read.
  const helper = new Helper();
  const pictures = carriedPictures(Carried, helper);
  try {
    const [core, , separator] = await Promise.all([loadCore(), decodedPicture(pictures.get('stern')),
      helper.separator()]);
    form = new Form1(core, pictures, language, separator);
    // Arranged once built, so that the layouts tried measure the window as
    // it will be shown; until then only the first page is laid out.
    new Layout(document.getElementById('Form1'), (scale) => form.rescaled(scale)).fit();
    // For the browser tests and the console.
    globalThis.lenssim = form;
  } catch (error) {
    helper.stop();
    fail(language, 'page.failure.start', error.message);
    throw error;
  }
  document.getElementById('Form1').inert = false;
  document.getElementById('Button7').focus();
  performance.mark('lenssim-ready');
  // The ray map the first "Start" would build, built while the first page
  // is read, so that the first Start takes no longer than any other.
  const prepare = () => form.core.prepareRayMap(form.state);
  if (window.requestIdleCallback)
    requestIdleCallback(prepare, { timeout: 500 });
  else
    setTimeout(prepare);
  await Promise.all([...pictures.values()].map(decodedPicture));
  helper.stop();
  // Everything loaded: for the browser tests.
  document.documentElement.dataset.state = 'ready';
}

start();
