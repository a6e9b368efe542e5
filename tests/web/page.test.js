// The browser page in headless Chromium: the key mapping, the screens against the native headless
// program's shots of the same key scripts, the canvas scaled crisply, the palettes, the files kept
// across reloads and closed tabs, the import of an orbisto.dat, and no page errors anywhere.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');

let browser;
let address;
let server;

before(async () => {
  ({ server, address } = await h.startServer());
  browser = await h.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

function noErrors(page) {
  assert.deepEqual(page.orbistoErrors, [], 'errors on the page');
}

// Lines of output without their line structure.
const joined = (text) => text.replace(/\n/g, '');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe('keys', () => {
  // One press each: puppeteer's key names (with modifiers held), or raw browser events for what a
  // US keyboard does not type (a key value of another layout, the keypad with Num Lock off).
  // codes: what the program is given; kept: whether the page's own handling is prevented.
  const cases = [
    { name: 'F1', press: ['F1'], codes: [0x3b00] },
    { name: 'F3', press: ['F3'], codes: [0x3d00] },
    { name: 'F9', press: ['F9'], codes: [0x4300] },
    { name: 'Home', press: ['Home'], codes: [0x4700] },
    { name: 'End', press: ['End'], codes: [0x4f00] },
    { name: 'PageUp', press: ['PageUp'], codes: [0x4900] },
    { name: 'PageDown', press: ['PageDown'], codes: [0x5100] },
    { name: 'arrow up', press: ['ArrowUp'], codes: [0x4800] },
    { name: 'arrow down', press: ['ArrowDown'], codes: [0x5000] },
    { name: 'arrow left', press: ['ArrowLeft'], codes: [0x4b00] },
    { name: 'arrow right', press: ['ArrowRight'], codes: [0x4d00] },
    { name: 'Insert', press: ['Insert'], codes: [0x5200] },
    { name: 'Delete', press: ['Delete'], codes: [0x5300] },
    { name: 'Tab', press: ['Tab'], codes: [0x0f09] },
    { name: 'Shift+Tab', press: ['Shift', 'Tab'], codes: [0x0f00] },
    { name: 'Enter', press: ['Enter'], codes: [0x1c0d] },
    { name: 'keypad Enter', press: ['NumpadEnter'], codes: [0x1c0d] },
    { name: 'Escape', press: ['Escape'], codes: [0x011b] },
    { name: 'Backspace', press: ['Backspace'], codes: [0x0e08] },
    { name: 'Alt+W', press: ['Alt', 'KeyW'], codes: [0x1100] },
    { name: 'Alt+Shift+P', press: ['Alt', 'Shift', 'KeyP'], codes: [0x1900] },
    { name: 'Ctrl+A', press: ['Control', 'KeyA'], codes: [0x1e01] },
    { name: 'a', press: ['KeyA'], codes: [0x1e61] },
    { name: 'Shift+Z', press: ['Shift', 'KeyZ'], codes: [0x2c5a] },
    { name: 'semicolon', press: ['Semicolon'], codes: [0x273b] },
    { name: 'question mark', press: ['Shift', 'Slash'], codes: [0x353f] },
    { name: 'space', press: ['Space'], codes: [0x3920] },
    { name: 'digit 5', press: ['Digit5'], codes: [0x0635] },
    { name: 'keypad 7, Num Lock on', press: ['Numpad7'], codes: [0x0837] },
    { name: 'keypad 7, Num Lock off', raw: { key: 'Home', code: 'Numpad7', windowsVirtualKeyCode: 36, location: 3 }, codes: [0x0837] },
    { name: 'keypad point, Num Lock off', raw: { key: 'Delete', code: 'NumpadDecimal', windowsVirtualKeyCode: 46, location: 3 }, codes: [0x342e] },
    { name: 'é of a French keyboard', raw: { key: 'é', code: 'Digit2', text: 'é', windowsVirtualKeyCode: 50 }, codes: [0x0082] },
    { name: 'ü of a German keyboard', raw: { key: 'ü', code: 'BracketLeft', text: 'ü', windowsVirtualKeyCode: 186 }, codes: [0x0081] },
    { name: '° with Shift', raw: { key: '°', code: 'Backquote', text: '°', modifiers: 8, windowsVirtualKeyCode: 192 }, codes: [0x00f8] },
    { name: 'AltGr+Q as Ctrl+Alt types @', raw: { key: '@', code: 'KeyQ', text: '@', modifiers: 3, windowsVirtualKeyCode: 81 }, codes: [0x0340] },
    { name: 'euro sign: none in code page 437', raw: { key: '€', code: 'KeyE', text: '€', modifiers: 3, windowsVirtualKeyCode: 69 }, codes: [], kept: false },
    { name: 'Ctrl+5 is the browser\'s', press: ['Control', 'Digit5'], codes: [], kept: false },
    { name: 'Meta+R is the browser\'s', press: ['Meta', 'KeyR'], codes: [], kept: false },
    { name: 'F11 is the browser\'s', press: ['F11'], codes: [], kept: false },
    { name: 'Shift alone', press: ['Shift'], codes: [], kept: false },
    { name: 'F12 saves a picture', press: ['F12'], codes: [], kept: true },
  ];

  let page;
  let downloads;

  before(async () => {
    downloads = h.scratch('downloads');
    const context = await browser.createBrowserContext();
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
    page = await h.openPage(browser, address, '?palette=paper', { context });
    await h.running(page);
    await page.evaluate(() => {
      window.keptFromPage = [];
      window.addEventListener('keydown', (event) => window.keptFromPage.push(event.defaultPrevented));
    });
  });

  after(async () => {
    await page.browserContext().close();
    fs.rmSync(downloads, { recursive: true, force: true });
  });

  async function press(c) {
    if (c.raw) {
      const session = await page.createCDPSession();
      const event = { unmodifiedText: c.raw.text, ...c.raw };
      await session.send('Input.dispatchKeyEvent', { type: c.raw.text ? 'keyDown' : 'rawKeyDown', ...event });
      await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event, text: undefined });
      await session.detach();
      return;
    }
    for (const key of c.press) await page.keyboard.down(key);
    for (const key of [...c.press].reverse()) await page.keyboard.up(key);
  }

  for (const c of cases) {
    it(`${c.name} gives ${c.codes.length ? c.codes.map((x) => '0x' + x.toString(16).padStart(4, '0')).join(' ') : 'no key'}`, async () => {
      const before = await page.evaluate(() => ({ keys: window.orbisto.keys.length, kept: window.keptFromPage.length }));
      await press(c);
      await page.waitForFunction((n) => window.keptFromPage.length >= n, {}, before.kept + c.press?.length || before.kept + 1);
      if (c.codes.length) {
        await page.waitForFunction((n) => window.orbisto.keys.length >= n, { timeout: 5000 }, before.keys + c.codes.length);
      } else {
        await sleep(100);  // a key that is not the program's must stay so
      }
      const after = await page.evaluate((from) => ({ keys: window.orbisto.keys.slice(from.keys), kept: window.keptFromPage.slice(from.kept) }), before);
      assert.deepEqual(after.keys, c.codes);
      // The last event is the key's own (modifiers go down first).
      assert.equal(after.kept[after.kept.length - 1], c.kept ?? c.codes.length > 0, 'kept from the page');
      assert.equal(await page.evaluate(() => window.orbisto.status), 'running');
    });
  }

  it('F12 left a PNG of the screen in the downloads', async () => {
    let name;
    for (let tries = 0; tries < 100 && !name; ++tries) {
      name = fs.readdirSync(downloads).find((file) => /^orbisto-\d{8}-\d{6}\.png$/.test(file));
      if (!name) await sleep(50);
    }
    assert.ok(name, `no picture among ${fs.readdirSync(downloads)}`);
    const picture = h.shotPixels(fs.readFileSync(path.join(downloads, name)));
    // The screen may have changed since (the title bar's clock, the From marker blinking): rows
    // below the title bar, which come back to the picture's state at the marker's next blink.
    let difference;
    for (let tries = 0; tries < 100 && difference !== 'none'; ++tries) {
      if (tries > 0) await sleep(50);
      difference = h.difference(picture, await h.canvasPixels(page, ...h.palettes.paper), 10);
    }
    assert.equal(difference, 'none');
  });

  it('F10 ends the program the normal way, and no key reaches it afterwards', async () => {
    await page.keyboard.press('F10');
    await h.ended(page);
    assert.equal(await page.evaluate(() => window.orbisto.exitStatus), 0);
    const keys = await page.evaluate(() => window.orbisto.keys.length);
    await page.keyboard.press('F1');
    await sleep(100);
    assert.equal(await page.evaluate(() => window.orbisto.keys.length), keys);
    noErrors(page);
  });
});

