// The browser page's figures: what a visitor downloads (raw and gzipped), how soon the first
// screen is drawn after the page load starts, and what an idle page costs (its wake-ups: timer and
// frame callbacks a second; CPU), in headless Chromium.
// Prints figures; asserts nothing.
//   node bench/web_page.js [loads]      (after cmake --build --preset web; needs tests/web's npm ci)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const os = require('node:os');
const h = require('../tests/web/harness.js');
const { serve } = require('../web/serve.js');

const loads = Number(process.argv[2] || 10);
const idleSeconds = Number(process.env.IDLE_SECONDS || 10);

function sizes() {
  console.log('Sizes (gzip -9):');
  let programRaw = 0;
  let programGz = 0;
  let pageGz = 0;
  for (const name of ['orbisto.wasm', 'orbisto.js', 'index.html', 'page.js', 'phone.js', 'favicon.png',
    'manifest.webmanifest', 'sw.js']) {
    const bytes = fs.readFileSync(path.join(h.pageDir, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`  ${name.padEnd(20)} ${String(bytes.length).padStart(8)} B  ${String(gz).padStart(8)} B gzipped`);
    if (name.startsWith('orbisto.')) {
      programRaw += bytes.length;
      programGz += gz;
    }
    pageGz += gz;
  }
  console.log(`  wasm (data built in) + script: ${programRaw} B, ${programGz} B gzipped (${(programGz / 1024).toFixed(1)} KiB)`);
  console.log(`  the whole page:       ${pageGz} B gzipped (${(pageGz / 1024).toFixed(1)} KiB)`);
}

// CPU seconds (user + system) of each of Chromium's processes by kind (its --type: renderer,
// gpu-process, utility, ...; the browser process itself as "browser").
function cpuByKind(rootPid) {
  const parent = new Map();
  const seconds = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(entry), Number(fields[1]));
      seconds.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / 100);  // USER_HZ
    } catch (e) {
      // gone meanwhile
    }
  }
  const kinds = {};
  for (const [pid, cpu] of seconds) {
    let p = pid;
    while (p > 1 && p !== rootPid && parent.has(p)) p = parent.get(p);
    if (p !== rootPid) continue;
    let kind = 'browser';
    try {
      // Chromium rewrites its processes' command lines into one string.
      const type = /--type=(\S+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1').replace(/\0/g, ' '));
      if (type) kind = type[1];
    } catch (e) {
      continue;
    }
    kinds[kind] = (kinds[kind] || 0) + cpu;
  }
  return kinds;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The steps of a page's load, in the page: when the page and each of its files had arrived, the
// page was parsed and first drawn, and the page's own marks of the program's start (page.js).
function timeline() {
  const steps = [];
  const navigation = performance.getEntriesByType('navigation')[0];
  steps.push(['the page arrived', navigation.responseEnd], ['the page parsed', navigation.domInteractive]);
  for (const file of performance.getEntriesByType('resource')) {
    const name = new URL(file.name).pathname.split('/').pop();
    if (name) steps.push([`${name} arrived`, file.responseEnd]);
  }
  for (const paint of performance.getEntriesByType('paint')) steps.push([`the page drawn (${paint.name})`, paint.startTime]);
  for (const mark of performance.getEntriesByType('mark')) if (mark.name.startsWith('orbisto: ')) steps.push([mark.name.slice(9), mark.startTime]);
  return steps;
}

// A page of one script that only fetches and compiles the program's wasm, as index.html begins
// to: how soon the browser can have the program at all, before any of it runs. It is served from
// a folder of its own (the page and a link to the wasm), made for the run and removed after it.
const wasmAlonePage = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>The wasm alone</title>
<script>
  window.compiledMs = null;
  WebAssembly.compileStreaming(fetch('orbisto.wasm')).then(function () { window.compiledMs = performance.now(); });
</script></head><body></body></html>
`;

function serveWasmAlone() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'orbisto-bench-'));
  fs.writeFileSync(path.join(folder, 'index.html'), wasmAlonePage);
  fs.symlinkSync(path.join(h.pageDir, 'orbisto.wasm'), path.join(folder, 'orbisto.wasm'));
  return new Promise((resolve) => serve(folder, 0, (server, address) => resolve({
    address,
    close() {
      server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    },
  })));
}

// The first screen against a blank page (the picture favicon.png alone, from the same server),
// loads taken in turn in fresh contexts: the goal is at most twice the blank page's load. The
// page that only fetches and compiles the wasm is loaded in turn with them.
async function firstScreens(browser, address) {
  const times = [];
  const blanks = [];
  const compiled = [];
  const steps = {};
  const wasmAlone = await serveWasmAlone();
  for (let i = 0; i < loads; ++i) {
    const blank = await h.openPage(browser, address, 'favicon.png');
    await blank.waitForFunction(() => performance.getEntriesByType('navigation')[0].loadEventEnd > 0);
    blanks.push(await blank.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    await blank.browserContext().close();
    const alone = await h.openPage(browser, wasmAlone.address, '');
    await alone.waitForFunction(() => window.compiledMs !== null);
    compiled.push(await alone.evaluate(() => window.compiledMs));
    await alone.browserContext().close();
    const page = await h.openPage(browser, address, '');  // a fresh context: nothing cached, nothing stored
    await h.running(page);
    times.push(await page.evaluate(() => window.orbisto.firstScreenMs));
    for (const [step, at] of await page.evaluate(timeline)) (steps[step] = steps[step] || []).push(at);
    await page.browserContext().close();
  }
  console.log(`The load's steps (median ms after its start, ${loads} cold loads):`);
  const rows = Object.entries(steps).map(([step, at]) => [median(at), step, at.length]).sort((a, b) => a[0] - b[0]);
  for (const [at, step, count] of rows) console.log(`  ${at.toFixed(1).padStart(7)}  ${step}${count < loads ? ` (${count} of the loads)` : ''}`);
  console.log(`First screen after the page load starts (${loads} cold loads): median ${median(times).toFixed(0)} ms, ` +
    `fastest ${Math.min(...times).toFixed(0)} ms, slowest ${Math.max(...times).toFixed(0)} ms`);
  console.log(`A blank page's load in the same run: median ${median(blanks).toFixed(0)} ms; ` +
    `first screen / blank page: ${(median(times) / median(blanks)).toFixed(2)} [<= 2]`);
  console.log(`A page that only fetches and compiles the wasm, in the same run: median ${median(compiled).toFixed(0)} ms; ` +
    `/ blank page: ${(median(compiled) / median(blanks)).toFixed(2)}`);
  wasmAlone.close();
}

