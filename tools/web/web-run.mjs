// Serves the browser build on 127.0.0.1, opens it in Debian's Chromium without a display (WebGL
// through SwiftShader; one of its own, or a page of one already running with --browser), plays a script (a frame per animation frame, or only every Nth frame
// drawn and the rest at once with --draw-every N) and writes what the native program writes:
// the trace lines, its output and errors, the screenshot, and its exit status.
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync, mkdirSync, accessSync, statSync, constants } from 'node:fs';
import { serveBuild } from './serve.mjs';
import { connect, launch } from './browser.mjs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';

const usage = 'usage: scripts/web-run [--build DIR] [--level N] [--seed S] [--sim K=V ...] --script F [--trace F] [--record F]\n' +
              '                       [--screenshot F] [--profile DIR] [--timeout S] [--no-indexeddb] [--no-webgl2]\n' +
              '                       [--block FILE] [--hide S --after S] [--stats FILE] [--tap S:X,Y ...]\n' +
              '                       [--drag S:X,Y:X2,Y2:FOR ...] [--key S:KEY ...]\n' +
              '                       [--devserver URL | --address URL] [--draw-every N] [--baseline-wasm | --browser ADDRESS]\n' +
              '  --devserver URL  the page from a development backend (URL/play/), told to report to it\n' +
              '  --address URL    open exactly this address, as a person would (no trace, level or seed)\n';

function refuse(message) {
  process.stderr.write('web-run: ' + message + '\n' + usage);
  process.exit(2);
}

