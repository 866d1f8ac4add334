// Input beyond the sliders, sent through the browser as a user's: the lens
// dragged on the display by finger, mouse and pen, moving both sliders as
// a slider move does; single keys for the commands, only where they
// belong, and the dialog that lists them and switches them off.

import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { launchBrowser, openPage, reading, removeRenders, renderAt } from './browser.mjs';

let browser;
let page;
before(async () => { browser = await launchBrowser(); });
after(async () => {
  await browser?.close();
  removeRenders();
});
afterEach(async () => {
  if (page) {
    assert.deepEqual(page.problems, []);
    await page.close();
    page = null;
  }
});

const state = () => page.evaluate(() => testing.state());
const readout = (position) => (position / 100).toFixed(2).replace('.', ',');

async function openProgram(options) {
  page = await openPage(browser, options);
  await page.evaluate(() => document.getElementById('Button7').click());
}

// A screen point over a picture pixel: whole screen pixels, as touches
// arrive, at the display's whole scales.
async function screenPoint([x, y]) {
  const box = await page.$eval('#PaintBox1', (c) => c.getBoundingClientRect().toJSON());
  return { x: Math.floor(box.x + ((x + 0.5) * box.width) / 700), y: Math.floor(box.y + ((y + 0.5) * box.height) / 400) };
}

// The lens offsets [pixels] the sliders put it at.
const offsets = () => page.evaluate(() => [lenssim.state.LensOffsetX, lenssim.state.LensOffsetY]);

// Where the lens lands: both sliders, readouts, offsets and marker at the
// dropped pixel, and a Start there draws what lenssim-render draws (its
// ring gray after an earlier Start's axes).
async function assertDroppedOn([x, y], what, grayRing = false) {
  const s = await state();
  assert.deepEqual(await offsets(), [x - 350, y - 200], `${what}: the lens on the pixel it was dropped on`);
  assert.deepEqual([s.edit1, s.edit2, s.marker], [readout(s.bar1), readout(-s.bar2), [x - 5, y - 5]], what);
  await page.evaluate(() => testing.start());
  const expected = renderAt(readout(s.bar1).replace(',', '.'), readout(-s.bar2).replace(',', '.'));
  assert.equal((await state()).edit3, reading(expected.brightness, ','), what);
  assert.equal(await page.evaluate((png, grayRing) => testing.compareCanvas(png, { grayRing }), expected.png, grayRing),
    null, what);
}

test('a finger drags the lens across the display; both sliders follow, and Start draws there', async () => {
  await openProgram({ width: 1180, height: 760, touch: true });
  await page.evaluate(() => testing.start());
  const path = [[284, 181], [320, 170], [380, 150], [397, 172]];
  const points = await Promise.all(path.map(screenPoint));
  await page.touchscreen.touchStart(points[0].x, points[0].y);
  assert.equal(await page.evaluate(() => testing.canvasBlank()), false, 'on the lens, where it stands, nothing moves');
  for (const point of points.slice(1))
    await page.touchscreen.touchMove(point.x, point.y);
  await page.touchscreen.touchEnd();
  const s = await state();
  assert.ok(await page.evaluate(() => testing.canvasBlank()), 'a move wipes the display');
  assert.deepEqual([s.edit3, s.progress, s.title], ['1,67', 2, ''], 'and keeps the reading, without its theory');
  assert.equal(await page.$eval('#Edit3', (e) => e.classList.contains('stale')), true);
  await assertDroppedOn(path.at(-1), 'finger', true);
  assert.equal(await page.evaluate(() => document.documentElement.scrollTop), 0, 'the page did not scroll');
});

