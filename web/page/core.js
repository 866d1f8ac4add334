// Loads the WebAssembly core (a script in the page's head defines the
// factory LensCore and startLensCore, and starts the core early where the
// browser can inflate it).
import { inflate } from './inflate.js';

export function webAssemblyMissing() {
  return typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function';
}

async function inflated(response) {
  const plain = inflate(new Uint8Array(await response.arrayBuffer()));
  return new Response(plain, { headers: { 'Content-Type': 'application/wasm' } });
}

export function loadCore() {
  return globalThis.lensCoreLoading ?? globalThis.startLensCore(inflated);
}
