// The window in the browser: start-up, the information pages, the scroll
// bars with their readouts and marker, the commands that wipe and draw,
// "Ende", the page without WebAssembly or JavaScript. (The page on
// screens of every size: layout.test.mjs.)

import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { launchBrowser, openPage, pagePath } from './browser.mjs';

let browser;
let page;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });
afterEach(async () => {
  if (page) {
    assert.deepEqual(page.problems, []);
    await page.close();
    page = null;
  }
});

const state = () => page.evaluate(() => testing.state());
const canvasBlank = () => page.evaluate(() => testing.canvasBlank());
const Initial = { edit1: '-0,70', edit2: '0,20', edit3: '', title: '', bar1: -70, bar2: -20, offsetX: -66, offsetY: -19,
  marker: [279, 176], progress: 2, panel3: true, panel4: false, runs: 0 };

function assertIncludes(actual, expected, what = '') {
  for (const [key, value] of Object.entries(expected))
    assert.deepEqual(actual[key], value, `${what} ${key}`);
}

// What the screen shows at points of the display, through every layer,
// the display shown at one screen pixel per picture pixel.
async function shownAt(points) {
  const box = await page.$eval('#PaintBox1', (canvas) => canvas.getBoundingClientRect().toJSON());
  assert.equal(box.width, 700, 'the display at its own size');
  const shot = await page.screenshot({ encoding: 'base64', clip: { x: box.x, y: box.y, width: 700, height: 400 } });
  return page.evaluate(async (png, points) => {
    const pixels = await testing.pngPixels(png);
    return points.map(([x, y]) => [...pixels.slice(4 * (y * 700 + x), 4 * (y * 700 + x) + 3)]);
  }, shot, points);
}

test('it opens on the first information page; "zum Programm" shows the reference picture and the marker', async () => {
  page = await openPage(browser);
  assertIncludes(await state(), { ...Initial, focus: 'Button7' });
  assert.equal(await page.title(), 'lenssim – Gravitationslinse');
  assert.ok(await canvasBlank());
  assert.ok(await page.$eval('#Panel1', (panel) => panel.inert), 'the covered controls take no input');
  await page.click('#Button7');
  assertIncludes(await state(), { ...Initial, panel3: false, focus: 'Button1' });
  assert.ok(await canvasBlank(), 'hiding the page wipes nothing into view');
  // An axis of the reference picture, the star's centre, the marker's centre and its outline.
  assert.deepEqual(await shownAt([[350, 20], [350, 200], [284, 181], [284, 176]]),
    [[127, 127, 127], [255, 255, 0], [128, 128, 128], [192, 192, 192]]);
});

const Keys = [
  ['ScrollBar2', 'ArrowDown', -19], ['ScrollBar2', 'ArrowUp', -21], ['ScrollBar2', 'PageDown', -10],
  ['ScrollBar2', 'PageUp', -30], ['ScrollBar2', 'Home', -120], ['ScrollBar2', 'End', 120],
  ['ScrollBar1', 'ArrowRight', -69], ['ScrollBar1', 'ArrowLeft', -71], ['ScrollBar1', 'ArrowDown', -69],
  ['ScrollBar1', 'PageUp', -80], ['ScrollBar1', 'Home', -340], ['ScrollBar1', 'End', 340],
];

test('keys move the focused scroll bar as on the desktop, and every move wipes the display', async () => {
  page = await openPage(browser);
  await page.click('#Button7');
  for (const [bar, key, value] of Keys) {
    await page.evaluate(() => testing.start());
    await page.evaluate(() => { testing.setBar('ScrollBar1', -70); testing.setBar('ScrollBar2', -20); });
    await page.evaluate(() => testing.start());
    await page.focus(`#${bar}`);
    await page.keyboard.press(key);
    const s = await state();
    assert.equal(bar === 'ScrollBar1' ? s.bar1 : s.bar2, value, `${bar} ${key}`);
    assert.ok(await canvasBlank(), `${bar} ${key} wipes`);
    assert.equal(s.progress, 2);
    assert.equal(s.edit3, '1,67', 'a move leaves the reading');
    assert.equal(s.title, '', 'and takes the theory of the position left');
  }
  await page.focus('#ScrollBar1');
  await page.keyboard.press('Home');
  await page.keyboard.press('ArrowLeft');
  assert.equal((await state()).bar1, -340, 'no step beyond the end');
});