describe('screens against the native headless program', () => {
  // Key scripts that end while the program waits (status 3), so the canvas holds their screen.
  const cases = [
    { name: 'map mode with the way points and the route', keys: 'F8 "sydney" F1 "los a" F2 F4 F8 F3 "par"' },
    { name: 'list mode after From, To and way points', keys: 'F8 "paris" F1 "tokyo" F2 F4 Down Down' },
    { name: 'Sun Info after a step', keys: 'F8 "paris" F7 Tab Tab Space' },
    { name: 'the Map Name dialog over the map', keys: 'F6 "eur"' },
    { name: 'read-outs of the title and a box', keys: 'read 0 0 640 small F8 "rome" F1 read 5 15 490' },
  ];

  for (const c of cases) {
    it(c.name, async () => {
      const keys = `${c.keys} shot screen.png`;
      const native = h.runNative(keys);
      try {
        assert.equal(native.status, 3, native.err);
        const page = await h.openPage(browser, address, h.scriptQuery(keys));
        await h.ended(page);
        const run = await page.evaluate(() => window.orbisto);
        assert.equal(run.exitStatus, native.status);
        assert.equal(joined(run.out), joined(native.out));
        assert.equal(joined(run.err), joined(native.err));
        const expected = h.shotPixels(native.read('screen.png'));
        assert.equal(h.difference(await h.canvasPixels(page), expected), 'none', 'the canvas');
        // The page's own `shot`, made without libpng, holds the same pixels.
        const own = await page.evaluate(() => Array.from(Module.orbistoFiles.read('/orbisto/screen.png') || []));
        assert.equal(h.difference(h.shotPixels(Buffer.from(own)), expected), 'none', 'the page\'s shot');
        noErrors(page);
        await page.browserContext().close();
      } finally {
        native.cleanup();
      }
    });
  }

  // Where the clocks go back, 02:30 comes twice: both builds read the first (summer time), so the
  // dialog's +y (365 days on, after the next year's change) shows 1:30. Where they go forward,
  // the skipped 02:30 is read as 03:30 in both.
  for (const start of ['2021-10-31 02:30:00', '2021-03-28 02:30:00']) {
    it(`the clock started at ${start} in Europe/Berlin, Sun Info after +y`, async () => {
      const keys = 'F8 "berl" F7 Tab Tab Space read 187 144 300 shot screen.png';
      const native = h.runNative(keys, { env: { TZ: 'Europe/Berlin', ORBISTO_CLOCK: start } });
      try {
        assert.equal(native.status, 3, native.err);
        const page = await h.openPage(browser, address, h.scriptQuery(keys, { clock: start }), { timezone: 'Europe/Berlin' });
        await h.ended(page);
        const run = await page.evaluate(() => window.orbisto);
        assert.equal(run.exitStatus, native.status);
        assert.equal(run.err, native.err);  // the clock line, read back
        assert.match(run.err, start.startsWith('2021-10') ? / 1:30:00 / : / 3:30:00 /);
        assert.equal(h.difference(await h.canvasPixels(page), h.shotPixels(native.read('screen.png')), 10), 'none', 'the canvas');
        noErrors(page);
        await page.browserContext().close();
      } finally {
        native.cleanup();
      }
    });
  }

  it('a malformed script is refused before start-up with status 2', async () => {
    const native = h.runNative('F1 nonsense');
    try {
      const page = await h.openPage(browser, address, h.scriptQuery('F1 nonsense'));
      await h.ended(page);
      const run = await page.evaluate(() => window.orbisto);
      assert.equal(native.status, 2);
      assert.equal(run.exitStatus, 2);
      assert.equal(run.out, '');
      assert.equal(run.err, native.err.replace('keys.txt', '/script/keys'));
      noErrors(page);
      await page.browserContext().close();
    } finally {
      native.cleanup();
    }
  });
});

