// The planet beside the lens in the browser: a Start draws what
// lenssim-render draws with the same planet, the presets set what they
// promise, and a passage measures what the tool's sweep measures. Prints
// the time a Start takes with the planet, the first Start after a change
// of the planet, and a passage's steps per second.

import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { launchBrowser, openPage, removeRenders, renderAt, sweepAt } from './browser.mjs';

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

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const readout = (position) => (position / 100).toFixed(2);

async function openProgram() {
  page = await openPage(browser);
  await page.click('#Button7');
}

function choosePreset(nameKey) {
  return page.evaluate((key) => {
    const form = globalThis.lenssim;
    const k = form.planet.presets.findIndex((preset) => preset.nameKey === key);
    const menu = document.getElementById('PlanetPreset');
    menu.value = String(k);
    menu.dispatchEvent(new Event('change', { bubbles: true }));
    const { massRatio, separation, angle } = form.planet.presets[k];
    return { massRatio, separation, angle };
  }, nameKey);
}

// A Start at scroll positions (x, y) by the sliders, its time [ms].
function startAt(x, y) {
  return page.evaluate(async (at) => {
    testing.setBar('ScrollBar1', at[0]);
    testing.setBar('ScrollBar2', at[1]);
    const begin = performance.now();
    await testing.start();
    return performance.now() - begin;
  }, [x, y]);
}

test('with the planet on, a Start draws what lenssim-render draws with it', async () => {
  await openProgram();
  const planet = await choosePreset('planet.preset.doublestar');
  const positions = [[-70, 10], [15, 10], [120, -45], [-200, 100]];
  for (const [k, [x, y]] of positions.entries()) {
    await startAt(x, y);
    const expected = renderAt(readout(x), readout(-y), { planet });
    // After the first Start the axes have turned the ring gray.
    const difference = await page.evaluate((png, gray) => testing.compareCanvas(png, { grayRing: gray }),
      expected.png, k > 0);
    assert.equal(difference, null, `at ${x}, ${y}`);
    const state = await page.evaluate(() => testing.state());
    assert.equal(state.edit3, Number(expected.brightness).toFixed(2).replace('.', ','));
    assert.match(state.title, /mit Planet/);
  }
});

test('each preset switches the planet on and sets its values, the height and the star', async () => {
  await openProgram();
  const presets = await page.evaluate(() => globalThis.lenssim.planet.presets);
  assert.equal(presets.length, 4);
  for (const preset of presets) {
    await choosePreset(preset.nameKey);
    const shown = await page.evaluate(() => ({
      on: document.getElementById('PlanetOn').checked,
      menu: document.getElementById('PlanetPreset').selectedOptions[0].dataset.text,
      setting: globalThis.lenssim.planet.setting,
      q: document.getElementById('PlanetQValue').textContent,
      bar2: Number(document.getElementById('ScrollBar2').value),
      picture: document.getElementById('ComboBox1').value,
    }));
    assert.equal(shown.on, true);
    assert.equal(shown.menu, preset.nameKey);
    assert.deepEqual(shown.setting, { on: true, massRatio: preset.massRatio, separation: preset.separation,
      angle: preset.angle });
    assert.equal(shown.bar2, preset.scrollY);
    assert.equal(shown.picture, preset.smallStar ? 'kleinerstern' : 'stern');
    assert.ok(shown.q.length > 0);
  }
  // A slider moved by hand leaves the preset, and switching off gives the
  // program's own lens back: its reading has no planet.
  await page.evaluate(() => testing.setBar('PlanetS', 2));
  assert.equal(await page.evaluate(() => document.getElementById('PlanetPreset').value), '');
  await page.click('#PlanetSummary');
  await page.click('#PlanetOn');
  await startAt(-70, -20);
  const plain = renderAt('-0.70', '0.20', { source: 'kleinerstern' });
  assert.equal(await page.evaluate((png) => testing.compareCanvas(png), plain.png), null);
});

test('a passage with the planet measures what lenssim-render sweeps with it', async () => {
  await openProgram();
  const planet = await choosePreset('planet.preset.jupiter');
  const y = await page.evaluate(() => Number(document.getElementById('ScrollBar2').value));
  // The first Start after a change builds the planet's map; the others gather.
  await page.evaluate(() => testing.setBar('PlanetAngle', 91));
  const first = await startAt(0, y);
  const times = [];
  for (const x of [-100, -50, 0, 50, 100, 150, -150])
    times.push(await startAt(x, y));
  await page.evaluate(() => testing.setBar('PlanetAngle', 90));
  assert.equal(await page.evaluate(() => testing.passage()), 'ended');
  const result = await page.evaluate(() => {
    const form = globalThis.lenssim;
    const six = new form.core.Texts('de', '.');
    const readings = form.passage.readings.map((r) => ({ offsetX: r.offsetX, offsetY: r.offsetY, lit: r.lit,
      point: six.number(r.binary.pointSource, 6), finite: six.number(r.binary.finiteSource, 6) }));
    six.delete();
    return { readings, stepTimes: form.passage.stepTimes };
  });
  const sweep = sweepAt(readout(-y), 'kleinerstern', planet);
  assert.equal(result.readings.length, sweep.length);
  result.readings.forEach((r, k) => {
    const row = sweep[k];
    const where = `x = ${row.x}`;
    assert.deepEqual([r.offsetX, r.offsetY, r.lit], [row.offset_x, row.offset_y, row.lit].map(Number), where);
    for (const [mine, theirs] of [['point', 'binary_point'], ['finite', 'binary_finite']])
      assert.ok(Math.abs(Number(r[mine]) - Number(row[theirs])) <= 1e-5 * Math.max(1, Number(row[theirs])),
        `${where}: ${mine} ${r[mine]}, sweep ${row[theirs]}`);
  });
  const step = median(result.stepTimes);
  console.log(`planet: first Start after a change ${first.toFixed(1)} ms, Start ${median(times).toFixed(1)} ms `
    + `median, passage step ${step.toFixed(2)} ms median (${(1000 / step).toFixed(0)} steps/s of computing)`);
});
