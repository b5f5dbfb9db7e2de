// Serves the browser build on 127.0.0.1, opens it in Debian's Chromium without a display (WebGL
// through SwiftShader), plays a script in real time and writes what the native program writes:
// the trace lines, its output and errors, the screenshot, and its exit status.
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync, mkdirSync, accessSync, statSync, constants } from 'node:fs';
import { serveBuild } from './serve.mjs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const usage = 'usage: scripts/web-run [--build DIR] [--level N] [--seed S] [--sim K=V ...] --script F [--trace F] [--record F]\n' +
              '                       [--screenshot F] [--profile DIR] [--timeout S] [--no-indexeddb] [--no-webgl2]\n' +
              '                       [--block FILE] [--hide S --after S] [--stats FILE] [--tap S:X,Y ...]\n' +
              '                       [--drag S:X,Y:X2,Y2:FOR ...] [--key S:KEY ...]\n' +
              '                       [--devserver URL]\n';

function refuse(message) {
  process.stderr.write('web-run: ' + message + '\n' + usage);
  process.exit(2);
}

function parse(argv) {
  const options = { build: 'build/web', sim: [], timeout: 180, indexedDB: true, webgl2: true, block: [], taps: [], drags: [], keys: [] };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    const value = () => { if (i + 1 >= argv.length) refuse(arg + ' needs a value'); return argv[++i]; };
    const number = () => { const text = value(); const n = Number(text); if (!Number.isFinite(n) || n < 0) refuse(arg + ' needs a number of at least 0, not "' + text + '"'); return n; };
    switch (arg) {
      case '--build': options.build = value(); break;
      case '--level': options.level = value(); break;
      case '--seed': options.seed = value(); break;
      case '--sim': options.sim.push(value()); break;
      case '--script': options.script = value(); break;
      case '--trace': options.trace = value(); break;
      case '--record': options.record = value(); break;
      case '--screenshot': options.screenshot = value(); break;
      case '--profile': options.profile = value(); break;
      case '--timeout': options.timeout = number(); break;
      case '--no-indexeddb': options.indexedDB = false; break;
      case '--no-webgl2': options.webgl2 = false; break;
      case '--block': options.block.push(value()); break;
      case '--stats': options.stats = value(); break;
      case '--devserver': options.devserver = value().replace(/\/$/, ''); break;
      case '--drag': {
        const text = value();
        const match = /^(\d+(?:\.\d+)?):([\d.]+),([\d.]+):([\d.]+),([\d.]+):(\d+(?:\.\d+)?)$/.exec(text);
        if (!match || match.slice(2, 6).some(v => !(Number(v) >= 0 && Number(v) <= 1)))
          refuse('--drag needs SECONDS:X,Y:X2,Y2:FOR with fractions of the canvas from its top left, not "' + text + '"');
        const [after, x, y, toX, toY, seconds] = match.slice(1).map(Number);
        options.drags.push({ after, x, y, toX, toY, seconds });
        break;
      }
      case '--key': {
        const text = value();
        const match = /^(\d+(?:\.\d+)?):(\w+)$/.exec(text);
        if (!match) refuse('--key needs SECONDS:KEY (a key name such as Escape, KeyW, Space), not "' + text + '"');
        options.keys.push({ after: Number(match[1]), key: match[2] });
        break;
      }
      case '--tap': {
        const text = value();
        const match = /^(\d+(?:\.\d+)?):(0?\.\d+|[01]),(0?\.\d+|[01])$/.exec(text);
        if (!match) refuse('--tap needs SECONDS:X,Y with X and Y fractions of the canvas from its top left, not "' + text + '"');
        options.taps.push({ after: Number(match[1]), x: Number(match[2]), y: Number(match[3]) });
        break;
      }
      case '--hide': options.hide = number(); break;
      case '--after': options.hideAfter = number(); break;
      case '-h': case '--help': process.stdout.write(usage); process.exit(0);
      default: refuse('unknown option ' + arg);
    }
  }
  if (!options.script) refuse('--script is needed');
  if (!existsSync(options.script)) refuse('cannot read the script ' + options.script);
  checkScreenshotSteps(options.script);
  if (!existsSync(join(options.build, 'parasol.html'))) refuse('no web build in ' + options.build + ' (run scripts/build-web)');
  if (options.hide !== undefined && options.hideAfter === undefined) refuse('--hide needs --after S');
  return options;
}