describe('the pointer', () => {
  // Map mode's List, the fifth Cities row, From, three wheel rows down, To/Add, WayPts, the third
  // way point, Map, a pixel of the map; the screen pixels of each.
  const trip = [
    ['click', 470, 195], ['click', 50, 122], ['click', 30, 195], ['wheel', 90, 100], ['wheel', 90, 100],
    ['wheel', 90, 100], ['click', 94, 195], ['click', 250, 195], ['click', 250, 100], ['click', 470, 195],
    ['click', 300, 80],
  ];
  const tokens = trip.map(([kind, x, y]) => `${kind} ${x} ${y}${kind === 'wheel' ? ' 1' : ''}`).join(' ');

  // The page's CSS pixel at the middle of a screen pixel.
  async function place(page, x, y) {
    const box = await (await page.$('#screen')).boundingBox();
    return [box.x + (x + 0.5) * box.width / h.width, box.y + (y + 0.5) * box.height / h.height];
  }

  for (const device of ['mouse', 'touch']) {
    for (const scale of [1, 2, 3]) {
      it(`a trip by ${device === 'mouse' ? 'mouse clicks' : 'taps'} at ${scale}x gives the native program's screen and settings`, async () => {
        const native = h.runNative(`${tokens} shot screen.png click 620 195`);
        try {
          assert.equal(native.status, 0, native.err);
          const expected = h.shotPixels(native.read('screen.png'));
          const page = await h.openPage(browser, address, '?palette=paper', { scale, size: [2000, 800], touch: device === 'touch' });
          await h.running(page);
          assert.equal(await page.$eval('#screen', (c) => getComputedStyle(c).touchAction), 'none');
          for (const [kind, x, y] of trip) {
            const [px, py] = await place(page, x, y);
            if (kind === 'wheel') {
              await page.mouse.move(px, py);
              await page.mouse.wheel({ deltaY: 100 });
            } else if (device === 'touch') {
              await page.touchscreen.tap(px, py);
            } else {
              await page.mouse.click(px, py);
            }
          }
          // The program takes the events in its own time: wait for the screen (below the title
          // bar, whose clock is the real one here; the route markers blink, so the phase of the
          // native shot comes round).
          let last = 'never read';
          try {
            await page.waitForFunction(() => window.orbisto.status === 'running', { timeout: 1000 });
            for (const deadline = Date.now() + 20000; Date.now() < deadline;) {
              last = h.difference(await h.canvasPixels(page), expected, 10);
              if (last === 'none') break;
              await sleep(20);
            }
          } finally {
            assert.equal(last, 'none', 'the canvas');
          }
          const [qx, qy] = await place(page, 620, 195);
          if (device === 'touch') await page.touchscreen.tap(qx, qy);
          else await page.mouse.click(qx, qy);
          await h.ended(page);
          const run = await page.evaluate(() => ({
            exitStatus: window.orbisto.exitStatus,
            settings: String.fromCharCode.apply(null, Module.orbistoFiles.read('/orbisto/orbisto.env') || []),
          }));
          assert.equal(run.exitStatus, 0);
          assert.equal(run.settings, native.settings);
          noErrors(page);
          await page.browserContext().close();
        } finally {
          native.cleanup();
        }
      });
    }
  }

  it('pointer tokens in a script give the native program\'s screen', async () => {
    const keys = `${tokens} shot screen.png`;
    const native = h.runNative(keys);
    try {
      assert.equal(native.status, 3, native.err);
      const page = await h.openPage(browser, address, h.scriptQuery(keys));
      await h.ended(page);
      assert.equal(h.difference(await h.canvasPixels(page), h.shotPixels(native.read('screen.png'))), 'none');
      noErrors(page);
      await page.browserContext().close();
    } finally {
      native.cleanup();
    }
  });
});

