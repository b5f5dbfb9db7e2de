// The selected piece's form: its name and pose, then every field its template's components offer,
// as the kit (the engine's type information) describes them.
import { $, SPAWNER, children, componentEntry, edit, errorsOf, hooks, rename, selectedChild, setField, state, status, templateOf, vector } from './document.js';

let shownInspector = null;
export function showInspector() {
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
export function fieldRow(name, field, value, write, options) {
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
export function refButton(value, write, name, text) {
  const button = document.createElement('button');
  button.className = 'ref' + (state.pick && state.pick.name === name ? ' picking' : '');
  button.dataset.pick = name;
  button.textContent = text || (value && value.ref ? value.ref : '(none) pick');
  button.title = 'Click, then click the piece on the map (Esc: cancel)';
  button.addEventListener('click', () => {
    state.pick = { name: name, write: write };
    hooks.stopPlacing();
    status('Click the piece ' + name + ' refers to (Esc: cancel)');
    showInspector();
  });
  return button;
}
export function finishPick(index) {
  const pick = state.pick;
  state.pick = null;
  const target = children()[index];
  if (!target || !target.name) { status('That piece has no name to refer to', true); return; }
  pick.write({ ref: target.name });
  status(pick.name + ' → ' + target.name);
}

