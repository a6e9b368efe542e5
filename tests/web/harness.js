// What the browser tests share: the page served on 127.0.0.1, headless Chromium through
// puppeteer-core, the canvas read back as screen pixels, native headless runs of the same key
// scripts, and a small PNG reader for the native shots, the page's own shots and screenshots.
//
// Environment: ORBISTO_PAGE_DIR (default build/web/page), ORBISTO_NATIVE (the native program,
// default build/default/src/app/orbisto), CHROMIUM (default /usr/bin/chromium).
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../web/serve.js');

const root = path.resolve(__dirname, '..', '..');
const pageDir = process.env.ORBISTO_PAGE_DIR || path.join(root, 'build', 'web', 'page');
const nativeProgram = process.env.ORBISTO_NATIVE || path.join(root, 'build', 'default', 'src', 'app', 'orbisto');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const clock = '2024-06-15 12:00:00';

const width = 640;
const height = 200;

// A fresh folder under the system's temporary folder.
function scratch(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `orbisto-web-${name}-`));
}

// Chromium with what this closed network needs: nothing fetched in the background, a fresh
// profile; no sandbox only for root, which Chromium refuses to sandbox.
async function launch() {
  const profile = scratch('profile');
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true });
  const close = browser.close.bind(browser);
  // The profile goes once Chromium has ended.
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  };
  return browser;
}

function startServer() {
  assert.ok(fs.existsSync(path.join(pageDir, 'orbisto.wasm')), `no page built in ${pageDir} (cmake --build --preset web)`);
  return new Promise((resolve) => serve(pageDir, 0, (server, address) => resolve({ server, address })));
}

// A page of its own browser context (storage of its own unless one is given), in the UTC time
// zone unless another is given; the errors it throws are collected in page.orbistoErrors.
// With `touch`, a touch screen; with `phone`, a phone's viewport: touch, a mobile layout viewport.
async function openPage(browser, address, query = '', { context, scale = 1, size = [1400, 700], timezone = 'UTC', touch = false, phone = false } = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  page.orbistoErrors = [];
  page.on('pageerror', (error) => page.orbistoErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') page.orbistoErrors.push(message.text());
  });
  await page.emulateTimezone(timezone);
  await page.setViewport({ width: size[0], height: size[1], deviceScaleFactor: scale, isMobile: phone, hasTouch: touch || phone });
  await page.goto(address + query);
  return page;
}

// The address query of a key script, run as the headless program runs it.
function scriptQuery(keys, extra = {}) {
  return '?' + new URLSearchParams({ keys, clock, palette: 'paper', ...extra }).toString();
}

async function waitFor(page, predicate, what, timeout = 20000, ...args) {
  try {
    await page.waitForFunction(predicate, { timeout, polling: 20 }, ...args);
  } catch (error) {
    const state = await page.evaluate(() => JSON.stringify(window.orbisto)).catch(() => '?');
    throw new Error(`${what}: not within ${timeout} ms; page state ${state}`);
  }
}

const running = (page) => waitFor(page, () => window.orbisto && window.orbisto.status === 'running', 'the program running');
const ended = (page) => waitFor(page, () => window.orbisto && window.orbisto.status === 'ended', 'the program ended');

// The canvas as screen pixels (1 ink, 0 paper) for the palette's two colours; a pixel of any
// other colour fails.
async function canvasPixels(page, ink = [0, 0, 0], paper = [255, 255, 255]) {
  const result = await page.evaluate((ink, paper) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let bits = '';
    let other = 0;
    for (let i = 0; i < data.length; i += 4) {
      const is = (c) => data[i] === c[0] && data[i + 1] === c[1] && data[i + 2] === c[2] && data[i + 3] === 255;
      if (is(ink)) bits += '1';
      else if (is(paper)) bits += '0';
      else { bits += '0'; ++other; }
    }
    return { bits, other, width: canvas.width, height: canvas.height };
  }, ink, paper);
  assert.equal(result.width, width);
  assert.equal(result.height, height);
  assert.equal(result.other, 0, 'canvas pixels of neither the ink nor the paper colour');
  return Uint8Array.from(result.bits, (c) => (c === '1' ? 1 : 0));
}

