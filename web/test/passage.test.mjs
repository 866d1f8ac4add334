// "Vorbeiflug" in the browser: every step must measure what the sweep of
// lenssim-render measures at the same height and show what a "Start" there
// shows; stopping it, by its button or by any other input, must leave a
// state a plain "Start" agrees with. Prints the time a step takes.

import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { launchBrowser, openPage, reading, removeRenders, renderAt, sweepAt } from './browser.mjs';

let browser;
let page;
// One page for the interruptions, each of which leaves it usable.
let shared;
before(async () => { browser = await launchBrowser(); });
after(async () => {
  await browser?.close();
  removeRenders();
});
afterEach(async () => {
  if (page) {
    assert.deepEqual(page.problems, []);
    if (page !== shared)
      await page.close();
    page = null;
  }
});

const Steps = 681;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const readout = (position) => (position / 100).toFixed(2).replace('.', ',');
const renderFor = (x, y) => renderAt((x / 100).toFixed(2), (-y / 100).toFixed(2));

async function openProgram(options) {
  page = await openPage(browser, options);
  await page.click('#Button7');
}

// The passage's readings against the sweep, position by position: the lit
// pixels exactly, the exact amplifications to the sweep's six decimals
// (as the page's core writes them: "inf" crosses to node intact).
function assertMatchesSweep(readings, y) {
  const sweep = sweepAt((-y / 100).toFixed(2));
  assert.equal(readings.length, sweep.length);
  readings.forEach((r, k) => {
    const row = sweep[k];
    const where = `x = ${row.x}, y = ${row.y}`;
    assert.deepEqual([r.offsetX, r.offsetY, r.lit], [row.offset_x, row.offset_y, row.lit].map(Number), where);
    // The last digit may differ where WebAssembly's mathematical functions round otherwise than the C library's.
    const columns = [['pointSource', 'point_source'], ['finiteSource', 'finite_source'], ['ownLens', 'own_lens']];
    for (const [mine, theirs] of columns) {
      assert.ok(r[mine] === row[theirs] || Math.abs(Number(r[mine]) - Number(row[theirs])) <= 1.5e-6,
        `${where}: ${mine} ${r[mine]}, sweep ${row[theirs]}`);
    }
  });
}

// What a finished "Start" at scroll positions (x, y) leaves, after the
// axes have turned the pen gray.
async function assertAsAfterStart(x, y) {
  const expected = renderFor(x, y);
  const state = await page.evaluate(() => testing.state());
  assert.deepEqual([state.bar1, state.bar2, state.edit1, state.edit2], [x, y, readout(x), readout(-y)]);
  assert.deepEqual([state.offsetX, state.offsetY], [Number(expected.offset_x), Number(expected.offset_y)]);
  assert.deepEqual(state.marker, [350 + state.offsetX - 5, 200 + state.offsetY - 5]);
  assert.equal(state.progress, 87);
  assert.equal(state.edit3, reading(expected.brightness, ','));
  assert.equal(await page.evaluate(() => testing.workMatchesSingleTrace()), null);
  assert.equal(await page.evaluate((png) => testing.compareCanvas(png, { grayRing: true }), expected.png), null);
  return state;
}

