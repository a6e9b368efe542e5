#!/usr/bin/env node
// Draws the shipped Orbisto maps from Natural Earth data (npm world-atlas, TopoJSON):
// for each map a 640 x 200 one-bit PCX picture (dotted coastlines, sparser dotted country borders,
// a sparser dotted graticule, in the equirectangular projection; lines are thinned where they
// crowd) and the .map definition whose twelve numbers describe the same projection.
//
//   node mapgen.js OUTDIR            writes OUTDIR/<stem>.pcx and OUTDIR/<stem>.map
//   node mapgen.js OUTDIR --png DIR [--scale N]
//                                    also writes DIR/<stem>.png previews (ink black on white),
//                                    each pixel N x N
//
// The picture is drawn with exactly the relation the program derives from the definition
// (the same span and centre formulas, the values stored as 32-bit floats, coordinates truncated
// toward zero), so a city projected by the program lands on the pixel the picture shows it at.
'use strict';

const fs = require('fs');
const path = require('path');
const topojson = require('topojson-client');
const { encodePcx } = require('./pcx');
const { encodePng } = require('./png');

const WIDTH = 640;
const HEIGHT = 200;

// Bounds in degrees, east and north positive as in Natural Earth. top/bottom/left/right: the map
// area on the screen; rows 0-9 and 179-199 are covered by the program's title, status and key bars.
// borders: whether country borders are drawn (the world map leaves them out: at half a degree a
// pixel they would only crowd Europe and Africa).
const MAPS = [
  { stem: 'world', resolution: '110m', west: -180, east: 180, north: 90, south: -90, grid: 30, borders: false },
  { stem: 'europe', resolution: '50m', west: -30, east: 60, north: 72, south: 34, grid: 10, borders: true },
  { stem: 'namerica', resolution: '50m', west: -170, east: -45, north: 74, south: 8, grid: 10, borders: true },
  { stem: 'samafrica', resolution: '50m', west: -90, east: 60, north: 38, south: -56, grid: 10, borders: true },
  { stem: 'asiaoce', resolution: '50m', west: 60, east: 180, north: 56, south: -48, grid: 10, borders: true },
];

// The look of the lines. The program draws routes and markers as solid lines in exclusive-or, so
// no line of the picture is solid: a route or a marker is then the only solid line wherever it
// runs. Coastlines are every second pixel, borders every fourth, the graticule every eighth; where
// the lines crowd (more than CROWDED pixels of the solid drawing within CROWD_RADIUS), they are
// drawn one step sparser, and sparser again past VERY_CROWDED.
const COAST_PERIOD = 2;
const BORDER_PERIOD = 4;
const GRID_PERIOD = 8;
const CROWD_RADIUS = 4;
const CROWDED = 16;
const VERY_CROWDED = 28;
const AREA = { top: 10, bottom: 178, left: 0, right: 639 };

const f32 = Math.fround;

// The twelve numbers of the definition: the area, then the north-west corner and the south-east
// corner as reference points, longitudes west positive like every longitude of the program.
function definitionNumbers(m) {
  return [AREA.top, AREA.bottom, AREA.left, AREA.right,
    AREA.left, AREA.top, m.north, -m.west,
    AREA.right, AREA.bottom, m.south, -m.east];
}

// The program's loader: spans and centre from the twelve numbers (double arithmetic, float storage).
function deriveDefinition(n) {
  const [top, bottom, left, right, x1, y1, lat1r, lon1r, x2, y2, lat2r, lon2r] = n;
  const lat1 = f32(lat1r), lon1 = f32(lon1r), lat2 = f32(lat2r), lon2 = f32(lon2r);
  const latitudeSpan = (lat1 - lat2) * (bottom - top) / (y2 - y1);
  let longitudeSpan;
  if (x1 < x2) {
    const a = lon1 < lon2 ? lon1 + 360 : lon1;
    longitudeSpan = (a - lon2) * (right - left) / (x2 - x1);
  } else {
    const a = lon2 < lon1 ? lon2 + 360 : lon2;
    longitudeSpan = (a - lon1) * (right - left) / (x1 - x2);
  }
  const centerLatitude = lat1 + (y1 - top) * latitudeSpan / (bottom - top) - latitudeSpan / 2;
  let centerLongitude = lon1 + (x1 - left) * longitudeSpan / (right - left) - longitudeSpan / 2;
  if (centerLongitude > 180) centerLongitude -= 360;
  return {
    top, bottom, left, right,
    centerLongitude: f32(centerLongitude), centerLatitude: f32(centerLatitude),
    longitudeSpan: f32(longitudeSpan), latitudeSpan: f32(latitudeSpan),
  };
}

