// The display panel: the core's drawing layer shown on the canvas PaintBox1
// above the reference picture and the lens marker Shape1.

// The panel coordinates of the star: the display lies at (16, 16).
const MarkerCentreX = 366;
const MarkerCentreY = 216;
const MarkerRadius = 5;

export class Display {
  constructor(canvas, marker, markerFigure) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.marker = marker;
    const figure = new Uint8ClampedArray(markerFigure);
    marker.getContext('2d').putImageData(new ImageData(figure, marker.width, marker.height), 0, 0);
  }

  // Copies the layer to the canvas if it changed since the last call: where
  // nothing is drawn the canvas stays transparent.
  show(session) {
    if (!session.takeLayerChange())
      return;
    if (session.layerBlank()) {
      this.context.clearRect(0, 0, this.canvas.width, this.canvas.height);
      return;
    }
    const bytes = session.layer();
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
    this.context.putImageData(new ImageData(pixels, this.canvas.width, this.canvas.height), 0, 0);
  }

  placeMarker(offsetX, offsetY) {
    this.marker.style.left = `${MarkerCentreX + offsetX - MarkerRadius}px`;
    this.marker.style.top = `${MarkerCentreY + offsetY - MarkerRadius}px`;
  }
}
