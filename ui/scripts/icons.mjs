// Draws the page's icons from the logo's description in src/logo.js and
// writes them into public/: favicon.svg, the PNG sizes, favicon.ico (PNG
// images inside) and site.webmanifest. Node's own zlib is the only helper:
//
//   node scripts/icons.mjs
//
// The raster images are drawn by sampling: each pixel takes 5 x 5 samples,
// each sample the colour of the topmost shape that covers it.
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

import { LOGO_DOT, LOGO_FRAME, LOGO_PINK, LOGO_SIZE, LOGO_STAR, logoSvgText } from '../src/logo.js';

const OUT = fileURLToPath(new URL('../public/', import.meta.url));
const TILE = '#161A22'; // the theme colour
const BACKGROUND = '#0E1116';
const INK = '#e8eaf2';
const SAMPLES = 5;

// ------------------------------------------------------------ geometry

/** Flattens an SVG path of absolute M, L, H, V, Q, A (circular) and Z commands into polylines. */
function flatten(d) {
  const tokens = d.match(/[MLHVQAZ]|-?\d*\.?\d+/g);
  const lines = [];
  let line = null;
  let x = 0;
  let y = 0;
  let i = 0;
  const num = () => Number(tokens[i++]);
  while (i < tokens.length) {
    const cmd = tokens[i++];
    if (cmd === 'M') {
      x = num(); y = num();
      line = [[x, y]];
      lines.push(line);
    } else if (cmd === 'L') {
      x = num(); y = num();
      line.push([x, y]);
    } else if (cmd === 'H') {
      x = num();
      line.push([x, y]);
    } else if (cmd === 'V') {
      y = num();
      line.push([x, y]);
    } else if (cmd === 'Q') {
      const [cx, cy, ex, ey] = [num(), num(), num(), num()];
      for (let s = 1; s <= 24; s++) {
        const t = s / 24;
        const u = 1 - t;
        line.push([u * u * x + 2 * u * t * cx + t * t * ex, u * u * y + 2 * u * t * cy + t * t * ey]);
      }
      x = ex; y = ey;
    } else if (cmd === 'A') {
      const r = num(); num(); num(); // ry equals rx; no rotation
      const large = num();
      const sweep = num();
      const ex = num();
      const ey = num();
      line.push(...arcPoints(x, y, ex, ey, r, large, sweep));
      x = ex; y = ey;
    } else if (cmd === 'Z') {
      line.push(line[0]);
    } else {
      throw new Error(`unsupported path command ${cmd}`);
    }
  }
  return lines;
}

// A circular arc from (x0, y0) to (x1, y1), by its centre (as SVG defines it).
function arcPoints(x0, y0, x1, y1, r, large, sweep) {
  const hx = (x0 - x1) / 2;
  const hy = (y0 - y1) / 2;
  const d2 = hx * hx + hy * hy;
  const coef = (large !== sweep ? 1 : -1) * Math.sqrt(Math.max(0, (r * r - d2) / d2));
  const cx = coef * hy + (x0 + x1) / 2;
  const cy = -coef * hx + (y0 + y1) / 2;
  const a0 = Math.atan2(y0 - cy, x0 - cx);
  let delta = Math.atan2(y1 - cy, x1 - cx) - a0;
  if (!sweep && delta > 0) delta -= 2 * Math.PI;
  if (sweep && delta < 0) delta += 2 * Math.PI;
  const points = [];
  for (let s = 1; s <= 32; s++) {
    const a = a0 + (delta * s) / 32;
    points.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
  }
  return points;
}

function segments(lines) {
  const out = [];
  for (const line of lines) for (let i = 1; i < line.length; i++) out.push([...line[i - 1], ...line[i]]);
  return out;
}

function distanceToSegment(px, py, [ax, ay, bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const len = dx * dx + dy * dy;
  const t = len === 0 ? 0 : Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / len));
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

