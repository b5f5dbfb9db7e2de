// The level editor's page. It owns the map document (the shipped maps' own JSON) and its undo
// history; the backend owns the files: it checks the document with the game's content checks,
// plays its replay natively and writes both only when the replay wins.
import { $, GROW, SPAWNER, TURN, afterEdit, api, children, duplicate, edit, errorsOf, hooks, keepLocally, localKey, nudge, place,
         redo, remove, resize, state, status, templateOf, token, turn, undo, vector } from './document.js';
import { finishPick, showInspector } from './inspector.js';
import { checkInPage, loadEngine, pageEngine } from './engine.js';
import { back, play } from './player.js';
import { draw, eventWorld, fitView, frame, pieceAt, snap, view } from './view.js';

// ---- checks -------------------------------------------------------------------------------

// In the page, by the browser build, in the frame that draws the edit; by the backend until the
// build has loaded.
let checkTimer = null, checkQueued = false;
function check() {
  state.checkPending = true;
  if (pageEngine.ready) {
    checkQueued = true;
    draw();
    return;
  }
  clearTimeout(checkTimer);
  checkTimer = setTimeout(async () => {
    const serial = ++state.checkSerial;
    const started = performance.now();
    const { status: code, answer } = await api('POST', '/api/editor/check?name=' + state.name, state.doc);
    if (serial !== state.checkSerial) return;  // an edit came since: its own check follows
    if (pageEngine.ready) return;  // the page's own check has taken over
    checked(answer.errors, performance.now() - started, 'backend', code !== 200 && answer.error);
    draw();
  }, 60);
}
let checkedLastFrame = false;
hooks.beforeDraw = () => {
  // While a piece is dragged, every other frame: the drag keeps the display's pace, and the drop
  // is checked in the frame that draws it.
  if (!checkQueued || (state.dragging && checkedLastFrame)) {
    checkedLastFrame = false;
    if (checkQueued) draw();
    return;
  }
  checkQueued = false;
  checkedLastFrame = true;
  ++state.checkSerial;
  const started = performance.now();
  let errors = null;
  try {
    errors = checkInPage(Number(state.name.slice(3)), state.doc);
  } catch (error) {
    // The build in the page stopped: the backend checks from now on.
    pageEngine.ready = false;
    pageEngine.failed = String(error);
    check();
    return;
  }
  checked(errors, performance.now() - started, 'page', null);
};
function checked(errors, ms, where, problem) {
  state.lastCheckMs = ms;
  state.checkedBy = where;
  state.checkPending = false;
  if (problem) { status('The check failed: ' + problem, true); return; }
  state.errors = errors;
  showObjects();
  showInspector();
  showErrors();
}

