// The pictures that can lie behind the lens, as bytes R, G, B, A of the
// 700 x 400 source picture: those the page carries, and the user's own,
// which the browser decodes here and which never leave the machine.

const Width = 700;
const Height = 400;
// A picture file is outside input: it is measured before it is decoded.
const MaxPixels = 50_000_000;
const MaxFileBytes = 256 * 1024 * 1024;
const MaxNameLength = 40;
// The pixels as the file holds them, with no colour management, so that
// the carried pictures arrive exactly as the core made them.
const DecodeOptions = { colorSpaceConversion: 'none', premultiplyAlpha: 'none' };

// An own picture the page will not take, with the German reason.
export class PictureRefused extends Error {}

// A file's name as a message quotes it: a long one is shortened.
export function quotedName(name) {
  const short = name.length > MaxNameLength ? `${name.slice(0, MaxNameLength - 1)}…` : name;
  return `„${short}“`;
}

// The largest size of the picture's shape within 700 x 400, at least a
// pixel each way, centred: as lenssim-render fits a picture file.
export function fittedBox(width, height) {
  const wide = width * Height >= height * Width;
  const w = wide ? Width : Math.max(1, Math.round(width * Height / height));
  const h = wide ? Math.max(1, Math.round(height * Width / width)) : Height;
  return { width: w, height: h, left: Math.floor((Width - w) / 2), top: Math.floor((Height - h) / 2) };
}

// The bitmap scaled smoothly into the box, black around it and behind any
// transparency.
function drawn(bitmap, box) {
  const canvas = document.createElement('canvas');
  canvas.width = Width;
  canvas.height = Height;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.fillStyle = '#000';
  context.fillRect(0, 0, Width, Height);
  context.imageSmoothingQuality = 'high';
  context.drawImage(bitmap, box.left, box.top, box.width, box.height);
  return context.getImageData(0, 0, Width, Height).data;
}

// A picture the page carries, from its <img>'s inlined data.
export async function carriedPicture(image) {
  const blob = await (await fetch(image.src)).blob();
  const bitmap = await createImageBitmap(blob, DecodeOptions);
  try {
    return drawn(bitmap, { left: 0, top: 0, width: bitmap.width, height: bitmap.height });
  } finally {
    bitmap.close();
  }
}

// The size the file's header gives. An <img> loads without decoding the
// pixels until it is drawn, which this one never is.
function headerSize(file) {
  const url = URL.createObjectURL(file);
  const image = new Image();
  return new Promise((resolve) => {
    image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight });
    image.onerror = () => resolve({ width: 0, height: 0 });
    image.src = url;
  }).finally(() => URL.revokeObjectURL(url));
}

function tooLarge(file, width, height) {
  return new PictureRefused(`${quotedName(file.name)} ist mit ${width} × ${height} Pixeln zu groß `
    + `(höchstens ${MaxPixels / 1_000_000} Millionen Pixel).`);
}

function unreadable(file) {
  return new PictureRefused(`${quotedName(file.name)} lässt sich nicht als Bild lesen: `
    + 'Die Datei ist beschädigt, unvollständig oder kein Bild.');
}

// An own picture, fitted into the source picture; throws PictureRefused.
export async function ownPicture(file) {
  if (file.size > MaxFileBytes) {
    throw new PictureRefused(`${quotedName(file.name)} ist mit ${Math.round(file.size / 2 ** 20)} MB zu groß `
      + `(höchstens ${MaxFileBytes / 2 ** 20} MB).`);
  }
  const header = await headerSize(file);
  if (header.width * header.height > MaxPixels)
    throw tooLarge(file, header.width, header.height);
  if (header.width === 0 || header.height === 0)
    throw unreadable(file);
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, DecodeOptions);
  } catch {
    throw unreadable(file);
  }
  try {
    if (bitmap.width * bitmap.height > MaxPixels)
      throw tooLarge(file, bitmap.width, bitmap.height);
    return drawn(bitmap, fittedBox(bitmap.width, bitmap.height));
  } finally {
    bitmap.close();
  }
}

// The picture with the axes through the star's position where it is
// black, as the star's reference picture has them: what the display shows
// beneath an empty layer.
export function referencePicture(bytes) {
  const AxisX = 350, AxisY = 200, Axis = 127;
  const pixels = new Uint8ClampedArray(bytes);
  const axis = (k) => {
    if ((pixels[k] | pixels[k + 1] | pixels[k + 2]) === 0)
      pixels.fill(Axis, k, k + 3);
  };
  for (let y = 0; y < Height; ++y)
    axis(4 * (y * Width + AxisX));
  for (let x = 0; x < Width; ++x)
    axis(4 * (AxisY * Width + x));
  const canvas = document.createElement('canvas');
  canvas.width = Width;
  canvas.height = Height;
  canvas.getContext('2d').putImageData(new ImageData(pixels, Width, Height), 0, 0);
  return canvas.toDataURL('image/png');
}
