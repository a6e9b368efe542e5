// ZSoft PCX encoder for one-bit pictures: version 5, one plane, run-length encoded.
// A set bit is ink; the header palette says so (entry 0 white paper, entry 1 black ink).
'use strict';

// bits: one byte per pixel, row by row, nonzero = ink.
function encodePcx(width, height, bits) {
  const bytesPerLine = Math.ceil(width / 8) + (Math.ceil(width / 8) % 2); // even, as PCX asks
  const header = Buffer.alloc(128);
  header[0] = 0x0a; // manufacturer
  header[1] = 5;    // version
  header[2] = 1;    // run-length encoding
  header[3] = 1;    // bits per pixel
  header.writeUInt16LE(0, 4);
  header.writeUInt16LE(0, 6);
  header.writeUInt16LE(width - 1, 8);
  header.writeUInt16LE(height - 1, 10);
  header.writeUInt16LE(72, 12);
  header.writeUInt16LE(72, 14);
  header.fill(0xff, 16, 19); // palette entry 0: white
  // entry 1 (bytes 19-21) stays black
  header[65] = 1; // planes
  header.writeUInt16LE(bytesPerLine, 66);
  header.writeUInt16LE(1, 68); // palette info: monochrome
  header.writeUInt16LE(width, 70);
  header.writeUInt16LE(height, 72);

  const out = [header];
  const row = Buffer.alloc(bytesPerLine);
  for (let y = 0; y < height; y++) {
    row.fill(0);
    for (let x = 0; x < width; x++) {
      if (bits[y * width + x]) row[x >> 3] |= 0x80 >> (x & 7);
    }
    const encoded = [];
    for (let i = 0; i < bytesPerLine;) {
      let run = 1;
      while (i + run < bytesPerLine && run < 63 && row[i + run] === row[i]) run++;
      if (run > 1 || (row[i] & 0xc0) === 0xc0) encoded.push(0xc0 | run);
      encoded.push(row[i]);
      i += run;
    }
    out.push(Buffer.from(encoded));
  }
  return Buffer.concat(out);
}

module.exports = { encodePcx };
