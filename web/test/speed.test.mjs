// Measures what a teacher waits for and prints it: the file's size, the
// time from opening it to a usable first page, the first "Start" (whose
// ray map the page builds while the first page is read), the median
// "Start" after it, click to reading, and the steps of a passage per
// second with those of them shown on the display; once at the machine's
// speed and once with the processor slowed four times, as on a cheap
// classroom laptop. Only gross regressions fail; the goals are 3 MB, and
// on the slowed processor 1.5 s, 200 ms, 16 ms and 50 steps per second.

import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { after, before, test } from 'node:test';
import { launchBrowser, openPage, pagePath } from './browser.mjs';

const Starts = 30;
const Loads = 7;
// Passages timed after the Starts; a single one varies by a fifth from
// run to run on a shared machine.
const Passages = 3;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Click to reading, in the page's own clock.
function timeStart(page) {
  return page.evaluate(async () => {
    const done = testing.whenRunFinished();
    const begin = performance.now();
    document.getElementById('Button1').click();
    await done;
    return performance.now() - begin;
  });
}

// A whole passage as the page shows it: its steps per second from the
// first step to the last, and the steps shown on the display per second
// (a frame that comes late takes the steps due and shows the last).
function timePassage(page) {
  return page.evaluate(async () => {
    const form = document.getElementById('Form1');
    let first = null, steps = 0, shown = 0;
    const counted = ({ detail }) => {
      first ??= performance.now();
      steps += 1;
      shown += detail.shown ? 1 : 0;
    };
    form.addEventListener('lenssim-passagestep', counted);
    await testing.passage();
    form.removeEventListener('lenssim-passagestep', counted);
    const seconds = (performance.now() - first) / 1000;
    return { steps: (steps - 1) / seconds, shown: (shown - 1) / seconds };
  });
}

async function measure(cpuSlowdown) {
  const usable = [];
  let firstStart, starts, passages;
  for (let load = 0; load < Loads; ++load) {
    const page = await openPage(browser, { cpuSlowdown });
    // From navigation to the first page's button taking clicks, core loaded.
    usable.push(await page.evaluate(() => performance.getEntriesByName('lenssim-ready')[0].startTime));
    if (load === Loads - 1) {
      await page.click('#Button7');
      firstStart = await timeStart(page);
      starts = [];
      for (let k = 0; k < Starts; ++k)
        starts.push(await timeStart(page));
      passages = [];
      for (let k = 0; k < Passages; ++k)
        passages.push(await timePassage(page));
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  }
  const rates = passages.map((p) => p.steps), shown = passages.map((p) => p.shown);
  console.log(`web edition, processor slowed ${cpuSlowdown} ×: usable ${usable[0].toFixed(0)} ms after opening `
    + `(median of ${Loads} openings ${median(usable).toFixed(0)} ms); first Start ${firstStart.toFixed(1)} ms; `
    + `Start median ${median(starts).toFixed(1)} ms of ${Starts} (fastest ${Math.min(...starts).toFixed(1)}, `
    + `slowest ${Math.max(...starts).toFixed(1)}); passage ${median(rates).toFixed(1)} steps per second `
    + `(median of ${Passages}: ${rates.map((p) => p.toFixed(1)).join(', ')}), of them shown `
    + `${median(shown).toFixed(1)} per second (${shown.map((p) => p.toFixed(1)).join(', ')}) `
    + `(load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores)`);
  return { usable: median(usable), firstStart, start: median(starts), stepsPerSecond: median(rates) };
}

test('size, start-up, Start and passage times', async () => {
  const megabytes = statSync(pagePath).size / 2 ** 20;
  console.log(`web edition: file ${megabytes.toFixed(2)} MB`);
  assert.ok(megabytes <= 3, `${megabytes} MB`);
  const fast = await measure(1);
  assert.ok(fast.usable < 10000 && fast.firstStart < 1000 && fast.start < 160 && fast.stepsPerSecond > 3,
    'far slower than the goals');
});

test('the same with the processor slowed four times', async () => {
  await measure(4);
});
