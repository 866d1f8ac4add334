// Loads the WebAssembly core (a script in the page's head defines the
// factory LensCore and starts it early).

export function webAssemblyMissing() {
  return typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function';
}

export function loadCore() {
  return globalThis.lensCoreLoading ?? globalThis.LensCore();
}

// The separator the browser's language writes numbers with: "," in German.
export function decimalSeparator() {
  const part = new Intl.NumberFormat().formatToParts(1.5).find((p) => p.type === 'decimal');
  return part ? part.value : '.';
}
