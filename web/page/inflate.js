// Inflates zlib data (a deflate stream with a two-byte header and an
// Adler-32 trailer), for browsers without DecompressionStream, which
// otherwise inflates the page's compressed core. Huffman codes are read
// through a table indexed by the next `bits` input bits, least significant
// first as deflate packs them; an entry holds symbol << 4 | code length.

const LengthBase = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
  131, 163, 195, 227, 258];
const LengthExtra = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const DistanceBase = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025,
  1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
const DistanceExtra = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12,
  13, 13];
// The order in which a dynamic block gives the code lengths' own code.
const LengthCodeOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
const EndOfBlock = 256;

class Damaged extends Error {
  constructor(what) {
    super(`the compressed data is damaged (${what})`);
  }
}

class BitReader {
  constructor(bytes, at) {
    this.bytes = bytes;
    this.bit = at * 8;
    this.end = bytes.length * 8;
  }

  peek(count) {
    const at = this.bit >>> 3;
    const b = this.bytes;
    const word = (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> (this.bit & 7);
    return word & ((1 << count) - 1);
  }

  skip(count) {
    this.bit += count;
    if (this.bit > this.end)
      throw new Damaged('it ends early');
  }

  take(count) {
    const value = this.peek(count);
    this.skip(count);
    return value;
  }

  symbol({ table, bits }) {
    const entry = table[this.peek(bits)];
    if (entry === 0)
      throw new Damaged('an unknown code');
    this.skip(entry & 15);
    return entry >>> 4;
  }

  toByte() {
    this.bit = (this.bit + 7) & ~7;
    return this.bit >>> 3;
  }
}

// The canonical Huffman code of the code lengths (0: the symbol is unused).
function huffman(lengths) {
  const bits = Math.max(1, ...lengths);
  const counts = new Array(bits + 1).fill(0);
  for (const length of lengths)
    counts[length] += 1;
  counts[0] = 0;
  const next = [0];
  for (let length = 1, code = 0; length <= bits; ++length) {
    code = (code + counts[length - 1]) << 1;
    next[length] = code;
  }
  const table = new Int32Array(1 << bits);
  lengths.forEach((length, symbol) => {
    if (length === 0)
      return;
    const code = next[length]++;
    if (code >= 1 << length)
      throw new Damaged('too many codes');
    let reversed = 0;
    for (let k = 0; k < length; ++k)
      reversed |= ((code >>> k) & 1) << (length - 1 - k);
    for (let index = reversed; index < table.length; index += 1 << length)
      table[index] = (symbol << 4) | length;
  });
  return { table, bits };
}

const fixedCodes = (() => {
  const literals = new Array(288).fill(8, 0, 144).fill(9, 144, 256).fill(7, 256, 280).fill(8, 280);
  return { literals: huffman(literals), distances: huffman(new Array(30).fill(5)) };
})();

function dynamicCodes(reader) {
  const literalCount = reader.take(5) + 257;
  const distanceCount = reader.take(5) + 1;
  const lengthCodeCount = reader.take(4) + 4;
  const lengthCodeLengths = new Array(19).fill(0);
  for (let k = 0; k < lengthCodeCount; ++k)
    lengthCodeLengths[LengthCodeOrder[k]] = reader.take(3);
  const lengthCode = huffman(lengthCodeLengths);
  const lengths = [];
  while (lengths.length < literalCount + distanceCount) {
    const symbol = reader.symbol(lengthCode);
    if (symbol < 16) {
      lengths.push(symbol);
      continue;
    }
    if (symbol === 16 && lengths.length === 0)
      throw new Damaged('a repeat with nothing before it');
    const [value, count] = symbol === 16 ? [lengths.at(-1), 3 + reader.take(2)]
      : symbol === 17 ? [0, 3 + reader.take(3)] : [0, 11 + reader.take(7)];
    lengths.push(...new Array(count).fill(value));
  }
  if (lengths.length > literalCount + distanceCount)
    throw new Damaged('too many code lengths');
  return {
    literals: huffman(lengths.slice(0, literalCount)),
    distances: huffman(lengths.slice(literalCount)),
  };
}

class Output {
  constructor(size) {
    this.bytes = new Uint8Array(Math.max(size, 1024));
    this.length = 0;
  }

  room(count) {
    if (this.length + count <= this.bytes.length)
      return;
    const larger = new Uint8Array(Math.max(this.bytes.length * 2, this.length + count));
    larger.set(this.bytes.subarray(0, this.length));
    this.bytes = larger;
  }

  copy(distance, count) {
    if (distance > this.length)
      throw new Damaged('a distance before the start');
    this.room(count);
    const b = this.bytes;
    for (let k = 0; k < count; ++k, ++this.length)
      b[this.length] = b[this.length - distance];
  }
}

function stored(reader, output) {
  const at = reader.toByte();
  const b = reader.bytes;
  const length = b[at] | (b[at + 1] << 8);
  if (at + 4 > b.length || (length ^ (b[at + 2] | (b[at + 3] << 8))) !== 0xffff)
    throw new Damaged('a stored block\'s length');
  reader.skip(32 + length * 8);
  output.room(length);
  output.bytes.set(b.subarray(at + 4, at + 4 + length), output.length);
  output.length += length;
}

function coded(reader, output, { literals, distances }) {
  for (;;) {
    const symbol = reader.symbol(literals);
    if (symbol < 256) {
      output.room(1);
      output.bytes[output.length++] = symbol;
    } else if (symbol === EndOfBlock) {
      return;
    } else {
      const lengthCode = symbol - 257;
      if (lengthCode >= LengthBase.length)
        throw new Damaged('a length code');
      const length = LengthBase[lengthCode] + reader.take(LengthExtra[lengthCode]);
      const distanceCode = reader.symbol(distances);
      if (distanceCode >= DistanceBase.length)
        throw new Damaged('a distance code');
      output.copy(DistanceBase[distanceCode] + reader.take(DistanceExtra[distanceCode]), length);
    }
  }
}

function adler32(bytes) {
  let a = 1, b = 0;
  // 5552 bytes is the most that cannot overflow before the modulo.
  for (let start = 0; start < bytes.length; start += 5552) {
    const end = Math.min(start + 5552, bytes.length);
    for (let k = start; k < end; ++k) {
      a += bytes[k];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return ((b << 16) | a) >>> 0;
}

export function inflate(packed) {
  const header = (packed[0] << 8) | packed[1];
  if (packed.length < 6 || (packed[0] & 0x0f) !== 8 || header % 31 !== 0 || (packed[1] & 0x20) !== 0)
    throw new Damaged('not zlib data');
  const reader = new BitReader(packed, 2);
  const output = new Output(packed.length * 3);
  let last = 0;
  while (!last) {
    last = reader.take(1);
    const type = reader.take(2);
    if (type === 0)
      stored(reader, output);
    else if (type === 1)
      coded(reader, output, fixedCodes);
    else if (type === 2)
      coded(reader, output, dynamicCodes(reader));
    else
      throw new Damaged('a block type');
  }
  const bytes = output.bytes.slice(0, output.length);
  const at = reader.toByte();
  const check = ((packed[at] << 24) | (packed[at + 1] << 16) | (packed[at + 2] << 8) | packed[at + 3]) >>> 0;
  if (at + 4 > packed.length || check !== adler32(bytes))
    throw new Damaged('its checksum');
  return bytes;
}
