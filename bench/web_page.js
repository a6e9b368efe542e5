// The browser page's figures: what a visitor downloads (raw and gzipped), how soon the first
// screen is drawn after the page load starts, and what an idle page costs, in headless Chromium.
// Prints figures; asserts nothing.
//   node bench/web_page.js [loads]      (after cmake --build --preset web; needs tests/web's npm ci)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const os = require('node:os');
const h = require('../tests/web/harness.js');

const loads = Number(process.argv[2] || 10);
const idleSeconds = 10;

function sizes() {
  console.log('Sizes (gzip -9):');
  let programRaw = 0;
  let programGz = 0;
  let pageGz = 0;
  for (const name of ['orbisto.wasm', 'orbisto.js', 'orbisto.data', 'index.html', 'page.js', 'favicon.png']) {
    const bytes = fs.readFileSync(path.join(h.pageDir, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`  ${name.padEnd(14)} ${String(bytes.length).padStart(8)} B  ${String(gz).padStart(8)} B gzipped`);
    if (name.startsWith('orbisto.')) {
      programRaw += bytes.length;
      programGz += gz;
    }
    pageGz += gz;
  }
  console.log(`  wasm + script + data: ${programRaw} B, ${programGz} B gzipped (${(programGz / 1024).toFixed(1)} KiB)`);
  console.log(`  the whole page:       ${pageGz} B gzipped (${(pageGz / 1024).toFixed(1)} KiB)`);
}

// CPU seconds (user + system) of a process and all its descendants.
function treeCpuSeconds(rootPid) {
  const parent = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch (e) {
      // gone meanwhile
    }
  }
  let total = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p)) {
      if (p === rootPid) {
        total += t;
        break;
      }
      if (!parent.has(p)) break;
    }
  }
  return total / 100;  // USER_HZ
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function firstScreens(browser, address) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const page = await h.openPage(browser, address, '');  // a fresh context: nothing cached, nothing stored
    await h.running(page);
    times.push(await page.evaluate(() => window.orbisto.firstScreenMs));
    await page.browserContext().close();
  }
  console.log(`First screen after the page load starts (${loads} cold loads): median ${median(times).toFixed(0)} ms, ` +
    `fastest ${Math.min(...times).toFixed(0)} ms, slowest ${Math.max(...times).toFixed(0)} ms`);
}

// The page's main-thread busy time and the whole browser's CPU over idleSeconds.
async function idle(browser, page, what) {
  const pid = browser.process().pid;
  const before = await page.metrics();
  const cpuBefore = treeCpuSeconds(pid);
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
  const after = await page.metrics();
  const cpuAfter = treeCpuSeconds(pid);
  const wall = (Date.now() - start) / 1000;
  const main = (after.TaskDuration - before.TaskDuration) / wall;
  const all = (cpuAfter - cpuBefore) / wall;
  console.log(`  ${what.padEnd(34)} page main thread ${(main * 100).toFixed(2)} % of a core, ` +
    `all of Chromium ${(all * 100).toFixed(2)} %`);
}

(async () => {
  sizes();
  const { server, address } = await h.startServer();
  const browser = await h.launch();
  try {
    await firstScreens(browser, address);
    console.log(`Idle for ${idleSeconds} s each (${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}):`);
    const blank = await h.openPage(browser, address + 'favicon.png', '');
    await idle(browser, blank, 'a picture, for comparison');
    await blank.browserContext().close();
    const page = await h.openPage(browser, address, '');
    await h.running(page);
    await idle(browser, page, 'map mode (markers blink, clock)');
    await h.typeScript(page, 'F8 "paris" F1 "tokyo" F2');
    await idle(browser, page, 'list mode (waits for a key)');
    await h.typeScript(page, 'F7');
    await idle(browser, page, 'Sun Info (follows the clock)');
    await page.browserContext().close();
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