view.addEventListener('pointerdown', event => {
  view.focus();
  const [x, z] = eventWorld(event);
  if (event.button !== 0) { state.dragging = { pan: true, from: [event.clientX, event.clientY], camera: Object.assign({}, state.camera) }; return; }
  if (state.pick) {
    const index = pieceAt(x, z);
    if (index >= 0) finishPick(index);
    return;
  }
  if (state.tool) {
    place(state.tool, snap(x, event.altKey), snap(z, event.altKey));
    return;
  }
  const index = pieceAt(x, z);
  state.selected = index;
  if (index >= 0) {
    const position = vector(children()[index], 'position', [0, 0, 0]);
    state.dragging = { index: index, offset: [position[0] - x, position[2] - z], moved: false };
    view.setPointerCapture(event.pointerId);
  } else {
    state.dragging = { pan: true, from: [event.clientX, event.clientY], camera: Object.assign({}, state.camera) };
  }
  showAll();
});
view.addEventListener('pointermove', event => {
  const dragging = state.dragging;
  if (!dragging) return;
  if (dragging.pan) {
    const ratio = view.width / view.getBoundingClientRect().width;
    state.camera.x = dragging.camera.x - (event.clientX - dragging.from[0]) * ratio / state.camera.scale;
    state.camera.z = dragging.camera.z + (event.clientY - dragging.from[1]) * ratio / state.camera.scale;
    draw();
    return;
  }
  const [x, z] = eventWorld(event);
  const child = children()[dragging.index];
  const position = vector(child, 'position', [0, 0, 0]).slice();
  const nx = snap(x + dragging.offset[0], event.altKey), nz = snap(z + dragging.offset[1], event.altKey);
  if (nx === position[0] && nz === position[2]) return;
  // One undo step for the whole drag.
  if (!dragging.moved) { state.undo.push(JSON.stringify(state.doc)); state.redo.length = 0; dragging.moved = true; }
  position[0] = nx;
  position[2] = nz;
  child.position = position;
  draw();
  check();
});
const endDrag = () => {
  if (state.dragging && state.dragging.moved) afterEdit();
  state.dragging = null;
};
view.addEventListener('pointerup', endDrag);
view.addEventListener('pointercancel', endDrag);
view.addEventListener('contextmenu', event => event.preventDefault());
view.addEventListener('wheel', event => {
  event.preventDefault();
  const [x, z] = eventWorld(event);
  const factor = Math.exp(-event.deltaY * 0.0015);
  state.camera.scale = Math.min(200, Math.max(2, state.camera.scale * factor));
  const [nx, nz] = eventWorld(event);
  state.camera.x += x - nx;
  state.camera.z += z - nz;
  draw();
}, { passive: false });

// ---- keys ---------------------------------------------------------------------------------

window.addEventListener('keydown', event => {
  if (!$('player').hidden) return;
  const typing = ['INPUT', 'TEXTAREA', 'SELECT'].includes(document.activeElement.tagName);
  const control = event.ctrlKey || event.metaKey;
  if (control && event.code === 'KeyZ') { event.preventDefault(); event.shiftKey ? redo() : undo(); return; }
  if (control && event.code === 'KeyY') { event.preventDefault(); redo(); return; }
  if (control && event.code === 'KeyS') { event.preventDefault(); save(); return; }
  if (typing) return;
  const handled = () => event.preventDefault();
  if (control && event.code === 'KeyD') { handled(); duplicate(); }
  else if (event.code === 'Delete' || event.code === 'Backspace') { handled(); remove(); }
  else if (event.code === 'KeyR') { handled(); turn(event.shiftKey ? -TURN : TURN); }
  else if (event.code === 'BracketRight') { handled(); resize(event.shiftKey ? 2 : 0, GROW); }
  else if (event.code === 'BracketLeft') { handled(); resize(event.shiftKey ? 2 : 0, -GROW); }
  else if (event.code === 'ArrowLeft') { handled(); nudge(-1, 0, event.altKey); }
  else if (event.code === 'ArrowRight') { handled(); nudge(1, 0, event.altKey); }
  else if (event.code === 'ArrowUp') { handled(); nudge(0, 1, event.altKey); }
  else if (event.code === 'ArrowDown') { handled(); nudge(0, -1, event.altKey); }
  else if (event.code === 'Escape') { handled(); chooseTool(null); state.pick = null; showAll(); }
  else if (event.code === 'KeyP' && !control) { handled(); play(event.shiftKey); }
  else if (/^Digit[0-9]$/.test(event.code) && !control) {
    const button = $('palette').children[(Number(event.code.slice(5)) + 9) % 10];
    if (button) { handled(); button.click(); }
  }
});


function showAll() {
  showObjects();
  showInspector();
  showErrors();
  draw();
}

