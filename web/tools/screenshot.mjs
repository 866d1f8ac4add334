// Draws the README's pictures of the page, as a German browser shows it:
//   NAME.png            a laptop (1366 × 650): a passage at the initial
//                       height stopped with the lens at x = 0.80, the
//                       display and the light curve side by side
//   NAME-projector.png  a projector (1920 × 950): the same with the scale
//   NAME-phone.png      a phone (412 × 915, touch): after "Start"
//   NAME-passage.png    the light-curve panel after a whole passage
//   NAME-grid.png       the display after a "Start" with the grid behind the lens
//   NAME-english.png    the laptop's page in English after "Start"
//   NAME-planet.png     the double star's preset, a passage stopped where
//                       the star crosses the caustic
//
//   node screenshot.mjs OUTPUT.png [NAME …]   (only the pictures named, as
//                                              laptop, planet, …)

import { launchBrowser, openPage } from '../test/browser.mjs';

const output = process.argv[2];
if (!output || !output.endsWith('.png'))
  throw new Error('usage: node screenshot.mjs OUTPUT.png');
const named = (suffix) => output.replace(/\.png$/, `${suffix}.png`);

async function program(browser, screen) {
  const page = await openPage(browser, { locale: 'de-DE', ...screen });
  await page.evaluate(() => document.getElementById('Button7').click());
  return page;
}

// The passage at the initial height, stopped where the lens has passed the star.
async function stoppedPassage(page) {
  await page.evaluate(() => new Promise((resolve) => {
    testing.atPassageStep(421, () => {
      document.getElementById('Button10').click();
      resolve();
    });
    document.getElementById('Button10').click();
  }));
  // The focus ring of the clicked button is no part of the picture.
  await page.evaluate(() => document.activeElement.blur());
}

async function laptop(browser) {
  const page = await program(browser, { width: 1366, height: 650 });
  await stoppedPassage(page);
  await page.screenshot({ path: output });
  return page;
}

async function projector(browser) {
  const page = await program(browser, { width: 1920, height: 950 });
  await page.click('#ScaleButton');
  await stoppedPassage(page);
  await page.screenshot({ path: named('-projector') });
  return page;
}

async function phone(browser) {
  const page = await program(browser, { width: 412, height: 915, touch: true });
  await page.evaluate(() => testing.start());
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: named('-phone') });
  return page;
}

// Where the light curve has its own width; with reduced motion the passage
// ends in a second.
async function passage(browser) {
  const page = await program(browser, { width: 820, height: 1100 });
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await page.evaluate(() => testing.passage());
  await page.evaluate(() => document.activeElement.blur());
  const box = await page.$eval('#Panel5', (panel) => panel.getBoundingClientRect().toJSON());
  await page.screenshot({ path: named('-passage'), clip: { x: box.x, y: box.y, width: box.width, height: box.height } });
  return page;
}

// Where the README's picture of lenssim-render shows the grid.
async function grid(browser) {
  const page = await program(browser, { width: 1366, height: 650 });
  await page.evaluate(() => {
    testing.choosePicture('gitter');
    testing.setBar('ScrollBar1', -105);
    testing.setBar('ScrollBar2', -45);
  });
  await page.evaluate(() => testing.start());
  await page.evaluate(() => document.activeElement.blur());
  const box = await page.$eval('#Panel1', (panel) => panel.getBoundingClientRect().toJSON());
  await page.screenshot({ path: named('-grid'), clip: { x: box.x, y: box.y, width: box.width, height: box.height } });
  return page;
}

// The double star's preset on a laptop, its passage stopped with the star
// on the caustic.
async function planet(browser) {
  const page = await program(browser, { width: 1366, height: 900 });
  await page.evaluate(() => {
    const form = globalThis.lenssim;
    document.getElementById('Panel7').open = true;
    const menu = document.getElementById('PlanetPreset');
    menu.value = String(form.planet.presets.findIndex((preset) => preset.nameKey === 'planet.preset.doublestar'));
    menu.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await page.evaluate(() => new Promise((resolve) => {
    testing.atPassageStep(357, () => {
      document.getElementById('Button10').click();
      resolve();
    });
    document.getElementById('Button10').click();
  }));
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: named('-planet') });
  return page;
}

// The laptop's page in English after "Start".
async function english(browser) {
  const page = await openPage(browser, { locale: 'en-GB', query: '?lang=en', width: 1366, height: 650 });
  await page.evaluate(() => document.getElementById('Button7').click());
  await page.evaluate(() => testing.start());
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: named('-english') });
  return page;
}

const browser = await launchBrowser();
try {
  const all = [laptop, projector, phone, passage, grid, english, planet];
  const asked = process.argv.slice(3);
  for (const picture of all.filter((p) => asked.length === 0 || asked.includes(p.name))) {
    const page = await picture(browser);
    if (page.problems.length > 0)
      throw new Error(page.problems.join('\n'));
    await page.close();
  }
} finally {
  await browser.close();
}
