// The pictures that can lie behind the lens, as bytes R, G, B, A of the
// 700 x 400 source picture: those the page carries, and the user's own,
// which the browser decodes here and which never leave the machine. The
// core (its binding) decides where a picture goes, which file is refused
// and in which words, how a name is quoted and what the display shows
// beneath an empty layer; the browser decodes and scales.

export const Width = 700;
export const Height = 400;
// The pixels as the file holds them, with no colour management, so that
// the carried pictures arrive exactly as the core made them.
export const DecodeOptions = { colorSpaceConversion: 'none', premultiplyAlpha: 'none' };

// An own picture the page will not take, with the core's German reason.
export class PictureRefused extends Error {}

// A name as the page's messages and menu quote it: shortened to the
// width of a message. lens: the core and the texts the page shows.
export function quotedName({ core, texts }, name) {
  return core.quotedName(texts, name, true);
}

// The bitmap scaled smoothly into the box on a canvas of the picture's
// size (the page's, or a worker's OffscreenCanvas), black around it and
// behind any transparency.
export function drawn(bitmap, box, canvas) {
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.imageSmoothingQuality = 'high';
  context.drawImage(bitmap, box.left, box.top, box.width, box.height);
  return context.getImageData(0, 0, canvas.width, canvas.height).data;
}

function pageCanvas() {
  const canvas = document.createElement('canvas');
  canvas.width = Width;
  canvas.height = Height;
  return canvas;
}

// A carried picture's pixels from its inlined data (url), drawn on the
// canvas given: the page's, or the helper thread's, which runs this
// function's source (helper.js).
export async function carriedPixels(url, canvas, options) {
  const bitmap = await createImageBitmap(await (await fetch(url)).blob(), options);
  try {
    return drawn(bitmap, { left: 0, top: 0, width: bitmap.width, height: bitmap.height }, canvas);
  } finally {
    bitmap.close();
  }
}

// The pictures the page carries, from [value, nameKey, id of the <img>]:
// each {value, nameKey, bytes}, its bytes null until decodedPicture has
// decoded them, by the helper thread where it can.
export function carriedPictures(list, helper) {
  return new Map(list.map(([value, nameKey, id]) => [value, { value, nameKey, bytes: null, imageId: id, helper }]));
}

async function carriedPicture(picture) {
  const url = document.getElementById(picture.imageId).src;
  return await picture.helper.pixels(url) ?? carriedPixels(url, pageCanvas(), DecodeOptions);
}

// The carried picture, its bytes decoded (once).
export function decodedPicture(picture) {
  picture.decoding ??= carriedPicture(picture).then((bytes) => {
    picture.bytes = bytes;
    return picture;
  });
  return picture.decoding;
}

// The size the file's header gives, or null where the browser cannot read
// it. An <img> loads without decoding the pixels until it is drawn, which
// this one never is.
function headerSize(file) {
  const url = URL.createObjectURL(file);
  const image = new Image();
  return new Promise((resolve) => {
    image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight });
    image.onerror = () => resolve(null);
    image.src = url;
  }).finally(() => URL.revokeObjectURL(url));
}

function refuseIf(refusal) {
  if (refusal)
    throw new PictureRefused(refusal);
}

// An own picture, fitted into the source picture where the core places it;
// throws PictureRefused with the core's words: a file too large, a picture
// of too many pixels (from its header, before it is decoded), a file the
// browser cannot decode, or a picture without a lit pixel.
export async function ownPicture(lens, file) {
  const { core, texts } = lens;
  const name = quotedName(lens, file.name);
  const undecodable = () => new PictureRefused(texts.text('picture.undecodable', { name }));
  refuseIf(core.fileRefusal(texts, name, file.size));
  const header = await headerSize(file);
  if (!header)
    throw undecodable();
  refuseIf(core.headerRefusal(texts, name, header.width, header.height));
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, DecodeOptions);
  } catch {
    throw undecodable();
  }
  let bytes;
  try {
    refuseIf(core.headerRefusal(texts, name, bitmap.width, bitmap.height));
    bytes = drawn(bitmap, core.fittedBox(bitmap.width, bitmap.height), pageCanvas());
  } finally {
    bitmap.close();
  }
  refuseIf(core.fittedRefusal(texts, name, bytes));
  return bytes;
}

// A picture's URL with an image of its own that holds it. The display's
// <img> goes back to pictures it showed before, and a browser may decode a
// data URL anew each time nothing else holds it: Chromium keeps every such
// decoding in its compositor's cache, which grew until the tab crashed.
export function heldPicture(url) {
  const holder = new Image();
  holder.src = url;
  return holder;
}

// The core's reference picture of a source, as a URL the display's <img>
// shows.
export function referencePicture(core, bytes) {
  // A copy: the core's view lasts only until its next call.
  const pixels = new Uint8ClampedArray(core.referencePicture(bytes));
  const canvas = pageCanvas();
  canvas.getContext('2d').putImageData(new ImageData(pixels, Width, Height), 0, 0);
  return canvas.toDataURL('image/png');
}
