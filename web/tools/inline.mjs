// Makes the one-file page: the template with its style sheet, pictures, the
// core's script and the page's modules written into it. Opened from disk a
// page may load nothing beside itself, so every reference becomes inline.
//
//   node inline.mjs --template page/index.html --core lenssim_core.js
//                   --resources ../resources --output lenssim.html

import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { deflateSync } from 'node:zlib';
import { bundleModules } from './modules.mjs';
import { withTexts } from './pagetexts.mjs';

const { values: args } = parseArgs({
  options: {
    template: { type: 'string' },
    core: { type: 'string' },
    resources: { type: 'string' },
    output: { type: 'string' },
  },
});
for (const name of ['template', 'core', 'resources', 'output'])
  if (!args[name])
    throw new Error(`--${name} is missing`);

const pageDir = dirname(resolve(args.template));

function dataUri(path) {
  return `data:image/png;base64,${readFileSync(path).toString('base64')}`;
}

// A picture with words drawn in comes in each language the picture
// generator drew it in (info1_en.png beside info1.png): the page gets them
// all, by language, and shows the one of the language chosen.
function pictureSources(name) {
  const stem = name.replace(/\.png$/, '');
  const sources = {};
  for (const file of readdirSync(args.resources)) {
    const language = file.match(new RegExp(`^${stem}_([a-z][a-zA-Z0-9-]*)\\.png$`))?.[1];
    if (language)
      sources[language] = dataUri(join(args.resources, file));
  }
  return Object.keys(sources).length === 0 ? '' : ` data-sources='${JSON.stringify(sources)}'`;
}

// The core's WebAssembly, which the compiler writes into its script as
// base64, is taken out and kept beside it compressed (zlib), as base64 in
// a script element the browser does not run: a file a third smaller, and
// less for a slow processor to read before the page can start.
function withCompressedWasm(core) {
  const pattern = /(wasmBinaryFile\s*=\s*"data:application\/octet-stream;base64,)([A-Za-z0-9+/=]+)"/;
  const found = core.match(pattern);
  if (!found)
    throw new Error('the core\'s script has no inlined WebAssembly');
  const packed = deflateSync(Buffer.from(found[2], 'base64'), { level: 9 });
  return { glue: core.replace(pattern, '$1"'), packed: packed.toString('base64') };
}

// Inside an inline script only "</script" could end it early.
function scriptText(text) {
  return text.replace(/<\/script/gi, '<\\/script');
}

// The page in ASCII alone, every other character written as an escape that
// its place understands: Chromium reads a UTF-8 page with other characters
// in it much more slowly (a quarter of a second of an opening on a slowed
// processor).
function asciiOnly(html) {
  const escape = (text, how) => text.replace(/[^\x00-\x7f]/gu, how);
  const hex = (c) => c.codePointAt(0).toString(16);
  // Scripts by UTF-16 units, which string, template and pattern all take.
  const inScript = (text) => text.replace(/[^\x00-\x7f]/g, (c) => `\\u${hex(c).padStart(4, '0')}`);
  let result = '';
  let last = 0;
  for (const block of html.matchAll(/(<(script|style)\b[^>]*>)([\s\S]*?)(<\/\2>)/g)) {
    result += escape(html.slice(last, block.index), (c) => `&#x${hex(c)};`) + block[1]
      + (block[2] === 'script' ? inScript(block[3]) : escape(block[3], (c) => `\\${hex(c)} `)) + block[4];
    last = block.index + block[0].length;
  }
  return result + escape(html.slice(last), (c) => `&#x${hex(c)};`);
}

function replaceOnce(html, pattern, replacement, what) {
  let count = 0;
  const result = html.replace(pattern, (...match) => {
    count += 1;
    return replacement(...match);
  });
  if (count === 0)
    throw new Error(`the template has no ${what}`);
  return result;
}

let html = await withTexts(readFileSync(args.template, 'utf8'), resolve(args.core));
html = replaceOnce(html, /<link rel="stylesheet" href="([^"]+)">/g,
  (_, href) => `<style>\n${readFileSync(join(pageDir, href), 'utf8')}</style>`, 'style sheet');
html = replaceOnce(html, /src="[^"]*\/resources\/([a-z0-9]+\.png)"/g,
  (_, name) => `src="${dataUri(join(args.resources, name))}"${pictureSources(name)}`, 'pictures');
const core = withCompressedWasm(readFileSync(args.core, 'utf8'));
html = replaceOnce(html, /<script src="lenssim_core\.js"><\/script>/g,
  () => `<script>\n${scriptText(core.glue)}\n</script>`, 'core script');
html = replaceOnce(html, /<script type="text\/plain" id="CoreWasm"><\/script>/g,
  () => `<script type="text/plain" id="CoreWasm">${core.packed}</script>`, 'place for the core\'s WebAssembly');
html = replaceOnce(html, /<script type="module" src="([^"]+)"><\/script>/g,
  (_, src) => `<script type="module">\n${scriptText(bundleModules(join(pageDir, src)))}</script>`, 'module script');

html = asciiOnly(html);
writeFileSync(args.output, html);
console.log(`${basename(args.output)}: ${(Buffer.byteLength(html) / 1024).toFixed(0)} KiB`);