describe('the bell', () => {
  // A map whose files are missing rings the bell: standard output gets character 7 alone, flushed.
  const keys = 'F6 "mars" Enter';

  it('reaches the page when it rings, typed on the page', async () => {
    const page = await h.openPage(browser, address, '?palette=paper');
    await h.running(page);
    const before = await page.evaluate(() => window.orbisto.out);
    await h.typeScript(page, keys);
    // The program waits for the next key: nothing follows the bell that would carry it along.
    await h.waitFor(page, () => window.orbisto.bells === 1, 'the bell rung once');
    assert.equal(await page.evaluate(() => window.orbisto.out), before + '\x07');
    noErrors(page);
    await page.browserContext().close();
  });

  it('is in the output of a key script where the native program writes it', async () => {
    const native = h.runNative(keys);
    try {
      assert.equal(native.status, 3, native.err);
      assert.match(native.out, /\x07/);
      const page = await h.openPage(browser, address, h.scriptQuery(keys));
      await h.ended(page);
      const run = await page.evaluate(() => window.orbisto);
      assert.equal(run.out, native.out);
      assert.equal(run.bells, 1);
      noErrors(page);
      await page.browserContext().close();
    } finally {
      native.cleanup();
    }
  });
});

describe('the canvas', () => {
  // At each scale the displayed screen is the canvas blown up by a whole factor: every screen
  // pixel a square of device pixels of exactly its colour.
  for (const scale of [1, 2]) {
    it(`is scaled by whole device pixels at ${scale}x`, async () => {
      const keys = 'F8 "paris" F1 "tokyo" F2 F4';
      const page = await h.openPage(browser, address, h.scriptQuery(keys), { scale, size: [1400, 700] });
      await h.ended(page);
      const pixels = await h.canvasPixels(page);
      const box = await (await page.$('#screen')).boundingBox();
      const factor = (box.width * scale) / h.width;
      assert.ok(Number.isInteger(factor) && factor >= 1, `scale factor ${factor}`);
      assert.equal(box.height * scale, h.height * factor);
      const shot = h.readPng(await page.screenshot({ clip: box }));
      assert.equal(shot.width, h.width * factor);
      let wrong = 0;
      for (let y = 0; y < shot.height; ++y) {
        for (let x = 0; x < shot.width; ++x) {
          const ink = pixels[Math.floor(y / factor) * h.width + Math.floor(x / factor)] === 1;
          const i = (y * shot.width + x) * shot.channels;
          const value = ink ? 0 : 255;
          if (shot.samples[i] !== value || shot.samples[i + 1] !== value || shot.samples[i + 2] !== value) ++wrong;
        }
      }
      assert.equal(wrong, 0, 'device pixels not of their screen pixel\'s colour');
      noErrors(page);
      await page.browserContext().close();
    });
  }

  it('shows the palettes: the one asked for at start, another chosen on the page', async () => {
    const keys = 'F8 "paris" F1';
    const native = h.runNative(keys + ' shot screen.png');
    try {
      const expected = h.shotPixels(native.read('screen.png'));
      const page = await h.openPage(browser, address, h.scriptQuery(keys + ' shot screen.png', { palette: 'amber' }));
      await h.ended(page);
      assert.equal(h.difference(await h.canvasPixels(page, ...h.palettes.amber), expected), 'none');
      await page.select('#palette', 'contrast');
      assert.equal(h.difference(await h.canvasPixels(page, ...h.palettes.contrast), expected), 'none');
      const offered = await page.$$eval('#palette option', (options) => options.map((o) => o.value));
      assert.deepEqual(offered, ['lcd', 'paper', 'amber', 'contrast']);
      noErrors(page);
      await page.browserContext().close();
    } finally {
      native.cleanup();
    }
  });
});

