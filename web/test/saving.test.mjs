// "Daten speichern": after a passage the readings the browser saves are
// the file lenssim-render's sweep writes at that height, and the saved
// pictures hold the canvases' pixels. The files are fetched from the
// download folder the browser was given, after real clicks on the links.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, openPage } from './browser.mjs';
import { decodePng } from './png.mjs';

const renderTool = process.env.LENSSIM_RENDER;
let browser;
let downloads;
before(async () => {
  browser = await launchBrowser();
  downloads = mkdtempSync(join(tmpdir(), 'lenssim-downloads-'));
});
after(async () => {
  await browser?.close();
  rmSync(downloads, { recursive: true, force: true });
});

async function savedFile(page, id, name) {
  const file = join(downloads, name);
  rmSync(file, { force: true });
  await page.click(`#${id}`);
  for (let waited = 0; waited < 100 && !existsSync(file); ++waited)
    await new Promise((resolve) => setTimeout(resolve, 50));
  assert.ok(existsSync(file), `${name} not saved; the folder holds ${readdirSync(downloads)}`);
  return readFileSync(file);
}

function canvasPixels(page, id) {
  return page.evaluate((id) => {
    const canvas = document.getElementById(id);
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let binary = '';
    for (let k = 0; k < data.length; k += 0x8000)
      binary += String.fromCharCode(...data.subarray(k, k + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  }, id);
}

async function assertPictureIsCanvas(file, page, id) {
  const saved = decodePng(file);
  const shown = await canvasPixels(page, id);
  assert.deepEqual([saved.width, saved.height], [shown.width, shown.height], id);
  const expected = Buffer.from(shown.rgba, 'base64');
  const differs = saved.rgba.findIndex((value, k) => value !== expected[k]);
  assert.equal(differs, -1, `${id}: pixel ${differs >> 2} saved as ${[...saved.rgba.subarray(differs & ~3, (differs & ~3) + 4)]}, `
    + `shown as ${[...expected.subarray(differs & ~3, (differs & ~3) + 4)]}`);
}

// The exact amplifications' last digit may differ where WebAssembly's
// mathematical functions round otherwise than the C library's; every
// other field, and the file's form, must be the tool's to the byte.
function assertIsSweep(csv, tool) {
  if (csv === tool)
    return true;
  const [mine, theirs] = [csv, tool].map((text) => text.split('\n').map((line) => line.split(',')));
  assert.equal(mine.length, theirs.length);
  assert.deepEqual(mine[0], theirs[0]);
  const exact = new Set(['point_source', 'finite_source', 'own_lens']);
  mine.forEach((fields, row) => fields.forEach((field, k) => {
    const column = theirs[0][k];
    const other = theirs[row][k];
    assert.ok(field === other || (exact.has(column) && Math.abs(Number(field) - Number(other)) <= 1.5e-6),
      `line ${row + 1}, ${column}: saved ${field}, the tool ${other}`);
  }));
  return false;
}

for (const { source, height } of [{ source: 'stern', height: null }, { source: 'gitter', height: 25 }]) {
  test(`after a passage over ${source} the saved readings are the tool's sweep, the pictures the canvases`, async () => {
    const page = await openPage(browser);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await page.click('#Button7');
    // Before any passage there are no readings to save: the page says so.
    assert.equal(await page.$eval('#SaveCsv', (a) => a.getAttribute('aria-disabled')), 'true');
    await page.click('#SaveCsv');
    assert.equal(await page.$eval('#Announcement', (p) => p.textContent), 'Messwerte gibt es erst nach einem Vorbeiflug.');
    const y = await page.evaluate(async (source, height) => {
      if (source !== 'stern')
        await testing.choosePicture(source);
      if (height !== null) {
        const bar = document.getElementById('ScrollBar2');
        bar.value = String(height);
        bar.dispatchEvent(new Event('input', { bubbles: true }));
      }
      await testing.passage();
      return Number(document.getElementById('ScrollBar2').value);
    }, source, height);
    assert.equal(await page.$eval('#SaveCsv', (a) => a.getAttribute('aria-disabled')), 'false');

    const csv = (await savedFile(page, 'SaveCsv', 'lenssim-messwerte.csv')).toString('utf8');
    const tool = execFileSync(renderTool, ['--sweep', '--source', source, '--y', (-y / 100).toFixed(2), '--csv', '-'],
      { encoding: 'utf8' });
    const identical = assertIsSweep(csv, tool);
    console.log(`${source} at y = ${(-y / 100).toFixed(2)}: the saved readings ${identical ? 'are' : 'differ only in the last '
      + 'digit of exact amplifications from'} lenssim-render's sweep (${csv.length} bytes)`);
    await assertPictureIsCanvas(await savedFile(page, 'SaveDisplay', 'lenssim-anzeige.png'), page, 'PaintBox1');
    await assertPictureIsCanvas(await savedFile(page, 'SaveChart', 'lenssim-lichtkurve.png'), page, 'PaintBox2');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}
