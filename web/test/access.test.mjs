// The page for those who cannot see it, and for those who read its
// numbers: the display described after every run, the reading marked once
// it belongs to a picture gone, the light curve as a table, a scale in
// Einstein radii on a layer of its own; and an automated accessibility
// check (axe-core) of every state, which prints what it finds.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, afterEach, before, test } from 'node:test';
import { launchBrowser, openPage } from './browser.mjs';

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

async function openProgram(options) {
  page = await openPage(browser, options);
  await page.evaluate(() => document.getElementById('Button7').click());
}

// What a screen reader takes as the display's description.
const description = () => page.evaluate(() => {
  const display = document.getElementById('PaintBox1');
  return display.getAttribute('aria-describedby').split(' ')
    .map((id) => document.getElementById(id).textContent).join(' ');
});

const Described = [
  { x: -70, y: -20, text: '2 Bilder des Sterns: ein Bogen rechts der Linse und ein Bogen links der Linse. '
    + 'Helligkeit (Verstärkung): 1,67.' },
  { x: 0, y: 0, text: 'Ein Bild des Sterns: ein Einstein-Ring um die Linse. Helligkeit (Verstärkung): 10,73.' },
  { x: 340, y: 0, text: 'Ein Bild des Sterns: ein Bild links der Linse. Helligkeit (Verstärkung): 1,02.' },
];

test('after every run the display is described: two images, a ring, the lens far away; wiped, nothing', async () => {
  await openProgram();
  assert.equal(await description(), '');
  for (const { x, y, text } of Described) {
    await page.evaluate((x, y) => { testing.setBar('ScrollBar1', x); testing.setBar('ScrollBar2', y); }, x, y);
    assert.equal(await description(), '', 'a move wipes the display and its description');
    await page.evaluate(() => testing.start());
    assert.equal(await description(), text, `${x}, ${y}`);
  }
  await page.evaluate(() => testing.choosePicture('gitter'));
  await page.evaluate(() => testing.start());
  assert.match(await description(), /^Das Bild „Gitter“ durch die Linse\. Helligkeit \(Verstärkung\): \d+,\d\d\.$/);
  await page.click('#Button3');
  assert.equal(await description(), '', '"Löschen"');
  await page.evaluate(() => testing.choosePicture('stern'));
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await page.evaluate(() => testing.passage());
  assert.equal(await description(), Described[2].text, 'a passage ends at x = 3,40, y = 0');
  // In the words of the language chosen.
  await page.select('#ComboBox2', 'en');
  assert.equal(await description(), 'One image of the star: an image to the left of the lens. '
    + 'Brightness (amplification): 1.02.');
  await page.evaluate(() => localStorage.removeItem('lenssim-language'));
});

test('the reading stays after a move, a new picture and "Löschen", marked as the previous picture\'s', async () => {
  await openProgram();
  const marked = () => page.$eval('#Edit3', (edit) => ({ stale: edit.classList.contains('stale'),
    color: getComputedStyle(edit).color, said: edit.getAttribute('aria-describedby') }));
  await page.evaluate(() => testing.start());
  const fresh = await marked();
  assert.deepEqual({ ...fresh, color: undefined }, { stale: false, color: undefined, said: null });
  for (const change of ['move', 'picture', 'clear']) {
    if (change === 'move')
      await page.evaluate(() => testing.setBar('ScrollBar1', -60));
    else if (change === 'picture')
      await page.evaluate(() => testing.choosePicture('galaxie'));
    else
      await page.click('#Button3');
    const stale = await marked();
    assert.equal((await state()).edit3, '1,67', change);
    assert.deepEqual([stale.stale, stale.said], [true, 'ReadingStale'], change);
    assert.notEqual(stale.color, fresh.color, `${change}: greyed`);
    assert.equal(await page.$eval('#ReadingStale', (s) => s.textContent), 'gehört zum vorigen Bild, Start misst neu');
    await page.evaluate(() => { testing.setBar('ScrollBar1', -70); testing.choosePicture('stern'); });
    await page.evaluate(() => testing.start());
    assert.deepEqual([(await marked()).stale, (await marked()).said], [false, null], `${change}: the next Start`);
  }
});

