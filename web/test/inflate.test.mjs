// The page's own inflater, for browsers without DecompressionStream,
// against node's zlib: every kind of block, the core it carries, and
// damaged data refused rather than inflated wrongly.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { deflateSync } from 'node:zlib';
import { inflate } from '../page/inflate.js';
import { root } from './browser.mjs';

// Deterministic bytes: random, or words drawn from a small vocabulary.
function bytes(count, seed, words = false) {
  let state = seed;
  const next = () => (state = (state * 1103515245 + 12345) >>> 0) >>> 16;
  if (!words)
    return Uint8Array.from({ length: count }, () => next() & 255);
  const vocabulary = ['Linse', 'Stern', 'Einstein-Radius', 'Helligkeit', ' ', ', ', '0,20', '\n'];
  let text = '';
  while (text.length < count)
    text += vocabulary[next() % vocabulary.length];
  return new TextEncoder().encode(text.slice(0, count));
}

const cases = [
  ['empty', new Uint8Array(0), {}],
  ['a short text (fixed codes)', new TextEncoder().encode('Vorbeiflug, Vorbeiflug, Vorbeiflug'), {}],
  ['text (dynamic codes, long matches)', bytes(200000, 7, true), { level: 9 }],
  ['random bytes (stored blocks)', bytes(70000, 3), { level: 6 }],
  ['stored at level 0', bytes(100000, 5, true), { level: 0 }],
  ['many small blocks', bytes(50000, 11, true), { level: 1, memLevel: 1 }],
];

test('inflates what zlib deflates, every kind of block', () => {
  for (const [name, plain, options] of cases)
    assert.deepEqual(inflate(deflateSync(plain, options)), plain, name);
});

test('inflates the core the page carries', () => {
  const glue = readFileSync(join(root, 'build-web/src/web/lenssim_core.js'), 'utf8');
  const wasm = Buffer.from(glue.match(/"data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)"/)[1], 'base64');
  const begin = performance.now();
  const plain = inflate(deflateSync(wasm, { level: 9 }));
  console.log(`inflater: ${(wasm.length / 1024).toFixed(0)} KiB of WebAssembly in `
    + `${(performance.now() - begin).toFixed(0)} ms`);
  assert.ok(Buffer.from(plain).equals(wasm));
});

test('damaged data is refused', () => {
  const packed = deflateSync(bytes(20000, 13, true));
  const damaged = (change) => {
    const copy = Uint8Array.from(packed);
    change(copy);
    return copy;
  };
  for (const [name, data] of [
    ['cut short', packed.subarray(0, packed.length >> 1)],
    ['a changed byte', damaged((b) => { b[b.length >> 1] ^= 0x5a; })],
    ['a wrong checksum', damaged((b) => { b[b.length - 1] ^= 1; })],
    ['not zlib', damaged((b) => { b[0] = 0x1f; })],
  ])
    assert.throws(() => inflate(data), /damaged/, name);
});
