// Draws the README's pictures of the page, as a German browser shows it:
// the window after "Start" at the initial lens position, and beside it
// (NAME-passage.png) the light-curve panel after a passage at that height,
// (NAME-grid.png) the window with the picture menu after a "Start" with the
// grid behind the lens, and (NAME-english.png) the window with the picture
// menu after a "Start" in English.
//
//   node screenshot.mjs OUTPUT.png

import { launchBrowser, openPage } from '../test/browser.mjs';

const output = process.argv[2];
if (!output || !output.endsWith('.png'))
  throw new Error('usage: node screenshot.mjs OUTPUT.png');
const passageOutput = output.replace(/\.png$/, '-passage.png');
const gridOutput = output.replace(/\.png$/, '-grid.png');
const englishOutput = output.replace(/\.png$/, '-english.png');

async function windowPicture(browser) {
  const page = await openPage(browser, { locale: 'de-DE' });
  await page.click('#Button7');
  await page.evaluate(() => testing.start());
  // The focus ring of the clicked button is no part of the picture.
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: output, clip: { x: 0, y: 0, width: 777, height: 553 } });
  return page;
}

// Tall enough to show the panel below the window unscaled; with reduced
// motion the passage ends in a second.
async function passagePicture(browser) {
  const page = await openPage(browser, { locale: 'de-DE', height: 1120 });
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await page.click('#Button7');
  await page.evaluate(() => testing.passage());
  await page.evaluate(() => document.activeElement.blur());
  const box = await page.$eval('#Panel5', (panel) => panel.getBoundingClientRect().toJSON());
  await page.screenshot({ path: passageOutput, clip: { x: box.x, y: box.y, width: box.width, height: box.height } });
  return page;
}

// Where the README's picture of lenssim-render shows the grid.
async function gridPicture(browser) {
  const page = await openPage(browser, { locale: 'de-DE' });
  await page.click('#Button7');
  await page.evaluate(() => {
    testing.choosePicture('gitter');
    testing.setBar('ScrollBar1', -105);
    testing.setBar('ScrollBar2', -45);
  });
  await page.evaluate(() => testing.start());
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: gridOutput, clip: { x: 0, y: 0, width: 777, height: 642 } });
  return page;
}

async function englishPicture(browser) {
  const page = await openPage(browser, { locale: 'en-GB', query: '?lang=en' });
  await page.click('#Button7');
  await page.evaluate(() => testing.start());
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: englishOutput, clip: { x: 0, y: 0, width: 777, height: 642 } });
  return page;
}

const browser = await launchBrowser();
try {
  for (const picture of [windowPicture, passagePicture, gridPicture, englishPicture]) {
    const page = await picture(browser);
    if (page.problems.length > 0)
      throw new Error(page.problems.join('\n'));
    await page.close();
  }
} finally {
  await browser.close();
}