test('the light curve as a table: every position a passage measured, as the readouts and the reading show it',
  async () => {
    await openProgram();
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    assert.equal(await page.$$eval('#CurveTable tbody tr', (rows) => rows.length), 0);
    await page.evaluate(() => testing.passage());
    const table = await page.evaluate(() => {
      const t = document.getElementById('CurveTable');
      const cells = (row) => [...row.cells].map((c) => c.textContent);
      return { caption: t.caption.textContent, head: cells(t.tHead.rows[0]), rows: [...t.tBodies[0].rows].map(cells),
        readings: lenssim.passage.readings.map((r) => r.lit) };
    });
    assert.equal(table.caption, 'Messwerte des letzten Vorbeiflugs');
    assert.deepEqual(table.head, ['x (Einstein-Radien)', 'leuchtende Pixel', 'Helligkeit (Verstärkung)',
      'exakt (Sternscheibe)']);
    assert.equal(table.rows.length, 681);
    assert.deepEqual(table.rows.map((row) => Number(row[1])), table.readings);
    assert.deepEqual([table.rows[0][0], table.rows[340][0], table.rows[680][0]], ['-3,40', '0,00', '3,40']);
    const s = await state();
    assert.deepEqual(table.rows[680].slice(2, 3), [s.edit3]);
    assert.match(table.rows[340][3], /^\d+,\d\d$/);
  });

test('the scale: ticks and numbers on a layer of their own; the display\'s pixels stay the core\'s', async () => {
  await openProgram({ width: 1366, height: 650 });
  await page.evaluate(() => testing.start());
  const display = await page.evaluate(() => testing.canvasDigest('PaintBox1'));
  const layer = () => page.$eval('#ScaleLayer', (c) => ({ hidden: c.hidden,
    drawn: c.width > 0 && c.getContext('2d').getImageData(0, 0, c.width, c.height).data.some((v) => v !== 0) }));
  assert.deepEqual(await layer(), { hidden: true, drawn: false });
  await page.click('#ScaleButton');
  assert.deepEqual(await layer(), { hidden: false, drawn: true });
  assert.equal(await page.$eval('#ScaleButton', (b) => b.getAttribute('aria-pressed')), 'true');
  // The tick of x = 1 stands where the lens stands at x = 1,00.
  const tick = await page.$eval('#ScaleLayer', (c) => {
    const pixels = c.getContext('2d').getImageData(0, c.height - 3, c.width, 1).data;
    const lit = [];
    for (let x = 0; x < c.width; ++x)
      if (pixels[4 * x] > 200)
        lit.push(x);
    return lit;
  });
  assert.ok(tick.includes(350 + 95) && tick.includes(350) && tick.includes(350 - 95), JSON.stringify(tick));
  assert.equal(await page.evaluate(() => testing.canvasDigest('PaintBox1')), display);
  await page.click('#ScaleButton');
  assert.deepEqual((await layer()).hidden, true);
});

// axe-core as the lockfile pins it, run in the page.
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

async function violations() {
  if (!(await page.evaluate(() => typeof axe === 'object')))
    await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    const result = await axe.run(document);
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

test('axe-core finds no violation in any state of the page', async () => {
  const found = {};
  const check = async (name) => {
    found[name] = await violations();
    console.log(`axe, ${name}: ${found[name].length === 0 ? 'no violation' : found[name].join('; ')}`);
  };
  for (const screen of [{ width: 1366, height: 650 }, { width: 412, height: 915, touch: true }]) {
    page = await openPage(browser, screen);
    const where = `${screen.width} × ${screen.height}`;
    await check(`${where}, information page`);
    await page.evaluate(() => document.getElementById('Button7').click());
    await check(`${where}, program`);
    await page.evaluate(() => testing.start());
    await check(`${where}, after Start`);
    await page.evaluate(() => new Promise((resolve) => {
      testing.atPassageStep(20, resolve);
      document.getElementById('Button10').click();
    }));
    await check(`${where}, during a passage`);
    await page.evaluate(() => document.getElementById('Button10').click());
    await check(`${where}, after a passage`);
    await page.evaluate(() => testing.choosePicture('galaxie'));
    await page.focus('#ComboBox1');
    await check(`${where}, the picture menu`);
    await page.evaluate(() => document.getElementById('Button8').click());
    await check(`${where}, second information page`);
    await page.evaluate(() => document.getElementById('Button9').click());
    await page.click('#ScaleButton');
    await page.click('#KeysButton');
    await check(`${where}, the keys' list`);
    assert.deepEqual(page.problems, []);
    await page.close();
  }
  page = null;
  assert.deepEqual(Object.values(found).flat(), []);
});
