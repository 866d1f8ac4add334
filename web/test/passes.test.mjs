// Around a passage for a lesson: earlier passes kept on a common axis with
// their peaks, the pupil view that shows the theory only after the pass,
// "Weiter" after "Anhalten", and the tone that follows the amplification.

import assert from 'node:assert/strict';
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

async function openProgram(options = {}) {
  page = await openPage(browser, options);
  await page.click('#Button7');
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
}

// A whole passage at the height y (scroll position), and its readings.
function passAt(y) {
  return page.evaluate(async (y) => {
    testing.setBar('ScrollBar2', y);
    await testing.passage();
    return globalThis.lenssim.passage.readings.map((r) => ({ x: r.at.x, b: r.brightness }));
  }, y);
}

// The largest reading as the page writes it, with the first x it was measured at.
function peakOf(readings) {
  const top = readings.reduce((best, r) => (r.b > best.b ? r : best));
  const german = (v) => v.toFixed(2).replace('.', ',');
  return { reading: german(top.b), x: german(top.x / 100), value: top.b };
}

// Pixels of the light curve in exactly this colour 0xRRGGBB.
function chartPixels(rgb) {
  return page.evaluate((rgb) => {
    const c = document.getElementById('PaintBox2');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let count = 0;
    for (let k = 0; k < data.length; k += 4)
      if (data[k] === (rgb >> 16) && data[k + 1] === ((rgb >> 8) & 0xff) && data[k + 2] === (rgb & 0xff))
        count += 1;
    return count;
  }, rgb);
}

const chartLayout = () => page.evaluate(() => {
  const { layout } = globalThis.lenssim.chart;
  return { high: layout.upper.high, exact: layout.exact.map((l) => l.which), legend: layout.legend.map((s) => s.name),
    earlier: layout.earlier.map((s) => s.name), residuals: layout.residuals, x: layout.x.title, note: layout.note,
    peak: layout.peak };
});

const FirstEarlier = 0x8E44AD;
const Disc = 0xDC3C1E;

test('passes at three heights stay on one axis, each named by its peak, until cleared', async () => {
  await openProgram();
  const passes = [];
  for (const y of [-20, -50, -100])
    passes.push(peakOf(await passAt(y)));
  const [high, middle, low] = passes;
  assert.ok(high.value > middle.value && middle.value > low.value, JSON.stringify(passes));

  const layout = await chartLayout();
  assert.equal(layout.high, Math.ceil(Math.max(high.value, 1) * 1.15), 'the axis the highest pass needs');
  assert.deepEqual(layout.earlier, [`y = 0,20: Spitze ${high.reading}`, `y = 0,50: Spitze ${middle.reading}`]);
  assert.equal(layout.peak, `Höchster Wert bei y = 1,00: ${low.reading} (x = ${low.x}).`);
  const s = await page.evaluate(() => testing.state());
  const peaks = `Höchster Wert bei y = 1,00: ${low.reading} (x = ${low.x}). `
    + `Frühere Vorbeiflüge: y = 0,20: Spitze ${high.reading}, y = 0,50: Spitze ${middle.reading}.`;
  assert.ok(s.chart.endsWith(peaks), s.chart);
  assert.equal(s.announcement, `Vorbeiflug beendet bei x = 3,40, Helligkeit (Verstärkung): ${s.edit3}. ${peaks}`);
  assert.ok(await chartPixels(FirstEarlier) > 50, 'the first pass drawn in its colour');

  assert.equal(await page.$eval('#ClearButton', (b) => b.hidden), false);
  await page.click('#ClearButton');
  const cleared = await chartLayout();
  assert.deepEqual(cleared.earlier, []);
  assert.equal(cleared.high, Math.ceil(Math.max(low.value, 1) * 1.15), 'the axis of the pass left');
  assert.equal(await chartPixels(FirstEarlier), 0);
  const after = await page.evaluate(() => testing.state());
  assert.ok(!after.chart.includes('Frühere'), after.chart);
  assert.equal(after.announcement, 'Frühere Vorbeiflüge gelöscht.');
  assert.equal(await page.$eval('#ClearButton', (b) => b.hidden), true);
  assert.equal(after.focus, 'Button10', 'focus leaves the button that hid');

  // "Ende" starts afresh: no earlier passes.
  await passAt(-20);
  await page.click('#Button2');
  await page.waitForFunction(() => !document.getElementById('Form1').inert);
  assert.equal(await page.evaluate(() => globalThis.lenssim.chart.earlierCount), 0);
});