const Edges = [
  ['ScrollBar1', 340, { edit1: '3,40', offsetX: 323 }, 0, 668],
  ['ScrollBar1', -340, { edit1: '-3,40', offsetX: -323 }, 0, 22],
  ['ScrollBar2', 120, { edit2: '-1,20', offsetY: 114 }, 1, 309],
  ['ScrollBar2', -120, { edit2: '1,20', offsetY: -114 }, 1, 81],
  ['ScrollBar2', 0, { edit2: '0,00', offsetY: 0 }, 1, 195],
  ['ScrollBar1', 0, { edit1: '0,00', offsetX: 0 }, 0, 345],
];

test('readouts, offsets and the marker at the ends and the middle of the scroll bars', async () => {
  page = await openPage(browser);
  for (const [bar, value, expected, axis, markerEdge] of Edges) {
    await page.evaluate((bar, value) => testing.setBar(bar, value), bar, value);
    const s = await state();
    assertIncludes(s, expected, `${bar} at ${value}`);
    assert.equal(s.marker[axis], markerEdge, `${bar} at ${value}: marker`);
  }
  const english = await openPage(browser, { locale: 'en-US' });
  await english.evaluate(() => testing.setBar('ScrollBar1', 167));
  assertIncludes(await english.evaluate(() => testing.state()), { edit1: '1.67', edit2: '0.20' });
  assert.deepEqual(english.problems, []);
  await english.close();
});

test('dragging a thumb moves the lens step by step; the vertical bar counts downwards', async () => {
  page = await openPage(browser);
  await page.click('#Button7');
  await page.evaluate(() => {
    globalThis.seenMoves = [];
    document.getElementById('ScrollBar1').addEventListener('input', (e) => globalThis.seenMoves.push(e.target.value));
  });
  const box1 = await page.$eval('#ScrollBar1', (bar) => bar.getBoundingClientRect().toJSON());
  const box2 = await page.$eval('#ScrollBar2', (bar) => bar.getBoundingClientRect().toJSON());
  // Thumb centres: 12 pixels of thumb on a track of 577 or 297 pixels.
  const thumb1 = box1.x + 6 + ((-70 + 340) / 680) * (box1.width - 12);
  await page.mouse.move(thumb1, box1.y + box1.height / 2);
  await page.mouse.down();
  for (let dx = 10; dx <= 100; dx += 10)
    await page.mouse.move(thumb1 + dx, box1.y + box1.height / 2);
  await page.mouse.up();
  const afterDrag = await state();
  assert.ok(afterDrag.bar1 > 20 && afterDrag.bar1 < 60, `ScrollBar1 at ${afterDrag.bar1}`);
  assert.equal(afterDrag.edit1, (afterDrag.bar1 / 100).toFixed(2).replace('.', ','));
  const inputs = await page.evaluate(() => globalThis.seenMoves.length);
  assert.ok(inputs >= 5, `${inputs} moves`);

  const thumb2 = box2.y + 6 + ((-20 + 120) / 240) * (box2.height - 12);
  await page.mouse.move(box2.x + box2.width / 2, thumb2);
  await page.mouse.down();
  await page.mouse.move(box2.x + box2.width / 2, thumb2 + 60, { steps: 6 });
  await page.mouse.up();
  const down = await state();
  assert.ok(down.bar2 > 20, `dragged down, ScrollBar2 at ${down.bar2}`);
  assert.equal(down.edit2, (-down.bar2 / 100).toFixed(2).replace('.', ','));
  assert.equal(down.marker[1], 200 + down.offsetY - 5);
});

