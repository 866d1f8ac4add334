// The page on the screens of a classroom: on every landscape screen the
// display, the command bar and the light curve in view during a passage;
// large screens a large display of crisp pixels; a portrait tablet the
// stacked page; no sideways scrolling down to a narrow phone; and controls
// a finger hits where the pointer is coarse.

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

async function openProgram(options) {
  page = await openPage(browser, options);
  await page.evaluate(() => document.getElementById('Button7').click());
}

// The elements' boxes, and how far the page scrolls.
function boxes(ids) {
  return page.evaluate((ids) => ({
    boxes: Object.fromEntries(ids.map((id) => [id, document.getElementById(id).getBoundingClientRect().toJSON()])),
    scroll: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight },
    layout: document.getElementById('Form1').dataset.layout,
  }), ids);
}

const inView = (box, width, height) => box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height
  && box.width > 0 && box.height > 0;

// Browser viewports of laptops and projectors less the browser's bars, a
// tablet held sideways, and the least a teaching page should serve.
const Landscapes = [
  { width: 1024, height: 650 }, { width: 1280, height: 600 }, { width: 1366, height: 650 },
  { width: 1920, height: 950 }, { width: 1180, height: 760, touch: true }, { width: 768, height: 504 },
];

for (const screen of Landscapes) {
  test(`${screen.width} × ${screen.height}${screen.touch ? ' by touch' : ''}: display, command bar and light curve `
    + 'in view during a passage', async () => {
    await openProgram(screen);
    const during = page.evaluate(() => new Promise((resolve) => {
      testing.atPassageStep(30, () => resolve(testing.state().passage));
    }));
    await page.evaluate(() => document.getElementById('Button10').click());
    assert.equal(await during, true);
    const { boxes: b, scroll, layout } = await boxes(['PaintBox1', 'Panel2', 'PaintBox2', 'Panel6']);
    console.log(`${screen.width} × ${screen.height}: ${layout}, display ${b.PaintBox1.width} × ${b.PaintBox1.height}, `
      + `light curve ${Math.round(b.PaintBox2.width)} × ${Math.round(b.PaintBox2.height)}`);
    for (const id of ['PaintBox1', 'Panel2', 'PaintBox2', 'Panel6'])
      assert.ok(inView(b[id], screen.width, screen.height), `${id} at ${JSON.stringify(b[id])}`);
    assert.deepEqual(scroll, { width: screen.width, height: screen.height }, 'nothing to scroll');
    await page.evaluate(() => document.getElementById('Button10').click());
  });
}

test('1920 × 950: a display over 1000 pixels wide, each picture pixel a crisp square of screen pixels', async () => {
  await openProgram({ width: 1920, height: 950 });
  await page.evaluate(() => testing.start());
  const { boxes: { PaintBox1: box } } = await boxes(['PaintBox1']);
  const scale = box.width / 700;
  assert.ok(box.width >= 1000 && Number.isInteger(scale) && box.height === 400 * scale, JSON.stringify(box));
  assert.equal(await page.$eval('#PaintBox1', (c) => getComputedStyle(c).imageRendering), 'pixelated');
  // Around the lens, where the ring's dots and the arcs' edges are finest.
  const region = { x: 230, y: 130, width: 120, height: 100 };
  const shot = await page.screenshot({ encoding: 'base64', clip: { x: box.x + region.x * scale,
    y: box.y + region.y * scale, width: region.width * scale, height: region.height * scale } });
  const differences = await page.evaluate(async (png, region, scale) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const shown = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const drawn = testing.canvasPixels();
    let count = 0;
    for (let y = 0; y < region.height * scale; ++y) {
      for (let x = 0; x < region.width * scale; ++x) {
        const s = 4 * (y * canvas.width + x);
        const d = 4 * ((region.y + Math.floor(y / scale)) * 700 + region.x + Math.floor(x / scale));
        count += shown[s] !== drawn[d] || shown[s + 1] !== drawn[d + 1] || shown[s + 2] !== drawn[d + 2];
      }
    }
    return count;
  }, shot, region, scale);
  assert.equal(differences, 0, 'screen pixels unlike the picture pixel they show');
});

test('a portrait tablet keeps the stacked page: the display at its size, the menus and the light curve below', async () => {
  await openProgram({ width: 820, height: 1100, touch: true });
  const { boxes: b, scroll, layout } = await boxes(['PaintBox1', 'Panel2', 'Panel6', 'PaintBox2']);
  assert.equal(layout, 'stacked');
  assert.deepEqual([b.PaintBox1.width, b.PaintBox1.height], [700, 400]);
  assert.ok(b.PaintBox1.bottom < b.Panel2.top && b.Panel2.bottom < b.Panel6.top && b.Panel6.bottom < b.PaintBox2.top,
    JSON.stringify(b));
  assert.equal(scroll.width, 820);
});

test('no sideways scrolling from a phone of 320 pixels up; the display as wide as the screen allows', async () => {
  for (const width of [320, 360, 412, 600]) {
    page = await openPage(browser, { width, height: 2 * width, touch: true });
    for (const covered of [true, false]) {
      const { boxes: b, scroll } = await boxes(['PaintBox1', 'Panel1', 'Panel2', 'Panel5', 'Panel6']);
      assert.equal(scroll.width, width, `${width} pixels, ${covered ? 'information page' : 'program'}`);
      if (!covered) {
        assert.ok(b.Panel1.right <= width && b.Panel1.right > width - 40, `${width}: ${JSON.stringify(b.Panel1)}`);
        for (const id of ['Panel2', 'Panel5', 'Panel6'])
          assert.ok(b[id].right <= width, `${width}: ${id}`);
      }
      await page.evaluate(() => document.getElementById('Button7').click());
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  }
  page = null;
});

// Every button the page shows, each slider's thickness across its track.
function targets() {
  return page.evaluate(() => {
    const shown = (e) => e.getClientRects().length > 0 && !e.closest('[hidden]');
    const buttons = [...document.querySelectorAll('button')].filter(shown).map((b) => {
      const r = b.getBoundingClientRect();
      return { id: b.id, width: r.width, height: r.height };
    });
    const r1 = document.getElementById('ScrollBar1').getBoundingClientRect();
    const r2 = document.getElementById('ScrollBar2').getBoundingClientRect();
    return { buttons, sliders: [r1.height, r2.width] };
  });
}

test('with a coarse pointer every button is at least 44 × 44 and each slider 44 across; a phone works by touch',
  async () => {
    for (const screen of [{ width: 412, height: 915 }, { width: 1180, height: 760 }, { width: 768, height: 504 }]) {
      page = await openPage(browser, { ...screen, touch: true });
      const where = `${screen.width} × ${screen.height}`;
      assert.ok(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), where);
      const first = await targets();
      await page.tap('#Button7');
      await page.evaluate(() => testing.arm('run', testing.whenRunFinished()));
      await page.tap('#Button1');
      await page.evaluate(() => testing.armed('run'));
      assert.equal((await page.evaluate(() => testing.state())).edit3, '1,67', where);
      await page.tap('#KeysButton');
      const program = await targets();
      for (const { id, width, height } of [...first.buttons, ...program.buttons])
        assert.ok(width >= 44 && height >= 44, `${where}: ${id} ${width} × ${height}`);
      assert.ok(program.buttons.some((b) => b.id === 'KeysClose'), 'the dialog\'s button counted');
      assert.ok(program.sliders.every((across) => across >= 44), `${where}: sliders ${program.sliders}`);
      assert.deepEqual(page.problems, []);
      await page.close();
    }
    page = null;
  });
