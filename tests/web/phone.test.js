// The page on a phone, offline and for a screen reader, in headless Chromium: the screen's size
// at phone viewports, the on-screen keys and the soft keyboard's field sending the keyboard's own
// keys, a whole trip made by touch (the key bar, the on-screen keys, the field) against the native
// headless program, the page working without
// a network after one visit and a new build replacing the kept one, and the screen's text in the
// accessibility tree.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');
const { execFileSync } = require('node:child_process');
const { serve } = require('../../web/serve.js');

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

const portrait = [390, 844];
const landscape = [844, 390];

// The number of keys the program has been given so far.
const keyCount = (page) => page.evaluate(() => window.orbisto.keys.length);

// Waits until the program has been given more than `count` keys; returns the new ones.
async function newKeys(page, count) {
  await h.waitFor(page, (n) => window.orbisto.keys.length > n, 'a key given to the program', 5000, count);
  return page.evaluate((n) => window.orbisto.keys.slice(n), count);
}

// Taps an on-screen key (a selector or an element) and returns the codes the program was given.
async function tapKey(page, key) {
  const count = await keyCount(page);
  if (typeof key === 'string') await page.tap(key);
  else await key.tap();
  return newKeys(page, count);
}

// Taps F-key n (1-10) on the key bar at the bottom of the screen; the program takes the tap in
// its turn with the keys, so the next key waits behind it.
async function tapKeyBar(page, n) {
  const box = await (await page.$('#screen')).boundingBox();
  const x = 64 * (n - 1) + 32.5, y = 195.5;
  await page.touchscreen.tap(box.x + x * box.width / h.width, box.y + y * box.height / h.height);
}

// The native program's token for the same tap.
const keyBarClick = (n) => `click ${64 * (n - 1) + 32} 195`;

// Types text into the soft keyboard's field as a phone's keyboard does (text inserted, no key
// events), one character at a time; returns the codes the program was given.
async function softType(page, text) {
  const count = await keyCount(page);
  for (const c of text) await page.keyboard.sendCharacter(c);
  await h.waitFor(page, (n) => window.orbisto.keys.length >= n, 'the text typed', 5000, count + [...text].length);
  return page.evaluate((n) => window.orbisto.keys.slice(n), count);
}

// Deletes a character in the soft keyboard's field as a phone's Backspace does.
async function softBackspace(page) {
  const count = await keyCount(page);
  await page.evaluate(() => {
    const field = document.getElementById('type-here');
    field.setSelectionRange(field.value.length, field.value.length);
    document.execCommand('delete');
  });
  return newKeys(page, count);
}

// Everything a screen reader is given: the names in the accessibility tree.
async function accessibleText(page) {
  const names = [];
  const walk = (node) => {
    if (node.name) names.push(node.name);
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot({ interestingOnly: false }));
  return names.join('\n');
}