test('a mouse and a pen drag the lens too, held at the sliders\' ends; other buttons do nothing', async () => {
  await openProgram({ width: 1366, height: 650 });
  let point = await screenPoint([600, 30]);
  await page.mouse.move(point.x, point.y);
  await page.mouse.down({ button: 'right' });
  await page.mouse.up({ button: 'right' });
  assert.deepEqual([(await state()).bar1, (await state()).bar2], [-70, -20], 'the right button moves nothing');
  await page.mouse.down();
  const corner = await screenPoint([699, 0]);
  await page.mouse.move(corner.x + 40, corner.y - 40, { steps: 5 });
  await page.mouse.up();
  assert.deepEqual([(await state()).bar1, (await state()).bar2], [340, -120], 'beyond the corner, held at the ends');

  point = await screenPoint([250, 300]);
  const cdp = await page.createCDPSession();
  const pen = (type, { x, y }) => cdp.send('Input.dispatchMouseEvent',
    { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1, pointerType: 'pen' });
  await pen('mousePressed', await screenPoint([330, 260]));
  await pen('mouseMoved', point);
  await pen('mouseReleased', point);
  await assertDroppedOn([250, 300], 'pen');
});

test('a drag during a passage stops it there, as a slider move does', async () => {
  await openProgram({ width: 1180, height: 760, touch: true });
  await page.evaluate(() => new Promise((resolve) => {
    testing.atPassageStep(40, resolve);
    document.getElementById('Button10').click();
  }));
  const point = await screenPoint([400, 230]);
  await page.touchscreen.tap(point.x, point.y);
  const s = await state();
  assert.equal(s.passage, false);
  assert.match(s.announcement, /^Vorbeiflug angehalten bei x = /);
  assert.deepEqual(await offsets(), [50, 30]);
  assert.ok(await page.evaluate(() => testing.canvasBlank()));
  assert.equal(await page.evaluate(() => lenssim.passage.readings.length > 0), true);
  await assertDroppedOn([400, 230], 'after the passage', true);
});

// The focus on nothing in particular, as after a click on the page.
const blur = () => page.evaluate(() => document.activeElement.blur());

test('single keys: S, L, A, K, V, 1 and 2 act as their buttons, where no field takes the key', async () => {
  await openProgram();
  await blur();
  await page.evaluate(() => testing.arm('run', testing.whenRunFinished()));
  await page.keyboard.press('s');
  await page.evaluate(() => testing.armed('run'));
  assert.equal((await state()).edit3, '1,67');
  await page.keyboard.press('L');
  assert.ok(await page.evaluate(() => testing.canvasBlank()), 'L wipes');
  await page.keyboard.press('a');
  const axes = await page.evaluate(() => testing.canvasDigest('PaintBox1'));
  await page.keyboard.press('k');
  const noAxes = await page.evaluate(() => testing.canvasDigest('PaintBox1'));
  await page.evaluate(() => document.getElementById('Button3').click());
  await page.evaluate(() => document.getElementById('Button5').click());
  assert.equal(await page.evaluate(() => testing.canvasDigest('PaintBox1')), axes, 'A draws the axes');
  await page.evaluate(() => document.getElementById('Button6').click());
  assert.equal(await page.evaluate(() => testing.canvasDigest('PaintBox1')), noAxes, 'K draws without them');

  // Where a key means something else, it stays there.
  for (const id of ['Edit3', 'ScrollBar1', 'ComboBox1']) {
    await page.focus(`#${id}`);
    const before = await state();
    await page.keyboard.press('l');
    await page.keyboard.press('2');
    const after = await state();
    assert.deepEqual([after.panel4, after.runs], [false, 0], id);
    if (id === 'Edit3')
      assert.equal(after.edit3, `${before.edit3}l2`, 'typed into the reading\'s field');
  }
  await page.evaluate(() => { document.getElementById('Edit3').value = ''; });
  // With Ctrl the browser's own.
  await page.focus('#Button1');
  await page.keyboard.down('Control');
  await page.keyboard.press('s');
  await page.keyboard.up('Control');
  assert.equal((await state()).runs, 0);

  const passing = page.evaluate(() => new Promise((resolve) => testing.atPassageStep(5, resolve)));
  await page.keyboard.press('v');
  await passing;
  await page.keyboard.press('V');
  assert.equal((await state()).passage, false, 'V stops what V started');
  await page.keyboard.press('2');
  assert.deepEqual([(await state()).panel4, (await state()).focus], [true, 'Button9']);
  await page.keyboard.press('1');
  assert.equal((await state()).panel3, false, 'the commands beneath a page take no keys');
  await page.keyboard.press('Enter');
  await page.keyboard.press('1');
  assert.deepEqual([(await state()).panel3, (await state()).focus], [true, 'Button7']);
});