function label(path) { return path === SPAWNER ? 'Player spawner' : path.replace('Prefabs/', ''); }
function showPalette() {
  const box = $('palette');
  box.textContent = '';
  const tools = [SPAWNER].concat(Object.keys(state.kit.templates).filter(path => !state.kit.templates[path].missing));
  tools.forEach((tool, i) => {
    const button = document.createElement('button');
    button.textContent = label(tool);
    button.dataset.tool = tool;
    button.title = 'Place ' + label(tool) + ' with clicks on the grid' + (i < 10 ? ' (key ' + ((i + 1) % 10) + ')' : '') + '; Esc stops';
    button.addEventListener('click', () => chooseTool(state.tool === tool ? null : tool));
    box.appendChild(button);
  });
}
function chooseTool(tool) {
  state.tool = tool;
  for (const button of $('palette').children) button.classList.toggle('chosen', button.dataset.tool === tool);
  view.style.cursor = tool ? 'crosshair' : 'default';
}

function showObjects() {
  const list = $('objects');
  list.textContent = '';
  children().forEach((child, index) => {
    const item = document.createElement('li');
    const missing = child.prefab !== undefined && !templateOf(child);
    item.textContent = (child.name || '(no name)') + (child.prefab ? ' · ' + label(child.prefab) : '') + (missing ? ' (missing template)' : '');
    item.classList.toggle('selected', index === state.selected);
    item.classList.toggle('faulty', errorsOf(index).length > 0 || missing);
    item.addEventListener('click', () => { state.selected = index; showAll(); });
    list.appendChild(item);
  });
}

function showErrors() {
  const list = $('errors');
  list.textContent = '';
  if (!state.errors.length) {
    const none = document.createElement('li');
    none.className = 'hint';
    none.textContent = 'None.';
    list.appendChild(none);
    return;
  }
  for (const error of state.errors) {
    const item = document.createElement('li');
    item.textContent = (error.file ? error.file + ' ' : '') + error.path + ': ' + error.message;
    const match = /^\/children\/(\d+)/.exec(error.path);
    if (match && !error.file) item.addEventListener('click', () => { state.selected = Number(match[1]); showAll(); });
    list.appendChild(item);
  }
}

// The fields of the selected piece, from the kit: the template's components, else the piece's own.

function emptyMap(name) {
  return { name: name, components: [{ type: 'Map', removeUmbrellaModeArray: [] }], children: [] };
}

async function openMap(name) {
  $('broken').hidden = true;
  state.name = name;
  state.undo = []; state.redo = []; state.errors = []; state.selected = -1;
  state.replayWins = false;
  const index = Number(name.slice(3));
  if (index >= state.numberMaps) {
    state.doc = emptyMap(name);
    state.replay = null;
    state.version = '';
  } else {
    const { status: code, answer } = await api('GET', '/api/editor/maps/' + name);
    if (code !== 200) { status('Cannot open ' + name + ': ' + answer.error, true); return; }
    state.version = answer.version;
    state.replay = answer.replay;
    state.replayWins = Array.isArray(answer.replay);
    if (answer.map === null) {
      // A file that is not JSON opens as its text and what is wrong with it.
      state.doc = emptyMap(name);
      state.errors = answer.errors || [];
      $('broken-why').textContent = (answer.errors || []).map(e => e.message).join('; ') + ' — mend the text and open it:';
      $('broken-text').value = answer.text || '';
      $('broken').hidden = false;
      showAll();
      return;
    }
    state.doc = answer.map;
  }
  const kept = JSON.parse(localStorage.getItem(localKey()) || 'null');
  if (kept && kept.base === state.version && kept.doc) {
    state.doc = kept.doc;
    state.replay = kept.replay;
    state.replayWins = kept.replayWins;
    status('Unsaved work on ' + name + ' restored from this browser');
  } else {
    if (kept) localStorage.removeItem(localKey());
    status('Opened ' + name);
  }
  frame();
  showReplay();
  showAll();
  check();
}
$('broken-open').addEventListener('click', () => {
  try {
    const doc = JSON.parse($('broken-text').value);
    $('broken').hidden = true;
    edit(d => { Object.keys(d).forEach(k => delete d[k]); Object.assign(d, doc); });
  } catch (error) {
    $('broken-why').textContent = 'Still not JSON: ' + error.message;
  }
});