describe('on a phone', () => {
  for (const [name, size] of [['portrait', portrait], ['landscape', landscape]]) {
    it(`in ${name} (${size[0]} x ${size[1]}, 3 device pixels per CSS pixel) the screen fills the width and the keys are there`, async () => {
      const page = await h.openPage(browser, address, '?palette=paper', { scale: 3, size, phone: true });
      await h.running(page);
      const box = await (await page.$('#screen')).boundingBox();
      assert.ok(box.width >= 0.9 * size[0], `the screen is ${box.width} CSS pixels wide`);
      assert.ok(box.x >= 0 && box.x + box.width <= size[0], JSON.stringify(box));
      assert.ok(Math.abs(box.width / box.height - 640 / 200) < 0.02, `the screen's shape ${box.width} x ${box.height}`);
      const layout = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth, inner: window.innerWidth,
        keypad: !document.getElementById('keypad').hidden,
        buttons: document.querySelectorAll('#keypad button[data-key]').length,
        turn: getComputedStyle(document.getElementById('turn')).display !== 'none',
        hintWraps: getComputedStyle(document.getElementById('hint')).whiteSpace !== 'nowrap',
        label: document.getElementById('screen').getAttribute('aria-label'),
      }));
      assert.ok(layout.scroll <= layout.inner, `sideways scroll: ${layout.scroll} > ${layout.inner}`);
      assert.equal(layout.keypad, true, 'the on-screen keys shown');
      assert.equal(layout.buttons, 24);
      assert.equal(layout.turn, name === 'portrait', 'the hint to turn the phone');
      assert.equal(layout.hintWraps, true);
      assert.equal(layout.label, 'The Orbisto screen');
      // The keys and the field are all in view without sideways scrolling and big enough for a thumb.
      const boxes = await page.$$eval('#keypad button, #type-here', (all) => all.map((e) => e.getBoundingClientRect().toJSON()));
      for (const b of boxes) assert.ok(b.left >= 0 && b.right <= size[0] && b.height >= 40, JSON.stringify(b));
      // Scaled by a fraction, yet crisp: every device pixel of the screen is ink or paper.
      const shot = h.readPng(await page.screenshot({ clip: box }));
      let blurred = 0;
      for (let i = 0; i < shot.samples.length; i += shot.channels) {
        if (shot.samples[i] !== 0 && shot.samples[i] !== 255) ++blurred;
      }
      assert.equal(blurred, 0, 'device pixels neither ink nor paper');
      const dir = path.join(h.root, 'build', 'web', 'screenshots');
      fs.mkdirSync(dir, { recursive: true });
      await h.typeScript(page, 'F8 "sydney" F1 "los a" F2');
      await h.steadyPixels(page);
      const file = path.join(dir, `phone-${name}.png`);
      await page.screenshot({ path: file, fullPage: true });
      if (name === 'portrait' && process.env.ORBISTO_UPDATE_SCREENSHOT === '1') {
        // The README's picture: what the phone shows at first, at two device pixels per CSS pixel.
        await page.setViewport({ width: size[0], height: size[1], deviceScaleFactor: 2, isMobile: true, hasTouch: true });
        await page.select('#palette', 'lcd');
        await h.steadyPixels(page, h.palettes.lcd);
        await page.evaluate(() => window.scrollTo(0, 0));
        await page.screenshot({ path: path.join(h.root, 'web', 'screenshot-phone.png') });
      }
      noErrors(page);
      await page.browserContext().close();
    });
  }

  it('with a mouse and a keyboard the keys are hidden until asked for, and the choice is kept', async () => {
    const page = await h.openPage(browser, address, '?palette=paper');
    await h.running(page);
    const shown = () => page.evaluate(() => !document.getElementById('keypad').hidden);
    assert.equal(await shown(), false);
    await page.click('#keys-toggle');
    assert.equal(await shown(), true);
    assert.equal(await page.$eval('#keys-toggle', (e) => e.getAttribute('aria-pressed')), 'true');
    await page.reload();
    await h.running(page);
    assert.equal(await shown(), true);
    await page.click('#keys-toggle');
    assert.equal(await shown(), false);
    noErrors(page);
    await page.browserContext().close();
  });
});

