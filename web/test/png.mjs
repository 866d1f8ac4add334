// Picture files made by the tests: 8-bit RGB PNGs from a colour function,
// written here so that they owe nothing to the browser that reads them;
// and the browser's saved pictures read back with nothing of the browser.

import { crc32, deflateSync, inflateSync } from 'node:zlib';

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

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit RGB or RGBA PNG without interlacing, as browsers save canvases:
// {width, height, rgba}, every pixel as R, G, B, A. Anything else throws.
export function decodePng(file) {
  if (!file.subarray(0, 8).equals(Signature))
    throw new Error('not a PNG file');
  let header = null;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR')
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    else if (type === 'IDAT')
      data.push(body);
    at += 12 + length;
  }
  if (!header || header.depth !== 8 || ![2, 6].includes(header.colour) || header.interlace !== 0)
    throw new Error(`unexpected PNG header ${JSON.stringify(header)}`);
  const { width, height } = header;
  const channels = header.colour === 6 ? 4 : 3;
  const stride = channels * width;
  const raw = inflateSync(Buffer.concat(data));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let k = 0; k < stride; ++k) {
      const left = k >= channels ? rows[y * stride + k - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + k] : 0;
      const corner = y > 0 && k >= channels ? rows[(y - 1) * stride + k - channels] : 0;
      const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][filter];
      rows[y * stride + k] = (line[k] + predicted) & 0xff;
    }
  }
  const rgba = Buffer.alloc(4 * width * height, 255);
  for (let p = 0; p < width * height; ++p)
    rows.copy(rgba, 4 * p, channels * p, channels * (p + 1));
  return { width, height, rgba };
}