// An idle page alone in a browser of its own: its main thread's busy time, its renderer process
// and the rest of Chromium, as shares of a core over idleSeconds after a settling second.
async function idle(what, query, keys, goal) {
  const { server, address } = await h.startServer();
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, address, query);
    if (keys !== undefined) {
      await h.running(page);
      if (keys) await h.typeScript(page, keys);
    }
    await new Promise((resolve) => setTimeout(resolve, 1000));
    // Wake-ups: the timer and frame callbacks the page runs from now on.
    await page.evaluate(() => {
      window.orbistoBenchWakeUps = 0;
      const count = (f) => function () {
        window.orbistoBenchWakeUps += 1;
        return typeof f === 'function' ? f.apply(this, arguments) : undefined;
      };
      const setTimeoutOf = window.setTimeout;
      const setIntervalOf = window.setInterval;
      const frameOf = window.requestAnimationFrame;
      window.setTimeout = function (f, ...rest) { return setTimeoutOf.call(window, count(f), ...rest); };
      window.setInterval = function (f, ...rest) { return setIntervalOf.call(window, count(f), ...rest); };
      window.requestAnimationFrame = function (f) { return frameOf.call(window, count(f)); };
    });
    const pid = browser.process().pid;
    const before = { metrics: await page.metrics(), cpu: cpuByKind(pid), at: Date.now() };
    await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
    const after = { metrics: await page.metrics(), cpu: cpuByKind(pid), at: Date.now() };
    const wakeUps = await page.evaluate(() => window.orbistoBenchWakeUps);
    const wall = (after.at - before.at) / 1000;
    const share = (seconds) => `${((seconds / wall) * 100).toFixed(2)} %`;
    const delta = (kind) => (after.cpu[kind] || 0) - (before.cpu[kind] || 0);
    const rest = Object.keys(after.cpu).filter((kind) => kind !== 'renderer').reduce((sum, kind) => sum + delta(kind), 0);
    console.log(`  ${what.padEnd(32)} ${(wakeUps / wall).toFixed(2).padStart(6)} wake-ups a second${goal ? ` [${goal}]` : '     '}   main thread ${share(after.metrics.TaskDuration - before.metrics.TaskDuration).padStart(7)}` +
      `   renderer process ${share(delta('renderer')).padStart(7)}   rest of Chromium ${share(rest).padStart(7)}`);
  } finally {
    await browser.close();
    server.close();
  }
}

(async () => {
  sizes();
  const { server, address } = await h.startServer();
  const browser = await h.launch();
  try {
    await firstScreens(browser, address);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`Idle, ${idleSeconds} s each, one page per browser (${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}):`);
  await idle('a picture alone, for comparison', 'favicon.png');
  await idle('map mode, no markers', '', '', '<= 1');
  await idle('list mode (waiting for a key)', '', 'F8 "paris" F1 "tokyo" F2', '<= 1');
  await idle('map mode, blinking markers', '', 'F8 "paris" F1 "tokyo" F2 F8 F3', '<= 3');
  await idle('Sun Info (following the clock)', '', 'F8 "paris" F7', '<= 2');
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