async function listMaps() {
  const select = $('maps');
  const add = (value, text) => {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = text;
    select.appendChild(option);
  };
  select.textContent = '';
  for (let i = 0; i < state.numberMaps; ++i) add('Map' + i, 'Map' + i + ' (level ' + (i + 1) + ')');
  add('Map' + state.numberMaps, 'New map: Map' + state.numberMaps);
  select.value = state.name || '';
  // Whether each replay wins comes later: the backend plays them all.
  const { status: code, answer } = await api('GET', '/api/editor/maps');
  if (code !== 200) return;
  for (const map of answer.maps) {
    const option = [...select.options].find(o => o.value === map.name);
    if (option) option.textContent = map.name + ' (level ' + (Number(map.name.slice(3)) + 1) + ')' +
      (map.wins ? ' · wins in ' + map.time.toFixed(1) + ' s' : map.replay ? ' · replay does not win' : ' · no replay');
  }
}
$('maps').addEventListener('change', () => openMap($('maps').value));

function showReplay() {
  const box = $('replay-state');
  if (Array.isArray(state.replay) && state.replayWins) { box.textContent = 'a replay that wins'; box.className = 'good'; }
  else { box.textContent = 'no winning replay yet: Record one'; box.className = 'bad'; }
}


$('play').addEventListener('click', () => play(false));
$('record').addEventListener('click', () => play(true));
$('back').addEventListener('click', back);
$('undo').addEventListener('click', undo);
$('redo').addEventListener('click', redo);

// ---- saving -------------------------------------------------------------------------------

async function save() {
  if (!Array.isArray(state.replay)) { status('A map is saved with a replay that wins it: Record one first', true); return; }
  status('Saving ' + state.name + ': the backend plays the replay…');
  const { status: code, answer } = await api('PUT', '/api/editor/maps/' + state.name,
                                              { map: state.doc, replay: state.replay, version: state.version });
  if (code === 200) {
    state.version = answer.version;
    state.numberMaps = answer.numberMaps;
    localStorage.removeItem(localKey());
    status('Saved ' + state.name + ': its replay wins in ' + answer.time.toFixed(2) + ' s');
    state.saved = answer;
    listMaps();
    return;
  }
  if (code === 422 && answer.errors && answer.errors.length) { state.errors = answer.errors; showAll(); }
  if (code === 422 && /replay/.test(answer.error)) { state.replayWins = false; showReplay(); }
  status((code === 409 ? 'Not saved: ' : code === 422 ? 'Not saved: ' : 'Not saved (' + code + '): ') + answer.error, true);
}
$('save').addEventListener('click', save);

// ---- start --------------------------------------------------------------------------------

window.addEventListener('resize', fitView);
async function start() {
  const engineLoaded = loadEngine();  // beside the kit and the map, not after them
  fitView();
  if (!token) { status('Open the address scripts/editor printed: it carries the admin token', true); return; }
  const { status: code, answer } = await api('GET', '/api/editor/kit');
  if (code !== 200) { status('Cannot read the kit: ' + answer.error, true); return; }
  state.kit = answer;
  state.numberMaps = answer.numberMaps;
  showPalette();
  const first = new URLSearchParams(location.search).get('map');
  state.name = first && /^Map(0|[1-9][0-9]{0,3})$/.test(first) ? first : 'Map' + state.numberMaps;
  listMaps();
  await openMap(state.name);
  $('maps').value = state.name;
  state.ready = true;
  const engine = await engineLoaded;
  state.checkerReady = !engine.failed;
  if (engine.failed) status('Checks go to the backend: ' + engine.failed, true);
  else if ($('broken').hidden) check();  // a file that is not JSON keeps its own errors until mended
}
hooks.changed = () => { showAll(); check(); };
hooks.stopPlacing = () => chooseTool(null);
hooks.replayChanged = showReplay;
start();
