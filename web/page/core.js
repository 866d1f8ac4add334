// Loads the WebAssembly core (a script in the page's head defines the
// factory LensCore and starts it early) and reads the pictures it works on.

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

// The picture's pixels as bytes R, G, B, A, row after row.
export async function pictureBytes(image) {
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(image, 0, 0);
  return context.getImageData(0, 0, canvas.width, canvas.height).data;
}
