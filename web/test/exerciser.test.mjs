// Random input from a seed, in the page: clicks where the buttons are,
// drags, track clicks and keys on the scroll bars, and input that arrives
// while a run pauses. After every finished run the picture, the reading,
// the display and the controls must agree with the scroll bars.
//
//   LENSSIM_WEB_SEED=<n>     another sequence (the default is 1)
//   LENSSIM_WEB_ACTIONS=<n>  more or fewer actions (the default is 2000)
//
// A failure prints the seed and every action since the page last started
// afresh; the same seed repeats the sequence. A thousand more actions with a
// planet switched on and off must fit in the memory the page starts with.
//
// Then the same checks after input sent through the browser as a user
// makes it (realinput.mjs): clicks, drags, a finger on the display and
// keys, and memory that levels off: after a forced garbage collection the
// JavaScript heap at the end within 10 % of the middle's, and the
// WebAssembly memory no larger at the end than after the first minute (or
// the first third of a shorter run). The figures are printed at the start,
// the middle and the end.
//
//   LENSSIM_WEB_REAL_ACTIONS=<n>  actions of real input (the default is 1000; 20000 for the long run)

import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { launchBrowser, openPage, pagePath, root } from './browser.mjs';
import { RealInput } from './realinput.mjs';

const seed = Number(process.env.LENSSIM_WEB_SEED ?? 1);
const actions = Number(process.env.LENSSIM_WEB_ACTIONS ?? 2000);
const ActionsPerCall = 250;
const realActions = Number(process.env.LENSSIM_WEB_REAL_ACTIONS ?? 1000);
const PlanetActions = 1000;
const megabytes = (bytes) => `${(bytes / 2 ** 20).toFixed(2)} MB`;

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

// The first memory must hold what the page keeps and the copies it makes
// for a moment: the pictures, a planet's model beside the star's ray map,
// passages over each. Random input with the planet switched on now and
// then made it grow once, some hundreds of actions in.
test(`random input from seed ${seed} with a planet fits in the memory the page starts with`, async () => {
  const page = await openPage(browser);
  await page.evaluate(readFileSync(join(root, 'web/test/exerciser.js'), 'utf8'));
  await page.evaluate((seed) => exerciser.begin(seed), seed + 4);
  const memory = () => page.evaluate(() => globalThis.lenssim.core.HEAPU8.buffer.byteLength);
  const first = await memory();
  let result;
  for (let from = 1; from <= PlanetActions && !result?.failure; from += 100) {
    await page.evaluate((on) => {
      const box = document.getElementById('PlanetOn');
      if (box.checked !== on) {
        box.checked = on;
        box.dispatchEvent(new Event('change', { bubbles: true }));
      }
    }, from % 700 !== 601);
    result = await page.evaluate((from, to) => exerciser.act(from, to), from, from + 99);
  }
  if (result.failure)
    console.log(result.log.join('\n'));
  assert.equal(result.failure, null);
  assert.deepEqual(page.problems, []);
  assert.equal(megabytes(await memory()), megabytes(first));
  await page.close();
});

// The JavaScript heap after a forced collection, the WebAssembly memory and
// the part of it the core has allocated [bytes].
async function memory(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  const [wasm, inUse] = await page.evaluate(() => [globalThis.lenssim.core.HEAPU8.buffer.byteLength,
    globalThis.lenssim.core.heapInUse()]);
  return { heap: usedSize, wasm, inUse };
}

// A promise from the page, or an error once it has not settled in time.
function answered(page, promise, ms) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer from the page in ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Whether the page still answers at all, and what it is doing.
async function pageState(page) {
  try {
    return await answered(page, page.evaluate(() => JSON.stringify({ runs: lenssim.runs.depth,
      passage: lenssim.passage.running, dialog: document.getElementById('KeysDialog').open,
      focus: document.activeElement?.id })), 10000);
  } catch (error) {
    return `the page does not answer at all (${error.message}); ${await stuckAt(page)}`;
  }
}

// Where the page's script is stuck, from the debugger's pause.
async function stuckAt(page) {
  try {
    const cdp = await page.createCDPSession();
    await answered(page, cdp.send('Debugger.enable'), 5000);
    const paused = new Promise((resolve) => cdp.once('Debugger.paused', resolve));
    await answered(page, cdp.send('Debugger.pause'), 5000);
    const { callFrames } = await answered(page, paused, 5000);
    return `script stuck in ${callFrames.slice(0, 12).map((f) =>
      `${f.functionName || '(anonymous)'}:${f.location.lineNumber + 1}:${f.location.columnNumber + 1}`).join(' < ')}`;
  } catch (error) {
    return `no script to pause (${error.message})`;
  }
}