test('the pupil view first: measured dots, the theory only after the pass; the detailed view on request', async () => {
  await openProgram();
  assert.match(await page.$eval('#Label2', (p) => p.textContent), /^Was erwartest du\?/);
  assert.equal(await page.$eval('#DetailButton', (b) => b.getAttribute('aria-pressed')), 'false');
  const during = page.evaluate(() => new Promise((resolve) => {
    testing.atPassageStep(340, () => resolve(null));
  }));
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
  const ended = page.evaluate(() => testing.passage());
  await during;
  const midway = await chartLayout();
  const midwayRed = await chartPixels(Disc);
  await ended;
  assert.deepEqual([midway.exact, midway.legend, midway.residuals], [[], ['gemessen'], false]);
  assert.equal(midway.x, 'x: wie weit die Linse links oder rechts vom Stern steht (in Einstein-Radien)');
  assert.equal(midway.note, 'Abstand der Linse vom Stern: √(x² + y²), hier mit y = 0,20');
  assert.equal(midwayRed, 0, 'no theory drawn during the pass');

  const revealed = await chartLayout();
  assert.deepEqual([revealed.exact, revealed.legend], [['finiteSource'], ['gemessen', 'Theorie']]);
  assert.ok(await chartPixels(Disc) > 100, 'the theory drawn at the end');

  await page.click('#DetailButton');
  const detailed = await chartLayout();
  assert.equal(await page.$eval('#DetailButton', (b) => b.getAttribute('aria-pressed')), 'true');
  assert.deepEqual([detailed.exact, detailed.residuals], [['pointSource', 'finiteSource', 'ownLens'], true]);
  assert.match(detailed.x, /^Linsenposition x in Einstein-Radien \(Versatz in Pixeln \/ 94,868\)$/);
  assert.match(await page.$eval('#Label2', (p) => p.textContent), /^Die Linse zieht/);
  const chart = (await page.evaluate(() => testing.state())).chart;
  assert.match(chart, /exakt \(Sternscheibe\) \d+,\d\d/);
});

// On a slow processor frames come late and a frame takes up to three steps,
// showing the last: a frame busy for 40 ms stands in for it.
test('the chart drawn a step, or a few steps, at a time is the chart drawn whole, in both views', async () => {
  await openProgram();
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
  for (const [view, step, slow] of [['pupil', 170, false], ['pupil', 120, true], ['detailed', 260, false],
    ['detailed', 300, true]]) {
    if (view === 'detailed' && !(await page.evaluate(() => globalThis.lenssim.chart.detailed)))
      await page.click('#DetailButton');
    const result = await page.evaluate((step, slow) => new Promise((resolve) => {
      const form = document.getElementById('Form1');
      let steps = 0, unshown = 0, busy = slow;
      const hog = () => {
        if (!busy)
          return;
        const end = performance.now() + 40;
        while (performance.now() < end);
        requestAnimationFrame(hog);
      };
      requestAnimationFrame(hog);
      const seen = ({ detail }) => {
        steps += 1;
        unshown += detail.shown ? 0 : 1;
        if (steps < step || !detail.shown)
          return;
        busy = false;
        form.removeEventListener('lenssim-passagestep', seen);
        const drawn = testing.canvasDigest('PaintBox2');
        globalThis.lenssim.chart.redraw();
        resolve({ stepwise: drawn, whole: testing.canvasDigest('PaintBox2'), unshown });
        globalThis.lenssim.passage.stop();
      };
      form.addEventListener('lenssim-passagestep', seen);
      testing.passage();
    }), step, slow);
    assert.equal(result.stepwise, result.whole, `${view}, slow ${slow}`);
    if (slow)
      assert.ok(result.unshown > step / 4, `late frames took several steps (${result.unshown} of ${step} not shown)`);
  }
});

// Each planet tried must not leave its model behind in the core's memory:
// the kept exact curves held one each (some 4.6 MB), until the memory grew.
test('passes behind one planet after another keep the core\'s memory in use level', async () => {
  await openProgram();
  const inUse = (angle) => page.evaluate(async (angle) => {
    const on = document.getElementById('PlanetOn');
    if (!on.checked)
      on.click();
    const bar = document.getElementById('PlanetAngle');
    bar.value = String(angle);
    bar.dispatchEvent(new Event('input', { bubbles: true }));
    testing.setBar('ScrollBar2', -20);
    await testing.passage();
    return globalThis.lenssim.core.heapInUse() / 2 ** 20;
  }, angle);
  const first = await inUse(0);
  for (const angle of [30, 60, 90, 120])
    await inUse(angle);
  const last = await inUse(150);
  assert.ok(last - first < 1, `the core's memory in use went from ${first.toFixed(2)} to ${last.toFixed(2)} MB`);
});