describe('day and night on the map', () => {
  it('shows the same pixels as the headless program, by the key, the address and the check box kept in the browser', async () => {
    const native = h.runNative('shot screen.png', { env: { ORBISTO_DAYLIGHT: '1' } });
    const plain = h.runNative('shot screen.png');
    try {
      const expected = h.shotPixels(native.read('screen.png'));
      const without = h.shotPixels(plain.read('screen.png'));
      assert.notEqual(h.difference(expected, without), 'none');

      const context = await browser.createBrowserContext();
      // The key of map mode.
      const byKey = await h.openPage(browser, address, h.scriptQuery('"0" shot screen.png'), { context });
      await h.ended(byKey);
      assert.equal(h.difference(await h.canvasPixels(byKey), expected), 'none');
      assert.equal(await byKey.$eval('#daylight', (box) => box.checked), true, 'the check box follows the key');
      // The address.
      const byAddress = await h.openPage(browser, address, h.scriptQuery('shot screen.png', { daylight: '1' }), { context });
      await h.ended(byAddress);
      assert.equal(h.difference(await h.canvasPixels(byAddress), expected), 'none');
      assert.equal(await byAddress.$eval('#daylight', (box) => box.checked), true);

      // The check box, on a page that runs on: shown at once, and kept in this browser.
      const live = await h.openPage(browser, address, '?palette=paper', { context });
      await h.running(live);
      await live.waitForSelector('#daylight:not([disabled])');
      assert.equal(await live.$eval('#daylight', (box) => box.checked), false);
      const before = await h.steadyPixels(live);
      await live.click('#daylight');
      let after = before;
      for (let i = 0; i < 400 && h.difference(after, before, 10, 179) === 'none'; ++i) {
        await sleep(25);
        after = await h.canvasPixels(live);
      }
      assert.notEqual(h.difference(after, before, 10, 179), 'none', 'the check box drew nothing');
      assert.equal(await live.evaluate(() => localStorage.getItem('orbisto-daylight')), '1');
      const settings = await live.evaluate(() => {
        const bytes = Module.orbistoFiles.read('/orbisto/orbisto.env');
        return bytes ? String.fromCharCode.apply(null, bytes) : '';
      });
      assert.doesNotMatch(settings, /daylight/i);
      noErrors(live);
      await live.close();
      const stored = await h.openPage(browser, address, h.scriptQuery('shot screen.png'), { context });
      await h.ended(stored);
      assert.equal(await stored.$eval('#daylight', (box) => box.checked), true);
      assert.equal(h.difference(await h.canvasPixels(stored), expected), 'none');
      noErrors(byKey);
      noErrors(byAddress);
      noErrors(stored);
      await context.close();
    } finally {
      native.cleanup();
      plain.cleanup();
    }
  });
});

