// The page in each language: chosen by the address, the menu and the
// browser's memory; every text it shows in that language and no word of
// the other; and, in the long language made for the purpose, no text cut
// off and no boxes on one another at any of the screen sizes.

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

const state = () => page.evaluate(() => testing.state());

test('?lang=en and the menu choose the language, the choice is kept, and ?lang= wins over it', async () => {
  page = await openPage(browser, { query: '?lang=en' });
  const shown = () => page.evaluate(() => ({
    lang: document.documentElement.lang,
    clear: document.getElementById('Button3').textContent,
    page: document.getElementById('Image3').src,
    menu: document.getElementById('ComboBox2').value,
  }));
  const english = await shown();
  assert.deepEqual([english.lang, english.clear, english.menu], ['en', 'Clear', 'en']);
  await page.click('#Button7');
  // English numbers in a German browser.
  assert.equal((await state()).edit1, '-0.70');
  await page.select('#ComboBox2', 'de');
  const german = await shown();
  assert.deepEqual([german.lang, german.clear, german.menu], ['de', 'Löschen', 'de']);
  assert.notEqual(german.page, english.page, 'the information page is drawn in each language');
  assert.equal((await state()).edit1, '-0,70');
  await page.select('#ComboBox2', 'en');
  await page.close();

  page = await openPage(browser);
  assert.equal((await shown()).lang, 'en', 'the choice is kept in the browser');
  await page.close();
  page = await openPage(browser, { query: '?lang=de' });
  assert.equal((await shown()).lang, 'de');
  assert.equal((await shown()).page, german.page);
  await page.evaluate(() => localStorage.clear());
});

// The page opens in the source language with the texts the build wrote
// in; they must be the catalogue's, since opening leaves them as they are.
test('the texts the page opens with are the catalogue\'s', async () => {
  page = await openPage(browser);
  const differing = await page.evaluate(() => {
    const { texts } = lenssim;
    const wrong = [];
    for (const [attribute, shown] of [['text', (e) => e.textContent], ['label', (e) => e.getAttribute('aria-label')],
      ['alt', (e) => e.alt]]) {
      for (const element of document.querySelectorAll(`[data-${attribute}]`)) {
        const key = element.dataset[attribute];
        if (shown(element) !== texts.text(key, {}))
          wrong.push(`${key}: ${shown(element)}`);
      }
    }
    return { lang: document.documentElement.lang, wrong, count: document.querySelectorAll('[data-text]').length };
  });
  assert.equal(differing.lang, 'de');
  assert.ok(differing.count > 40, `only ${differing.count} texts`);
  assert.deepEqual(differing.wrong, []);
});

test('the long language is accepted from the address and offered nowhere', async () => {
  page = await openPage(browser, { query: '?lang=de-x-long' });
  const shown = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    start: document.getElementById('Button1').textContent,
    offered: [...document.getElementById('ComboBox2').options].map((o) => o.value),
  }));
  assert.deepEqual(shown, { lang: 'de-x-long', start: 'Staartt', offered: ['de', 'en'] });
});

// Each language's words that the other's texts lack, each language's own
// name (the language menu shows both) left out.
async function foreignWords(language) {
  return page.evaluate((language) => {
    const core = lenssim.core;
    const wordsOf = (language) => {
      const texts = new core.Texts(language, '.');
      const words = new Set();
      for (const key of core.textKeys())
        for (const word of texts.text(key, {}).replace(/\{[^}]*\}/g, ' ').match(/\p{L}+/gu) ?? [])
          words.add(word.toLowerCase());
      texts.delete();
      return words;
    };
    const other = core.languages().find((l) => l !== language);
    const own = wordsOf(language);
    const names = core.languages().map((l) => {
      const texts = new core.Texts(l, '.');
      const name = texts.text('language.name', {}).toLowerCase();
      texts.delete();
      return name;
    });
    return [...wordsOf(other)].filter((word) => !own.has(word) && !names.includes(word));
  }, language);
}

