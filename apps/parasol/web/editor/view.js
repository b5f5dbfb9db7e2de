// The map drawn from above on a grid, with the editor's camera (zoom and pan), and which piece
// stands under a point.
import { $, FINE, STEP, SPAWNER, children, errorsOf, hooks, isSpawner, round, state, templateOf, vector } from './document.js';
import { drawInPage, pageEngine, showInPage, viewInPage } from './engine.js';

export const view = $('view');
const context = view.getContext('2d');

export const palette = ['#C9ADA7', '#4A4E69', '#22223B', '#9A8C98', '#F4A261', '#2A9D8F', '#E76F51', '#8AB17D', '#E9C46A', '#6D597A'];
export function colourOf(child) {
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
export function footprint(child) {
  const scale = vector(child, 'scale', [1, 1, 1]);
  // A plain object with a renderer is a box of its own (a strip painted on the ground, say).
  const plainBox = child.prefab === undefined && Array.isArray(child.components) && child.components.some(c => c && c.type === 'MeshRenderer');
  const volume = plainBox || ['Prefabs/Block', 'Prefabs/KillZone', 'Prefabs/Water'].includes(child.prefab);
  return volume ? { w: scale[0], d: scale[2], volume: true } : { w: Math.max(0.6, scale[0]), d: Math.max(0.6, scale[2]), volume: false };
}
export const toScreen = (x, z) => [view.width / 2 + (x - state.camera.x) * state.camera.scale,
                            view.height / 2 - (z - state.camera.z) * state.camera.scale];
export const toWorld = (sx, sy) => [state.camera.x + (sx - view.width / 2) / state.camera.scale,
                             state.camera.z - (sy - view.height / 2) / state.camera.scale];

export function fitView() {
  const ratio = window.devicePixelRatio || 1;
  const box = view.getBoundingClientRect();
  view.width = Math.max(1, Math.round(box.width * ratio));
  view.height = Math.max(1, Math.round(box.height * ratio));
  draw();
}

let drawQueued = false;
export function draw() {
  if (drawQueued) return;
  drawQueued = true;
  requestAnimationFrame(() => { drawQueued = false; drawNow(); });
}
// The document the renderer's view was last built from.
let shown = { name: null, text: null };
// The map by the game's renderer (once the browser build has loaded), the grid and the marks over it.
function drawScene() {
  const rendered = pageEngine.ready && viewInPage() && !!state.doc;
  $('stage').classList.toggle('rendered', rendered);
  state.view = rendered ? 'renderer' : '2d';
  if (!rendered) return false;
  const text = JSON.stringify(state.doc);
  if (text !== shown.text || state.name !== shown.name) {
    showInPage(Number(state.name.slice(3)), text);
    shown = { name: state.name, text: text };
  }
  drawInPage(state.camera, view.width, view.height);
  return true;
}
export function drawNow() {
  const frameStarted = performance.now();
  hooks.beforeDraw();  // an edit's check, so that its errors show in the frame that shows the edit
  const started = performance.now();
  context.setTransform(1, 0, 0, 1, 0, 0);
  if (drawScene()) {
    context.clearRect(0, 0, view.width, view.height);
  } else {
    context.fillStyle = '#9A8C98';
    context.fillRect(0, 0, view.width, view.height);
  }
  drawGrid();
  if (!state.doc) return;
  // Volumes from the lowest up, then the marks on top of them all.
  const order = children().map((child, index) => ({ child, index, volume: footprint(child).volume }))
    .sort((a, b) => (b.volume - a.volume) || vector(a.child, 'position', [0, 0, 0])[1] - vector(b.child, 'position', [0, 0, 0])[1]);
  for (const { child, index } of order) drawPiece(child, index);
  state.lastDrawMs = performance.now() - started;
  state.lastFrameMs = performance.now() - frameStarted;
}
export function drawGrid() {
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
export function drawPiece(child, index) {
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
  } else if (state.view === 'renderer') {
    // The renderer has drawn the shape: a faint outline tells the pieces apart.
    context.lineWidth = 1;
    context.strokeStyle = 'rgba(34,34,59,0.5)';
    if (child.prefab !== 'Prefabs/KillZone' || index === state.selected) context.strokeRect(-w * s / 2, -d * s / 2, w * s, d * s);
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
export function pieceAt(x, z) {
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


export const snap = (value, fine) => round(Math.round(value / (fine ? FINE : STEP)) * (fine ? FINE : STEP), 1e3);
export function eventWorld(event) {
  const box = view.getBoundingClientRect();
  const ratio = view.width / box.width;
  return toWorld((event.clientX - box.left) * ratio, (event.clientY - box.top) * ratio);
}


// The camera over the map's pieces.
export function frame() {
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