test('"Weiter" after "Anhalten" goes on from the next step to the end, as one passage', async () => {
  await openProgram();
  const stopped = await page.evaluate(async () => {
    testing.atPassageStep(100, () => document.getElementById('Button10').click());
    return testing.passage();
  });
  assert.equal(stopped, 'stopped');
  const shown = () => page.$eval('#ContinueButton', (b) => !b.hidden);
  assert.equal(await shown(), true);
  assert.equal(await page.$eval('#ContinueButton', (b) => b.textContent), 'Weiter');

  // Not at another height, and again at the passage's own.
  await page.evaluate(() => testing.setBar('ScrollBar2', 0));
  assert.equal(await shown(), false);
  await page.evaluate(() => testing.setBar('ScrollBar2', -20));
  assert.equal(await shown(), true);

  const result = await page.evaluate(async () => {
    const announced = [];
    const seen = new MutationObserver(() => announced.push(document.getElementById('Announcement').textContent));
    seen.observe(document.getElementById('Announcement'), { childList: true, characterData: true, subtree: true });
    const how = testing.whenPassageEnds();
    document.getElementById('ContinueButton').click();
    const end = await how;
    seen.disconnect();
    return { end, announced, at: globalThis.lenssim.passage.readings.map((r) => r.at.x), state: testing.state() };
  });
  assert.equal(result.end, 'ended');
  assert.equal(result.announced[0], 'Vorbeiflug bei y = 0,20 geht weiter.');
  assert.deepEqual(result.at, Array.from({ length: 681 }, (_, k) => k - 340), 'every step once, in order');
  assert.match(result.state.chart, /^Lichtkurve bei y = 0,20: 681 von 681 Positionen gemessen\./);
  assert.equal(await shown(), false, 'nothing to go on with at the end');
  assert.equal(await page.evaluate(() => globalThis.lenssim.chart.earlierCount), 0, 'one passage, not two');
});

test('"Ton", off at first: each step of a passage schedules 220 Hz times the root of its reading', async () => {
  await openProgram({
    beforeLoad: () => {
      globalThis.toneLog = { contexts: 0, frequencies: [] };
      const Original = window.AudioContext;
      window.AudioContext = class extends Original {
        constructor(...args) {
          super(...args);
          globalThis.toneLog.contexts += 1;
        }
      };
      const create = BaseAudioContext.prototype.createOscillator;
      BaseAudioContext.prototype.createOscillator = function createOscillator() {
        const oscillator = create.call(this);
        const set = oscillator.frequency.setValueAtTime.bind(oscillator.frequency);
        oscillator.frequency.setValueAtTime = (value, time) => {
          globalThis.toneLog.frequencies.push(value);
          return set(value, time);
        };
        return oscillator;
      };
    },
  });
  assert.equal(await page.$eval('#SoundButton', (b) => [b.textContent, b.getAttribute('aria-pressed')].join()),
    'Ton,false');
  await page.evaluate(() => testing.passage());
  assert.deepEqual(await page.evaluate(() => globalThis.toneLog), { contexts: 0, frequencies: [] }, 'silent');

  await page.click('#SoundButton');
  assert.equal(await page.$eval('#SoundButton', (b) => b.getAttribute('aria-pressed')), 'true');
  const heard = await page.evaluate(async () => {
    globalThis.toneLog.frequencies = [];
    await testing.passage();
    return { log: globalThis.toneLog, readings: globalThis.lenssim.passage.readings.map((r) => r.brightness),
      playing: globalThis.lenssim.tone.oscillator !== null };
  });
  assert.equal(heard.log.contexts, 1);
  assert.equal(heard.playing, false, 'silent after the passage');
  assert.equal(heard.log.frequencies.length, 681);
  const expected = heard.readings.map((a) => Math.min(220 * Math.sqrt(a), 1760));
  assert.deepEqual(heard.log.frequencies, expected);
  const top = Math.max(...heard.log.frequencies);
  assert.ok(top > 440 && heard.log.frequencies[0] < 240, `from ${heard.log.frequencies[0]} Hz up to ${top} Hz`);
  console.log(`tone: ${heard.log.frequencies[0].toFixed(0)} Hz far from the star, ${top.toFixed(0)} Hz at the peak`);
});

test('English: the new controls and the chart\'s words', async () => {
  await openProgram({ locale: 'en-GB', query: '?lang=en' });
  await passAt(-20);
  await passAt(-50);
  const texts = await page.evaluate(() => ['DetailButton', 'SoundButton', 'ClearButton', 'Label2']
    .map((id) => document.getElementById(id).textContent));
  assert.deepEqual(texts.slice(0, 3), ['Detailed', 'Sound', 'Clear earlier']);
  assert.match(texts[3], /^What do you expect\?/);
  const layout = await chartLayout();
  assert.match(layout.earlier[0], /^y = 0\.20: peak \d+\.\d\d$/);
  assert.deepEqual(layout.legend.slice(0, 2), ['measured', 'theory']);
  assert.match((await page.evaluate(() => testing.state())).announcement,
    /^Passage ended at x = 3\.40, .*Largest reading at y = 0\.50: \d+\.\d\d \(x = -?\d\.\d\d\)\. Earlier passes: y = 0\.20: peak \d+\.\d\d\.$/);
});
