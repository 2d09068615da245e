// The screenshots' PNG files as pixels (8-bit RGB or RGBA, not interlaced: what the game and
// the page write), and a comparison of two pictures that says how far apart they are.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function decode(bytes) {
  const png = Buffer.isBuffer(bytes) ? bytes : fs.readFileSync(bytes);
  let width = 0, height = 0, channels = 0;
  const parts = [];
  for (let at = 8; at + 8 <= png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error('not an 8-bit RGB(A) PNG without interlace');
      channels = colour === 6 ? 4 : 3;
    }
    if (type === 'IDAT') parts.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(parts));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k)
        out[(y * width + x) * 4 + k] = k < channels ? row[x * channels + k] : 255;
    [prev, row] = [row, prev];
  }
  return { width, height, data: out };
}

// How two RGBA pictures differ: the pixels that do, and the largest step of one channel.
function difference(a, b) {
  if (a.width !== b.width || a.height !== b.height)
    return { sameSize: false, pixels: Infinity, level: Infinity };
  let pixels = 0, level = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let d = 0;
    for (let k = 0; k < 4; ++k) d = Math.max(d, Math.abs(a.data[i + k] - b.data[i + k]));
    if (d > 0) ++pixels;
    level = Math.max(level, d);
  }
  return { sameSize: true, pixels, level };
}

module.exports = { decode, difference };

