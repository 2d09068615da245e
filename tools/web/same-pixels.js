// node same-pixels.js A.png B.png: exit 0 when both hold the same image data (their IDAT
// streams inflate to the same bytes: same pixels, same row filters), however compressed.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function imageData(path) {
  const png = fs.readFileSync(path);
  const parts = [];
  let header = null;
  for (let at = 8; at + 8 <= png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = Buffer.from(body);
    if (type === 'IDAT') parts.push(body);
    at += 12 + length;
  }
  return { header, data: zlib.inflateSync(Buffer.concat(parts)) };
}

try {
  const a = imageData(process.argv[2]);
  const b = imageData(process.argv[3]);
  process.exit(a.header && b.header && a.header.equals(b.header) && a.data.equals(b.data) ? 0 : 1);
} catch (e) {
  process.exit(2);
}
