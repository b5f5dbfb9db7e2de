// Play and Record: the game's own page in a frame, on the document as it stands; a recording that
// ends in a win is kept with the map.
import { $, hooks, keepLocally, state, status } from './document.js';
import { draw, view } from './view.js';

export function play(recording) {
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
  state.playing = { recording: recording, frame: frameElement, record: [], states: [], trace: [], firstFrameMs: null };
  // The game page reports its trace and its recording line by line.
  const listen = setInterval(() => {
    const page = frameElement.contentWindow && frameElement.contentWindow.parasolPage;
    if (!page || !state.playing || state.playing.frame !== frameElement) { if (!state.playing) clearInterval(listen); return; }
    clearInterval(listen);
    page.onReport = (kind, text) => played(frameElement, kind, text);
  }, 5);
  setTimeout(() => frameElement.focus(), 50);
}
export function played(frameElement, kind, text) {
  const run = state.playing;
  if (!run || run.frame !== frameElement) return;
  if (kind === 'frame' && run.firstFrameMs === null) { run.firstFrameMs = performance.now() - state.playStarted; state.lastPlayStartMs = run.firstFrameMs; }
  if (kind === 'trace') {
    run.trace.push(text);
    try { const line = JSON.parse(text); if (line.state) run.states.push(line); } catch (error) { /* not a trace line */ }
  }
  if (kind === 'record') run.record.push(text);
  if (kind === 'exit' && run.recording) finishRecording(run);
}
export function finishRecording(run) {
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
  hooks.replayChanged();
}
export function back() {
  state.playing = null;
  $('player-frame').textContent = '';
  $('player').hidden = true;
  view.focus();
  draw();
}
