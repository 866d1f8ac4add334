import { nextTask } from './yield.js';

// What theory says beside the pixel count, all of it computed by the core:
// the exact curves along a passage and the reading field's tooltip.

// The program's own lens takes some 0.1 ms a sample: the browser gets
// control back after each slice of this many milliseconds, and the core
// is asked for this many samples at a time.
const SliceMs = 8;
const SamplesAtATime = 8;

// The exact curves along the passage at scroll position scrollY, the
// core's ExactCurves object for the caller to keep; null when cancelled()
// says so in a pause.
export async function exactCurves(core, scrollY, cancelled) {
  const curves = new core.ExactCurves(scrollY);
  let sliceStart = performance.now();
  while (!curves.sample(SamplesAtATime)) {
    if (performance.now() - sliceStart > SliceMs) {
      await nextTask();
      if (cancelled()) {
        curves.delete();
        return null;
      }
      sliceStart = performance.now();
    }
  }
  return curves;
}

// The reading beside the exact amplifications at the lens's offsets, as
// the desktop window's tooltip gives it.
export function theoryText(reading, exact, format) {
  const figure = (value) => (Math.abs(value) === Infinity ? 'unendlich' : format(value, 2));
  return `gemessen ${reading} · exakt (Sternscheibe) ${figure(exact.finiteSource)} · `
    + `punktförmige Quelle ${figure(exact.pointSource)} · mit der Linse des Programms ${figure(exact.ownLens)}`;
}
