// The scroll bars as range inputs. Keys move them as the desktop's scroll
// bars move: Up and Left a small step back, Down and Right one forward, the
// page keys a large step, Home and End to the ends. The vertical bar counts
// downwards, so Down moves its thumb down as it does on the desktop.

function position(bar) {
  return Number(bar.value);
}

function keyTarget(bar, key, { small, large }) {
  const steps = { ArrowLeft: -small, ArrowUp: -small, ArrowRight: small, ArrowDown: small, PageUp: -large,
    PageDown: large };
  if (key === 'Home')
    return Number(bar.min);
  if (key === 'End')
    return Number(bar.max);
  if (key in steps)
    return Math.min(Number(bar.max), Math.max(Number(bar.min), position(bar) + steps[key]));
  return null;
}

// Calls onChange once for each new position, whether it comes from the
// pointer, a key or a script that sets the value and sends "input"; a
// position the bar already held calls nothing.
// steps: {small, large}, the scroll bars' steps.
export function bindScrollBar(bar, steps, onChange) {
  let last = position(bar);
  const changed = () => {
    if (position(bar) === last)
      return;
    last = position(bar);
    onChange(last);
  };
  bar.addEventListener('input', changed);
  bar.addEventListener('keydown', (event) => {
    const target = keyTarget(bar, event.key, steps);
    if (target === null || event.altKey || event.ctrlKey || event.metaKey)
      return;
    event.preventDefault();
    bar.value = String(target);
    changed();
  });
  return {
    get value() { return position(bar); },
    // Moved to a position as the pointer or a key moves it.
    moveTo(value) {
      bar.value = String(value);
      changed();
    },
    // Back to a position without calling onChange, for a fresh start.
    reset(value) {
      bar.value = String(value);
      last = position(bar);
    },
  };
}
