// Measures what a teacher waits for and prints it: the file's size, the
// time from opening it to a usable first page, the first "Start" (the ray
// map built on the way) and the median "Start" after it, click to reading.
// Only gross regressions fail; the goals are 3 MB, 1 s, 100 ms and 16 ms.

import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { launchBrowser, openPage, pagePath } from './browser.mjs';

const Starts = 30;
const Loads = 5;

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

test('size, start-up and Start times', async () => {
  const megabytes = statSync(pagePath).size / 2 ** 20;
  const usable = [];
  let firstStart, starts;
  for (let load = 0; load < Loads; ++load) {
    const page = await openPage(browser);
    // From navigation to the first page's button taking clicks, core loaded.
    usable.push(await page.evaluate(() => performance.getEntriesByName('lenssim-ready')[0].startTime));
    if (load === Loads - 1) {
      await page.click('#Button7');
      firstStart = await timeStart(page);
      starts = [];
      for (let k = 0; k < Starts; ++k)
        starts.push(await timeStart(page));
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  }
  console.log(`web edition: file ${megabytes.toFixed(2)} MB; usable ${usable[0].toFixed(0)} ms after opening `
    + `(median of ${Loads} openings ${median(usable).toFixed(0)} ms); first Start ${firstStart.toFixed(1)} ms; `
    + `Start median ${median(starts).toFixed(1)} ms of ${Starts} (fastest ${Math.min(...starts).toFixed(1)}, `
    + `slowest ${Math.max(...starts).toFixed(1)})`);
  assert.ok(megabytes <= 3, `${megabytes} MB`);
  assert.ok(median(usable) < 10000 && firstStart < 1000 && median(starts) < 160, 'far slower than the goals');
});