test('a passage at the initial height measures what lenssim-render sweeps, showing each step as a Start', async () => {
  await openProgram();
  // Steps whose display is kept and compared: the first, with the ring
  // still silver, one with the lens next to the star, one far right.
  const Kept = [-340, 0, 250];
  const result = await page.evaluate(async (kept) => {
    const at = [];
    globalThis.keptSteps = [];
    // Every step on the display, however late a frame comes.
    globalThis.lenssim.passage.mostStepsAFrame = 1;
    document.getElementById('Form1').addEventListener('lenssim-passagestep', ({ detail }) => {
      at.push(performance.now());
      if (kept.includes(detail.x)) {
        const s = testing.state();
        const lens = [s.offsetX, s.offsetY];
        globalThis.keptSteps.push({ x: detail.x, pixels: testing.canvasPixels(), state: s, lens });
      }
    });
    const how = await testing.passage();
    const passage = globalThis.lenssim.passage;
    return { how, at, stepTimes: passage.stepTimes, readings: testing.passageReadings(),
      shown: globalThis.keptSteps.map(({ x, state }) => ({ x, state })) };
  }, Kept);
  assert.equal(result.how, 'ended');
  assertMatchesSweep(result.readings, -20);

  assert.deepEqual(result.shown.map(({ x }) => x), Kept);
  for (const [k, { x, state }] of result.shown.entries()) {
    const expected = renderFor(x, -20);
    assert.deepEqual([state.bar1, state.edit1, state.progress, state.edit3],
      [x, readout(x), 87, reading(expected.brightness, ',')], `step ${x}`);
    const difference = await page.evaluate((k, png, gray) => {
      const { pixels, lens } = globalThis.keptSteps[k];
      return testing.compareCanvas(png, { shown: pixels, lens, grayRing: gray });
    }, k, expected.png, x !== -340);
    assert.equal(difference, null, `step ${x}: ${JSON.stringify(difference)}`);
  }
  const state = await assertAsAfterStart(340, -20);
  const top = await page.evaluate(() => Math.max(...globalThis.lenssim.passage.readings.map((r) => r.brightness)));
  assert.ok(state.announcement.startsWith(`Vorbeiflug beendet bei x = 3,40, Helligkeit (Verstärkung): ${state.edit3}. `
    + `Höchster Wert bei y = 0,20: ${top.toFixed(2).replace('.', ',')} (x = `), state.announcement);
  assert.match(state.chart, /^Lichtkurve bei y = 0,20: 681 von 681 Positionen gemessen\. Linse bei x = 3,40 /);
  assert.deepEqual([state.passage, state.button10], [false, 'Vorbeiflug']);

  const stepMs = median(result.stepTimes);
  const perSecond = (Steps - 1) / ((result.at[Steps - 1] - result.at[0]) / 1000);
  console.log(`passage: ${Steps} steps, median step ${stepMs.toFixed(1)} ms (trace, draw and chart; slowest `
    + `${Math.max(...result.stepTimes).toFixed(1)} ms), ${perSecond.toFixed(1)} steps per second on screen`);
  assert.ok(stepMs < 100 && perSecond > 10, 'far slower than 30 steps a second');
});

test('with reduced motion nothing moves until the end, then all is drawn; y = 0 matches the sweep', async () => {
  await openProgram();
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await page.evaluate(() => testing.setBar('ScrollBar2', 0));
  const result = await page.evaluate(async () => {
    const look = () => ({ chart: testing.canvasDigest('PaintBox2'), display: testing.canvasDigest('PaintBox1'),
      bar1: testing.state().bar1, edit3: testing.state().edit3 });
    const before = look();
    let during;
    testing.atPassageStep(300, () => { during = look(); });
    const begin = performance.now();
    const how = await testing.passage();
    return { how, before, during, after: look(), ms: performance.now() - begin, readings: testing.passageReadings() };
  });
  assert.equal(result.how, 'ended');
  assert.deepEqual(result.during, result.before, 'nothing moves during the passage');
  assert.notEqual(result.after.chart, result.before.chart, 'the chart is drawn at the end');
  assertMatchesSweep(result.readings, 0);
  await assertAsAfterStart(340, 0);
  console.log(`passage with reduced motion: ${(result.ms / 1000).toFixed(2)} s for ${Steps} steps`);
});

