// Completes the page's folder after the program is linked: the page itself,
// its manifest and icons (drawn from the window's icon), the service worker
// with this build's version and files, and a brotli and a gzip copy beside
// every file worth compressing, for servers that send those as they are.
//   node web/make-site.mjs SOURCE_DIR SITE_DIR
// Plain node (18 or later); the same input gives the same bytes.
import { createHash } from 'node:crypto';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, deflateSync, gzipSync } from 'node:zlib';

const [source, site] = process.argv.slice(2);
if (!source || !site) {
  console.error('usage: node web/make-site.mjs SOURCE_DIR SITE_DIR');
  process.exit(2);
}

// ---- the icon ---------------------------------------------------------------
// The window's icon: 64 x 64 RGBA in src/platform/icon_pixels.h.
function WindowIcon() {
  const text = readFileSync(join(source, 'src/platform/icon_pixels.h'), 'utf8');
  const size = Number(/kIconSize\s*=\s*(\d+)/.exec(text)[1]);
  const body = text.slice(text.indexOf('{', text.indexOf('kIconPixels')) + 1, text.lastIndexOf('}'));
  const bytes = Uint8Array.from(body.split(',').map((s) => s.trim()).filter((s) => s !== '').map(Number));
  if (bytes.length !== size * size * 4) throw new Error(`icon_pixels.h: ${bytes.length} bytes for ${size} x ${size}`);
  return { size, pixels: bytes };
}

// The icon at `size`: larger by whole pixels (nearest), smaller by averaging
// the pixels each new one covers (alpha-weighted).
function Scaled(icon, size) {
  const out = new Uint8Array(size * size * 4);
  const ratio = icon.size / size;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const o = 4 * (y * size + x);
      if (ratio <= 1) {
        const i = 4 * (Math.floor(y * ratio) * icon.size + Math.floor(x * ratio));
        out.set(icon.pixels.subarray(i, i + 4), o);
        continue;
      }
      const sum = [0, 0, 0, 0];
      let area = 0;
      for (let sy = Math.floor(y * ratio); sy < Math.ceil((y + 1) * ratio); sy++) {
        const h = Math.min(sy + 1, (y + 1) * ratio) - Math.max(sy, y * ratio);
        for (let sx = Math.floor(x * ratio); sx < Math.ceil((x + 1) * ratio); sx++) {
          const w = Math.min(sx + 1, (x + 1) * ratio) - Math.max(sx, x * ratio);
          const i = 4 * (sy * icon.size + sx);
          const a = icon.pixels[i + 3] * w * h;
          for (let c = 0; c < 3; c++) sum[c] += icon.pixels[i + c] * a;
          sum[3] += a;
          area += w * h;
        }
      }
      for (let c = 0; c < 3; c++) out[o + c] = sum[3] > 0 ? Math.round(sum[c] / sum[3]) : 0;
      out[o + 3] = Math.round(sum[3] / area);
    }
  }
  return { size, pixels: out };
}

// `icon` drawn at whole-pixel factor `factor`, centred on an opaque black
// square of `size` (for places that show no transparency).
function OnBlack(icon, factor, size) {
  const big = Scaled(icon, icon.size * factor);
  const out = new Uint8Array(size * size * 4);
  const at = Math.floor((size - big.size) / 2);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const o = 4 * (y * size + x);
      const bx = x - at;
      const by = y - at;
      const inside = bx >= 0 && by >= 0 && bx < big.size && by < big.size;
      const a = inside ? big.pixels[4 * (by * big.size + bx) + 3] : 0;
      for (let c = 0; c < 3; c++) out[o + c] = inside ? Math.round(big.pixels[4 * (by * big.size + bx) + c] * a / 255) : 0;
      out[o + 3] = 255;
    }
  }
  return { size, pixels: out };
}

// ---- PNG and ICO ----------------------------------------------------------------
const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function Crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function Png(image) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(Crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(image.size, 0);
  header.writeUInt32BE(image.size, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA, deflate, no filter choice, not interlaced
  const rows = Buffer.alloc(image.size * (image.size * 4 + 1));
  for (let y = 0; y < image.size; y++) {
    rows[y * (image.size * 4 + 1)] = 0;
    rows.set(image.pixels.subarray(y * image.size * 4, (y + 1) * image.size * 4), y * (image.size * 4 + 1) + 1);
  }
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// An ICO file of PNG images.
function Ico(images) {
  const pngs = images.map(Png);
  const head = Buffer.alloc(6 + 16 * pngs.length);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(pngs.length, 4);
  let offset = head.length;
  images.forEach((image, i) => {
    const e = 6 + 16 * i;
    head[e] = image.size >= 256 ? 0 : image.size;
    head[e + 1] = image.size >= 256 ? 0 : image.size;
    head.writeUInt16LE(1, e + 4);
    head.writeUInt16LE(32, e + 6);
    head.writeUInt32LE(pngs[i].length, e + 8);
    head.writeUInt32LE(offset, e + 12);
    offset += pngs[i].length;
  });
  return Buffer.concat([head, ...pngs]);
}

// ---- the folder -------------------------------------------------------------
const icon = WindowIcon();
copyFileSync(join(source, 'web/index.html'), join(site, 'index.html'));
copyFileSync(join(source, 'web/manifest.webmanifest'), join(site, 'manifest.webmanifest'));
writeFileSync(join(site, 'favicon.ico'), Ico([16, 32, 48].map((s) => Scaled(icon, s))));
writeFileSync(join(site, 'icon-192.png'), Png(Scaled(icon, 192)));
writeFileSync(join(site, 'icon-512.png'), Png(Scaled(icon, 512)));
// Within the circle a launcher may cut out of it: the middle half.
writeFileSync(join(site, 'icon-maskable-512.png'), Png(OnBlack(icon, 4, 512)));
writeFileSync(join(site, 'icon-180.png'), Png(OnBlack(icon, 2, 180)));

const files = ['index.html', 'quarlen.js', 'quarlen.wasm', 'quarlen.data', 'manifest.webmanifest', 'favicon.ico',
  'icon-180.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
const hash = createHash('sha256');
for (const f of files) hash.update(f + '\0').update(readFileSync(join(site, f)));
const version = hash.digest('hex').slice(0, 16);
const worker = readFileSync(join(source, 'web/sw.js'), 'utf8')
  .replace('@QUARLEN_VERSION@', version)
  .replace('@QUARLEN_FILES@', JSON.stringify(files));
writeFileSync(join(site, 'sw.js'), worker);

for (const f of ['index.html', 'quarlen.js', 'quarlen.wasm', 'quarlen.data', 'manifest.webmanifest', 'sw.js']) {
  const bytes = readFileSync(join(site, f));
  writeFileSync(join(site, f + '.br'), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  writeFileSync(join(site, f + '.gz'), gzipSync(bytes, { level: 9 }));
}
console.log(`make-site: ${site} ready, version ${version}`);
