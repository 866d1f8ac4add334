// Other pictures behind the lens in the browser: the grid and the galaxy
// the page carries against lenssim-render, the user's own pictures
// through the menu, the file input and a drop, the files the page
// refuses, and a picture changed during a run and before a passage.

import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, afterEach, before, test } from 'node:test';
import { launchBrowser, openPage, reading, removeRenders, renderAt, sweepAt } from './browser.mjs';
import { encodePng } from './png.mjs';

let browser;
let page;
let files;
before(async () => {
  browser = await launchBrowser();
  files = mkdtempSync(join(tmpdir(), 'lenssim-pictures-'));
});
after(async () => {
  await browser?.close();
  removeRenders();
  rmSync(files, { recursive: true, force: true });
});
afterEach(async () => {
  if (page) {
    assert.deepEqual(page.problems, []);
    await page.close();
    page = null;
  }
});

const state = () => page.evaluate(() => testing.state());
const renderFor = ({ x, y }, options) => renderAt((x / 100).toFixed(2), (-y / 100).toFixed(2), options);

async function openProgram() {
  page = await openPage(browser);
  await page.click('#Button7');
}

async function startAt({ x, y }) {
  await page.evaluate(({ x, y }) => {
    testing.setBar('ScrollBar1', x);
    testing.setBar('ScrollBar2', y);
    // Its lens disc leaves the pen silver, as after start-up.
    document.getElementById('Button6').click();
  }, { x, y });
  await page.evaluate(() => testing.start());
}

function pictureFile(name, bytes) {
  const path = join(files, name);
  writeFileSync(path, bytes);
  return path;
}

// A file handed to the page as the file picker hands it over, or dropped
// on the display; '' when the page takes it, else its refusal.
async function giveFile(name, bytes, via) {
  if (via === 'drop')
    return page.evaluate((base64, name) => testing.dropFile(base64, name), bytes.toString('base64'), name);
  const outcome = page.evaluate(() => testing.whenPictureFile());
  const input = await page.$('#OpenPictureDialog1');
  await input.uploadFile(pictureFile(name, bytes));
  return outcome;
}

const Positions = [{ x: -105, y: -45 }, { x: 60, y: -30 }];

test('the grid, the galaxy and the star again, chosen in the menu, trace as lenssim-render traces them', async () => {
  await openProgram();
  assert.deepEqual(await page.evaluate(() => [lenssim.sourceIsStar(), lenssim.state.Source.lit]),
    [true, 1005], 'the star as the page decodes it is the core\'s star, pixel for pixel');
  const nodes = [];
  const walk = (node) => { nodes.push(node); (node.children ?? []).forEach(walk); };
  walk(await page.accessibility.snapshot({ interestingOnly: true }));
  assert.ok(nodes.some((n) => n.role === 'combobox' && n.name === 'Bild:'), JSON.stringify(nodes.map((n) => n.role)));

  // The first by keyboard.
  await page.focus('#ComboBox1');
  await page.keyboard.press('ArrowDown');
  for (const source of ['gitter', 'galaxie', 'stern']) {
    if (source !== 'gitter')
      await page.evaluate((value) => testing.choosePicture(value), source);
    assert.equal((await state()).picture, source);
    for (const [k, position] of Positions.entries()) {
      await startAt(position);
      const where = `${source} at ${position.x}, ${position.y}`;
      const traced = renderFor(position, { source, overlays: false });
      assert.equal(await page.evaluate((png) => testing.compareWork(png), traced.png), null, where);
      if (k === 0) {
        const drawn = renderFor(position, { source });
        assert.equal(await page.evaluate((png) => testing.compareCanvas(png), drawn.png), null, `${where}: display`);
      }
      const s = await state();
      assert.equal(s.edit3, reading(traced.brightness, ','), where);
      assert.equal(await page.evaluate(() => lenssim.state.Source.lit), Number(traced.source_lit), where);
      if (source === 'stern')
        assert.match(s.title, /^gemessen \d+,\d\d · exakt/, where);
      else
        assert.equal(s.title, '', `${where}: the theory describes the star alone`);
    }
  }
});