describe('the on-screen keys and the soft keyboard', () => {
  let page;

  before(async () => {
    page = await h.openPage(browser, address, '?palette=paper', { scale: 3, size: landscape, phone: true });
    await h.running(page);
    await page.tap('#type-here');
  });

  after(async () => {
    await page.browserContext().close();
  });

  // Each key tapped gives the program the codes of the keyboard's own key.
  const keys = [
    ['Esc', 'Escape'], ['Tab', 'Tab'], ['⇧Tab', ['Shift', 'Tab']], ['⌫', 'Backspace'], ['Enter', 'Enter'],
    ['−', '-'], ['+', '+'], ['Home', 'Home'], ['End', 'End'], ['PgUp', 'PageUp'], ['PgDn', 'PageDown'],
    ['↑', 'ArrowUp'], ['↓', 'ArrowDown'], ['←', 'ArrowLeft'], ['→', 'ArrowRight'],
    ['↖', 'Numpad7'], ['⇡', 'Numpad8'], ['↗', 'Numpad9'], ['⇠', 'Numpad4'], ['5', 'Numpad5'],
    ['⇢', 'Numpad6'], ['↙', 'Numpad1'], ['⇣', 'Numpad2'], ['↘', 'Numpad3'],
  ];
  it('each tapped key sends what the keyboard sends, and the field keeps the focus', async () => {
    const buttons = await page.$$eval('#keypad button[data-key]', (all) => all.map((e) => e.textContent));
    assert.deepEqual([...buttons].sort(), keys.map(([label]) => label).sort(), 'the keys on the page');
    const handles = await page.$$('#keypad button[data-key]');
    for (const [label, press] of keys) {
      const tapped = await tapKey(page, handles[buttons.indexOf(label)]);
      const count = await keyCount(page);
      const held = Array.isArray(press) ? press : [press];
      for (const key of held) await page.keyboard.down(key);
      for (const key of [...held].reverse()) await page.keyboard.up(key);
      const pressed = await newKeys(page, count);
      assert.deepEqual(tapped, pressed, `the key ${label}`);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'type-here', `the focus after ${label}`);
    }
    noErrors(page);
  });

  it('text typed into the field goes to the program as keys, accented letters in code page 437', async () => {
    await page.tap('#type-here');
    const typed = await softType(page, 'aZ é°');
    const count = await keyCount(page);
    await page.keyboard.type('aZ ');
    await h.waitFor(page, (n) => window.orbisto.keys.length >= n, 'the keys typed', 5000, count + 3);
    assert.deepEqual(typed.slice(0, 3), await page.evaluate((n) => window.orbisto.keys.slice(n), count));
    assert.deepEqual(typed.slice(3), [0x0082, 0x00f8]);
    assert.deepEqual(await softBackspace(page), [0x0e08]);
    assert.deepEqual(await softBackspace(page), [0x0e08], 'a Backspace on an empty field');
    noErrors(page);
  });

  it('a physical keyboard typing into the field gives each key once, and the field stays empty', async () => {
    await page.tap('#type-here');
    const count = await keyCount(page);
    await page.keyboard.type('rome');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    await h.waitFor(page, (n) => window.orbisto.keys.length >= n, 'the keys typed', 5000, count + 6);
    const keysGiven = await page.evaluate((n) => window.orbisto.keys.slice(n), count);
    assert.deepEqual(keysGiven, [0x1372, 0x186f, 0x326d, 0x1265, 0x0e08, 0x1c0d]);
    assert.equal(await page.$eval('#type-here', (e) => e.value.replace('\u200b', '')), '');
    noErrors(page);
  });
});

describe('a whole trip by touch', () => {
  it('gives the same screen as the native program given the same keys', async () => {
    const bar = (n) => keyBarClick(n);
    const native = h.runNative(`${bar(8)} "lonx" Backspace "don" ${bar(1)} "tokyo" ${bar(2)} ${bar(4)} ${bar(7)} Tab Esc Down Up Tab shot screen.png`);
    try {
      assert.equal(native.status, 3, native.err);
      const page = await h.openPage(browser, address, '?palette=paper', { scale: 3, size: landscape, phone: true });
      await h.running(page);
      await page.tap('#type-here');
      await tapKeyBar(page, 8);
      await softType(page, 'lonx');
      await softBackspace(page);
      await softType(page, 'don');
      await tapKeyBar(page, 1);
      await softType(page, 'tokyo');
      await tapKeyBar(page, 2);
      await tapKeyBar(page, 4);
      await tapKeyBar(page, 7);
      for (const key of ['Tab', 'Escape', 'ArrowDown', 'ArrowUp', 'Tab']) await tapKey(page, `#keypad button[data-key="${key}"]:not([data-shift])`);
      // Below the title bar, whose clock is the page's own.
      assert.equal(h.difference(await h.steadyPixels(page), h.shotPixels(native.read('screen.png')), 10), 'none');
      noErrors(page);
      await page.browserContext().close();
    } finally {
      native.cleanup();
    }
  });
});