// Input handled right after a step of the passage: it stops there, and
// then does what it always does. They share a page: "Ende", which turns
// the pen silver again, comes last.
const Interruptions = [
  { name: '"Anhalten"', at: 40, act: 'Button10', consistent: true },
  { name: '"Start"', at: 30, act: 'Button1', consistent: true },
  { name: 'a lens move', at: 25, act: 'ScrollBar2', expect: { bar2: 50, progress: 2, title: '' }, blank: true },
  { name: 'a lens move with reduced motion', at: 25, act: 'ScrollBar1', reduced: true,
    expect: { bar1: 50, edit1: '0,50', progress: 2, title: '' }, blank: true },
  { name: '"Löschen"', at: 20, act: 'Button3', expect: { progress: 2, title: '' }, blank: true },
  { name: 'a picture change', at: 15, act: 'ComboBox1', expect: { picture: 'gitter', progress: 2, title: '' },
    blank: true },
  { name: '"Info 1"', at: 10, act: 'Button4', expect: { panel3: true } },
  { name: '"Ende"', at: 10, act: 'Button2', expect: { bar1: -70, bar2: -20, edit3: '', panel3: true,
    chart: 'Lichtkurve: noch kein Vorbeiflug.', picture: 'stern' } },
];

for (const { name, at, act, consistent = false, expect = {}, blank = false, reduced = false } of Interruptions) {
  test(`${name} during a passage stops it at the step it has reached`, async () => {
    if (shared) {
      page = shared;
      await page.evaluate(() => {
        for (const id of ['Button7', 'Button9'])
          if (!document.getElementById(id).closest('.page').hidden)
            document.getElementById(id).click();
        testing.setBar('ScrollBar2', -20);
      });
    } else {
      await openProgram();
      shared = page;
    }
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: reduced ? 'reduce' : 'no-preference' }]);
    const result = await page.evaluate(async (at, act) => {
      let steps = 0;
      document.getElementById('Form1').addEventListener('lenssim-passagestep', () => { steps += 1; });
      const run = testing.whenRunFinished();
      testing.atPassageStep(at, () => {
        if (act.startsWith('ScrollBar'))
          testing.setBar(act, 50);
        else if (act === 'ComboBox1')
          testing.choosePicture('gitter');
        else
          document.getElementById(act).click();
      });
      const how = await testing.passage();
      if (act === 'Button1')
        await run;
      // No step follows, however long one waits.
      for (let frame = 0; frame < 5; ++frame)
        await new Promise((resolve) => requestAnimationFrame(resolve));
      const shown = (id) => !document.getElementById(id).hidden;
      return { how, steps, state: testing.state(), panels: [shown('Panel5'), shown('Panel6')] };
    }, at, act);
    assert.deepEqual([result.how, result.steps, result.state.passage, result.state.button10],
      ['stopped', at, false, 'Vorbeiflug']);
    const x = -340 + at - 1;
    for (const [key, value] of Object.entries({ bar1: x, bar2: -20, ...expect }))
      assert.deepEqual(result.state[key], value, key);
    assert.deepEqual(result.panels, [!result.state.panel3, !result.state.panel3],
      'the light curve and the picture menu are hidden under an information page');
    if (blank)
      assert.ok(await page.evaluate(() => testing.canvasBlank()));
    if (consistent) {
      const state = await assertAsAfterStart(x, -20);
      const shown = await page.evaluate(() => testing.canvasDigest('PaintBox1'));
      await page.evaluate(() => testing.start());
      assert.equal(await page.evaluate(() => testing.canvasDigest('PaintBox1')), shown, 'a Start there shows the same');
      assert.equal((await page.evaluate(() => testing.state())).edit3, state.edit3);
    }
  });
}

test('"Vorbeiflug" during a Start waits for the run to finish', async () => {
  await openProgram();
  const order = await page.evaluate(async () => {
    const seen = [];
    const form = document.getElementById('Form1');
    form.addEventListener('lenssim-runfinished', () => seen.push('run finished'));
    form.addEventListener('lenssim-passagestep', () => seen.push(`step, runs ${globalThis.lenssim.runs.depth}`));
    testing.atPause(5, () => document.getElementById('Button10').click());
    testing.atPassageStep(2, () => document.getElementById('Button10').click());
    const ended = testing.whenPassageEnds();
    await testing.start();
    await ended;
    return seen;
  });
  assert.deepEqual(order, ['run finished', 'step, runs 0', 'step, runs 0']);
});

