// The browser scripts/web-run plays in: Debian's Chromium without a display, WebGL through
// SwiftShader, a phone-sized page. Either one of its own for each run, or one kept running for
// several runs (each then gets a page of its own): `node tools/web/browser.mjs [--baseline-wasm]`
// starts it, prints the address to hand to `scripts/web-run --browser`, and closes it when
// terminated or when the process that started it ends.
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

export const viewport = { width: 540, height: 960, deviceScaleFactor: 1 };

// baselineWasm: V8 compiles the program only with its baseline compiler and never tiers it up.
// The optimising compiler spends over a second of CPU on each page load of the 6 MB program, more
// than a scripted run of a level gains from it.
function chromiumArgs({ baselineWasm = false } = {}) {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--window-size=540,960', '--mute-audio'];
  if (baselineWasm) args.push('--js-flags=--liftoff-only');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

export function launch({ profile, baselineWasm = false, keepRunning = false }) {
  return puppeteer.launch({ executablePath: process.env.PARASOL_CHROMIUM || '/usr/bin/chromium', headless: true,
                            userDataDir: profile, args: chromiumArgs({ baselineWasm }), defaultViewport: viewport,
                            handleSIGINT: !keepRunning, handleSIGTERM: !keepRunning, handleSIGHUP: !keepRunning });
}

export function connect(address) {
  return puppeteer.connect({ browserWSEndpoint: address, defaultViewport: viewport });
}

async function keepRunning(argv) {
  const baselineWasm = argv.includes('--baseline-wasm');
  const unknown = argv.filter(arg => arg !== '--baseline-wasm');
  if (unknown.length) {
    process.stderr.write('usage: node tools/web/browser.mjs [--baseline-wasm]\n');
    process.exit(2);
  }
  const profile = mkdtempSync(join(tmpdir(), 'parasol-browser-'));
  const browser = await launch({ profile, baselineWasm, keepRunning: true });
  let closing = false;
  const close = async () => {
    if (closing) return;
    closing = true;
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
    process.exit(0);
  };
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, close);
  // A test that dies without stopping its browser must not leave it running.
  const parent = process.ppid;
  setInterval(() => { try { process.kill(parent, 0); } catch { close(); } }, 1000);
  browser.on('disconnected', () => { if (!closing) { rmSync(profile, { recursive: true, force: true }); process.exit(1); } });
  process.stdout.write(browser.wsEndpoint() + '\n');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  keepRunning(process.argv.slice(2)).catch(error => {
    process.stderr.write('browser: ' + (error && error.stack || error) + '\n');
    process.exit(1);
  });
}