test('beneath an empty layer the display shows the chosen picture with the axes', async () => {
  await openProgram();
  const starReference = await page.$eval('#Image2', (image) => image.src);
  await page.evaluate(() => testing.choosePicture('galaxie'));
  const shown = await page.evaluate(async () => {
    const image = document.getElementById('Image2');
    await image.decode();
    const pixels = await testing.pngPixels(image.src.slice(image.src.indexOf(',') + 1));
    const source = lenssim.sourcePicture;
    const differences = { axis: 0, elsewhere: 0 };
    for (let k = 0; k < pixels.length; k += 4) {
      const x = (k / 4) % 700, y = Math.floor(k / 4 / 700);
      const black = (source[k] | source[k + 1] | source[k + 2]) === 0;
      const want = (x === 350 || y === 200) && black ? [127, 127, 127] : [...source.slice(k, k + 3)];
      const same = want.every((v, c) => pixels[k + c] === v);
      differences[x === 350 || y === 200 ? 'axis' : 'elsewhere'] += !same;
    }
    return { differences, alt: image.alt, display: document.getElementById('PaintBox1').getAttribute('aria-label') };
  });
  assert.deepEqual(shown, { differences: { axis: 0, elsewhere: 0 }, alt: 'Das Bild „Galaxie“ ohne Linse, mit den Achsen',
    display: 'Das Bild „Galaxie“ durch die Linse' });
  await page.evaluate(() => testing.choosePicture('stern'));
  assert.equal(await page.$eval('#Image2', (image) => image.src), starReference);
});

// The pictures the browser's compositor holds decoded for drawing (a
// memory dump of Chromium's image decode cache): one entry per image.
async function decodedImages() {
  const cdp = await browser.target().createCDPSession();
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: {
    includedCategories: ['disabled-by-default-memory-infra'], excludedCategories: ['*'], memoryDumpConfig: { triggers: [] } } });
  await cdp.send('Tracing.requestMemoryDump', { deterministic: true, levelOfDetail: 'detailed' });
  await cdp.send('Tracing.end');
  await complete;
  await cdp.detach();
  const images = new Set();
  for (const event of events)
    for (const name of Object.keys(event.args?.dumps?.allocators ?? {}))
      images.add(/^cc\/image_memory\/cache_\w+\/at_raster\/image_\d+_id_(-?\d+)$/.exec(name)?.[1]);
  images.delete(undefined);
  return images.size;
}

// The display's <img> goes back to pictures it showed before; each must be
// decoded once, not at every return (the decodings piled up in Chromium's
// cache until the tab crashed after some thousand changes).
test('a picture shown again is not decoded again', async () => {
  await openProgram();
  const round = async () => {
    for (const name of ['gitter', 'galaxie', 'kleinerstern', 'stern']) {
      await page.evaluate((name) => testing.choosePicture(name), name);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    }
  };
  await round();
  const first = await decodedImages();
  assert.ok(first > 0, 'the dump lists the decoded pictures');
  for (let k = 0; k < 3; ++k)
    await round();
  assert.equal(await decodedImages(), first);
});

// Own pictures in four solid quadrants, red, green, blue and black; each
// must fit the 700 x 400 picture without distortion, centred.
const Quadrants = [[200, 40, 40], [40, 200, 40], [40, 40, 200], [0, 0, 0]];
const OwnPictures = [
  { name: 'quer.png', width: 140, height: 100, box: { left: 70, top: 0, width: 560, height: 400 }, via: 'input' },
  { name: 'hoch.png', width: 300, height: 600, box: { left: 250, top: 0, width: 200, height: 400 }, via: 'drop' },
  { name: 'breit.png', width: 350, height: 100, box: { left: 0, top: 100, width: 700, height: 200 }, via: 'input' },
];

function quadrantPicture(width, height) {
  return encodePng(width, height, (x, y) => Quadrants[2 * (y >= height / 2) + (x >= width / 2)]);
}

// The source picture: lit pixels outside the box, the colour at each
// quadrant's centre, and whether the box's edges are lit and the pixels
// just beyond them black.
function fitted(box) {
  return page.evaluate((box) => {
    const bytes = lenssim.sourcePicture;
    const at = (x, y) => [...bytes.slice(4 * (y * 700 + x), 4 * (y * 700 + x) + 3)];
    const lit = (x, y) => x >= 0 && x < 700 && y >= 0 && y < 400 && at(x, y).some((v) => v !== 0);
    const { left, top, width, height } = box;
    let outside = 0;
    for (let y = 0; y < 400; ++y)
      for (let x = 0; x < 700; ++x)
        outside += lit(x, y) && (x < left || x >= left + width || y < top || y >= top + height);
    const [x1, x3, y1, y3] = [left + width / 4, left + (3 * width) / 4, top + height / 4, top + (3 * height) / 4];
    const inside = [lit(left, y1), lit(left + width - 1, y1), lit(x1, top), lit(x1, top + height - 1)];
    const beyond = [lit(left - 1, y1), lit(left + width, y1), lit(x1, top - 1), lit(x1, top + height)];
    return { outside, centres: [at(x1, y1), at(x3, y1), at(x1, y3), at(x3, y3)], inside, beyond };
  }, box);
}