describe('for a screen reader', () => {
  it('list mode after London to Tokyo: the route, the distance and the list are in the accessibility tree', async () => {
    const keys = 'F8 "london" F1 "tokyo" F2';
    const rows = h.nativeRows(keys, [0, 100, 150, 200, 250, 300]);
    const page = await h.openPage(browser, address, '?palette=paper');
    await h.running(page);
    await h.typeScript(page, keys);
    await h.steadyPixels(page);
    const distance = rows.map((row) => /Distance: *\S+ \S+/.exec(row)).find(Boolean);
    const to = rows.map((row) => /To: +Tokyo, \w+/.exec(row)).find(Boolean);
    assert.ok(distance && to, rows.join('\n'));
    await h.waitFor(page, (wanted) => document.getElementById('screen-text').textContent.includes(wanted), 'the distance told', 5000, distance[0]);
    const text = await accessibleText(page);
    assert.ok(text.includes(distance[0]), `${distance[0]} not in\n${text}`);
    assert.ok(text.includes(to[0]), `${to[0]} not in\n${text}`);
    assert.match(text, /^Tokyo \(selected\)$/m, 'the selected row of the Cities list');
    assert.ok(text.includes('The Orbisto screen'), 'the canvas keeps its label');
    // What changed was announced politely.
    const live = await page.$eval('#screen-live', (e) => ({ polite: e.getAttribute('aria-live'), text: e.textContent }));
    assert.equal(live.polite, 'polite');
    assert.ok(live.text.includes(distance[0]), live.text);
    noErrors(page);
    await page.browserContext().close();
  });

  it('Sun Info open: its figures are in the accessibility tree', async () => {
    const keys = 'F8 "london" F1 "tokyo" F2 F7';
    const rows = h.nativeRows(keys, [0, 100, 200, 300, 400]);
    // The figures of the dialog (times, degrees, hours) as the native program's screen shows them.
    // (The read-out is code page 437 taken as Latin-1: the degree sign reads as ø.)
    const figures = [...new Set(rows.flatMap((row) => row.replace(/ø/g, '°').match(/\d+[:.°]\d+/g) || []))];
    assert.ok(figures.length >= 8, figures.join(' '));
    const page = await h.openPage(browser, address, h.scriptQuery(keys));
    await h.ended(page);
    const text = await accessibleText(page);
    for (const figure of figures) assert.ok(text.includes(figure), `${figure} not in\n${text}`);
    noErrors(page);
    await page.browserContext().close();
  });
});

describe('offline', () => {
  it('after one visit the page starts without a network, and a new build replaces the kept one', async () => {
    // A page folder of its own, which is built again below.
    const dir = h.scratch('dist');
    fs.cpSync(h.pageDir, dir, { recursive: true });
    const own = await new Promise((resolve) => serve(dir, 0, (s, a) => resolve({ server: s, address: a })));
    const context = await browser.createBrowserContext();
    try {
      const page = await h.openPage(browser, own.address, '?palette=paper', { context });
      await h.running(page);
      const version = (file) => /const version = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(file, 'sw.js'), 'latin1'))[1];
      const first = version(dir);
      await h.waitFor(page, () => navigator.serviceWorker.controller !== null, 'the page kept by its worker');
      await h.waitFor(page, (name) => caches.keys().then((names) => names.includes(name)), 'the cache filled', 20000, `orbisto-${first}`);
      await page.setOfflineMode(true);
      await page.reload();
      await h.running(page);
      assert.ok((await h.canvasPixels(page)).some((p) => p === 1), 'the first screen drawn offline');
      noErrors(page);
      // A key script in the address runs offline too.
      await page.goto(own.address + h.scriptQuery('F8 shot screen.png'));
      await h.ended(page);
      assert.equal(await page.evaluate(() => window.orbisto.exitStatus), 3);
      // Another build: the page's script changed, the worker written again for it.
      await page.setOfflineMode(false);
      fs.appendFileSync(path.join(dir, 'page.js'), '\n// another build\n');
      const files = /const files = \[([^\]]*)\]/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'latin1'))[1]
        .split(',').map((f) => f.trim().slice(1, -1)).filter((f) => f !== './');
      execFileSync('cmake', ['-DTEMPLATE=' + path.join(h.root, 'web', 'sw.js.in'), '-DPAGE_DIR=' + dir,
        '-DFILES=' + files.join(','), '-P', path.join(h.root, 'web', 'service_worker.cmake')]);
      const second = version(dir);
      assert.notEqual(second, first);
      await page.goto(own.address + '?palette=paper');
      await h.running(page);
      await h.waitFor(page, (names) => caches.keys().then((all) => JSON.stringify(all) === names), 'the new cache alone', 20000, JSON.stringify([`orbisto-${second}`]));
      // The next visit has the new page, offline too.
      await page.setOfflineMode(true);
      await page.reload();
      await h.running(page);
      const script = await page.evaluate(() => fetch('page.js').then((r) => r.text()));
      assert.match(script, /another build/);
      noErrors(page);
    } finally {
      await context.close();
      own.server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
