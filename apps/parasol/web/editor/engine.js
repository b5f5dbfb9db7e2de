// The browser build in the editor's own page (run with --editor-service: no game, the packaged
// content loaded): the game's content checks on the document, called after every edit. Until it
// has loaded (or where it cannot), the backend's check answers instead.
const engine = { ready: false, failed: null, module: null };

export function loadEngine() {
  return new Promise(resolve => {
    const settle = failed => { engine.failed = failed; resolve(engine); };
    window.Module = {
      arguments: ['--content', '/content', '--editor-service'],
      canvas: document.createElement('canvas'),
      // main has read the content and registered the game's types: the checks can run.
      parasolPage: { onEditorReady: () => { engine.ready = true; engine.module = window.Module; settle(null); } },
      print: () => {},
      printErr: text => console.warn(text),
      onAbort: what => settle('the browser build stopped: ' + what),
    };
    const script = document.createElement('script');
    script.src = 'parasol.js';
    script.onerror = () => settle('the browser build could not be loaded');
    document.head.appendChild(script);
  });
}

// The content checks of --validate-content on map `index` as `doc` holds it: the map's errors.
export function checkInPage(index, doc) {
  const answer = engine.module.ccall('parasol_editor_check', 'string', ['number', 'string'], [index, JSON.stringify(doc)]);
  return JSON.parse(answer).errors;
}

// The map drawn by the game's renderer on the canvas #scene, from above; false where it cannot be.
export function viewInPage() {
  if (engine.view === undefined) engine.view = engine.ready && engine.module.ccall('parasol_editor_view', 'number', [], []) === 1;
  return engine.view;
}
export function showInPage(index, text) {
  engine.module.ccall('parasol_editor_show', null, ['number', 'string'], [index, text]);
}
export function drawInPage(camera, width, height) {
  engine.module._parasol_editor_draw(camera.x, camera.z, camera.scale, width, height);
}

export const pageEngine = engine;