function parse(argv) {
  const options = { build: 'build/web', drawEvery: 1, sim: [], timeout: 180, indexedDB: true, webgl2: true, block: [], taps: [], drags: [], keys: [] };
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
      case '--address': options.address = value(); break;
      case '--baseline-wasm': options.baselineWasm = true; break;
      case '--browser': options.browser = value(); break;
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
      case '--draw-every': {
        const text = value();
        if (!/^[1-9]\d?$/.test(text)) refuse('--draw-every needs a whole number of frames from 1 to 99, not "' + text + '"');
        options.drawEvery = Number(text);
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
  // A running browser has its own profile and its own way of compiling.
  if (options.browser && options.profile) refuse('--profile needs a browser of its own: leave out --browser');
  if (options.browser && options.baselineWasm) refuse('--baseline-wasm is chosen where the browser starts (node tools/web/browser.mjs --baseline-wasm): leave it out with --browser');
  if (options.browser && !/^wss?:\/\//.test(options.browser)) refuse('--browser needs the ws:// address that tools/web/browser.mjs printed, not "' + options.browser + '"');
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

const FPS = 60;  // a scripted run steps 1/60 s of game time a frame
const TAP_FRAMES = 3;  // a tap or key press is held this many frames (50 ms)
const MOVE_FRAMES = 3;  // a dragging finger moves every so many frames

// Real touches (the browser's touch events) and keys, each put in before a given frame counted
// from the first one (S seconds after it: frame 60·S): the page holds before that frame until the
// driver has sent them, so a touch lands on the same frame however fast the machine is. Every
// touch event lists every finger down, so one finger can stay on the stick while another taps.
function inputSchedule(page, options) {
  const actions = [];
  const at = (seconds, extra, run) => actions.push({ frame: Math.round(seconds * FPS) + extra, order: actions.length, run });
  const fingers = new Map();
  let nextId = 1;
  let session = null, box = null;
  const send = async type => {
    if (!session) {
      session = await page.createCDPSession();
      box = await (await page.$('canvas')).boundingBox();
    }
    const touchPoints = [...fingers.values()].map(f => ({ x: box.x + f.x * box.width, y: box.y + f.y * box.height, id: f.id }));
    await session.send('Input.dispatchTouchEvent', { type, touchPoints });
  };
  for (const press of options.keys) {
    at(press.after, 0, () => page.keyboard.down(press.key));
    at(press.after, TAP_FRAMES, () => page.keyboard.up(press.key));
  }
  for (const tap of options.taps) {
    const id = nextId++;
    at(tap.after, 0, () => { fingers.set(id, { id, x: tap.x, y: tap.y }); return send('touchStart'); });
    at(tap.after, TAP_FRAMES, () => { fingers.delete(id); return send('touchEnd'); });
  }
  for (const drag of options.drags) {
    const id = nextId++;
    const held = Math.max(MOVE_FRAMES, Math.round(drag.seconds * FPS));
    at(drag.after, 0, () => { fingers.set(id, { id, x: drag.x, y: drag.y }); return send('touchStart'); });
    for (let frame = MOVE_FRAMES; frame < held; frame += MOVE_FRAMES) {
      const along = Math.min(1, frame / Math.max(MOVE_FRAMES, held / 4));  // there in the first quarter, then held
      at(drag.after, frame, () => {
        fingers.set(id, { id, x: drag.x + (drag.toX - drag.x) * along, y: drag.y + (drag.toY - drag.y) * along });
        return send('touchMove');
      });
    }
    at(drag.after, held, () => { fingers.delete(id); return send('touchEnd'); });
  }
  // Hides the page as a phone's browser does when another tab or app comes to the front, and
  // shows it again after the given seconds of real time.
  if (options.hide !== undefined) {
    at(options.hideAfter, 0, () => page.evaluate(seconds => {
      const setHidden = hidden => {
        Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      };
      setHidden(true);
      setTimeout(() => setHidden(false), seconds * 1000);
    }, options.hide));
  }
  actions.sort((a, b) => a.frame - b.frame || a.order - b.order);
  return actions;
}

// Sends the actions due by the frame the page holds at, then lets it go on to the next hold.
function holdHandler(page, actions) {
  let chain = Promise.resolve();
  return frame => {
    chain = chain.then(async () => {
      while (actions.length && actions[0].frame <= frame) {
        const action = actions.shift();
        try { await action.run(); } catch (error) { process.stderr.write('web-run: an input failed: ' + error.message + '\n'); }
      }
      const next = actions.length ? actions[0].frame : null;
      await page.evaluate(holdAt => window.parasolPage.release(holdAt), next);
    }).catch(error => process.stderr.write('web-run: ' + error.message + '\n'));
  };
}

async function main() {
  const options = parse(process.argv.slice(2));
  const profile = options.browser ? null : options.profile ? resolve(options.profile, 'chromium') : mkdtempSync(join(tmpdir(), 'parasol-web-'));
  // With a development backend the page comes from it (at /play/) and reports to it.
  const elsewhere = options.devserver || options.address;
  const { server, port } = elsewhere ? { server: null, port: 0 } : await serveForProfile(options);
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
  const browser = options.browser ? await connect(options.browser) : await launch({ profile, baselineWasm: options.baselineWasm });
  // In a running browser each run has a context of its own: its own storage, and its own window,
  // so that no other run's page ever hides it (a hidden page runs no frames).
  let context = null, page = null;
  try {
    if (options.browser) context = await browser.createBrowserContext();
    page = await (context || browser).newPage();
    await page.evaluateOnNewDocument(text => { window.parasolScript = text; }, readFileSync(options.script, 'utf8'));
    const actions = inputSchedule(page, options);
    const onHold = holdHandler(page, actions);
    await page.evaluateOnNewDocument(driven => { window.parasolDriven = driven; },
                                     { holdAt: actions.length ? actions[0].frame : null, drawEvery: options.drawEvery });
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
        else if (kind === 'hold') onHold(Number(body));
      });
      page.on('pageerror', error => {
        // How the program ends: its exit status thrown up through the event loop.
        if (!/ExitStatus|Program terminated with exit/.test(error.message)) process.stderr.write('web-run: page error: ' + error.message + '\n');
      });
    });
    await page.goto(options.address || `${base}/parasol.html?${query}`, { waitUntil: 'load' });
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
    if (options.browser) {
      // The run's context goes, the browser stays for the next run.
      if (context) await context.close().catch(() => {});
      await browser.disconnect();
    } else {
      await browser.close();
    }
    if (server) server.close();
    if (profile && !options.profile) rmSync(profile, { recursive: true, force: true });
  }
  process.exit(status);
}

main().catch(error => { process.stderr.write('web-run: ' + (error && error.stack || error) + '\n'); process.exit(1); });