test('"Löschen" wipes and leaves the reading; "Achsen" and "keine Achsen" draw on the layer', async () => {
  page = await openPage(browser);
  await page.click('#Button7');
  await page.click('#Button5');
  const axes = await page.evaluate(() => {
    const pixels = testing.canvasPixels();
    const at = (x, y) => [...pixels.slice(4 * (y * 700 + x), 4 * (y * 700 + x) + 4)];
    let drawn = 0;
    for (let k = 3; k < pixels.length; k += 4)
      drawn += pixels[k] !== 0;
    return { drawn, points: [at(350, 0), at(350, 1), at(350, 399), at(0, 200), at(1, 200), at(699, 200), at(10, 10)] };
  });
  assert.equal(axes.drawn, 399 + 699 - 1, 'axes from row 1 and column 1, crossing once');
  assert.deepEqual(axes.points, [[0, 0, 0, 0], [128, 128, 128, 255], [128, 128, 128, 255], [0, 0, 0, 0],
    [128, 128, 128, 255], [128, 128, 128, 255], [0, 0, 0, 0]]);

  await page.click('#Button6');
  const source = await page.evaluate(() => {
    const pixels = testing.canvasPixels();
    const source = globalThis.lenssim.sourcePicture;
    const lensX = 350 - 66, lensY = 200 - 19;
    let different = 0;
    for (let k = 0; k < pixels.length; k += 4) {
      const x = (k / 4) % 700, y = Math.floor(k / 4 / 700);
      const disc = Math.hypot(x - lensX, y - lensY) < 6.5;
      if (!disc && (pixels[k] !== source[k] || pixels[k + 1] !== source[k + 1] || pixels[k + 2] !== source[k + 2]
          || pixels[k + 3] !== 255))
        different += 1;
    }
    const centre = 4 * (lensY * 700 + lensX);
    return { different, centre: [...pixels.slice(centre, centre + 3)] };
  });
  assert.deepEqual(source, { different: 0, centre: [128, 128, 128] }, 'the undistorted star and the lens disc');

  await page.evaluate(() => testing.start());
  await page.click('#Button6');
  const withoutAxes = await page.evaluate(() => {
    const pixels = testing.canvasPixels();
    const work = testing.workPicture();
    let different = 0;
    for (let k = 0; k < pixels.length; k += 4) {
      const x = (k / 4) % 700, y = Math.floor(k / 4 / 700);
      if (Math.hypot(x - 284, y - 181) >= 6.5 && pixels[k] !== work[k])
        different += 1;
    }
    return different;
  });
  assert.equal(withoutAxes, 0, 'the work picture without ring and axes');
  assert.match((await state()).title, /^gemessen 1,67 · /);
  await page.click('#Button3');
  assert.ok(await canvasBlank());
  assertIncludes(await state(), { edit3: '1,67', progress: 2, title: '' });
});

test('the information pages cover the display, and drawing under them leaves no trace', async () => {
  page = await openPage(browser);
  await page.click('#Button7');
  await page.click('#Button8');
  assertIncludes(await state(), { panel3: false, panel4: true, focus: 'Button9' });
  await page.click('#Button9');
  assertIncludes(await state(), { panel3: false, panel4: false });
  await page.evaluate(() => testing.start());
  assert.ok(!(await canvasBlank()));
  await page.click('#Button4');
  assertIncludes(await state(), { panel3: true, panel4: false, focus: 'Button7' });
  await page.click('#Button7');
  assert.ok(await canvasBlank(), 'hiding a page wipes the display');

  // "Info 2" at the run's tenth pause: the run ends under the page.
  await page.evaluate(async () => {
    testing.atPause(10, () => document.getElementById('Button8').click());
    await testing.start();
  });
  assert.ok(await canvasBlank(), 'nothing drawn while covered');
  assertIncludes(await state(), { panel4: true, edit3: '1,67', progress: 87 });
  for (let tab = 0; tab < 3; ++tab) {
    await page.keyboard.press('Tab');
    assert.ok(['', 'Button9'].includes((await state()).focus), 'the keyboard reaches nothing beneath the page');
  }
  await page.focus('#Button9');
  await page.keyboard.press('Enter');
  assertIncludes(await state(), { panel3: false, panel4: false, focus: 'Button1' });
  assert.ok(await canvasBlank());
  await page.keyboard.press('Tab');
  assert.equal((await state()).focus, 'Button3');
  assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), 'solid',
    'a visible focus');
});

test('"Ende" starts the program afresh on the first page, after a run still going', async () => {
  page = await openPage(browser);
  await page.click('#Button7');
  await page.evaluate(() => { testing.setBar('ScrollBar1', 100); testing.setBar('ScrollBar2', 50); });
  await page.evaluate(() => testing.start());
  await page.click('#Button2');
  assertIncludes(await state(), { ...Initial, focus: 'Button7' });
  assert.ok(await canvasBlank());

  await page.click('#Button7');
  const during = await page.evaluate(async () => {
    testing.atPause(5, () => document.getElementById('Button2').click());
    await testing.start();
    return { ...testing.state(), inert: document.getElementById('Form1').inert };
  });
  assertIncludes(during, { ...Initial, inert: false });
});

