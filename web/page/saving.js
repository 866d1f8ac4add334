// "Daten speichern": the last passage's readings as the tool's CSV file
// (written by the core), the display and the light curve as PNG pictures.
// Everything is made in the browser and saved by it: each link gets its
// file the moment it is followed.

export class DataSaving {
  // form: the window, whose passage, core, texts and canvases are saved.
  constructor(form, links) {
    this.form = form;
    this.links = links;
    this.urls = new Map();
    links.csv.addEventListener('click', (event) => this.save(event, links.csv, 'page.save.csvFile', () => this.csv()));
    links.display.addEventListener('click',
      (event) => this.save(event, links.display, 'page.save.displayFile', () => this.displayPicture()));
    links.chart.addEventListener('click',
      (event) => this.save(event, links.chart, 'page.save.chartFile', () => this.chartPicture()));
    this.update();
  }

  // The readings exist once a passage has taken a step.
  update() {
    const none = this.form.passage.readings.length === 0;
    this.links.csv.setAttribute('aria-disabled', String(none));
  }

  save(event, link, fileKey, make) {
    const blob = make();
    if (!blob) {
      event.preventDefault();
      this.form.announce(this.form.texts.text('page.save.noPassage', {}));
      return;
    }
    URL.revokeObjectURL(this.urls.get(link));
    const url = URL.createObjectURL(blob);
    this.urls.set(link, url);
    link.href = url;
    link.download = this.form.texts.text(fileKey, {});
  }

  csv() {
    const readings = this.form.passage.readings;
    if (readings.length === 0)
      return null;
    return new Blob([this.form.core.readingsCsv(readings)], { type: 'text/csv' });
  }

  // The display as it is seen: the layer over the picture beneath it.
  displayPicture() {
    const { PaintBox1: layer, Image2: beneath } = this.form.el;
    const canvas = document.createElement('canvas');
    canvas.width = layer.width;
    canvas.height = layer.height;
    const context = canvas.getContext('2d');
    context.drawImage(beneath, 0, 0, canvas.width, canvas.height);
    context.drawImage(layer, 0, 0);
    return pngOf(canvas);
  }

  chartPicture() {
    return pngOf(this.form.el.PaintBox2);
  }
}

// A canvas's pixels as a PNG file, synchronously, so that the link that
// asked for it can still be followed.
function pngOf(canvas) {
  const url = canvas.toDataURL('image/png');
  const bytes = Uint8Array.from(atob(url.slice(url.indexOf(',') + 1)), (c) => c.charCodeAt(0));
  return new Blob([bytes], { type: 'image/png' });
}
