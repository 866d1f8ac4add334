// Ends the current browser task and goes on in a new one, so that the
// browser can paint and deliver input in between. A message round trip
// takes a few hundredths of a millisecond; a zero timeout is clamped to
// about 4 ms after a few nested calls.
const channel = new MessageChannel();
const waiting = [];
channel.port1.onmessage = () => waiting.shift()();

export function nextTask() {
  return new Promise((resolve) => {
    waiting.push(resolve);
    channel.port2.postMessage(null);
  });
}