function insidePolygon(px, py, points) {
  let inside = false;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    const [xi, yi] = points[i];
    const [xj, yj] = points[j];
    if ((yi > py) !== (yj > py) && px < ((xj - xi) * (py - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

const frame = segments(flatten(LOGO_FRAME.d));
const star = flatten(LOGO_STAR.d)[0];
const starBox = [0, 1].map((axis) => [Math.min(...star.map((p) => p[axis])), Math.max(...star.map((p) => p[axis]))]);
const inStarBox = (x, y) => x >= starBox[0][0] && x <= starBox[0][1] && y >= starBox[1][0] && y <= starBox[1][1];

const frameDistance = (x, y) => Math.min(...frame.map((seg) => distanceToSegment(x, y, seg)));

/**
 * The logo's colour at a point of its 120-unit square, or null. `onFrame`,
 * when known for the whole pixel, spares measuring the distance to the frame.
 */
function logoAt(x, y, onFrame = undefined) {
  if (Math.hypot(x - LOGO_DOT.cx, y - LOGO_DOT.cy) <= LOGO_DOT.r) return LOGO_PINK;
  if (inStarBox(x, y) && insidePolygon(x, y, star)) return LOGO_PINK;
  const covered = onFrame ?? frameDistance(x, y) <= LOGO_FRAME.width / 2;
  return covered ? INK : null;
}

function insideRoundedSquare(x, y, size, radius) {
  const cx = Math.min(Math.max(x, radius), size - radius);
  const cy = Math.min(Math.max(y, radius), size - radius);
  return x >= 0 && y >= 0 && x <= size && y <= size && Math.hypot(x - cx, y - cy) <= radius;
}

const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

/**
 * Draws one icon as RGBA bytes.
 * @param {number} size pixels
 * @param {{logo: number, radius: number, background: string}} look the logo's share of the
 *   width, the tile's corner radius as a share of the width (0.5 or more: no tile corners at all),
 *   and the tile colour
 */
function draw(size, { logo, radius, background }) {
  const pixels = new Uint8Array(size * size * 4);
  const box = size * logo;
  const offset = (size - box) / 2;
  const scale = LOGO_SIZE / box;
  const tile = rgb(background);
  const reach = Math.SQRT2 * scale; // a pixel's diagonal in logo units
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      // Far from the frame's edge every sample of the pixel agrees about it.
      const centre = frameDistance((px + 0.5 - offset) * scale, (py + 0.5 - offset) * scale) - LOGO_FRAME.width / 2;
      const onFrame = Math.abs(centre) > reach ? centre < 0 : undefined;
      let r = 0; let g = 0; let b = 0; let a = 0;
      for (let sy = 0; sy < SAMPLES; sy++) {
        for (let sx = 0; sx < SAMPLES; sx++) {
          const x = px + (sx + 0.5) / SAMPLES;
          const y = py + (sy + 0.5) / SAMPLES;
          if (radius < 0.5 && !insideRoundedSquare(x, y, size, radius * size)) continue;
          const ink = logoAt((x - offset) * scale, (y - offset) * scale, onFrame);
          const [cr, cg, cb] = ink ? rgb(ink) : tile;
          r += cr; g += cg; b += cb; a += 1;
        }
      }
      const at = (py * size + px) * 4;
      if (a > 0) {
        pixels[at] = Math.round(r / a);
        pixels[at + 1] = Math.round(g / a);
        pixels[at + 2] = Math.round(b / a);
      }
      pixels[at + 3] = Math.round((a / (SAMPLES * SAMPLES)) * 255);
    }
  }
  return pixels;
}

// ------------------------------------------------------------ files

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  Buffer.from(data).copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

/** A PNG file of RGBA pixels (8 bits per channel, no filtering). */
function png(size, pixels) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) {
    raw[y * (size * 4 + 1)] = 0;
    Buffer.from(pixels.buffer, y * size * 4, size * 4).copy(raw, y * (size * 4 + 1) + 1);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** An ICO file holding PNG images. */
function ico(images) {
  const head = Buffer.alloc(6 + 16 * images.length);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(images.length, 4);
  let offset = head.length;
  images.forEach(({ size, data }, i) => {
    const at = 6 + 16 * i;
    head[at] = size >= 256 ? 0 : size;
    head[at + 1] = size >= 256 ? 0 : size;
    head.writeUInt16LE(1, at + 4); // colour planes
    head.writeUInt16LE(32, at + 6); // bits per pixel
    head.writeUInt32LE(data.length, at + 8);
    head.writeUInt32LE(offset, at + 12);
    offset += data.length;
  });
  return Buffer.concat([head, ...images.map((image) => image.data)]);
}

const TILE_LOOK = { logo: 0.84, radius: 0.22, background: TILE };
const FULL_LOOK = { logo: 0.8, radius: 0.5, background: TILE };
// A maskable icon may be cut to a circle of 80% of its width: the logo stays inside it.
const MASKABLE_LOOK = { logo: 0.66, radius: 0.5, background: TILE };

const files = [
  ['favicon-16x16.png', 16, TILE_LOOK],
  ['favicon-32x32.png', 32, TILE_LOOK],
  ['favicon-48x48.png', 48, TILE_LOOK],
  ['apple-touch-icon.png', 180, FULL_LOOK],
  ['icon-192.png', 192, TILE_LOOK],
  ['icon-512.png', 512, TILE_LOOK],
  ['icon-maskable-512.png', 512, MASKABLE_LOOK],
];

const written = new Map();
for (const [name, size, look] of files) {
  const data = png(size, draw(size, look));
  written.set(name, { size, data });
  writeFileSync(OUT + name, data);
}
writeFileSync(OUT + 'favicon.ico', ico(['favicon-16x16.png', 'favicon-32x32.png', 'favicon-48x48.png']
  .map((name) => written.get(name))));
writeFileSync(OUT + 'favicon.svg', logoSvgText());

const manifest = {
  name: 'Qim Generator',
  short_name: 'Qim',
  start_url: './',
  display: 'standalone',
  theme_color: '#161A22',
  background_color: BACKGROUND,
  icons: [
    { src: 'icon-192.png', sizes: '192x192', type: 'image/png' },
    { src: 'icon-512.png', sizes: '512x512', type: 'image/png' },
    { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
};
writeFileSync(OUT + 'site.webmanifest', `${JSON.stringify(manifest, null, 2)}\n`);
console.log(`icons written to ${OUT}`);
