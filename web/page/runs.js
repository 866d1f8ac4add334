import { nextTask } from './yield.js';

// A run hands control to the browser at a pause once a frame's time
// [ms] has passed since the browser last had it: the browser shows
// nothing more often than that, and input waits no longer than a frame,
// while a short run is not spent on frames painted between its rows.
const HandOverAfter = 16;

// The runs in progress, innermost last. A "Start" that arrives while a run
// pauses begins a run of its own; the paused run goes on only once every
// run begun after it has finished, as a nested run returns before the
// event pump that started it.
export class RunStack {
  constructor() {
    this.runs = [];
    this.handedOver = 0;
  }

  get depth() {
    return this.runs.length;
  }

  begin() {
    // A run begins in the task of the input that started it.
    if (this.runs.length === 0)
      this.handedOver = performance.now();
    let finish;
    const done = new Promise((resolve) => { finish = resolve; });
    this.runs.push({ done, finish });
    return this.runs.length - 1;
  }

  end(level) {
    const run = this.runs.pop();
    if (this.runs.length !== level)
      throw new Error(`run ${level} ended while ${this.runs.length + 1} were running`);
    run.finish();
  }

  // Resolves once no run is going on.
  async idle() {
    while (this.runs.length > 0)
      await this.runs[0].done;
  }

  // Whether the run at this level pauses: the browser is due to get
  // control, or a run begun since must finish first.
  due(level) {
    return this.handOverDue() || this.runs.length > level + 1;
  }

  handOverDue() {
    return performance.now() - this.handedOver >= HandOverAfter;
  }

  // Hands control to the browser when it is due; returns once its input
  // has been handled, runs started meanwhile included.
  async pause(level) {
    if (this.handOverDue()) {
      await nextTask();
      this.handedOver = performance.now();
    } else {
      // Input already queued is taken before the run goes on.
      await null;
    }
    while (this.runs.length > level + 1)
      await this.runs[this.runs.length - 1].done;
  }
}
