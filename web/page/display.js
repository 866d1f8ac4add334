// The display panel: the core's drawing layer shown on the canvas PaintBox1
// above the reference picture and the lens marker Shape1.

export class Display {
  constructor(canvas, marker, markerFigure) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.marker = marker;
    const figure = new Uint8ClampedArray(markerFigure);
    marker.getContext('2d').putImageData(new ImageData(figure, marker.width, marker.height), 0, 0);
  }

  // Copies the layer to the canvas if it changed since the last call: where
  // nothing is drawn the canvas stays transparent. The layer's bytes are
  // the canvas's own order, read in place from the core's memory.
  show(core, layer) {
    if (!layer.takeChange())
      return;
    if (layer.blank()) {
      this.context.clearRect(0, 0, this.canvas.width, this.canvas.height);
      return;
    }
    const bytes = core.layer(layer);
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
    this.context.putImageData(new ImageData(pixels, this.canvas.width, this.canvas.height), 0, 0);
  }

  // The marker shape's corner in picture pixels. The style puts the canvas
  // and the marker at the same corner of the stage, so nothing is measured:
  // a measurement would make the browser lay the page out at every step of
  // a passage.
  placeMarker(place) {
    this.marker.style.left = `${place.left}px`;
    this.marker.style.top = `${place.top}px`;
  }
}