function foreignIn(texts, foreign) {
  const found = new Set();
  for (const text of texts)
    for (const word of text.match(/\p{L}+/gu) ?? [])
      if (foreign.has(word.toLowerCase()))
        found.add(`${word} (in "${text.slice(0, 80)}")`);
  return [...found];
}

// What canvases draw is text too: recorded before the page's scripts run.
function recordDrawnTexts() {
  window.drawnTexts = [];
  const fillText = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function recorded(text, ...rest) {
    window.drawnTexts.push(String(text));
    return fillText.call(this, text, ...rest);
  };
}

// The states a user meets, each with its texts: both information pages,
// the program, a "Start", a passage going on and ended, the picture menu
// with another picture and a refused file.
async function visitStates(check) {
  await check('the first information page');
  await page.click('#Button7');
  await page.click('#Button8');
  await check('the second information page');
  await page.click('#Button9');
  await check('the program');
  await page.evaluate(() => testing.start());
  await check('after Start');
  const during = page.evaluate(() => new Promise((resolve) => {
    testing.atPassageStep(40, () => resolve(testing.shownTexts()));
  }));
  const ended = page.evaluate(() => testing.passage());
  await check('during a passage', await during);
  await ended;
  await check('after a passage');
  await page.evaluate(async () => {
    testing.atPassageStep(20, () => document.getElementById('Button10').click());
    await testing.passage();
  });
  await check('a second passage stopped, to go on with or clear the first');
  await page.evaluate(() => testing.choosePicture('gitter'));
  await check('another picture');
  await page.evaluate(() => testing.start());
  await check('a Start on another picture');
  const refusal = await page.evaluate(() => testing.dropFile(btoa('no picture at all'), '4711.png'));
  assert.notEqual(refusal, '');
  await check('a refused file');
}

for (const [language, locale] of [['en', 'de-DE'], ['de', 'en-US']]) {
  test(`in ${language === 'en' ? 'English no German word, whatever the browser' : 'German no English word'}`,
    async () => {
      page = await openPage(browser, { locale, query: `?lang=${language}`, beforeLoad: recordDrawnTexts });
      await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
      const foreign = new Set(await foreignWords(language));
      assert.ok(foreign.size > 100, `only ${foreign.size} words to look for`);
      let checked = 0;
      await visitStates(async (name, given) => {
        const texts = given ?? await page.evaluate(() => testing.shownTexts());
        checked += texts.length;
        assert.deepEqual(foreignIn(texts, foreign), [], name);
      });
      assert.ok(checked > 100, `only ${checked} texts checked`);
      assert.ok(await page.evaluate(() => window.drawnTexts.length > 10), 'the light curve\'s texts were not seen');
    });
}

const ScreenSizes = [
  { width: 1024, height: 650 }, { width: 1280, height: 600 }, { width: 1366, height: 650 },
  { width: 1920, height: 950 }, { width: 1180, height: 760 }, { width: 768, height: 504 },
  { width: 820, height: 1100 }, { width: 412, height: 915, touch: true },
];

// Every German text 40 % longer, and the page still holds it, in each state
// at each screen size; the two real languages at a desktop's and a
// phone's. A problem is reported once, with the sizes it shows at.
for (const [language, sizes] of [['de-x-long', ScreenSizes], ['de', [ScreenSizes[2], ScreenSizes[7]]],
  ['en', [ScreenSizes[2], ScreenSizes[7]]]]) {
  test(`${language}: no text cut off and no boxes on one another at any screen size`, async () => {
    const problems = new Map();
    for (const size of sizes) {
      page = await openPage(browser, { ...size, query: `?lang=${language}` });
      await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
      await visitStates(async (name) => {
        // The layout fits itself anew at the next frame after a panel grew.
        const settled = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        await page.evaluate(settled);
        for (const problem of await page.evaluate(() => testing.layoutProblems())) {
          const where = `${name}: ${problem}`;
          problems.set(where, [...(problems.get(where) ?? []), `${size.width}×${size.height}`]);
        }
      });
      assert.deepEqual(page.problems, []);
      await page.close();
      page = null;
    }
    assert.deepEqual([...problems].map(([problem, at]) => `${problem} (${at.join(', ')})`), []);
  });
}
