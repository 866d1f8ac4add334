// "Start" in the browser against lenssim-render: the same core must give
// the same picture, overlays and reading, pixel for pixel.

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

// Scroll positions; the readouts and lenssim-render count y upwards.
const Positions = [
  { name: 'initial', x: -70, y: -20 },
  { name: 'top left corner', x: -340, y: -120 },
  { name: 'top right corner', x: 340, y: -120 },
  { name: 'bottom left corner', x: -340, y: 120 },
  { name: 'bottom right corner', x: 340, y: 120 },
  { name: 'lens on the star', x: 0, y: 0 },
  { name: 'inside the ring', x: 45, y: 30 },
];

const renderFor = ({ x, y }) => renderAt((x / 100).toFixed(2), (-y / 100).toFixed(2));

async function startAt(position) {
  await page.evaluate(({ x, y }) => {
    testing.setBar('ScrollBar1', x);
    testing.setBar('ScrollBar2', y);
    // Its lens disc leaves the pen silver, as after start-up.
    document.getElementById('Button6').click();
  }, position);
  await page.evaluate(() => testing.start());
}

// The reading's tooltip: the reading beside what theory says there.
function theory(expected, separator) {
  const figure = (value) => (value === 'inf' ? 'unendlich' : reading(value, separator));
  return `gemessen ${reading(expected.brightness, separator)} · `
    + `exakt (Sternscheibe) ${figure(expected.finite_source)} · punktförmige Quelle ${figure(expected.point_source)} · `
    + `mit der Linse des Programms ${figure(expected.own_lens)}`;
}

test('every first Start shows what lenssim-render draws, with its reading and theory in German', async () => {
  page = await openPage(browser, { locale: 'de-DE' });
  await page.click('#Button7');
  for (const position of Positions) {
    const expected = renderFor(position);
    if (position.name === 'initial')
      await page.evaluate(() => testing.start());
    else
      await startAt(position);
    const difference = await page.evaluate((png) => testing.compareCanvas(png), expected.png);
    assert.equal(difference, null, `${position.name}: ${JSON.stringify(difference)}`);
    const state = await page.evaluate(() => testing.state());
    assert.equal(state.edit3, reading(expected.brightness, ','), position.name);
    assert.equal(state.title, theory(expected, ','), position.name);
    assert.deepEqual([state.offsetX, state.offsetY], [Number(expected.offset_x), Number(expected.offset_y)]);
    assert.equal(state.progress, 87, position.name);
  }
});

test('the reading and the readouts follow an English browser', async () => {
  page = await openPage(browser, { locale: 'en-US' });
  await page.click('#Button7');
  for (const position of [Positions[0], Positions[5]]) {
    const expected = renderFor(position);
    await startAt(position);
    const state = await page.evaluate(() => testing.state());
    assert.equal(state.edit3, reading(expected.brightness, '.'));
    assert.equal(state.title, theory(expected, '.'));
    assert.equal(state.edit1, expected.x);
    assert.equal(state.edit2, expected.y);
  }
});

test('a second Start draws its ring in gray, the pen the axes left', async () => {
  page = await openPage(browser);
  await page.click('#Button7');
  const expected = renderFor(Positions[0]);
  await page.evaluate(() => testing.start());
  await page.evaluate(() => testing.start());
  assert.equal(await page.evaluate((png) => testing.compareCanvas(png, { grayRing: true }), expected.png), null);
  await startAt(Positions[0]);
  assert.equal(await page.evaluate((png) => testing.compareCanvas(png), expected.png), null);
});

// Input handled at the run's pauses, which come after "wait" and after
// every 15th row: 34 in a run.
const DuringRun = [
  { name: 'lens moved at the tenth pause', steps: [[10, 'bar', 'ScrollBar1', 150]], final: { x: 150, y: -20 } },
  { name: 'lens moved after the last row', steps: [[34, 'bar', 'ScrollBar2', 77]], final: { x: -70, y: 77 } },
  { name: 'lens moved and moved back', steps: [[3, 'bar', 'ScrollBar1', 0], [3, 'bar', 'ScrollBar1', -70]],
    final: { x: -70, y: -20 } },
  { name: 'lens moved, then a second Start', steps: [[5, 'bar', 'ScrollBar2', 60], [12, 'start']],
    final: { x: -70, y: 60 }, grayRing: true, nested: true },
  { name: 'a second Start, then the lens moved', steps: [[1, 'start'], [20, 'bar', 'ScrollBar1', -250]],
    final: { x: -250, y: -20 }, grayRing: true, nested: true },
];

for (const { name, steps, final, grayRing = false, nested = false } of DuringRun) {
  test(`the finished picture belongs to the final position: ${name}`, async () => {
    page = await openPage(browser);
    await page.click('#Button7');
    const depths = await page.evaluate(async (steps) => {
      const seen = [];
      for (const [at, what, id, value] of steps) {
        testing.atPause(at, () => {
          // The depth a Start begins at: a second Start may finish before the click returns.
          seen.push(globalThis.lenssim.runs.depth + (what === 'bar' ? 0 : 1));
          if (what === 'bar')
            testing.setBar(id, value);
          else
            document.getElementById('Button1').click();
        });
      }
      await testing.start();
      return seen;
    }, steps);
    assert.equal(depths.length, steps.length, 'every step was taken during the run');
    assert.equal(depths.some((depth) => depth === 2), nested);
    const expected = renderFor(final);
    assert.equal(await page.evaluate(() => testing.workMatchesSingleTrace()), null);
    assert.equal(await page.evaluate((png, gray) => testing.compareCanvas(png, { grayRing: gray }), expected.png, grayRing),
      null);
    const state = await page.evaluate(() => testing.state());
    assert.equal(state.edit3, reading(expected.brightness, ','));
    assert.deepEqual([state.bar1, state.bar2, state.runs], [final.x, final.y, 0]);
  });
}
