// The map document the editor owns, its undo history and the edits made to it, the state the
// page's parts share, and the backend's requests. Every edit goes through edit(): undoable, kept in
// the browser, then checked and drawn again (hooks.changed, set by editor.js).
export const $ = id => document.getElementById(id);
export const SPAWNER = 'PlayerSpawner';
export const TURN = 15;            // degrees a turn takes
export const STEP = 0.5, FINE = 0.1;  // grid steps, without and with Alt
export const GROW = 0.5;           // a resize step

// The admin token comes in the address's fragment, which no request carries; it is kept for the tab.
const fragment = new URLSearchParams(location.hash.slice(1));
if (fragment.get('token')) {
  sessionStorage.setItem('parasol-editor-token', fragment.get('token'));
  history.replaceState(null, '', location.pathname + location.search);
}
export const token = sessionStorage.getItem('parasol-editor-token') || '';

export const state = {
  kit: null, name: null, doc: null, replay: null, replayWins: false, version: '', numberMaps: 0,
  selected: -1, tool: null, undo: [], redo: [], errors: [], pick: null, dragging: null,
  camera: { x: 0, z: 10, scale: 18 }, checkSerial: 0, lastCheckMs: null,
};
window.parasolEditor = state;  // for the browser tests and the curious
export const hooks = { changed: () => {}, stopPlacing: () => {}, replayChanged: () => {}, beforeDraw: () => {} };

export function status(text, bad) {
  $('status').textContent = text;
  $('status').className = bad ? 'bad' : '';
}

export async function api(method, path, body) {
  const response = await fetch(path, {
    method: method,
    headers: Object.assign({ Authorization: 'Bearer ' + token }, body !== undefined ? { 'Content-Type': 'application/json' } : {}),
    body: body !== undefined ? JSON.stringify(body) : undefined,
  });
  let answer = null;
  try { answer = await response.json(); } catch (error) { answer = { error: 'the backend answered no JSON (' + response.status + ')' }; }
  return { status: response.status, answer: answer };
}

export const copy = value => JSON.parse(JSON.stringify(value));
export const children = () => (state.doc && Array.isArray(state.doc.children) ? state.doc.children : []);
export const templateOf = child => (child && typeof child.prefab === 'string' ? state.kit.templates[child.prefab] : null);
export const isSpawner = child => Array.isArray(child.components) && child.components.some(c => c && c.type === SPAWNER);

export function vector(child, key, fallback) {
  const own = child[key];
  if (Array.isArray(own) && own.length === 3 && own.every(n => typeof n === 'number')) return own;
  const template = templateOf(child);
  return template && template.object ? template.object[key] : fallback;
}

export function localKey() { return 'parasol-editor:' + state.name; }
export function keepLocally() {
  localStorage.setItem(localKey(), JSON.stringify({ base: state.version, doc: state.doc, replay: state.replay, replayWins: state.replayWins }));
}

// Every edit goes through here: undoable, kept in the browser, checked and drawn again.
export function edit(change) {
  state.undo.push(JSON.stringify(state.doc));
  if (state.undo.length > 500) state.undo.shift();
  state.redo.length = 0;
  change(state.doc);
  afterEdit();
}
export function afterEdit() {
  keepLocally();
  hooks.changed();
}
export function undo() {
  if (!state.undo.length) return;
  state.redo.push(JSON.stringify(state.doc));
  state.doc = JSON.parse(state.undo.pop());
  if (state.selected >= children().length) state.selected = children().length - 1;
  afterEdit();
}
export function redo() {
  if (!state.redo.length) return;
  state.undo.push(JSON.stringify(state.doc));
  state.doc = JSON.parse(state.redo.pop());
  afterEdit();
}

export function uniqueName(name) {
  const taken = new Set(children().map(c => c.name));
  const base = taken.has(name) ? name.replace(/[0-9]+$/, '') || name : name;
  if (!taken.has(base)) return base;
  for (let n = 2; ; ++n) if (!taken.has(base + n)) return base + n;
}