test('an own picture, picked or dropped, is fitted, centred in black and measured against its own lit pixels', async () => {
  await openProgram();
  for (const { name, width, height, box, via } of OwnPictures) {
    assert.equal(await giveFile(name, quadrantPicture(width, height), via), '', name);
    assert.deepEqual(await fitted(box), { outside: 0, centres: Quadrants, inside: [true, true, true, true],
      beyond: [false, false, false, false] }, name);
    await page.evaluate(() => testing.start());
    const result = await page.evaluate(() => ({
      expected: new lenssim.core.Texts('de', ',').number(testing.litPixels(testing.workPicture())
        / testing.litPixels(lenssim.sourcePicture), 2),
      sameAsTrace: testing.workMatchesSingleTrace(),
      option: document.querySelector('#ComboBox1 option:checked').textContent,
      display: document.getElementById('PaintBox1').getAttribute('aria-label'),
    }));
    const s = await state();
    assert.deepEqual([s.edit3, s.title, s.picture, s.pictureMessage], [result.expected, '', 'eigenes', ''], name);
    assert.deepEqual([result.sameAsTrace, result.option, result.display],
      [null, `„${name}“`, `Das Bild „${name}“ durch die Linse`], name);
  }

  // The own picture stays in the menu beside the others.
  const own = await page.evaluate(() => testing.digest(lenssim.sourcePicture));
  await page.evaluate(() => testing.choosePicture('gitter'));
  await page.evaluate(() => testing.choosePicture('eigenes'));
  assert.equal(await page.evaluate(() => testing.digest(lenssim.sourcePicture)), own);

  // "Ende" starts afresh with the star.
  await page.click('#Button2');
  const fresh = await page.evaluate(() => ({ star: lenssim.sourceIsStar(),
    entries: [...document.getElementById('ComboBox1').options].map((o) => o.value) }));
  assert.deepEqual({ ...fresh, picture: (await state()).picture },
    { star: true, entries: ['stern', 'gitter', 'galaxie', 'kleinerstern'], picture: 'stern' });
});

// A fixed sequence of bytes that no decoder takes for a picture.
function noise(length) {
  const bytes = Buffer.alloc(length);
  let a = 12345;
  for (let k = 0; k < length; ++k) {
    a = (Math.imul(a, 1103515245) + 12345) >>> 0;
    bytes[k] = a >>> 24;
  }
  return bytes;
}

const whole = quadrantPicture(140, 100);
const Refused = [
  { what: 'random bytes named .png', name: 'rauschen.png', bytes: noise(4000), via: 'input',
    message: /^„rauschen\.png“ lässt sich nicht als Bild lesen: .* Das bisherige Bild bleibt\.$/ },
  { what: 'a PNG cut in half', name: 'halb.png', bytes: whole.subarray(0, whole.length >> 1), via: 'drop',
    message: /^„halb\.png“ lässt sich nicht als Bild lesen/ },
  { what: 'a picture all black', name: 'schwarz.png', bytes: encodePng(64, 48, () => [0, 0, 0]), via: 'input',
    message: /^„schwarz\.png“ ist ganz schwarz: Ohne ein leuchtendes Pixel gibt es keine Helligkeit\. Das bisherige/ },
  { what: 'a picture of 60 million pixels', name: 'riesig.png', bytes: encodePng(10000, 6000, () => [9, 9, 9], 2),
    via: 'input', message: /^„riesig\.png“ ist mit 10000 × 6000 Pixeln zu groß \(höchstens 50 Millionen Pixel\)\./ },
  // The core quotes the name: on one line, and shortened to 40 characters.
  { what: 'a long name with a line break and a turned direction', via: 'drop', bytes: noise(100),
    name: 'Klassenfahrt\nnach Tübingen\u202E im Sommer 2024 – Sternwarte.png',
    message: /^„Klassenfahrt\?nach Tübingen\? im Sommer 2…“ lässt sich nicht als Bild lesen/ },
];

