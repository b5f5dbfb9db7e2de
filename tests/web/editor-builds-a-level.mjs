// Drives the level editor's page in headless Chromium by clicks and keys alone: builds a new level
// from an empty map (ground, spawner, walls, a lever, a door linked to it, the goal), sees the
// door's error and its fix, plays it, records a win with touches on given frames, and saves it.
//   node tests/web/editor-builds-a-level.mjs ADDRESS TOKEN SCREENSHOT
// Prints the saved map's name; the shell script around it replays the saved replay natively.
import { launch } from '../../tools/web/browser.mjs';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [address, token, screenshot] = process.argv.slice(2);
const profile = mkdtempSync(join(tmpdir(), 'parasol-editor-test-'));
const browser = await launch({ profile, baselineWasm: true });
const fail = async message => {
  console.error('FAIL: ' + message);
  await browser.close().catch(() => {});
  rmSync(profile, { recursive: true, force: true });
  process.exit(1);
};
const step = text => console.error('- ' + text);

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 860 });
  page.on('pageerror', error => console.error('page error: ' + error.message));
  await page.goto(address + '/editor/#token=' + token);
  await page.waitForFunction(() => window.parasolEditor && window.parasolEditor.ready, { timeout: 30000 });
  await page.waitForFunction(() => parasolEditor.checkerReady === true, { timeout: 30000 })
    .catch(async () => fail('the browser build did not load in the editor: ' + await page.evaluate(() => parasolEditor.checkerReady)));
  // The game in the editor's frame waits before given frames for the touches of those frames.
  const drive = () => page.evaluate(() => { window.parasolDriven = { holdAt: 30 }; });
  await drive();
  const held = () => window.parasolPage && typeof window.parasolPage.release === 'function';
  const editor = expression => page.evaluate(expression);
  const name = await editor(() => parasolEditor.name);
  if ((await editor(() => parasolEditor.doc.children.length)) !== 0) await fail('a new map is not empty');

  // Where a point of the map is on the page: the editor's own camera.
  const at = async (x, z) => page.evaluate((x, z) => {
    const view = document.getElementById('view'), box = view.getBoundingClientRect(), camera = parasolEditor.camera;
    const ratio = box.width / view.width;
    return [box.left + (view.width / 2 + (x - camera.x) * camera.scale) * ratio,
            box.top + (view.height / 2 - (z - camera.z) * camera.scale) * ratio];
  }, x, z);
  const clickMap = async (x, z) => { const [px, py] = await at(x, z); await page.mouse.click(px, py); };
  const tool = async path => page.click(`#palette button[data-tool="${path}"]`);
  const key = async (code, modifiers = []) => {
    for (const modifier of modifiers) await page.keyboard.down(modifier);
    await page.keyboard.press(code);
    for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
  };
  // Types into the selected piece's field: the row, then the input's place in it.
  const typeField = async (field, index, value) => {
    await page.waitForFunction(() => !parasolEditor.checkPending, { timeout: 20000 });
    const input = (await page.$$(`#inspector .field[data-field="${field}"] input`))[index];
    await input.click({ clickCount: 3 });
    await key('Backspace');
    await page.keyboard.type(String(value));
    await key('Tab');
  };
  const piece = async (x, z, path, pose) => {
    await tool(path);
    await clickMap(x, z);
    await key('Escape');
    for (const [field, values] of Object.entries(pose || {}))
      for (const [index, value] of values.entries()) if (value !== null) await typeField(field, index, value);
  };

  step('ground, spawner, walls');
  await piece(0, 11, 'Prefabs/Block', { scale: [10, null, 30] });
  await piece(0, 0, 'PlayerSpawner');
  await piece(-3.5, 12, 'Prefabs/Block', { position: [-3.75, 1.6, null], scale: [2.5, 3.2, 0.6] });
  await key('KeyD', ['Control']);
  await typeField('position', 0, 3.75);
  step('a lever, turned with the keys');
  await piece(2.5, 7, 'Prefabs/Lever', { position: [2.6, null, null] });
  for (let i = 0; i < 6; ++i) await key('KeyR', ['Shift']);
  if ((await editor(() => parasolEditor.doc.children[4].rotation[1])) !== -90) await fail('six turns are not -90°');

  step('a door with no lever is an error on its piece');
  await piece(0, 12, 'Prefabs/Door');
  await page.waitForFunction(() => parasolEditor.errors.some(e => e.path === '/children/5' && /inputsMechanismArray/.test(e.message)),
                             { timeout: 20000 }).catch(() => fail('no error on the door without inputs'));
  if (!(await editor(() => document.querySelectorAll('#objects li')[5].classList.contains('faulty')))) await fail('the door is not marked in the list');
  // Checked in the page, with the errors the backend's check (the native game's) gives.
  const [checkedBy, inPage, byBackend] = await editor(async () => {
    const answer = await fetch('/api/editor/check?name=' + parasolEditor.name, {
      method: 'POST', headers: { Authorization: 'Bearer ' + sessionStorage.getItem('parasol-editor-token') },
      body: JSON.stringify(parasolEditor.doc) });
    const pairs = errors => JSON.stringify(errors.map(e => [e.path, e.message]));
    return [parasolEditor.checkedBy, pairs(parasolEditor.errors), pairs((await answer.json()).errors)];
  });
  if (checkedBy !== 'page') await fail('the edit was checked by the ' + checkedBy + ', not in the page');
  // The map is drawn by the game's renderer under the marks: the ground's pixels are the renderer's.
  const [drawnBy, ground] = await editor(() => {
    const scene = document.getElementById('scene'), probe = document.createElement('canvas');
    probe.width = scene.width; probe.height = scene.height;
    const context = probe.getContext('2d');
    context.drawImage(scene, 0, 0);
    const camera = parasolEditor.camera;
    // A point of the ground between the spawner and the lever, clear of the marks.
    const x = Math.round(scene.width / 2 + (-2 - camera.x) * camera.scale), y = Math.round(scene.height / 2 - (4 - camera.z) * camera.scale);
    return [parasolEditor.view, Array.from(context.getImageData(x, y, 1, 1).data)];
  });
  if (drawnBy !== 'renderer') await fail('the map is drawn by the ' + drawnBy + ' view, not the game\'s renderer');
  if (ground[3] === 0 || ground.slice(0, 3).every(c => c === 0)) await fail('the renderer drew no ground: ' + ground);
  if (inPage !== byBackend) await fail('the page\'s check differs from the backend\'s: ' + inPage + ' / ' + byBackend);
  step('the door linked to the lever by clicking it');
  await page.click('#inspector .field[data-field="inputsMechanismArray"] button[data-pick]');
  await clickMap(2.6, 7);
  await page.waitForFunction(() => parasolEditor.errors.length === 0 && JSON.stringify(parasolEditor.doc.children[5].components) ===
                             '[{"type":"Door","inputsMechanismArray":[{"ref":"Lever"}]}]', { timeout: 20000 })
    .catch(async () => fail('the door did not take the lever: ' + JSON.stringify(await editor(() => [parasolEditor.doc.children[5], parasolEditor.errors]))));

  step('the goal; undo and redo');
  await piece(0, 21, 'Prefabs/LevelEnd');
  await key('KeyZ', ['Control']);
  if ((await editor(() => parasolEditor.doc.children.length)) !== 6) await fail('undo did not take the goal away');
  await key('KeyZ', ['Control', 'Shift']);
  if ((await editor(() => parasolEditor.doc.children.length)) !== 7) await fail('redo did not bring the goal back');
  await page.waitForFunction(() => parasolEditor.errors.length === 0, { timeout: 20000 }).catch(() => fail('errors remain'));
  await page.screenshot({ path: screenshot });

  step('work in progress survives a reload');
  await page.reload();
  await page.waitForFunction(() => window.parasolEditor && window.parasolEditor.ready, { timeout: 30000 });
  await page.waitForFunction(() => parasolEditor.checkerReady === true, { timeout: 30000 })
    .catch(async () => fail('the browser build did not load in the editor: ' + await page.evaluate(() => parasolEditor.checkerReady)));
  if ((await editor(() => parasolEditor.doc.children.length)) !== 7) await fail('the reload lost the work in progress');
  await drive();

  step('Play, and Back to the editor where it was');
  await page.click('#play');
  let frame = await (await page.waitForSelector('#player-frame iframe')).contentFrame();
  await frame.waitForFunction(held, { timeout: 30000 })
    .catch(async () => { await page.screenshot({ path: screenshot }); return fail('the game did not start: ' + await frame.evaluate(() => JSON.stringify(
      { page: !!window.parasolPage, hold: window.parasolPage && window.parasolPage.holdAt, started: window.parasolPage && window.parasolPage.started,
        frames: window.parasolPage && window.parasolPage.frames }))); });
  await page.click('#back');
  if ((await editor(() => parasolEditor.doc.children.length)) !== 7 || !(await editor(() => document.getElementById('player').hidden)))
    await fail('Back did not return to the editor as it was');

  step('Record a win by touches');
  // Frames from the first; positions are fractions of the game's canvas from its top left.
  const touches = [
    [30, 'down', 0.5, 0.74], [33, 'up'],  // Play
    // The stick is centred at (250, 400) of the 1080 × 1920 screen from its bottom left.
    [66, 'down', 0.2315, 0.7917], [67, 'move', 0.2315, 0.66], [143, 'move', 0.46, 0.7917], [161, 'up'],  // up, then right
    [163, 'down', 0.5, 0.35], [166, 'up'],  // a cut flips the lever
    [238, 'down', 0.2315, 0.7917], [239, 'move', 0.01, 0.7917], [254, 'move', 0.2315, 0.66], [434, 'up'],  // left, then on to the goal
  ];
  await page.click('#record');
  const frameElement = await page.waitForSelector('#player-frame iframe');
  frame = await frameElement.contentFrame();
  for (let i = 0; i < touches.length; ++i) {
    const [when, kind, fx, fy] = touches[i];
    await frame.waitForFunction(() => (window.parasolPage && typeof window.parasolPage.release === 'function') ||
                                (window.parasolPage && window.parasolPage.exitStatus !== null), { timeout: 60000 })
      .catch(async () => fail(`the game did not reach frame ${when}: ` + await frame.evaluate(() => JSON.stringify(
        { hold: window.parasolPage.holdAt, frames: window.parasolPage.frames, exit: window.parasolPage.exitStatus }))));
    if (await frame.evaluate(() => window.parasolPage.exitStatus !== null)) break;
    const outer = await frameElement.boundingBox();
    const inner = await frame.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    const [px, py] = [outer.x + inner[0] + (fx || 0) * inner[2], outer.y + inner[1] + (fy || 0) * inner[3]];
    if (kind === 'down') { await page.mouse.move(px, py); await page.mouse.down(); }
    if (kind === 'move') await page.mouse.move(px, py);
    if (kind === 'up') await page.mouse.up();
    const next = i + 1 < touches.length ? touches[i + 1][0] : null;
    await frame.evaluate(next => window.parasolPage.release(next), next);
  }
  await page.mouse.up().catch(() => {});
  await page.waitForFunction(() => !document.getElementById('player-state').textContent.startsWith('Recording'), { timeout: 60000 })
    .catch(async () => fail('the recorded run did not end: ' + await editor(() => parasolEditor.playing.trace.join('\n'))));
  const ended = await editor(() => document.getElementById('player-state').textContent);
  console.error('browser trace:\n' + await editor(() => parasolEditor.playing.trace.join('\n')));
  if (!(await editor(() => parasolEditor.replayWins))) await fail('the recording did not win: ' + ended);
  await page.click('#back');

  step('Save: the backend plays the replay');
  await key('KeyS', ['Control']);
  await page.waitForFunction(() => /^(Saved|Not saved)/.test(document.getElementById('status').textContent), { timeout: 60000 });
  const saved = await editor(() => document.getElementById('status').textContent);
  if (!saved.startsWith('Saved')) await fail(saved + '; the recording: ' + await editor(() => JSON.stringify(parasolEditor.replay)));
  console.log(name);
} catch (error) {
  await fail(error && error.stack || String(error));
}
await browser.close();
rmSync(profile, { recursive: true, force: true });