test('the passage by keyboard, with German names, a described chart and polite announcements', async () => {
  await openProgram();
  // The detailed view describes the exact curves too.
  await page.evaluate(() => globalThis.lenssim.showDetails(true));
  await page.focus('#Button2');
  const focused = [];
  for (let tab = 0; tab < 5; ++tab) {
    await page.keyboard.press('Tab');
    focused.push(await page.evaluate(() => ({ id: document.activeElement.id,
      outline: getComputedStyle(document.activeElement).outlineStyle })));
  }
  assert.deepEqual(focused, [{ id: 'ComboBox1', outline: 'solid' }, { id: 'OwnPictureButton', outline: 'solid' },
    { id: 'ComboBox2', outline: 'solid' }, { id: 'PlanetSummary', outline: 'solid' }, { id: 'Button10', outline: 'solid' }],
  'the picture and language menus and the planet\'s fold-out after the command bar, then the passage');

  const nodes = [];
  const walk = (node) => { nodes.push(node); (node.children ?? []).forEach(walk); };
  walk(await page.accessibility.snapshot({ interestingOnly: true }));
  assert.ok(nodes.some((n) => n.role === 'button' && n.name === 'Vorbeiflug'));
  assert.ok(nodes.some((n) => n.role === 'image' && n.name === 'Lichtkurve: noch kein Vorbeiflug.'),
    JSON.stringify(nodes.filter((n) => n.role === 'image')));

  const running = page.evaluate(() => new Promise((resolve) => {
    testing.atPassageStep(20, () => resolve(testing.state()));
  }));
  await page.keyboard.press('Enter');
  const during = await running;
  assert.deepEqual([during.button10, during.announcement], ['Anhalten', 'Vorbeiflug bei y = 0,20 beginnt.']);
  await page.keyboard.press('Space');
  const stopped = await page.evaluate(() => testing.state());
  assert.equal(stopped.passage, false);
  const peak = / Höchster Wert bei y = 0,20: \d+,\d\d \(x = -?\d,\d\d\)\.$/;
  assert.ok(stopped.announcement.startsWith(
    `Vorbeiflug angehalten bei x = ${stopped.edit1}, Helligkeit (Verstärkung): ${stopped.edit3}.`), stopped.announcement);
  assert.match(stopped.announcement, peak);
  assert.match(stopped.chart, new RegExp(`^Lichtkurve bei y = 0,20: \\d+ von 681 Positionen gemessen\\. `
    + `Linse bei x = ${stopped.edit1} Einstein-Radien: gemessen ${stopped.edit3}, `
    + 'exakt \\(Sternscheibe\\) \\d+,\\d\\d, '
    + `punktförmige Quelle \\d+,\\d\\d, mit der Linse des Programms \\d+,\\d\\d; Abweichung`));
  // The deviations with their signs, "+" where the measured brightness lies above theory.
  const last = await page.evaluate(() => {
    const { brightness, exact } = globalThis.lenssim.passage.readings.at(-1);
    return { brightness, finiteSource: exact.finiteSource, ownLens: exact.ownLens };
  });
  const deviation = (exact) => {
    const percent = (last.brightness / exact - 1) * 100;
    const magnitude = Math.abs(percent).toFixed(1);
    const sign = Number(magnitude) === 0 ? '' : percent > 0 ? '+' : '-';
    return `${sign}${magnitude.replace('.', ',')} %`;
  };
  assert.ok(stopped.chart.includes(`; Abweichung von der Linse des Programms ${deviation(last.ownLens)}, `
    + `von der Sternscheibe ${deviation(last.finiteSource)}.`), stopped.chart);
  assert.match(stopped.chart, peak);
  assert.equal(await page.$eval('#Announcement', (p) => p.getAttribute('aria-live')), 'polite');
});
