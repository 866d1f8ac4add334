// Draws the README's picture of the page: the window after "Start" at the
// initial lens position, as a German browser shows it.
//
//   node screenshot.mjs OUTPUT.png

import { launchBrowser, openPage } from '../test/browser.mjs';

const output = process.argv[2];
if (!output)
  throw new Error('usage: node screenshot.mjs OUTPUT.png');

const browser = await launchBrowser();
try {
  const page = await openPage(browser, { locale: 'de-DE' });
  await page.click('#Button7');
  await page.evaluate(() => testing.start());
  // The focus ring of the clicked button is no part of the picture.
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: output, clip: { x: 0, y: 0, width: 777, height: 553 } });
  if (page.problems.length > 0)
    throw new Error(page.problems.join('\n'));
} finally {
  await browser.close();
}
