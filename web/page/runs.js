import { nextTask } from './yield.js';

// The runs in progress, innermost last. A "Start" that arrives while a run
// pauses begins a run of its own; the paused run goes on only once every
// run begun after it has finished, as a nested run returns before the
// event pump that started it.
export class RunStack {
  constructor() {
    this.runs = [];
  }

  get depth() {
    return this.runs.length;
  }

  begin() {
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

  // Hands control to the browser; returns once its input has been handled,
  // runs started meanwhile included.
  async pause(level) {
    await nextTask();
    while (this.runs.length > level + 1)
      await this.runs[this.runs.length - 1].done;
  }
}