test('"?" and "Tastatur" list the keys; Escape closes the list and the focus returns; the keys can be switched off',
  async () => {
    await openProgram();
    await page.focus('#Button5');
    await page.keyboard.press('?');
    const list = () => page.evaluate(() => ({
      open: document.getElementById('KeysDialog').open,
      rows: [...document.querySelectorAll('#KeysList tbody tr')].map((row) => [...row.cells].map((c) => c.textContent)),
      focus: document.activeElement.id,
    }));
    const shown = await list();
    assert.equal(shown.open, true);
    assert.deepEqual(shown.rows.slice(0, 8), [['S', 'Start'], ['L', 'Löschen'], ['V', 'Vorbeiflug starten oder anhalten'],
      ['A', 'Achsen'], ['K', 'keine Achsen'], ['1', 'Info 1'], ['2', 'Info 2'], ['?', 'diese Liste']]);
    assert.equal(shown.rows.length, 9);
    await page.keyboard.press('s');
    assert.equal((await state()).runs, 0, 'no command while the list is open');
    await page.keyboard.press('Escape');
    assert.deepEqual([(await list()).open, (await list()).focus], [false, 'Button5']);

    // Switched off in the list, by keyboard, and still off after a reload.
    await page.focus('#KeysButton');
    await page.keyboard.press('Enter');
    assert.equal((await list()).open, true);
    await page.focus('#KeysOn');
    assert.equal(await page.$eval('#KeysOn', (box) => box.checked), true);
    await page.keyboard.press('Space');
    await page.focus('#KeysClose');
    await page.keyboard.press('Enter');
    assert.deepEqual([(await list()).open, (await list()).focus], [false, 'KeysButton']);
    await blur();
    await page.keyboard.press('1');
    await page.keyboard.press('?');
    assert.deepEqual([(await state()).panel3, (await list()).open], [false, false], 'keys switched off');
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.state === 'ready');
    await page.evaluate(() => document.getElementById('Button7').click());
    await page.keyboard.press('1');
    assert.equal(await page.$eval('#Panel3', (p) => p.hidden), true, 'still off');
    await page.click('#KeysButton');
    assert.equal(await page.$eval('#KeysOn', (box) => box.checked), false);
    await page.click('#KeysOnLabel');
    await page.keyboard.press('Escape');
    await blur();
    await page.keyboard.press('1');
    assert.equal(await page.$eval('#Panel3', (p) => p.hidden), false, 'on again');
  });

test('an English page takes the English keys and lists them', async () => {
  page = await openPage(browser, { locale: 'en-US' });
  await page.evaluate(() => {
    const menu = document.getElementById('ComboBox2');
    menu.value = 'en';
    menu.dispatchEvent(new Event('change'));
    document.getElementById('Button7').click();
  });
  await blur();
  await page.evaluate(() => testing.arm('run', testing.whenRunFinished()));
  await page.keyboard.press('s');
  await page.evaluate(() => testing.armed('run'));
  await page.keyboard.press('l');
  assert.equal(await page.evaluate(() => testing.canvasBlank()), false, 'L is no key in English');
  await page.keyboard.press('c');
  assert.equal(await page.evaluate(() => testing.canvasBlank()), true, 'C clears');
  await page.keyboard.press('?');
  const rows = await page.$$eval('#KeysList tbody tr', (trs) => trs.map((row) => row.cells[0].textContent));
  assert.deepEqual(rows.slice(0, 8), ['S', 'C', 'P', 'A', 'N', '1', '2', '?']);
  assert.equal(await page.$eval('#KeysTitle', (h) => h.textContent), 'Commands by keyboard');
  await page.keyboard.press('Escape');
  await page.evaluate(() => localStorage.removeItem('lenssim-language'));
});