export function place(tool, x, z) {
  edit(doc => {
    if (!Array.isArray(doc.children)) doc.children = [];
    let child;
    if (tool === SPAWNER) {
      child = { name: uniqueName(SPAWNER), position: [x, 0, z], rotation: [0, 0, 0],
                components: [{ type: SPAWNER, playerPrefab: { asset: 'Prefabs/Player' } }] };
    } else {
      const template = state.kit.templates[tool];
      const base = template.object.name;
      child = { prefab: tool, name: uniqueName(base), position: [x, groundY(tool), z] };
    }
    doc.children.push(child);
    state.selected = doc.children.length - 1;
  });
}
// Blocks are placed with their top at the ground's level; the rest stand on it.
export function groundY(tool) { return tool === 'Prefabs/Block' ? -0.5 : 0; }

export function selectedChild() { return children()[state.selected] || null; }

export function turn(degrees) {
  const child = selectedChild();
  if (!child) return;
  edit(() => {
    const rotation = vector(child, 'rotation', [0, 0, 0]).slice();
    rotation[1] = round(((rotation[1] + degrees) % 360 + 360) % 360, 1e3);
    if (rotation[1] > 180) rotation[1] -= 360;
    child.rotation = rotation;
  });
}
export function resize(axis, amount) {
  const child = selectedChild();
  if (!child) return;
  edit(() => {
    const scale = vector(child, 'scale', [1, 1, 1]).slice();
    scale[axis] = Math.max(GROW, round(scale[axis] + amount, 1e3));
    child.scale = scale;
  });
}
export function nudge(dx, dz, fine) {
  const child = selectedChild();
  if (!child) return;
  const step = fine ? FINE : STEP;
  edit(() => {
    const position = vector(child, 'position', [0, 0, 0]).slice();
    position[0] = round(position[0] + dx * step, 1e3);
    position[2] = round(position[2] + dz * step, 1e3);
    child.position = position;
  });
}
export function duplicate() {
  const child = selectedChild();
  if (!child) return;
  edit(doc => {
    const twin = copy(child);
    twin.name = uniqueName(child.name || 'Piece');
    const position = vector(child, 'position', [0, 0, 0]).slice();
    position[0] = round(position[0] + 1, 1e3);
    twin.position = position;
    doc.children.splice(state.selected + 1, 0, twin);
    state.selected += 1;
  });
}
export function remove() {
  if (!selectedChild()) return;
  edit(doc => {
    doc.children.splice(state.selected, 1);
    state.selected = Math.min(state.selected, doc.children.length - 1);
  });
}
export function round(value, scale) { return Math.round(value * scale) / scale; }

// A field's override on a placed template, written as the shipped maps write them: the
// component's entry {"type": T, field: value} in the child's own "components".
export function componentEntry(child, type, create) {
  if (!Array.isArray(child.components)) {
    if (!create) return null;
    child.components = [];
  }
  let entry = child.components.find(c => c && c.type === type);
  if (!entry && create) child.components.push(entry = { type: type });
  return entry || null;
}
export function setField(childIndex, type, field, value) {
  edit(doc => {
    const child = doc.children[childIndex];
    if (value === undefined) {
      const entry = componentEntry(child, type, false);
      if (!entry) return;
      delete entry[field];
      if (Object.keys(entry).length === 1 && templateOf(child)) child.components.splice(child.components.indexOf(entry), 1);
      if (Array.isArray(child.components) && !child.components.length) delete child.components;
    } else {
      componentEntry(child, type, true)[field] = value;
    }
  });
}
export function rename(childIndex, name) {
  edit(doc => {
    const old = doc.children[childIndex].name;
    doc.children[childIndex].name = name;
    // References by the old name follow the piece.
    const follow = value => {
      if (Array.isArray(value)) value.forEach(follow);
      else if (value && typeof value === 'object') {
        if (value.ref === old && Object.keys(value).length === 1) value.ref = name;
        else Object.values(value).forEach(follow);
      }
    };
    doc.children.forEach(child => (child.components || []).forEach(follow));
  });
}

// The errors on one piece: those whose path starts at it.
export function errorsOf(index) {
  const prefix = '/children/' + index;
  return state.errors.filter(e => e.path === prefix || e.path.startsWith(prefix + '/'));
}