// The script's screenshot steps write files here, as the native program's do: a file that cannot
// be written is refused before the run (the game itself checks the rest of the script).
function checkScreenshotSteps(script) {
  let steps;
  try { steps = JSON.parse(readFileSync(script, 'utf8')); } catch { return; }
  if (!Array.isArray(steps)) return;
  steps.forEach((step, index) => {
    if (!step || typeof step.screenshot !== 'string' || !step.screenshot) return;
    const folder = dirname(resolve(step.screenshot));
    try {
      accessSync(folder, constants.W_OK);
      if (!statSync(folder).isDirectory()) throw new Error('not a folder');
    } catch {
      refuse('step ' + (index + 1) + ': cannot write the screenshot ' + step.screenshot + ' (no writable folder ' + folder + ')');
    }
  });
}

function writeScreenshot(body) {
  try {
    const shot = JSON.parse(body);
    writeFileSync(resolve(shot.file), Buffer.from(shot.png, 'base64'));
    return true;
  } catch (error) {
    process.stderr.write('web-run: cannot write a screenshot of the script: ' + error.message + '\n');
    return false;
  }
}

function serve(options, port) {
  return serveBuild(options.build, { port, blocked: options.block });
}

// A kept profile keeps its port too: IndexedDB belongs to the page's origin, port included.
async function serveForProfile(options) {
  if (!options.profile) return serve(options, 0);
  mkdirSync(options.profile, { recursive: true });
  const remembered = join(options.profile, 'parasol-port');
  if (existsSync(remembered)) {
    try { return await serve(options, Number(readFileSync(remembered, 'utf8'))); } catch { /* taken: a new one */ }
  }
  const served = await serve(options, 0);
  writeFileSync(remembered, String(served.port));
  return served;
}

function chromiumArgs() {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--window-size=540,960', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// Real touches (the browser's touch events) on the canvas, timed from the first frame. Every
// event lists every finger down, so one finger can stay on the stick while another taps.
function startTouches(page, options) {
  for (const press of options.keys) {
    setTimeout(() => page.keyboard.press(press.key, { delay: 50 }).catch(error => {
      process.stderr.write('web-run: the key ' + press.key + ' failed: ' + error.message + '\n');
    }), press.after * 1000);
  }
  if (!options.taps.length && !options.drags.length) return;
  const fingers = new Map();
  let nextId = 1;
  let session, box;
  const ready = (async () => {
    session = await page.createCDPSession();
    box = await (await page.$('canvas')).boundingBox();
  })();
  const send = async type => {
    const touchPoints = [...fingers.values()].map(f => ({ x: box.x + f.x * box.width, y: box.y + f.y * box.height, id: f.id }));
    await session.send('Input.dispatchTouchEvent', { type, touchPoints });
  };
  const report = error => process.stderr.write('web-run: a touch failed: ' + error.message + '\n');
  for (const tap of options.taps) {
    setTimeout(() => ready.then(async () => {
      const id = nextId++;
      fingers.set(id, { id, x: tap.x, y: tap.y });
      await send('touchStart');
      await new Promise(done => setTimeout(done, 50));
      fingers.delete(id);
      await send('touchEnd');
    }).catch(report), tap.after * 1000);
  }
  for (const drag of options.drags) {
    setTimeout(() => ready.then(async () => {
      const id = nextId++;
      const finger = { id, x: drag.x, y: drag.y };
      fingers.set(id, finger);
      await send('touchStart');
      const steps = Math.max(1, Math.round(drag.seconds / 0.05));
      for (let step = 1; step <= steps; ++step) {
        await new Promise(done => setTimeout(done, 50));
        const along = Math.min(1, step / Math.max(1, steps / 4));  // there in the first quarter, then held
        finger.x = drag.x + (drag.toX - drag.x) * along;
        finger.y = drag.y + (drag.toY - drag.y) * along;
        await send('touchMove');
      }
      fingers.delete(id);
      await send('touchEnd');
    }).catch(report), drag.after * 1000);
  }
}