test(`real input from seed ${seed}`, async () => {
  const viewport = { width: 1280, height: 720 };
  const page = await openPage(browser, { ...viewport, hasTouch: true });
  const cdp = await page.createCDPSession();
  // The saved files go to a folder of their own; the page must never leave.
  const downloads = mkdtempSync(join(tmpdir(), 'lenssim-downloads-'));
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  page.on('framenavigated', (frame) => {
    if (!frame.url().startsWith(pathToFileURL(pagePath).href))
      page.problems.push(`the page left for ${frame.url()}`);
  });
  await page.evaluate(readFileSync(join(root, 'web/test/exerciser.js'), 'utf8'));
  await page.evaluate(() => exerciser.begin(0));
  const input = new RealInput(page, seed, viewport);
  const began = Date.now();
  const samples = { start: await memory(page, cdp) };
  const settledAfter = 60000;
  let log = [];
  let result;
  // Where the WebAssembly memory grew after the first minute, if it did.
  const growth = [];
  for (let k = 1; k <= realActions; ++k) {
    let what;
    try {
      what = await answered(page, input.act(), 60000);
    } catch (error) {
      result = { failure: `at action ${k}, the browser took no input: ${error.message}; ${await pageState(page)}`,
        counters: result?.counters ?? {} };
      break;
    }
    log.push(`#${k} ${what}`);
    try {
      result = await answered(page, page.evaluate((k, what) => exerciser.settled(k, what), k, what), 60000);
    } catch (error) {
      result = { failure: `after action ${k}: ${error.message}; ${await pageState(page)}`,
        counters: result?.counters ?? {} };
    }
    if (result.failure || page.problems.length > 0)
      break;
    if (samples.settled && result.wasm > (growth.at(-1)?.wasm ?? samples.settled.wasm))
      growth.push({ wasm: result.wasm, what: `#${k} ${what}` });
    if (log.length > 300)
      log = log.slice(-200);
    if (k === Math.floor(realActions / 2))
      samples.middle = await memory(page, cdp);
    if (!samples.settled && (Date.now() - began >= settledAfter || k === Math.floor(realActions / 3)))
      samples.settled = { ...await memory(page, cdp), after: k, seconds: (Date.now() - began) / 1000 };
  }
  if (!result.failure)
    samples.end = await memory(page, cdp);
  const c = result.counters;
  const seconds = (Date.now() - began) / 1000;
  console.log(`real input from seed ${seed}: ${c.actions} actions in ${seconds.toFixed(0)} s, ${c.runs} runs checked, `
    + `${c.displaysCompared} displays compared, ${c.restarts} fresh starts after "Ende"`);
  for (const [when, { heap, wasm, inUse }] of Object.entries(samples).filter(([, sample]) => sample)) {
    console.log(`  memory at the ${when}${when === 'settled' ? ` point (action ${samples.settled.after}, `
      + `${samples.settled.seconds.toFixed(0)} s)` : ''}: JavaScript heap ${megabytes(heap)}, WebAssembly ${megabytes(wasm)} `
      + `(${megabytes(inUse)} in use)`);
  }
  for (const { wasm, what } of growth)
    console.log(`  the WebAssembly memory grew to ${megabytes(wasm)} at action ${what}`);
  if (result.failure || page.problems.length > 0)
    console.log(`${page.problems.join('\n')}\nThe last actions (LENSSIM_WEB_SEED=${seed} repeats them):\n${log.join('\n')}`);
  assert.equal(result.failure, null, `seed ${seed}`);
  assert.deepEqual(page.problems, []);
  assert.ok(c.runs > 0 && c.displaysCompared > 0);
  if (samples.middle) {
    const growth = samples.end.heap / samples.middle.heap - 1;
    assert.ok(Math.abs(growth) <= 0.10, `the heap changed by ${(100 * growth).toFixed(1)} % from the middle to the end`);
  }
  assert.ok(samples.end.wasm <= samples.settled.wasm, 'the WebAssembly memory grew after the first minute');
  await page.close();
  rmSync(downloads, { recursive: true, force: true });
});