describe('the page as a person sees it', () => {
  // Screenshots at 1x and 2x in build/web/screenshots; with ORBISTO_UPDATE_SCREENSHOT=1 the 1x one
  // also replaces web/screenshot.png, the README's picture (look at it before committing).
  for (const scale of [1, 2]) {
    it(`at ${scale}x: the screen whole and crisp, the hint, the controls, no errors`, async () => {
      const page = await h.openPage(browser, address, '', { scale, size: [1400, 660] });
      await h.running(page);
      await h.typeScript(page, 'F8 "sydney" F1 "los a" F2 F4 F8 F3 "par"');
      await h.steadyPixels(page, h.palettes.lcd);
      const dir = path.join(h.root, 'build', 'web', 'screenshots');
      fs.mkdirSync(dir, { recursive: true });
      const file = path.join(dir, `page-${scale}x.png`);
      await page.screenshot({ path: file });
      if (scale === 1 && process.env.ORBISTO_UPDATE_SCREENSHOT === '1') fs.copyFileSync(file, path.join(h.root, 'web', 'screenshot.png'));
      // The whole screen is in view, at a whole multiple of its size.
      const box = await (await page.$('#screen')).boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 1400 && box.y + box.height <= 660, JSON.stringify(box));
      assert.ok(Number.isInteger((box.width * scale) / h.width));
      assert.match(await page.$eval('#hint', (e) => e.textContent), /F10/);
      assert.deepEqual(await page.$$eval('#controls button:not([hidden]), #controls select', (all) => all.map((e) => e.disabled)), [false, false, false]);
      assert.equal(await page.evaluate(() => window.orbisto.status), 'running');
      noErrors(page);
      await page.browserContext().close();
    });
  }
});