// Hides the page as a phone's browser does when another tab or app comes to the front, the given
// seconds after the first frame, and shows it again.
function startHiding(page, options) {
  if (options.hide === undefined) return;
  setTimeout(() => page.evaluate(seconds => {
    const setHidden = hidden => {
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    setHidden(true);
    setTimeout(() => setHidden(false), seconds * 1000);
  }, options.hide).catch(() => {}), options.hideAfter * 1000);
}

async function main() {
  const options = parse(process.argv.slice(2));
  const profile = options.profile ? resolve(options.profile, 'chromium') : mkdtempSync(join(tmpdir(), 'parasol-web-'));
  // With a development backend the page comes from it (at /play/) and reports to it.
  const { server, port } = options.devserver ? { server: null, port: 0 } : await serveForProfile(options);
  const base = options.devserver ? options.devserver + '/play' : `http://127.0.0.1:${port}`;
  const query = new URLSearchParams();
  for (const name of ['level', 'seed']) if (options[name] !== undefined) query.set(name, options[name]);
  for (const setting of options.sim) query.append('sim', setting);
  if (options.devserver) query.set('backend', '1');
  if (options.trace) query.set('trace', '1');
  if (options.record) query.set('record', '1');
  const trace = [], recording = [];
  let status = 1;
  let screenshotsWritten = true;
  const browser = await puppeteer.launch({ executablePath: process.env.PARASOL_CHROMIUM || '/usr/bin/chromium',
                                           headless: true, userDataDir: profile, args: chromiumArgs(),
                                           defaultViewport: { width: 540, height: 960, deviceScaleFactor: 1 } });
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(text => { window.parasolScript = text; }, readFileSync(options.script, 'utf8'));
    if (!options.indexedDB) await page.evaluateOnNewDocument(() => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
    if (!options.webgl2) {
      await page.evaluateOnNewDocument(() => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === 'webgl2' ? null : original.call(this, kind, ...rest); };
      });
    }
    const finished = new Promise(resolveStatus => {
      page.on('console', message => {
        const text = message.text();
        const match = /^parasol:(\w+) ([\s\S]*)$/.exec(text);
        if (!match) {
          // The browser's own notes (WebGL driver messages, failed resource loads) are not the game's log.
          const ours = !/^\[\.WebGL-|^Failed to load resource|^GL Driver Message/.test(text);
          if (ours && (message.type() === 'warn' || message.type() === 'error')) process.stderr.write(text + '\n');
          return;
        }
        const [, kind, body] = match;
        if (kind === 'trace') trace.push(body);
        else if (kind === 'record') recording.push(body);
        else if (kind === 'out') process.stdout.write(body + '\n');
        else if (kind === 'err') process.stderr.write(body + '\n');
        else if (kind === 'exit') resolveStatus(Number(body));
        else if (kind === 'screenshot') screenshotsWritten = writeScreenshot(body) && screenshotsWritten;
        else if (kind === 'frame') { startTouches(page, options); startHiding(page, options); }
      });
      page.on('pageerror', error => {
        // How the program ends: its exit status thrown up through the event loop.
        if (!/ExitStatus|Program terminated with exit/.test(error.message)) process.stderr.write('web-run: page error: ' + error.message + '\n');
      });
    });
    await page.goto(`${base}/parasol.html?${query}`, { waitUntil: 'load' });
    const timeout = new Promise(resolveStatus => setTimeout(() => {
      process.stderr.write(`web-run: the run did not end within ${options.timeout} s\n`);
      resolveStatus(1);
    }, options.timeout * 1000));
    status = await Promise.race([finished, timeout]);
    if (status === 0 && !screenshotsWritten) status = 1;
    if (options.stats) {
      const stats = await page.evaluate(() => {
        const page = window.parasolPage;
        return { firstFrameMs: page.firstFrameMs, frames: page.frames || 0, busyMs: page.busyMs || 0,
                 audio: (page.audioContexts || []).map(context => context.state),
                 wallMs: page.firstFrameMs === null ? 0 : performance.now() - page.firstFrameMs };
      });
      writeFileSync(options.stats, JSON.stringify(stats) + '\n');
    }
    if (options.screenshot) {
      // The canvas's own pixels (its buffer is kept after each frame), not the page's composited view.
      const url = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        return canvas.width > 0 ? canvas.toDataURL('image/png') : null;
      });
      if (url) writeFileSync(options.screenshot, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
      else await page.screenshot({ path: options.screenshot });
    }
  } finally {
    if (options.trace) writeFileSync(options.trace, trace.map(line => line + '\n').join(''));
    if (options.record) writeFileSync(options.record, recording.map(line => line + '\n').join(''));
    await browser.close();
    if (server) server.close();
    if (!options.profile) rmSync(profile, { recursive: true, force: true });
  }
  process.exit(status);
}

main().catch(error => { process.stderr.write('web-run: ' + (error && error.stack || error) + '\n'); process.exit(1); });
