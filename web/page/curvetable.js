// The light curve as a table, for those who cannot see the chart: every
// position a passage measured, written by the core as the page shows the
// readouts and the reading, with the star's exact amplification beside
// it. It is filled when a passage ends or stops.

export class CurveTable {
  constructor(table) {
    this.table = table;
  }

  // readings: the passage's; star: whether the star lay behind the lens.
  show({ core, texts }, readings, star) {
    const cell = (tag, text) => {
      const element = document.createElement(tag);
      element.textContent = text;
      if (tag === 'th')
        element.scope = 'col';
      return element;
    };
    const heads = ['page.table.x', 'page.table.lit', 'page.table.reading'];
    if (star)
      heads.push('page.table.exact');
    const head = document.createElement('tr');
    head.append(...heads.map((key) => cell('th', texts.text(key, {}))));
    this.table.tHead.replaceChildren(head);
    this.table.tBodies[0].replaceChildren(...readings.map((reading) => {
      const row = document.createElement('tr');
      row.append(cell('td', core.readoutText(texts, reading.at.x)), cell('td', String(reading.lit)),
        cell('td', core.readingText(texts, reading)));
      if (star)
        row.append(cell('td', texts.figure(reading.exact.finiteSource, 2)));
      return row;
    }));
  }

  clear() {
    this.table.tHead.replaceChildren();
    this.table.tBodies[0].replaceChildren();
  }
}