test('"Eigenes Bild …" opens the file picker, the menu\'s keys never; a file the page refuses changes nothing',
  async () => {
  await openProgram();
  // Every entry of the menu has a name; walking through them by keys opens no picker.
  assert.ok(await page.$$eval('#ComboBox1 option', (options) => options.every((o) => o.textContent !== '')));
  await page.evaluate(() => {
    globalThis.pickerOpened = 0;
    document.getElementById('OpenPictureDialog1').addEventListener('click', () => { globalThis.pickerOpened += 1; });
  });
  await page.focus('#ComboBox1');
  for (const key of ['End', 'ArrowUp', 'Home', 'ArrowDown', 'End'])
    await page.keyboard.press(key);
  assert.deepEqual([await page.evaluate(() => globalThis.pickerOpened), (await state()).picture], [0, 'kleinerstern']);
  await page.evaluate(() => testing.choosePicture('stern'));

  const choosing = page.waitForFileChooser();
  // Puppeteer takes the picker over before the focus moves.
  await page.focus('#OwnPictureButton');
  await page.keyboard.press('Enter');
  const chooser = await choosing;
  assert.equal((await state()).picture, 'stern', 'the menu shows the picture behind the lens meanwhile');
  const outcome = page.evaluate(() => testing.whenPictureFile());
  await chooser.accept([pictureFile('quer.png', whole)]);
  assert.equal(await outcome, '');
  await page.evaluate(() => testing.start());

  // Everything but the message; the menu's entry names the picture behind the lens.
  const look = () => page.evaluate(() => {
    const { pictureMessage, ...shown } = testing.state();
    return { ...shown, source: testing.digest(lenssim.sourcePicture),
      work: testing.digest(testing.workPicture()), display: testing.canvasDigest('PaintBox1'),
      entry: document.querySelector('#ComboBox1 option:checked').textContent };
  });
  assert.equal((await look()).entry, '„quer.png“');
  for (const { what, name, bytes, via, message } of Refused) {
    const before = await look();
    const refusal = await giveFile(name, bytes, via);
    assert.match(refusal, message, what);
    assert.deepEqual(await look(), before, what);
    assert.equal((await state()).pictureMessage, refusal, what);
  }
  assert.equal(await page.$eval('#Label5', (p) => p.getAttribute('role')), 'alert');
  await page.evaluate(() => testing.choosePicture('gitter'));
  assert.equal((await state()).pictureMessage, '', 'a picture taken clears the refusal');
  // Behind the grid, a refused file leaves the grid named, and the own picture's entry as it was.
  assert.match(await giveFile('schwarz.png', encodePng(8, 8, () => [0, 0, 0]), 'drop'), /ist ganz schwarz/);
  assert.deepEqual(await page.evaluate(() => [document.querySelector('#ComboBox1 option:checked').textContent,
    document.querySelector('#ComboBox1 option[value="eigenes"]').textContent]), ['Gitter', '„quer.png“']);
  assert.equal(await page.evaluate(() => globalThis.pickerOpened), 1);
});

test('a picture changed during a run starts its rows over; a change wipes as a lens move does', async () => {
  await openProgram();
  await page.evaluate(async () => {
    testing.atPause(10, () => testing.choosePicture('galaxie'));
    await testing.start();
  });
  const traced = renderFor({ x: -70, y: -20 }, { source: 'galaxie', overlays: false });
  assert.equal(await page.evaluate((png) => testing.compareWork(png), traced.png), null);
  assert.deepEqual(await page.evaluate(() => testing.workMatchesSingleTrace()), null);
  const finished = await state();
  assert.deepEqual([finished.edit3, finished.title, finished.picture], [reading(traced.brightness, ','), '', 'galaxie']);

  await page.evaluate(() => testing.choosePicture('gitter'));
  const changed = await state();
  assert.ok(await page.evaluate(() => testing.canvasBlank()));
  assert.deepEqual(changed, { ...finished, progress: 2, picture: 'gitter' },
    'lens, readouts, marker and reading stay; the display is wiped');

  // A passage over the grid measures what lenssim-render sweeps.
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  assert.equal(await page.evaluate(() => testing.passage()), 'ended');
  const readings = await page.evaluate(() => testing.passageReadings());
  const sweep = sweepAt('0.20', 'gitter');
  assert.deepEqual(readings.map((r) => [r.offsetX, r.offsetY, r.lit]),
    sweep.map((row) => [row.offset_x, row.offset_y, row.lit].map(Number)));
  const s = await state();
  assert.equal(s.edit3, reading(sweep[sweep.length - 1].brightness, ','));
  assert.ok(s.chart.startsWith(`Lichtkurve bei y = 0,20: 681 von 681 Positionen gemessen. Linse bei x = 3,40 `
    + `Einstein-Radien: gemessen ${s.edit3}. Höchster Wert bei y = 0,20: `), s.chart);
  assert.match(await page.$eval('#Label2', (p) => p.textContent), /Helligkeit des Bildes „Gitter“ ändert/);
  await page.click('#DetailButton');
  assert.match(await page.$eval('#Label2', (p) => p.textContent), /vor dem Bild „Gitter“ vorbei/);
});