describe('the program\'s download', () => {
  // A host that serves the wasm without the type application/wasm: the compilation while it
  // downloads is refused, and the page compiles the whole file instead, with the same screen.
  it('a host without the wasm type still gives the native program\'s screen', async () => {
    const keys = 'F8 "paris" F1 "tokyo" F2 shot screen.png';
    const native = h.runNative(keys);
    try {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.orbistoErrors = [];
      page.on('pageerror', (error) => page.orbistoErrors.push(error.message));
      const types = [];
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (!request.url().endsWith('/orbisto.wasm')) return request.continue();
        types.push('application/octet-stream');
        return request.respond({ status: 200, contentType: 'application/octet-stream',
          body: fs.readFileSync(path.join(h.pageDir, 'orbisto.wasm')) });
      });
      await page.emulateTimezone('UTC');
      await page.goto(address + h.scriptQuery(keys));
      await h.ended(page);
      assert.ok(types.length > 0, 'the wasm came through the host without its type');
      assert.equal(await page.evaluate(() => window.orbisto.exitStatus), native.status);
      assert.equal(h.difference(await h.canvasPixels(page), h.shotPixels(native.read('screen.png'))), 'none', 'the canvas');
      noErrors(page);
      await context.close();
    } finally {
      native.cleanup();
    }
  });
});

