// The lens dragged across the display with a mouse, a finger or a pen: a
// press puts it where it lands, a drag takes it along. One pointer at a
// time; the page does not scroll under a finger on the display.

// box: the display's element; onPoint(x, y) gets each point in picture
// pixels from the picture's top-left corner, whatever the display's scale.
export function bindLensDrag(box, { width, height }, onPoint) {
  let dragging = null;
  const at = (event) => {
    const bounds = box.getBoundingClientRect();
    onPoint((event.clientX - bounds.left) * width / bounds.width, (event.clientY - bounds.top) * height / bounds.height);
  };
  box.addEventListener('pointerdown', (event) => {
    if (dragging !== null || (event.pointerType === 'mouse' && event.button !== 0) || !event.isPrimary)
      return;
    dragging = event.pointerId;
    box.setPointerCapture(event.pointerId);
    // No text selection, and no focus taken from where it is.
    event.preventDefault();
    at(event);
  });
  box.addEventListener('pointermove', (event) => {
    if (event.pointerId === dragging)
      at(event);
  });
  const end = (event) => {
    if (event.pointerId === dragging)
      dragging = null;
  };
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
    box.addEventListener(type, end);
}
