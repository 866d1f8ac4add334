import { nextTask } from './yield.js';

// What theory says beside the pixel count, all of it computed by the core:
// the exact curves along a passage and the reading field's tooltip.

// The curves are sampled every ExactStep pixels of the lens offset, much
// finer than the scroll bars' steps of 0.95 pixels.
const ExactStep = 0.25;
// The program's own lens takes some 0.1 ms a point: the browser gets
// control back after each slice of this many milliseconds.
const SliceMs = 8;

// The three exact amplifications along the track (offsets in pixels,
// firstX to lastX at height y); null when cancelled() says so in a pause.
export async function exactCurves(core, track, cancelled) {
  const count = Math.round((track.lastX - track.firstX) / ExactStep) + 1;
  const curves = {
    offsets: new Float64Array(count),
    pointSource: new Float64Array(count),
    finiteSource: new Float64Array(count),
    ownLens: new Float64Array(count),
  };
  let sliceStart = performance.now();
  for (let k = 0; k < count; ++k) {
    if (performance.now() - sliceStart > SliceMs) {
      await nextTask();
      if (cancelled())
        return null;
      sliceStart = performance.now();
    }
    const x = track.firstX + k * ExactStep;
    const exact = core.exactAt(x, track.y);
    curves.offsets[k] = x;
    curves.pointSource[k] = exact.pointSource;
    curves.finiteSource[k] = exact.finiteSource;
    curves.ownLens[k] = exact.ownLens;
  }
  return curves;
}
