'use strict';
// The level editor's page. It owns the map document (the shipped maps' own JSON) and its undo
// history; the backend owns the files: it checks the document with the game's content checks,
// plays its replay natively and writes both only when the replay wins.
(function () {
  const $ = id => document.getElementById(id);
  const view = $('view');
  const context = view.getContext('2d');
  const SPAWNER = 'PlayerSpawner';
  const TURN = 15;            // degrees a turn takes
  const STEP = 0.5, FINE = 0.1;  // grid steps, without and with Alt
  const GROW = 0.5;           // a resize step

  // The admin token comes in the address's fragment, which no request carries; it is kept for the tab.
  const fragment = new URLSearchParams(location.hash.slice(1));
  if (fragment.get('token')) {
    sessionStorage.setItem('parasol-editor-token', fragment.get('token'));
    history.replaceState(null, '', location.pathname + location.search);
  }
  const token = sessionStorage.getItem('parasol-editor-token') || '';

  const state = {
    kit: null, name: null, doc: null, replay: null, replayWins: false, version: '', numberMaps: 0,
    selected: -1, tool: null, undo: [], redo: [], errors: [], pick: null, dragging: null,
    camera: { x: 0, z: 10, scale: 18 }, checkSerial: 0, lastCheckMs: null,
  };
  window.parasolEditor = state;  // for the browser tests and the curious

  function status(text, bad) {
    $('status').textContent = text;
    $('status').className = bad ? 'bad' : '';
  }

  async function api(method, path, body) {
    const response = await fetch(path, {
      method: method,
      headers: Object.assign({ Authorization: 'Bearer ' + token }, body !== undefined ? { 'Content-Type': 'application/json' } : {}),
      body: body !== undefined ? JSON.stringify(body) : undefined,
    });
    let answer = null;
    try { answer = await response.json(); } catch (error) { answer = { error: 'the backend answered no JSON (' + response.status + ')' }; }
    return { status: response.status, answer: answer };
  }

  // ---- the document ----------------------------------------------------------------------------

  const copy = value => JSON.parse(JSON.stringify(value));
  const children = () => (state.doc && Array.isArray(state.doc.children) ? state.doc.children : []);
  const templateOf = child => (child && typeof child.prefab === 'string' ? state.kit.templates[child.prefab] : null);
  const isSpawner = child => Array.isArray(child.components) && child.components.some(c => c && c.type === SPAWNER);

  function vector(child, key, fallback) {
    const own = child[key];
    if (Array.isArray(own) && own.length === 3 && own.every(n => typeof n === 'number')) return own;
    const template = templateOf(child);
    return template && template.object ? template.object[key] : fallback;
  }

  function localKey() { return 'parasol-editor:' + state.name; }
  function keepLocally() {
    localStorage.setItem(localKey(), JSON.stringify({ base: state.version, doc: state.doc, replay: state.replay, replayWins: state.replayWins }));
  }

  // Every edit goes through here: undoable, kept in the browser, checked and drawn again.
  function edit(change) {
    state.undo.push(JSON.stringify(state.doc));
    if (state.undo.length > 500) state.undo.shift();
    state.redo.length = 0;
    change(state.doc);
    afterEdit();
  }
  function afterEdit() {
    keepLocally();
    showAll();
    check();
  }
  function undo() {
    if (!state.undo.length) return;
    state.redo.push(JSON.stringify(state.doc));
    state.doc = JSON.parse(state.undo.pop());
    if (state.selected >= children().length) state.selected = children().length - 1;
    afterEdit();
  }
  function redo() {
    if (!state.redo.length) return;
    state.undo.push(JSON.stringify(state.doc));
    state.doc = JSON.parse(state.redo.pop());
    afterEdit();
  }

  function uniqueName(name) {
    const taken = new Set(children().map(c => c.name));
    const base = taken.has(name) ? name.replace(/[0-9]+$/, '') || name : name;
    if (!taken.has(base)) return base;
    for (let n = 2; ; ++n) if (!taken.has(base + n)) return base + n;
  }

  function place(tool, x, z) {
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
  function groundY(tool) { return tool === 'Prefabs/Block' ? -0.5 : 0; }

  function selectedChild() { return children()[state.selected] || null; }

  function turn(degrees) {
    const child = selectedChild();
    if (!child) return;
    edit(() => {
      const rotation = vector(child, 'rotation', [0, 0, 0]).slice();
      rotation[1] = round(((rotation[1] + degrees) % 360 + 360) % 360, 1e3);
      if (rotation[1] > 180) rotation[1] -= 360;
      child.rotation = rotation;
    });
  }
  function resize(axis, amount) {
    const child = selectedChild();
    if (!child) return;
    edit(() => {
      const scale = vector(child, 'scale', [1, 1, 1]).slice();
      scale[axis] = Math.max(GROW, round(scale[axis] + amount, 1e3));
      child.scale = scale;
    });
  }
  function nudge(dx, dz, fine) {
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
  function duplicate() {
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
  function remove() {
    if (!selectedChild()) return;
    edit(doc => {
      doc.children.splice(state.selected, 1);
      state.selected = Math.min(state.selected, doc.children.length - 1);
    });
  }
  function round(value, scale) { return Math.round(value * scale) / scale; }

  // A field's override on a placed template, written as the shipped maps write them: the
  // component's entry {"type": T, field: value} in the child's own "components".
  function componentEntry(child, type, create) {
    if (!Array.isArray(child.components)) {
      if (!create) return null;
      child.components = [];
    }
    let entry = child.components.find(c => c && c.type === type);
    if (!entry && create) child.components.push(entry = { type: type });
    return entry || null;
  }
  function setField(childIndex, type, field, value) {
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
  function rename(childIndex, name) {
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

  // ---- checks -------------------------------------------------------------------------------

  let checkTimer = null;
  function check() {
    clearTimeout(checkTimer);
    state.checkPending = true;
    checkTimer = setTimeout(async () => {
      const serial = ++state.checkSerial;
      const started = performance.now();
      const { status: code, answer } = await api('POST', '/api/editor/check?name=' + state.name, state.doc);
      if (serial !== state.checkSerial) return;  // an edit came since: its own check follows
      state.lastCheckMs = performance.now() - started;
      state.checkPending = false;
      if (code !== 200) { status('The check failed: ' + answer.error, true); return; }
      state.errors = answer.errors;
      showAll();
    }, 60);
  }

  // The errors on one piece: those whose path starts at it.
  function errorsOf(index) {
    const prefix = '/children/' + index;
    return state.errors.filter(e => e.path === prefix || e.path.startsWith(prefix + '/'));
  }

  // ---- drawing ------------------------------------------------------------------------------

  const palette = ['#C9ADA7', '#4A4E69', '#22223B', '#9A8C98', '#F4A261', '#2A9D8F', '#E76F51', '#8AB17D', '#E9C46A', '#6D597A'];
  function colourOf(child) {
    const own = (child.components || []).find(c => c && c.type === 'MeshRenderer');
    if (own && own.material && typeof own.material.color === 'string') return own.material.color;
    const template = templateOf(child);
    const renderer = template && template.components.find(c => c.type === 'MeshRenderer');
    const material = renderer && renderer.fields.find(f => f.name === 'material');
    if (material && material.default && typeof material.default.color === 'string') return material.default.color;
    let hash = 0;
    for (const ch of child.prefab || SPAWNER) hash = (hash * 31 + ch.charCodeAt(0)) >>> 0;
    return palette[hash % palette.length];
  }
  // A piece's footprint from above: blocks and volumes are unit cubes scaled, others a marker.
  function footprint(child) {
    const scale = vector(child, 'scale', [1, 1, 1]);
    // A plain object with a renderer is a box of its own (a strip painted on the ground, say).
    const plainBox = child.prefab === undefined && Array.isArray(child.components) && child.components.some(c => c && c.type === 'MeshRenderer');
    const volume = plainBox || ['Prefabs/Block', 'Prefabs/KillZone', 'Prefabs/Water'].includes(child.prefab);
    return volume ? { w: scale[0], d: scale[2], volume: true } : { w: Math.max(0.6, scale[0]), d: Math.max(0.6, scale[2]), volume: false };
  }
  const toScreen = (x, z) => [view.width / 2 + (x - state.camera.x) * state.camera.scale,
                              view.height / 2 - (z - state.camera.z) * state.camera.scale];
  const toWorld = (sx, sy) => [state.camera.x + (sx - view.width / 2) / state.camera.scale,
                               state.camera.z - (sy - view.height / 2) / state.camera.scale];

  function fitView() {
    const ratio = window.devicePixelRatio || 1;
    const box = view.getBoundingClientRect();
    view.width = Math.max(1, Math.round(box.width * ratio));
    view.height = Math.max(1, Math.round(box.height * ratio));
    draw();
  }

  let drawQueued = false;
  function draw() {
    if (drawQueued) return;
    drawQueued = true;
    requestAnimationFrame(() => { drawQueued = false; drawNow(); });
  }
  function drawNow() {
    const started = performance.now();
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = '#9A8C98';
    context.fillRect(0, 0, view.width, view.height);
    drawGrid();
    if (!state.doc) return;
    // Volumes from the lowest up, then the marks on top of them all.
    const order = children().map((child, index) => ({ child, index, volume: footprint(child).volume }))
      .sort((a, b) => (b.volume - a.volume) || vector(a.child, 'position', [0, 0, 0])[1] - vector(b.child, 'position', [0, 0, 0])[1]);
    for (const { child, index } of order) drawPiece(child, index);
    state.lastDrawMs = performance.now() - started;
  }
  function drawGrid() {
    const s = state.camera.scale;
    const [x0, z1] = toWorld(0, 0), [x1, z0] = toWorld(view.width, view.height);
    const step = s > 30 ? 0.5 : s > 6 ? 1 : 5;
    context.lineWidth = 1;
    for (let x = Math.floor(x0 / step) * step; x <= x1; x += step) {
      context.strokeStyle = Math.abs(x % 5) < 1e-6 ? 'rgba(255,255,255,0.35)' : 'rgba(255,255,255,0.12)';
      const [sx] = toScreen(x, 0);
      context.beginPath(); context.moveTo(sx, 0); context.lineTo(sx, view.height); context.stroke();
    }
    for (let z = Math.floor(z0 / step) * step; z <= z1; z += step) {
      context.strokeStyle = Math.abs(z % 5) < 1e-6 ? 'rgba(255,255,255,0.35)' : 'rgba(255,255,255,0.12)';
      const [, sy] = toScreen(0, z);
      context.beginPath(); context.moveTo(0, sy); context.lineTo(view.width, sy); context.stroke();
    }
  }
  function drawPiece(child, index) {
    const position = vector(child, 'position', [0, 0, 0]);
    const yaw = vector(child, 'rotation', [0, 0, 0])[1] * Math.PI / 180;
    const { w, d, volume } = footprint(child);
    const [sx, sy] = toScreen(position[0], position[2]);
    const s = state.camera.scale;
    const missing = child.prefab !== undefined && !templateOf(child);
    const faulty = errorsOf(index).length > 0;
    context.save();
    context.translate(sx, sy);
    context.rotate(yaw);  // a positive turn about y is clockwise seen from above
    // Kill volumes are drawn faint: the one under a whole map would hide it.
    context.globalAlpha = child.active === false ? 0.4 : child.prefab === 'Prefabs/KillZone' ? 0.15 : child.prefab === 'Prefabs/Water' ? 0.7 : 1;
    context.fillStyle = missing ? '#DDDDDD' : colourOf(child);
    if (isSpawner(child)) {
      context.beginPath();
      context.moveTo(0, -0.6 * s); context.lineTo(0.4 * s, 0.4 * s); context.lineTo(-0.4 * s, 0.4 * s); context.closePath();
      context.fillStyle = '#3A86FF';
      context.fill();
    } else if (child.prefab === 'Prefabs/LevelEnd') {
      context.beginPath(); context.arc(0, 0, 0.7 * s, 0, 2 * Math.PI); context.fillStyle = '#38B000'; context.fill();
    } else {
      context.fillRect(-w * s / 2, -d * s / 2, w * s, d * s);
      // Outlined, so that a wall of the ground's colour still shows on it.
      context.lineWidth = 1.5;
      context.strokeStyle = 'rgba(34,34,59,0.8)';
      context.strokeRect(-w * s / 2, -d * s / 2, w * s, d * s);
    }
    context.globalAlpha = 1;
    if (missing) { context.setLineDash([4, 3]); context.strokeStyle = '#555555'; context.strokeRect(-w * s / 2, -d * s / 2, w * s, d * s); context.setLineDash([]); }
    if (faulty) { context.lineWidth = 3; context.strokeStyle = '#D00000'; context.strokeRect(-w * s / 2 - 2, -d * s / 2 - 2, w * s + 4, d * s + 4); }
    if (index === state.selected) { context.lineWidth = 2; context.strokeStyle = '#FFD60A'; context.strokeRect(-w * s / 2 - 4, -d * s / 2 - 4, w * s + 8, d * s + 8); }
    context.restore();
    if (!volume || index === state.selected || missing || faulty) {
      context.fillStyle = faulty ? '#D00000' : '#111111';
      context.font = Math.max(10, Math.min(14, s * 0.6)) + 'px sans-serif';
      context.textAlign = 'center';
      const text = (faulty ? '! ' : '') + (missing ? 'missing ' + child.prefab : child.name || '?');
      context.lineWidth = 3;
      context.strokeStyle = 'rgba(255,255,255,0.85)';
      context.strokeText(text, sx, sy - Math.max(w, d) * s / 2 - 6);
      context.fillText((faulty ? '! ' : '') + (missing ? 'missing ' + child.prefab : child.name || '?'), sx, sy - Math.max(w, d) * s / 2 - 6);
    }
  }

  // The piece under a point, the top one first.
  function pieceAt(x, z) {
    const order = children().map((child, index) => ({ child, index }))
      .sort((a, b) => vector(b.child, 'position', [0, 0, 0])[1] - vector(a.child, 'position', [0, 0, 0])[1]);
    // Markers before the volumes they stand on.
    order.sort((a, b) => Number(footprint(a.child).volume) - Number(footprint(b.child).volume));
    for (const { child, index } of order) {
      const position = vector(child, 'position', [0, 0, 0]);
      const yaw = vector(child, 'rotation', [0, 0, 0])[1] * Math.PI / 180;
      const dx = x - position[0], dz = z - position[2];
      // Into the piece's own frame (screen y is -z, and the turn is clockwise on screen).
      const lx = dx * Math.cos(yaw) - dz * Math.sin(yaw);
      const lz = dx * Math.sin(yaw) + dz * Math.cos(yaw);
      const { w, d } = footprint(child);
      if (Math.abs(lx) <= w / 2 && Math.abs(lz) <= d / 2) return index;
    }
    return -1;
  }

  // ---- the pointer on the map -------------------------------------------------------------------

  const snap = (value, fine) => round(Math.round(value / (fine ? FINE : STEP)) * (fine ? FINE : STEP), 1e3);
  function eventWorld(event) {
    const box = view.getBoundingClientRect();
    const ratio = view.width / box.width;
    return toWorld((event.clientX - box.left) * ratio, (event.clientY - box.top) * ratio);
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

  // ---- panels -------------------------------------------------------------------------------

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
  let shownInspector = null;
  function showInspector() {
    const box = $('inspector');
    const child = selectedChild();
    // Drawn again only when what it shows changed, keeping the field being typed in.
    const shown = JSON.stringify([state.selected, child, state.pick && state.pick.name, errorsOf(state.selected)]);
    if (shown === shownInspector) return;
    shownInspector = shown;
    const focused = document.activeElement && box.contains(document.activeElement) ? document.activeElement : null;
    const focusedRow = focused && focused.closest('.field') ? focused.closest('.field').dataset.field : null;
    const focusedIndex = focusedRow ? [...focused.closest('.field').querySelectorAll('input, select, textarea')].indexOf(focused) : -1;
    const focusedValue = focused ? focused.value : null;
    box.textContent = '';
    if (focusedRow) setTimeout(() => {
      const row = box.querySelector(`.field[data-field="${focusedRow}"]`);
      const again = row && row.querySelectorAll('input, select, textarea')[focusedIndex];
      if (again) { again.value = focusedValue; again.focus(); }
    });
    if (!child) {
      box.innerHTML = '<p class="hint">Select a piece on the map or in the list.</p>';
      return;
    }
    const index = state.selected;
    const template = templateOf(child);
    const own = errorsOf(index).filter(e => !/\/components\/\d+\//.test(e.path));
    for (const error of own) {
      const message = document.createElement('div');
      message.className = 'piece-message';
      message.textContent = error.message;
      box.appendChild(message);
    }
    if (child.prefab !== undefined && !template) {
      const message = document.createElement('div');
      message.className = 'piece-message';
      message.textContent = 'The template ' + child.prefab + ' is missing from the kit.';
      box.appendChild(message);
    }
    box.appendChild(fieldRow('name', 'string', child.name || '', value => rename(index, value), { own: true }));
    for (const [key, fallback] of [['position', [0, 0, 0]], ['rotation', [0, 0, 0]], ['scale', [1, 1, 1]]]) {
      box.appendChild(fieldRow(key, 'vector3', vector(child, key, fallback), value => edit(() => { child[key] = value; }),
                               { own: Array.isArray(child[key]) }));
    }
    const components = template ? template.components.map(c => ({ type: c.type, fields: c.fields }))
      : (child.components || []).filter(c => c && state.kit.types[c.type]).map(c => ({ type: c.type, fields: state.kit.types[c.type].fields }));
    for (const component of components) {
      const section = document.createElement('div');
      section.className = 'component';
      const title = document.createElement('h3');
      title.textContent = component.type;
      section.appendChild(title);
      const entry = componentEntry(child, component.type, false);
      const entryIndex = entry ? child.components.indexOf(entry) : -1;
      for (const field of component.fields) {
        const overridden = entry && Object.prototype.hasOwnProperty.call(entry, field.name);
        const value = overridden ? entry[field.name] : field.default;
        const path = '/children/' + index + '/components/' + entryIndex + '/' + field.name;
        const faults = entryIndex >= 0 ? state.errors.filter(e => e.path === path || e.path.startsWith(path + '/')) : [];
        section.appendChild(fieldRow(field.name, field, value, next => setField(index, component.type, field.name, next),
                                     { own: overridden, faults: faults, reset: () => setField(index, component.type, field.name, undefined) }));
      }
      box.appendChild(section);
    }
  }

  // One form row for a field of the given kind (a kit field description or a kind's name).
  function fieldRow(name, field, value, write, options) {
    const kind = typeof field === 'string' ? field : field.type;
    const row = document.createElement('div');
    row.className = 'field' + (options.own ? '' : ' default') + (options.faults && options.faults.length ? ' faulty' : '');
    row.dataset.field = name;
    const title = document.createElement('label');
    title.textContent = name;
    const facts = [kind + (field.enum ? ' ' + field.enum : '') + (field.target ? ' → ' + field.target : '')];
    if (typeof field === 'object' && field.default !== undefined) facts.push('default ' + JSON.stringify(field.default));
    if (field.min !== undefined || field.max !== undefined) facts.push('range ' + (field.min ?? '…') + ' to ' + (field.max ?? '…'));
    title.title = facts.join('; ');
    row.appendChild(title);
    const inputs = document.createElement('div');
    inputs.className = 'inputs';
    row.appendChild(inputs);
    const number = (current, onChange) => {
      const input = document.createElement('input');
      input.type = 'number';
      input.step = kind === 'int' ? '1' : 'any';
      if (field.min !== undefined) input.min = field.min;
      if (field.max !== undefined) input.max = field.max;
      input.value = typeof current === 'number' ? current : '';
      input.addEventListener('change', () => { if (input.value !== '' && isFinite(Number(input.value))) onChange(Number(input.value)); });
      inputs.appendChild(input);
      return input;
    };
    if (kind === 'bool') {
      const input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = value === true;
      input.addEventListener('change', () => write(input.checked));
      inputs.appendChild(input);
    } else if (kind === 'int' || kind === 'float') {
      number(value, write);
    } else if (kind === 'string') {
      const input = document.createElement('input');
      input.type = 'text';
      input.value = typeof value === 'string' ? value : '';
      input.addEventListener('change', () => write(input.value));
      inputs.appendChild(input);
    } else if (kind === 'enum') {
      const select = document.createElement('select');
      for (const member of field.members || []) {
        const option = document.createElement('option');
        option.textContent = member;
        option.selected = member === value;
        select.appendChild(option);
      }
      select.addEventListener('change', () => write(select.value));
      inputs.appendChild(select);
    } else if (/^vector[234]$/.test(kind) || kind === 'rotation') {
      const size = kind === 'rotation' ? 3 : Number(kind.slice(6));
      const current = Array.isArray(value) ? value.slice() : new Array(size).fill(0);
      for (let i = 0; i < size; ++i) number(current[i], n => { const next = current.slice(); next[i] = n; write(next); });
    } else if (kind === 'color' && (typeof value === 'string' || value === undefined)) {
      const input = document.createElement('input');
      input.type = 'color';
      input.value = typeof value === 'string' && /^#[0-9A-Fa-f]{6}$/.test(value) ? value : '#FFFFFF';
      input.addEventListener('change', () => write(input.value.toUpperCase()));
      inputs.appendChild(input);
    } else if (kind === 'reference') {
      inputs.appendChild(refButton(value, next => write(next), name));
    } else if (kind === 'array' && field.element && field.element.type === 'reference') {
      const list = Array.isArray(value) ? value : [];
      list.forEach((ref, i) => {
        const button = document.createElement('button');
        button.className = 'ref';
        button.textContent = (ref && ref.ref) + ' ×';
        button.title = 'Remove this reference';
        button.addEventListener('click', () => write(list.filter((_, j) => j !== i)));
        inputs.appendChild(button);
      });
      inputs.appendChild(refButton(null, next => write(list.concat([next])), name, '+ pick'));
    } else {
      const text = document.createElement('textarea');
      text.rows = 2;
      text.value = JSON.stringify(value);
      text.addEventListener('change', () => {
        try { write(JSON.parse(text.value)); } catch (error) { status(name + ' is not JSON: ' + error.message, true); }
      });
      inputs.appendChild(text);
    }
    const reset = document.createElement('button');
    reset.textContent = '×';
    reset.title = 'Back to the template\'s value';
    reset.hidden = !options.own || !options.reset;
    reset.addEventListener('click', () => options.reset());
    row.appendChild(reset);
    for (const fault of options.faults || []) {
      const message = document.createElement('div');
      message.className = 'message';
      message.textContent = fault.message;
      row.appendChild(message);
    }
    return row;
  }

  // A reference is chosen by clicking its piece on the map.
  function refButton(value, write, name, text) {
    const button = document.createElement('button');
    button.className = 'ref' + (state.pick && state.pick.name === name ? ' picking' : '');
    button.dataset.pick = name;
    button.textContent = text || (value && value.ref ? value.ref : '(none) pick');
    button.title = 'Click, then click the piece on the map (Esc: cancel)';
    button.addEventListener('click', () => {
      state.pick = { name: name, write: write };
      chooseTool(null);
      status('Click the piece ' + name + ' refers to (Esc: cancel)');
      showInspector();
    });
    return button;
  }
  function finishPick(index) {
    const pick = state.pick;
    state.pick = null;
    const target = children()[index];
    if (!target || !target.name) { status('That piece has no name to refer to', true); return; }
    pick.write({ ref: target.name });
    status(pick.name + ' → ' + target.name);
  }

  // ---- maps ---------------------------------------------------------------------------------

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

  // The camera over the map's pieces.
  function frame() {
    fitView();
    const points = children().map(child => vector(child, 'position', [0, 0, 0]))
      .filter(p => Math.abs(p[0]) < 100 && Math.abs(p[2]) < 100);
    if (!points.length) { state.camera = { x: 0, z: 8, scale: 24 }; return; }
    const xs = points.map(p => p[0]), zs = points.map(p => p[2]);
    state.camera.x = (Math.min(...xs) + Math.max(...xs)) / 2;
    state.camera.z = (Math.min(...zs) + Math.max(...zs)) / 2;
    const spanX = Math.max(8, Math.max(...xs) - Math.min(...xs) + 6), spanZ = Math.max(8, Math.max(...zs) - Math.min(...zs) + 6);
    state.camera.scale = Math.min(view.width / spanX, view.height / spanZ);
  }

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

  // ---- play and record ------------------------------------------------------------------------

  function play(recording) {
    const index = Number(state.name.slice(3));
    sessionStorage.setItem('parasol-editor-play', JSON.stringify({ name: state.name, text: JSON.stringify(state.doc) }));
    const address = 'parasol.html?editor=1&fresh=1&seed=1&level=' + (index + 1) + (recording ? '&record=1&trace=1&until=end' : '');
    const frameBox = $('player-frame');
    frameBox.textContent = '';
    const frameElement = document.createElement('iframe');
    frameElement.src = address;
    frameBox.appendChild(frameElement);
    $('player').hidden = false;
    $('player-state').textContent = recording ? 'Recording: win the level' : 'Playing';
    state.playStarted = performance.now();
    state.playing = { recording: recording, frame: frameElement, record: [], states: [], firstFrameMs: null };
    // The game page reports its trace and its recording line by line.
    const listen = setInterval(() => {
      const page = frameElement.contentWindow && frameElement.contentWindow.parasolPage;
      if (!page || !state.playing || state.playing.frame !== frameElement) { if (!state.playing) clearInterval(listen); return; }
      clearInterval(listen);
      page.onReport = (kind, text) => played(frameElement, kind, text);
    }, 5);
    setTimeout(() => frameElement.focus(), 50);
  }
  function played(frameElement, kind, text) {
    const run = state.playing;
    if (!run || run.frame !== frameElement) return;
    if (kind === 'frame' && run.firstFrameMs === null) { run.firstFrameMs = performance.now() - state.playStarted; state.lastPlayStartMs = run.firstFrameMs; }
    if (kind === 'trace') {
      try { const line = JSON.parse(text); if (line.state) run.states.push(line); } catch (error) { /* not a trace line */ }
    }
    if (kind === 'record') run.record.push(text);
    if (kind === 'exit' && run.recording) finishRecording(run);
  }
  function finishRecording(run) {
    const won = run.states.find(s => s.state === 'Win');
    const lost = run.states.find(s => s.state === 'Lose');
    let script = null;
    try { script = JSON.parse(run.record.join('\n')); } catch (error) { script = null; }
    if (won && Array.isArray(script)) {
      script.push({ waitState: 'Win', timeout: 2 });
      state.replay = script;
      state.replayWins = true;
      keepLocally();
      $('player-state').textContent = 'Won: the recording is kept with the map (Back, then Save)';
      status('Recorded a win: Save keeps it with the map');
    } else {
      $('player-state').textContent = lost ? 'Lost: not kept; Back and Record again' : 'The run ended without a win: not kept';
    }
    showReplay();
  }
  function back() {
    state.playing = null;
    $('player-frame').textContent = '';
    $('player').hidden = true;
    view.focus();
    draw();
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
  }
  start();
})();