describe('files', () => {
  const readFile = (page, name) => page.evaluate((name) => {
    const bytes = Module.orbistoFiles.read('/orbisto/' + name);
    return bytes && new TextDecoder().decode(bytes);
  }, name);

  // List mode as the native program shows it with these settings and cities, below the title bar.
  function nativeList(options) {
    const native = h.runNative('F8 shot screen.png', options);
    try {
      return h.shotPixels(native.read('screen.png'));
    } finally {
      native.cleanup();
    }
  }

  // The page reads the saved files itself as it loads; when it cannot, the files system reads them.
  for (const { how, refused } of [
    { how: 'read by the page as it loads', refused: false },
    { how: 'read by the files system when the page\'s own read is refused', refused: true },
  ]) {
    it(`F10 saves the settings, and they are there after a reload (${how})`, async () => {
      const keys = 'F8 F3 F10';  // kilometres
      const native = h.runNative(keys);
      native.cleanup();
      assert.equal(native.status, 0, native.err);
      const page = await h.openPage(browser, address, '?palette=paper');
      await h.running(page);
      assert.equal(await readFile(page, 'orbisto.env'), null);
      await h.typeScript(page, keys);
      await h.ended(page);
      assert.equal(await readFile(page, 'orbisto.env'), native.settings);
      if (refused) {
        // The store refuses the page's head (before its scripts define Module), not the program.
        await page.evaluateOnNewDocument(() => {
          const open = indexedDB.open.bind(indexedDB);
          window.orbistoRefusedOpens = 0;
          indexedDB.open = (...args) => {
            if (window.Module) return open(...args);
            window.orbistoRefusedOpens += 1;
            throw new DOMException('refused here', 'SecurityError');
          };
        });
      }
      await page.reload();
      await h.running(page);
      if (refused) assert.equal(await page.evaluate(() => window.orbistoRefusedOpens), 1);
      assert.equal(await readFile(page, 'orbisto.env'), native.settings);
      await page.keyboard.press('F8');
      assert.equal(h.difference(await h.steadyPixels(page), nativeList({ settings: native.settings }), 10), 'none');
      noErrors(page);
      await page.browserContext().close();
    });
  }

  it('a tab closed without F10 keeps the settings of the moment', async () => {
    // Miles to kilometres, and a tolerance typed into its field but not yet taken by any key.
    const keys = 'F8 F3 Tab Tab Backspace Backspace Backspace "120"';
    const native = h.runNative(keys + ' F10');
    native.cleanup();
    assert.equal(native.status, 0, native.err);
    const context = await browser.createBrowserContext();
    const page = await h.openPage(browser, address, '?palette=paper', { context });
    await h.running(page);
    await h.typeScript(page, keys);
    await h.steadyPixels(page);  // the keys taken
    noErrors(page);
    await page.close();
    const again = await h.openPage(browser, address, '?palette=paper', { context });
    await h.running(again);
    assert.equal(await readFile(again, 'orbisto.env'), native.settings);
    noErrors(again);
    await context.close();
  });

  // The keys are given and the tab hidden in one turn of the page, before the program has had
  // its turn to take them: what is written and stored holds them all the same.
  it('a tab hidden the moment its last keys are given keeps them in the settings', async () => {
    const keys = 'F8 F3 Tab Tab Backspace Backspace Backspace "75"';
    const native = h.runNative(keys + ' F10');
    native.cleanup();
    assert.equal(native.status, 0, native.err);
    const context = await browser.createBrowserContext();
    const page = await h.openPage(browser, address, '?palette=paper', { context });
    await h.running(page);
    const written = await page.evaluate(() => {
      const press = (key, code) => document.dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true }));
      for (const key of ['F8', 'F3', 'Tab', 'Tab', 'Backspace', 'Backspace', 'Backspace']) press(key, key);
      press('7', 'Digit7');
      press('5', 'Digit5');
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
      const bytes = Module.orbistoFiles.read('/orbisto/orbisto.env');
      return bytes && new TextDecoder().decode(bytes);
    });
    assert.equal(written, native.settings, 'the settings written when the tab was hidden');
    noErrors(page);
    await page.close();
    const again = await h.openPage(browser, address, '?palette=paper', { context });
    await h.running(again);
    assert.equal(await readFile(again, 'orbisto.env'), native.settings, 'the settings stored');
    noErrors(again);
    await context.close();
  });

  it('an imported orbisto.dat comes first in the list after the page starts again', async () => {
    const dat = h.scratch('import');
    const file = path.join(dat, 'my cities.dat');
    const cities = 'Springfield/USA/39.8/89.6/-6/n\nShelbyville/USA/39.4/88.8/-6/n\n';
    fs.writeFileSync(file, cities);
    try {
      const page = await h.openPage(browser, address, '?palette=paper');
      await h.running(page);
      const input = await page.$('#import-file');
      await Promise.all([page.waitForNavigation(), input.uploadFile(file)]);
      await h.running(page);
      assert.equal(await readFile(page, 'orbisto.dat'), cities);
      assert.match(await page.evaluate(() => window.orbisto.out), /Custom cities: 2\n/);
      await page.keyboard.press('F8');
      assert.equal(h.difference(await h.steadyPixels(page), nativeList({ files: { 'orbisto.dat': cities } }), 10), 'none');
      noErrors(page);
      await page.browserContext().close();
    } finally {
      fs.rmSync(dat, { recursive: true, force: true });
    }
  });
});