// Decodes a PNG (grey of 1 or 8 bits, RGB or RGBA of 8 bits; no interlace) into
// {width, height, channels, samples} with one sample per channel and pixel.
function readPng(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG', 'not a PNG file');
  let offset = 8;
  let header;
  const idat = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.subarray(offset + 4, offset + 8).toString('latin1');
    const data = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header = { width: data.readUInt32BE(0), height: data.readUInt32BE(4), depth: data[8], colour: data[9], interlace: data[12] };
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 6: 4 }[header.colour];
  assert.ok(channels && header.interlace === 0 && (header.depth === 8 || (header.depth === 1 && header.colour === 0)),
    `unsupported PNG: ${JSON.stringify(header)}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = Math.max(1, (channels * header.depth) / 8);
  const stride = Math.ceil((header.width * channels * header.depth) / 8);
  const rows = Buffer.alloc(stride * header.height);
  for (let y = 0; y < header.height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? out[x - bpp] : 0;
      const b = up[x];
      const c = x >= bpp ? up[x - bpp] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = (line[x] + predictor) & 0xff;
    }
  }
  const samples = new Uint8Array(header.width * header.height * channels);
  for (let y = 0; y < header.height; ++y) {
    for (let i = 0; i < header.width * channels; ++i) {
      samples[y * header.width * channels + i] = header.depth === 8
        ? rows[y * stride + i]
        : (rows[y * stride + (i >> 3)] >> (7 - (i & 7)) & 1) * 255;
    }
  }
  return { width: header.width, height: header.height, channels, samples };
}

// A one-bit shot (ink black on white) as screen pixels, 1 ink.
function shotPixels(bytes) {
  const png = readPng(bytes);
  assert.equal(png.width, width);
  assert.equal(png.height, height);
  return Uint8Array.from({ length: width * height }, (_, i) => (png.samples[i * png.channels] < 128 ? 1 : 0));
}

// Runs the native program in headless mode on a key script, in a fresh working folder.
function runNative(keys, { files = {}, settings, env: extra = {} } = {}) {
  assert.ok(fs.existsSync(nativeProgram), `no native program at ${nativeProgram} (bash scripts/test.sh builds it)`);
  const cwd = scratch('native');
  const dat = scratch('native-dat');
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(cwd, name), text);
  if (settings !== undefined) fs.writeFileSync(path.join(dat, 'orbisto.env'), settings);
  fs.writeFileSync(path.join(cwd, 'keys.txt'), keys);
  const env = { ...process.env, TZ: 'UTC', ORBISTO_VIDEO: 'headless', ORBISTO_KEYS: 'keys.txt',
    ORBISTO_CLOCK: clock, ORBISTO_DAT_DIR: dat, ORBISTO_SYS_DIR: path.join(root, 'data'), ...extra };
  delete env.ORBISTO_READOUT;
  const run = spawnSync(nativeProgram, [], { cwd, env, encoding: 'latin1', timeout: 30000 });
  const read = (name) => (fs.existsSync(path.join(cwd, name)) ? fs.readFileSync(path.join(cwd, name)) : null);
  const settingsFile = path.join(dat, 'orbisto.env');
  const result = { status: run.status, out: run.stdout, err: run.stderr, read,
    settings: fs.existsSync(settingsFile) ? fs.readFileSync(settingsFile, 'latin1') : null };
  result.cleanup = () => {
    fs.rmSync(cwd, { recursive: true, force: true });
    fs.rmSync(dat, { recursive: true, force: true });
  };
  return result;
}

// The text of the native program's screen after a key script, read back as `read` does: at every
// row from 10 to 189, from each of the columns given to the right edge; one line per read.
function nativeRows(keys, columns = [0]) {
  let reads = '';
  for (let y = 10; y < 190; ++y) for (const x of columns) reads += ` read ${x} ${y} ${640 - x}`;
  const native = runNative(keys + reads);
  try {
    assert.equal(native.status, 3, native.err);
    // The read-out goes to standard error, before the line that tells of the script's end.
    const lines = native.err.split('\n');
    const end = lines.lastIndexOf('orbisto: key script ended');
    const count = 180 * columns.length;
    assert.ok(end >= count, native.err);
    return lines.slice(end - count, end);
  } finally {
    native.cleanup();
  }
}

// The number of pixels that differ, and the first of them, in rows from..to-1.
function difference(a, b, from = 0, to = height) {
  let count = 0;
  let first = null;
  for (let y = from; y < to; ++y) {
    for (let x = 0; x < width; ++x) {
      if (a[y * width + x] !== b[y * width + x]) {
        ++count;
        if (!first) first = `(${x}, ${y})`;
      }
    }
  }
  return count === 0 ? 'none' : `${count} pixels, the first at ${first}`;
}

// Ink and paper of the palettes, as the page shows them.
const palettes = {
  lcd: [[0x1e, 0x28, 0x30], [0xc8, 0xd2, 0xb4]], paper: [[0, 0, 0], [255, 255, 255]],
  amber: [[0xff, 0xb0, 0x00], [0x1a, 0x10, 0x00]], contrast: [[255, 255, 255], [0, 0, 0]],
};

// Waits until the canvas shows the same pixels below the title bar twice in
// a row `gap` ms apart (markers blink, the clock ticks), and returns them.
async function steadyPixels(page, colours = palettes.paper, gap = 150) {
  let last = await canvasPixels(page, ...colours);
  for (let tries = 0; tries < 50; ++tries) {
    await new Promise((resolve) => setTimeout(resolve, gap));
    const now = await canvasPixels(page, ...colours);
    if (difference(now, last, 10) === 'none') return now;
    last = now;
  }
  throw new Error('the canvas never held still');
}

// Types the tokens of a key script (named keys and quoted text only) on the page's keyboard.
const keyNames = { Esc: 'Escape', Down: 'ArrowDown', Up: 'ArrowUp', Left: 'ArrowLeft', Right: 'ArrowRight', PgUp: 'PageUp', PgDn: 'PageDown', Del: 'Delete', Ins: 'Insert' };
async function typeScript(page, keys) {
  for (const token of keys.match(/"[^"]*"|\S+/g)) {
    if (token.startsWith('"')) await page.keyboard.type(token.slice(1, -1));
    else await page.keyboard.press(keyNames[token] || token);
  }
}

module.exports = {
  typeScript, palettes,
  root, pageDir, nativeProgram, clock, width, height, scratch, launch, startServer, openPage,
  scriptQuery, waitFor, running, ended, canvasPixels, readPng, shotPixels, runNative, difference,
  steadyPixels, nativeRows,
};
