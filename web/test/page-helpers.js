// Put into the page by the browser tests: drives the page as a script can
// and reads what it shows.
window.testing = (() => {
  const el = (id) => document.getElementById(id);
  const Width = 700, Height = 400;

  function whenRunFinished() {
    return new Promise((resolve) => el('Form1').addEventListener('lenssim-runfinished', resolve, { once: true }));
  }

  // What a test waits for after input it sends from outside the page, set
  // up before the input: a run may finish within the input's own task.
  const waits = new Map();
  function arm(name, promise) {
    waits.set(name, promise);
  }
  function armed(name) {
    const promise = waits.get(name);
    waits.delete(name);
    return promise;
  }

  async function start() {
    const done = whenRunFinished();
    el('Button1').click();
    await done;
  }

  function whenPassageEnds() {
    return new Promise((resolve) => el('Form1').addEventListener('lenssim-passageend', (e) => resolve(e.detail.how),
      { once: true }));
  }

  // "Vorbeiflug" to its end, or to where it is stopped.
  async function passage() {
    const ended = whenPassageEnds();
    el('Button10').click();
    return ended;
  }

  // Runs `run` right after the n-th step of a passage from now, as input
  // handled before the next step would be.
  function atPassageStep(n, run) {
    let steps = 0;
    const form = el('Form1');
    const counted = () => {
      steps += 1;
      if (steps === n) {
        form.removeEventListener('lenssim-passagestep', counted);
        queueMicrotask(run);
      }
    };
    form.addEventListener('lenssim-passagestep', counted);
  }

  // What the last passage measured, the exact amplifications written as
  // lenssim-render writes them.
  function passageReadings() {
    const form = globalThis.lenssim;
    const six = new form.core.Texts('de', '.');
    return form.passage.readings.map((r) => ({ offsetX: r.offsetX, offsetY: r.offsetY, lit: r.lit,
      pointSource: six.number(r.exact.pointSource, 6), finiteSource: six.number(r.exact.finiteSource, 6),
      ownLens: six.number(r.exact.ownLens, 6) }));
  }

  // A digest of a canvas's pixels, to see whether anything was drawn.
  function canvasDigest(id) {
    const canvas = el(id);
    return digest(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
  }

  function digest(pixels) {
    let hash = 2166136261;
    for (let k = 0; k < pixels.length; ++k)
      hash = Math.imul(hash ^ pixels[k], 16777619);
    return hash >>> 0;
  }

  // A picture chosen in the menu as a user chooses it.
  function choosePicture(value) {
    const menu = el('ComboBox1');
    menu.value = value;
    menu.dispatchEvent(new Event('change', { bubbles: true }));
  }

  // The outcome of the next own picture file: '' when taken, else the refusal.
  function whenPictureFile() {
    return new Promise((resolve) => el('Form1').addEventListener('lenssim-picturefile',
      (e) => resolve(e.detail.refusal), { once: true }));
  }

  // A file dropped on the display as a browser delivers it.
  async function dropFile(base64, name) {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], name, { type: 'image/png' }));
    const outcome = whenPictureFile();
    for (const type of ['dragenter', 'dragover', 'drop'])
      el('Image2').dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    return outcome;
  }

  function litPixels(bytes) {
    let lit = 0;
    for (let k = 0; k < bytes.length; k += 4)
      lit += (bytes[k] | bytes[k + 1] | bytes[k + 2]) !== 0;
    return lit;
  }

  function setBar(id, value) {
    const bar = el(id);
    bar.value = String(value);
    bar.dispatchEvent(new Event('input', { bubbles: true }));
  }

  // Steps to take at the n-th pause of runs from now on, counting every
  // pause of every run. A step is taken once the run has handed control
  // back, as input that the browser delivers in the pause: the run waits
  // at a pause with a step.
  let pauses = 0;
  const posted = [];
  globalThis.lenssim.onPause = () => {
    pauses += 1;
    let any = false;
    while (posted.length > 0 && posted[0].at <= pauses) {
      queueMicrotask(posted.shift().run);
      any = true;
    }
    return any;
  };
  function atPause(n, run) {
    posted.push({ at: pauses + n, run });
    posted.sort((a, b) => a.at - b.at);
  }
  function pending() {
    return posted.length;
  }
  // Input whose pause never came arrives once the runs are over.
  function runNextPending() {
    posted.shift().run();
  }

  function state() {
    const form = globalThis.lenssim;
    const marker = el('Shape1');
    return {
      edit1: el('Edit1').value,
      edit2: el('Edit2').value,
      edit3: el('Edit3').value,
      title: el('Edit3').title,
      bar1: Number(el('ScrollBar1').value),
      bar2: Number(el('ScrollBar2').value),
      offsetX: form.state.LensOffsetX,
      offsetY: form.state.LensOffsetY,
      marker: [parseInt(marker.style.left, 10), parseInt(marker.style.top, 10)],
      progress: el('Shape3').offsetWidth,
      panel3: !el('Panel3').hidden,
      panel4: !el('Panel4').hidden,
      runs: form.runs.depth,
      passage: form.passage.running,
      button10: el('Button10').textContent,
      announcement: el('Announcement').textContent,
      chart: el('PaintBox2').getAttribute('aria-label'),
      picture: el('ComboBox1').value,
      pictureMessage: el('Label5').textContent,
      focus: document.activeElement ? document.activeElement.id : null,
    };
  }

  function canvasPixels() {
    return el('PaintBox1').getContext('2d').getImageData(0, 0, Width, Height).data;
  }

  async function pngPixels(base64) {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = Width;
    canvas.height = Height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(image, 0, 0);
    return context.getImageData(0, 0, Width, Height).data;
  }

  function firstDifference(have, want) {
    let count = 0, first = null;
    for (let k = 0; k < want.length; k += 4) {
      if (have[k] !== want[k] || have[k + 1] !== want[k + 1] || have[k + 2] !== want[k + 2]
          || have[k + 3] !== want[k + 3]) {
        count += 1;
        if (!first) {
          first = { x: (k / 4) % Width, y: Math.floor(k / 4 / Width), have: [...have.slice(k, k + 4)],
            want: [...want.slice(k, k + 4)] };
        }
      }
    }
    return count === 0 ? null : { count, first };
  }

  // The canvas (or pixels kept from it, with the lens offsets then) against
  // a picture of lenssim-render. With a gray ring, the silver dots away from
  // the lens disc are expected gray.
  async function compareCanvas(base64, { grayRing = false, shown = canvasPixels(), lens = null } = {}) {
    const want = await pngPixels(base64);
    if (grayRing) {
      const form = globalThis.lenssim;
      const [offsetX, offsetY] = lens ?? [form.state.LensOffsetX, form.state.LensOffsetY];
      const lensX = 350 + offsetX, lensY = 200 + offsetY;
      for (let k = 0; k < want.length; k += 4) {
        const x = (k / 4) % Width, y = Math.floor(k / 4 / Width);
        if (want[k] === 192 && want[k + 1] === 192 && want[k + 2] === 192 && Math.hypot(x - lensX, y - lensY) > 8)
          want.fill(128, k, k + 3);
      }
    }
    return firstDifference(shown, want);
  }

  function canvasBlank() {
    return canvasPixels().every((byte) => byte === 0);
  }

  // A run of its own, on a lens state of its own, with no pauses: what a
  // finished "Start" at these scroll positions must have left.
  function singleTrace(bytes, x, y) {
    const core = globalThis.lenssim.core;
    const lens = new core.LensState(), layer = new core.DisplayLayer();
    // Behind the planet the page holds, if one is on.
    const planet = globalThis.lenssim.planet?.active;
    try {
      core.setSource(lens, bytes);
      if (planet)
        core.setPlanet(lens, true, planet.massRatio, planet.separation, planet.angle);
      core.runAt(lens, layer, x, y);
      return core.workPicture(lens).slice();
    } finally {
      lens.delete();
      layer.delete();
    }
  }

  function workPicture() {
    const form = globalThis.lenssim;
    return form.core.workPicture(form.state);
  }

  function workMatchesSingleTrace() {
    const form = globalThis.lenssim;
    const work = workPicture().slice();
    const expected = singleTrace(form.sourcePicture, state().bar1, state().bar2);
    return firstDifference(work, expected);
  }

  // The work picture against a picture of lenssim-render without overlays.
  async function compareWork(base64) {
    return firstDifference(workPicture().slice(), await pngPixels(base64));
  }

  // Every text the page shows or names in its state now: the visible text,
  // the title, the accessible names, descriptions and values, the picture
  // menus' entries, and what was drawn into canvases (when the test
  // recorded it from the start, as window.drawnTexts).
  function shownTexts() {
    const texts = [document.title, document.body.innerText];
    for (const element of el('Form1').querySelectorAll('*')) {
      for (const attribute of ['aria-label', 'alt', 'title', 'aria-valuetext', 'placeholder'])
        if (element.hasAttribute(attribute))
          texts.push(element.getAttribute(attribute));
      if (element.tagName === 'OPTION' && !element.hidden)
        texts.push(element.text);
    }
    texts.push(...(window.drawnTexts ?? []));
    return texts.filter((text) => text);
  }

  // The page's controls as laid out now, where text does not fit or boxes
  // overlap: an element whose content is wider or taller than its box
  // (a text that spills out or is cut off), a menu whose entry is wider
  // than the menu, two controls or texts that overlap, and a control that
  // leaves its panel. An information page covers the window beneath by
  // design; the display's picture, drawing layer and lens marker lie on
  // one another by design too.
  function layoutProblems() {
    const problems = [];
    // Text only screen readers get is kept in a box of one pixel on purpose.
    const shown = (element) => element.checkVisibility() && !element.closest('.announcement, .unseen');
    const pages = [...el('Form1').querySelectorAll('.page')].filter(shown);
    const within = pages.length > 0 ? pages : [el('Form1')];
    const boxes = [];
    for (const area of within) {
      for (const element of area.querySelectorAll('button, input, select, label, p, canvas, img, .panel')) {
        if (!shown(element) || (pages.length === 0 && element.closest('.page')))
          continue;
        boxes.push(element);
      }
    }
    const name = (element) => element.id || `${element.tagName.toLowerCase()} in ${element.parentElement.id}`;
    const context = document.createElement('canvas').getContext('2d');
    for (const element of boxes) {
      if (element.matches('.panel, canvas, img, input[type="range"]'))
        continue;
      if (element.tagName === 'SELECT') {
        const style = getComputedStyle(element);
        context.font = style.font;
        const option = element.selectedOptions[0];
        const room = element.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 20;
        if (option && context.measureText(option.text).width > room)
          problems.push(`${name(element)}: "${option.text}" is wider than the menu`);
        continue;
      }
      if (element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1) {
        problems.push(`${name(element)}: its text needs ${element.scrollWidth} × ${element.scrollHeight}, `
          + `its box is ${element.clientWidth} × ${element.clientHeight}`);
      }
    }
    const stack = ['Image2', 'PaintBox1', 'Shape1'];
    const rects = boxes.map((element) => [element, element.getBoundingClientRect()]);
    for (let i = 0; i < rects.length; ++i) {
      const [a, ra] = rects[i];
      const panel = a.parentElement.closest('.panel');
      if (panel && boxes.includes(panel)) {
        const rp = panel.getBoundingClientRect();
        const out = ra.left < rp.left - 0.5 || ra.top < rp.top - 0.5 || ra.right > rp.right + 0.5
          || ra.bottom > rp.bottom + 0.5;
        if (out)
          problems.push(`${name(a)} reaches out of ${name(panel)}`);
      }
      for (let j = i + 1; j < rects.length; ++j) {
        const [b, rb] = rects[j];
        if (a.contains(b) || b.contains(a) || (stack.includes(a.id) && stack.includes(b.id)))
          continue;
        const width = Math.min(ra.right, rb.right) - Math.max(ra.left, rb.left);
        const height = Math.min(ra.bottom, rb.bottom) - Math.max(ra.top, rb.top);
        if (width > 0.5 && height > 0.5)
          problems.push(`${name(a)} and ${name(b)} overlap`);
      }
    }
    return problems;
  }

  return { shownTexts, layoutProblems, start, whenRunFinished, arm, armed, whenPassageEnds, passage, atPassageStep, passageReadings,
    canvasDigest, digest, choosePicture, whenPictureFile, dropFile, litPixels, setBar, atPause, pending, runNextPending, state, canvasPixels,
    pngPixels, firstDifference, compareCanvas, compareWork, canvasBlank, workMatchesSingleTrace, singleTrace,
    workPicture };
})();
