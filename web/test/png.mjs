// Picture files made by the tests: 8-bit RGB PNGs from a colour function,
// written here so that they owe nothing to the browser that reads them.

import { crc32, deflateSync } from 'node:zlib';

const Signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// colourAt(x, y) gives [r, g, b]. Only the first `rows` rows are stored:
// fewer than the header's height make a file whose header claims more
// than it holds.
export function encodePng(width, height, colourAt, rows = height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const stride = 3 * width + 1;
  const raw = Buffer.alloc(stride * rows);
  for (let y = 0; y < rows; ++y)
    for (let x = 0; x < width; ++x)
      raw.set(colourAt(x, y), y * stride + 1 + 3 * x);
  return Buffer.concat([Signature, chunk('IHDR', header), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}
