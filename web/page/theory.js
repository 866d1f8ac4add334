import { nextTask } from './yield.js';

// The exact curves along a passage, computed by the core in slices so that
// the browser stays responsive.

// The program's own lens takes some 0.1 ms a sample: the browser gets
// control back after each slice of this many milliseconds, and the core
// is asked for this many samples at a time.
const SliceMs = 8;
const SamplesAtATime = 8;

// The exact curves along the passage at scroll position scrollY for the
// star and the planet the state holds, the core's ExactCurves object for
// the caller to keep; null when cancelled() says so in a pause.
export async function exactCurves(core, state, scrollY, cancelled) {
  const curves = core.exactCurvesFor(state, scrollY);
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

