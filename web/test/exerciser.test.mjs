// Random input from a seed, in the page: clicks where the buttons are,
// drags, track clicks and keys on the scroll bars, and input that arrives
// while a run pauses. After every finished run the picture, the reading,
// the display and the controls must agree with the scroll bars.
//
//   LENSSIM_WEB_SEED=<n>     another sequence (the default is 1)
//   LENSSIM_WEB_ACTIONS=<n>  more or fewer actions (the default is 2000)
//
// A failure prints the seed and every action since the page last started
// afresh; the same seed repeats the sequence.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, openPage, root } from './browser.mjs';

const seed = Number(process.env.LENSSIM_WEB_SEED ?? 1);
const actions = Number(process.env.LENSSIM_WEB_ACTIONS ?? 2000);
const ActionsPerCall = 250;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test(`random input from seed ${seed}`, async () => {
  const page = await openPage(browser);
  await page.evaluate(readFileSync(join(root, 'web/test/exerciser.js'), 'utf8'));
  await page.evaluate((seed) => exerciser.begin(seed), seed);
  let result;
  for (let from = 1; from <= actions && !result?.failure; from += ActionsPerCall)
    result = await page.evaluate((from, to) => exerciser.act(from, to), from, Math.min(actions, from + ActionsPerCall - 1));
  const c = result.counters;
  console.log(`seed ${seed}: ${c.actions} actions, ${c.steps} input steps (${c.duringRun} during a run, `
    + `${c.nestedStarts} second Starts), ${c.runs} runs checked, ${c.displaysCompared} displays compared, `
    + `${c.pictures} pictures chosen (${c.picturesDuringRun} during a run), ${c.restarts} fresh starts after "Ende"`);
  if (result.failure) {
    console.log(`Actions since the page last started afresh (LENSSIM_WEB_SEED=${seed} repeats them):\n`
      + result.log.join('\n'));
  }
  assert.equal(result.failure, null, `seed ${seed}`);
  assert.deepEqual(page.problems, []);
  assert.ok(c.runs > 0 && c.displaysCompared > 0 && c.nestedStarts > 0 && c.picturesDuringRun > 0);
  await page.close();
});
