// Loads the WebAssembly core (a script in the page's head defines the
// factory LensCore and starts it early).

export function webAssemblyMissing() {
  return typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function';
}

export function loadCore() {
  return globalThis.lensCoreLoading ?? globalThis.LensCore();
}
