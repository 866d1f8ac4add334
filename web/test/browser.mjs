// Opens build-web/lenssim.html from disk in headless Chromium and collects
// every console error and uncaught exception of the page.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pagePath = process.env.LENSSIM_WEB_PAGE ?? join(root, 'build-web/lenssim.html');
const renderTool = process.env.LENSSIM_RENDER ?? join(root, 'build/bin/lenssim-render');

// Without the background services Chromium tries to reach the network,
// which this machine refuses, many times at each start.
const ChromiumFlags = [
  '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic',
];

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'lenssim-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [...ChromiumFlags, `--user-data-dir=${profile}`],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

const helpers = readFileSync(join(root, 'web/test/page-helpers.js'), 'utf8');

// A page with the program loaded, the test helpers in it, and the
// browser's language set as a German or an English user has it; `query`
// is added to the address (?lang=en), and `beforeLoad` runs in the page
// before any of its scripts; `cpuSlowdown` slows the page's processor that
// many times from before it opens, as on a cheap laptop; `hasTouch` gives
// a mouse's screen a touchscreen too.
export async function openPage(browser, { locale = 'de-DE', width = 1280, height = 720, touch = false, query = '',
  beforeLoad = null, cpuSlowdown = 1, hasTouch = touch } = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'assert')
      problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('error', (error) => problems.push(`the tab crashed: ${error.message}`));
  await page.setViewport({ width, height, hasTouch, isMobile: touch });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setLocaleOverride', { locale });
  if (cpuSlowdown !== 1)
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
  if (beforeLoad)
    await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(pathToFileURL(pagePath).href + query);
  await page.waitForFunction(() => document.documentElement.dataset.state === 'ready', { timeout: 10000 });
  await page.evaluate(helpers);
  page.problems = problems;
  return page;
}

// lenssim-render's options for a planet {massRatio, separation, angle}.
function planetOptions(planet) {
  return planet ? ['--planet', `${planet.massRatio}:${planet.separation}`, '--angle', String(planet.angle)] : [];
}

// The picture lenssim-render draws at a lens position given as the
// readouts show it (y upwards), with its reading: the star, or another
// source it knows by name, with the overlays of a first "Start" or without,
// and with a planet beside the lens or without.
const renders = new Map();
let renderDir;
export function renderAt(x, y, { source = 'stern', overlays = true, planet = null } = {}) {
  const key = `${x}_${y}_${source}_${overlays}_${planetOptions(planet).join('_')}`;
  if (!renders.has(key)) {
    renderDir ??= mkdtempSync(join(tmpdir(), 'lenssim-render-'));
    const file = join(renderDir, `${renders.size}.png`);
    const options = ['--source', source, '--x', String(x), '--y', String(y), '--output', file,
      ...planetOptions(planet)];
    const output = execFileSync(renderTool, overlays ? [...options, '--overlays'] : options, { encoding: 'utf8' });
    const [header, line] = output.trim().split('\n').map((l) => l.split('\t'));
    const columns = Object.fromEntries(header.map((name, k) => [name, line[k]]));
    renders.set(key, { png: readFileSync(file).toString('base64'), ...columns });
  }
  return renders.get(key);
}

// The sweep of lenssim-render at a height given as the readout shows it:
// one row of columns per position.
export function sweepAt(y, source = 'stern', planet = null) {
  const output = execFileSync(renderTool, ['--sweep', '--source', source, '--y', y, '--csv', '-',
    ...planetOptions(planet)], { encoding: 'utf8', maxBuffer: 1 << 24 });
  const [header, ...lines] = output.trim().split('\n').map((l) => l.split(','));
  return lines.map((line) => Object.fromEntries(header.map((name, k) => [name, line[k]])));
}

export function removeRenders() {
  if (renderDir)
    rmSync(renderDir, { recursive: true, force: true });
}

// The reading as the page must show it for a browser language.
export function reading(brightness, separator) {
  return Number(brightness).toFixed(2).replace('.', separator);
}