// Continuous screen position of an east-positive longitude and a latitude (the program's
// geo_to_screen before its truncation).
function project(d, lonEast, lat) {
  const cx = Math.trunc((d.left + d.right) / 2);
  const cy = Math.trunc((d.top + d.bottom) / 2);
  const lon = f32(-lonEast);
  const x = cx - (lon - d.centerLongitude) * (d.right - d.left) / d.longitudeSpan;
  const y = cy - (f32(lat) - d.centerLatitude) * (d.bottom - d.top) / d.latitudeSpan;
  return [x, y];
}

class Bitmap {
  constructor(area) {
    this.bits = new Uint8Array(WIDTH * HEIGHT);
    this.area = area;
  }
  set(x, y) {
    const a = this.area;
    if (x < a.left || x > a.right || y < a.top || y > a.bottom) return;
    this.bits[y * WIDTH + x] = 1;
  }
  // Bresenham between two pixels, both ends drawn; pixels outside the map area are dropped.
  // With a dash, only the pixels for which dash.on() says so are set (the dash's phase runs on
  // from one piece of a polyline to the next).
  line(x0, y0, x1, y1, dash = null) {
    const dx = Math.abs(x1 - x0), dy = -Math.abs(y1 - y0);
    const sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    let err = dx + dy;
    for (;;) {
      if (!dash || dash.on(x0, y0)) this.set(x0, y0);
      if (x0 === x1 && y0 === y1) break;
      const e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }
}

// Screen coordinates far outside the picture are clamped before they become integers, so a
// point on the far side of a regional map cannot overflow the line drawer.
function pixel(v) {
  return Math.trunc(Math.max(-10000, Math.min(10000, v)));
}

// Longitude segments that jump by more than half a turn cross the 180 degree meridian: they are
// cut there into a piece that ends at one edge of the world and a piece that starts at the other.
function splitAtAntimeridian(a, b) {
  if (Math.abs(a[0] - b[0]) <= 180) return [[a, b]];
  const edgeA = a[0] > 0 ? 180 : -180;
  const bUnwrapped = b[0] + (edgeA > 0 ? 360 : -360);
  const t = (edgeA - a[0]) / (bUnwrapped - a[0]);
  const lat = a[1] + t * (b[1] - a[1]);
  return [[a, [edgeA, lat]], [[-edgeA, lat], b]];
}

// The edges that Natural Earth adds where it cuts polygons (along the 180 degree meridian and,
// for Antarctica, along the South Pole's line) are not coastline.
function isArtificialEdge(a, b) {
  if (Math.abs(a[0]) > 179.999 && Math.abs(b[0]) > 179.999) return true;
  if (a[1] < -89.999 && b[1] < -89.999) return true;
  return false;
}

// Dotted lines: a pixel is set, then `period - 1` are left out, along each polyline (the count runs
// on from one piece of it to the next). The period may depend on the pixel: where lines crowd,
// they are drawn sparser.
function makeDash(periodAt) {
  let last = null;
  let lastOn = false;
  let since = Infinity;
  return {
    on(x, y) {
      if (last && last[0] === x && last[1] === y) return lastOn; // shared end pixel
      last = [x, y];
      lastOn = since >= periodAt(x, y) - 1;
      since = lastOn ? 0 : since + 1;
      return lastOn;
    },
  };
}

function drawLines(bitmap, d, lines, periodAt = null) {
  for (const line of lines) {
    const dash = periodAt ? makeDash(periodAt) : null;
    for (let i = 1; i < line.length; i++) {
      if (isArtificialEdge(line[i - 1], line[i])) continue;
      for (const [p, q] of splitAtAntimeridian(line[i - 1], line[i])) {
        const [x0, y0] = project(d, p[0], p[1]);
        const [x1, y1] = project(d, q[0], q[1]);
        bitmap.line(pixel(x0), pixel(y0), pixel(x1), pixel(y1), dash);
      }
    }
  }
}

// How crowded the lines are around each pixel: the number of pixels of the solid drawing in the
// square of side 2r + 1 around it.
function crowding(solid, r) {
  const sum = new Int32Array((WIDTH + 1) * (HEIGHT + 1));
  for (let y = 0; y < HEIGHT; y++)
    for (let x = 0; x < WIDTH; x++)
      sum[(y + 1) * (WIDTH + 1) + x + 1] = solid.bits[y * WIDTH + x] + sum[y * (WIDTH + 1) + x + 1] +
        sum[(y + 1) * (WIDTH + 1) + x] - sum[y * (WIDTH + 1) + x];
  return (x, y) => {
    const x0 = Math.max(0, x - r), y0 = Math.max(0, y - r);
    const x1 = Math.min(WIDTH, x + r + 1), y1 = Math.min(HEIGHT, y + r + 1);
    if (x1 <= x0 || y1 <= y0) return 0;
    return sum[y1 * (WIDTH + 1) + x1] - sum[y0 * (WIDTH + 1) + x1] - sum[y1 * (WIDTH + 1) + x0] +
      sum[y0 * (WIDTH + 1) + x0];
  };
}

// Dotted graticule: every GRID_PERIOD-th pixel along the parallels and meridians that are
// multiples of the grid step. Isolated dots keep it light and tell it apart from the coastlines.
function drawGraticule(bitmap, d, m) {
  const a = AREA;
  for (let lat = Math.ceil(m.south / m.grid) * m.grid; lat <= m.north; lat += m.grid) {
    const y = pixel(project(d, m.west, lat)[1]);
    for (let x = a.left; x <= a.right; x += GRID_PERIOD) bitmap.set(x, y);
  }
  for (let lon = Math.ceil(m.west / m.grid) * m.grid; lon <= m.east; lon += m.grid) {
    const x = pixel(project(d, lon, m.north)[0]);
    for (let y = a.top + 2; y <= a.bottom; y += GRID_PERIOD) bitmap.set(x, y);
  }
}

const dataCache = new Map();
function loadAtlas(resolution) {
  if (!dataCache.has(resolution)) {
    const land = require(`world-atlas/land-${resolution}.json`);
    const countries = require(`world-atlas/countries-${resolution}.json`);
    dataCache.set(resolution, {
      coast: topojson.mesh(land, land.objects.land).coordinates,
      borders: topojson.mesh(countries, countries.objects.countries, (p, q) => p !== q).coordinates,
    });
  }
  return dataCache.get(resolution);
}

function formatNumber(v) {
  return Number.isInteger(v) ? String(v) : v.toFixed(4).replace(/0+$/, '');
}

function main() {
  const args = process.argv.slice(2);
  const outDir = args[0];
  if (!outDir) {
    console.error('usage: node mapgen.js OUTDIR [--png DIR]');
    process.exit(2);
  }
  const pngIndex = args.indexOf('--png');
  const pngDir = pngIndex >= 0 ? args[pngIndex + 1] : null;
  const scaleIndex = args.indexOf('--scale');
  const scale = scaleIndex >= 0 ? Math.max(1, parseInt(args[scaleIndex + 1], 10) || 1) : 1;
  fs.mkdirSync(outDir, { recursive: true });
  if (pngDir) fs.mkdirSync(pngDir, { recursive: true });

  for (const m of MAPS) {
    const numbers = definitionNumbers(m);
    const d = deriveDefinition(numbers);
    const bitmap = new Bitmap(AREA);
    const atlas = loadAtlas(m.resolution);
    const solid = new Bitmap(AREA);
    if (m.borders) drawLines(solid, d, atlas.borders);
    drawLines(solid, d, atlas.coast);
    const crowd = crowding(solid, CROWD_RADIUS);
    const sparser = (base) => (x, y) => {
      const n = crowd(x, y);
      return n > VERY_CROWDED ? base + 2 : n > CROWDED ? base + 1 : base;
    };
    drawGraticule(bitmap, d, m);
    if (m.borders) drawLines(bitmap, d, atlas.borders, sparser(BORDER_PERIOD));
    drawLines(bitmap, d, atlas.coast, sparser(COAST_PERIOD));

    fs.writeFileSync(path.join(outDir, `${m.stem}.pcx`), encodePcx(WIDTH, HEIGHT, bitmap.bits));
    const text = numbers.map(formatNumber).join(' ') + '\n' +
      `${m.stem}: Natural Earth ${m.resolution} (world-atlas), equirectangular, ` +
      `${m.west}..${m.east} E, ${m.south}..${m.north} N\n`;
    fs.writeFileSync(path.join(outDir, `${m.stem}.map`), text);
    if (pngDir) {
      fs.writeFileSync(path.join(pngDir, `${m.stem}.png`), encodePng(WIDTH, HEIGHT, bitmap.bits, scale));
    }
    console.log(`${m.stem}: span ${d.longitudeSpan} x ${d.latitudeSpan}, centre ${d.centerLongitude}, ${d.centerLatitude}`);
  }
}

main();
