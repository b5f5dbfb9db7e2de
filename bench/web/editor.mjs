// The level editor's figures on one map, in headless Chromium against a running backend:
// frames per second while a piece is dragged, an edit's check (in the page, by the browser build)
// and redraw in the same frame, and the time from Play to the game's first frame.
//   node bench/web/editor.mjs ADDRESS TOKEN MAP
import { launch } from '../../tools/web/browser.mjs';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [address, token, map] = process.argv.slice(2);
const profile = mkdtempSync(join(tmpdir(), 'parasol-editor-bench-'));
const browser = await launch({ profile });
const median = values => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 860 });
  await page.goto(address + '/editor/?map=' + map + '#token=' + token);
  await page.waitForFunction(() => window.parasolEditor && window.parasolEditor.ready && parasolEditor.checkerReady &&
                             parasolEditor.checkedBy === 'page' && !parasolEditor.checkPending, { timeout: 60000 });

  // A drag of the first marker piece across the map for two seconds, counting animation frames.
  const [x, y] = await page.evaluate(() => {
    const s = parasolEditor, view = document.getElementById('view'), box = view.getBoundingClientRect();
    const index = s.doc.children.findIndex(c => c.prefab === 'Prefabs/LevelEnd');
    const p = s.doc.children[index].position;
    const ratio = box.width / view.width;
    return [box.left + (view.width / 2 + (p[0] - s.camera.x) * s.camera.scale) * ratio,
            box.top + (view.height / 2 - (p[2] - s.camera.z) * s.camera.scale) * ratio];
  });
  await page.evaluate(() => {
    window.benchFrames = 0;
    const count = () => { window.benchFrames++; if (window.benchCounting) requestAnimationFrame(count); };
    window.benchCounting = true;
    requestAnimationFrame(count);
  });
  await page.mouse.move(x, y);
  await page.mouse.down();
  const started = Date.now();
  for (let i = 0; Date.now() - started < 2000; ++i) await page.mouse.move(x + 80 * Math.sin(i / 10), y + 40 * Math.cos(i / 10));
  const elapsed = Date.now() - started;
  await page.mouse.up();
  const frames = await page.evaluate(() => { window.benchCounting = false; return window.benchFrames; });
  console.log(`drag: ${(frames / (elapsed / 1000)).toFixed(1)} frames per second`);

  // Edits one at a time: the turn key on the selected piece, each checked and drawn before the next.
  const checks = [], draws = [], editFrames = [];
  for (let i = 0; i < 9; ++i) {
    await page.waitForFunction(() => !parasolEditor.checkPending, { timeout: 20000 });
    const serial = await page.evaluate(() => parasolEditor.checkSerial);
    await page.keyboard.press('KeyR');
    await page.waitForFunction(serial => parasolEditor.checkSerial > serial && !parasolEditor.checkPending, { timeout: 20000 }, serial);
    const figures = await page.evaluate(() => [parasolEditor.lastCheckMs, parasolEditor.lastDrawMs, parasolEditor.lastFrameMs]);
    checks.push(figures[0]);
    draws.push(figures[1]);
    editFrames.push(figures[2]);
  }
  console.log(`edit: ${median(checks).toFixed(1)} ms checked in the page, ${median(draws).toFixed(2)} ms drawn by the renderer, ${median(editFrames).toFixed(1)} ms in its frame (median of ${checks.length})`);

  const starts = [];
  for (let i = 0; i < 3; ++i) {
    await page.click('#play');
    await page.waitForFunction(() => parasolEditor.lastPlayStartMs !== undefined && parasolEditor.playing &&
                               parasolEditor.playing.firstFrameMs !== null, { timeout: 60000 });
    starts.push(await page.evaluate(() => parasolEditor.playing.firstFrameMs));
    await page.click('#back');
  }
  console.log(`play: ${median(starts).toFixed(0)} ms from Play to the game's first frame (median of ${starts.length})`);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