test('the page says in German what is missing without WebAssembly or JavaScript', async () => {
  page = await browser.newPage();
  await page.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForSelector('#Failure:not([hidden])');
  assert.match(await page.$eval('#Failure', (p) => p.textContent), /kein WebAssembly/);
  assert.ok(await page.$eval('#Form1', (form) => form.hidden));
  assert.deepEqual(errors, []);
  await page.close();

  page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(pathToFileURL(pagePath).href);
  const text = await page.$eval('body', (body) => body.innerText);
  assert.match(text, /braucht JavaScript/);
  page.problems = [];
});

// The core is carried compressed; a browser without DecompressionStream
// (Safari before 16.4) inflates it with the page's own script.
test('without DecompressionStream the page inflates its core itself', async () => {
  page = await openPage(browser, { beforeLoad: () => { delete globalThis.DecompressionStream; } });
  await page.click('#Button7');
  const state = await page.evaluate(async () => {
    await testing.start();
    return { ...testing.state(), streams: typeof DecompressionStream };
  });
  assert.deepEqual([state.streams, state.edit3], ['undefined', '1,67']);
});

// The pictures are decoded in a worker where one starts; without, the
// page decodes them itself, to the same bytes, and looks up its decimal
// separator itself.
test('without workers the page decodes its pictures and finds its decimal separator itself', async () => {
  const decoded = async (beforeLoad) => {
    const opened = await openPage(browser, { beforeLoad });
    const result = await opened.evaluate(async () => {
      const digests = {};
      for (const [value, picture] of lenssim.pictures.carried) {
        const words = new Uint32Array(await crypto.subtle.digest('SHA-256', picture.bytes));
        digests[value] = [...words].map((w) => w.toString(16)).join('');
      }
      document.getElementById('Button7').click();
      await testing.start();
      return { digests, reading: testing.state().edit3, workers: typeof Worker };
    });
    assert.deepEqual(opened.problems, []);
    await opened.close();
    return result;
  };
  const withWorker = await decoded();
  const without = await decoded(() => { delete globalThis.Worker; });
  assert.equal(without.workers, 'undefined');
  assert.equal(Object.keys(without.digests).length, 4);
  assert.deepEqual(without, { ...withWorker, workers: 'undefined' });
  assert.equal(without.reading, '1,67');
});

test('a damaged core is reported in German, not waited for', async () => {
  page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const fetched = globalThis.fetch;
    globalThis.fetch = (url, ...rest) => fetched(String(url).startsWith('data:application/octet-stream')
      ? 'data:application/octet-stream;base64,eJzLSM3JyQcABiwCFQ==' : url, ...rest);
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForSelector('#Failure:not([hidden])');
  assert.match(await page.$eval('#Failure', (p) => p.textContent), /^Die Simulation lie\u00df sich nicht starten: /);
  assert.ok(await page.$eval('#Form1', (form) => form.hidden));
  assert.equal(errors.length, 1, errors.join('; '));
  await page.close();
  page = null;
});

test('sliders, readouts and the reading have German names, and the reading is announced', async () => {
  page = await openPage(browser);
  await page.click('#Button7');
  await page.evaluate(() => testing.start());
  const snapshot = await page.accessibility.snapshot({ interestingOnly: true });
  const nodes = [];
  const walk = (node) => { nodes.push(node); (node.children ?? []).forEach(walk); };
  walk(snapshot);
  const named = (role) => nodes.filter((n) => n.role === role).map((n) => n.name);
  assert.deepEqual(named('slider'), ['Linse senkrecht', 'Linse waagerecht']);
  assert.ok(named('textbox').includes('Helligkeit (Verstärkung)'), JSON.stringify(named('textbox')));
  assert.equal(await page.$eval('#Announcement', (p) => p.textContent), 'Helligkeit (Verstärkung): 1,67');
  assert.equal(await page.$eval('#Announcement', (p) => p.getAttribute('aria-live')), 'polite');
  // The values as the readouts show them, y upwards, with the unit.
  const values = () => page.evaluate(() => ['ScrollBar1', 'ScrollBar2']
    .map((id) => document.getElementById(id).getAttribute('aria-valuetext')));
  assert.deepEqual(await values(), ['x = -0,70 Einstein-Radien', 'y = 0,20 Einstein-Radien']);
  await page.focus('#ScrollBar2');
  await page.keyboard.press('End');
  assert.deepEqual(await values(), ['x = -0,70 Einstein-Radien', 'y = -1,20 Einstein-Radien']);
  assert.equal((await state()).edit2, '-1,20');
});
