// A thread beside the page's own for what opening needs of the browser and
// would otherwise hold the page up on a slow laptop: the browser's decimal
// separator (its number formats take a fifth of a second to load) and the
// pixels of the pictures the page carries. Where no worker starts, or it
// cannot decode (no OffscreenCanvas), the page does the work itself.
import { DecodeOptions, Height, Width, carriedPixels, drawn } from './pictures.js';
import { lookUpSeparator } from './texts.js';

// Runs in the worker, after the page's functions it names.
function answer(width, height, options) {
  onmessage = async ({ data: { id, url } }) => {
    if (url === undefined) {
      postMessage({ id, value: lookUpSeparator() });
      return;
    }
    let pixels = null;
    try {
      pixels = await carriedPixels(url, new OffscreenCanvas(width, height), options);
    } catch {
      // The page decodes the picture itself.
    }
    postMessage({ id, value: pixels }, pixels ? [pixels.buffer] : []);
  };
}

const Source = `${lookUpSeparator}\n${drawn}\n${carriedPixels}\n${answer}\n`
  + `answer(${Width}, ${Height}, ${JSON.stringify(DecodeOptions)});\n`;

export class Helper {
  constructor() {
    this.waiting = new Map();
    this.asked = 0;
    let url = null;
    try {
      url = URL.createObjectURL(new Blob([Source], { type: 'text/javascript' }));
      this.worker = new Worker(url);
      this.worker.onmessage = ({ data: { id, value } }) => this.settle(id, value);
      this.worker.onerror = (event) => {
        event.preventDefault();
        this.stop();
      };
    } catch {
      this.worker = null;
    } finally {
      if (url)
        URL.revokeObjectURL(url);
    }
  }

  // The answer, or null where the helper has none.
  ask(question) {
    if (!this.worker)
      return Promise.resolve(null);
    const id = ++this.asked;
    this.worker.postMessage({ id, ...question });
    return new Promise((resolve) => this.waiting.set(id, resolve));
  }

  settle(id, value) {
    this.waiting.get(id)?.(value);
    this.waiting.delete(id);
  }

  async separator() {
    const separator = await this.ask({});
    return typeof separator === 'string' ? separator : lookUpSeparator();
  }

  // The picture's bytes R, G, B, A from its data URL, or null.
  pixels(url) {
    return this.ask({ url });
  }

  // No more questions; those still waiting get null.
  stop() {
    this.worker?.terminate();
    this.worker = null;
    for (const resolve of this.waiting.values())
      resolve(null);
    this.waiting.clear();
  }
}
