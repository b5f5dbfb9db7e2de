# Shared by the browser tests: the build to run, a scratch folder, and checks that say what failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=${PARASOL_WEB_BUILD:-$root/build/web}
native=${PARASOL_NATIVE:-$root/build/dev/apps/parasol/parasol}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Touches and keys land on given frames, so the runs need not keep the browser's pace: only one
# frame in 99 is drawn (draw_every), the others follow at once. Drawing is the runs' largest cost
# (SwiftShader takes about 0.1 s a frame on two cores); a test that reads the canvas at the end
# draws more often. The runs compile the program with the browser's baseline compiler alone, and
# a test's runs share one browser, each in a page of its own: starting the browser and optimising
# the program cost each run more CPU than a scripted level plays. A run with its own profile
# (--profile, kept between visits) starts a browser of its own.
draw_every=99
browser= browser_pid=
web_run() {
  local arg
  for arg in "$@"; do
    if [ "$arg" = --profile ]; then
      "$root/scripts/web-run" --build "$build" --draw-every "$draw_every" --baseline-wasm "$@"
      return
    fi
  done
  [ -n "$browser" ] || start_browser
  "$root/scripts/web-run" --build "$build" --draw-every "$draw_every" --browser "$browser" "$@"
}
# Starts the browser the test's runs share; a test that runs web_run in the background calls it first.
start_browser() {
  [ -z "$browser" ] || return 0
  node "$root/tools/web/browser.mjs" --baseline-wasm >"$scratch/browser.out" 2>&1 &
  browser_pid=$!
  for _ in $(seq 200); do grep -q '^ws://' "$scratch/browser.out" && break; sleep 0.05; done
  browser=$(grep -m1 '^ws://' "$scratch/browser.out" || true)
  [ -n "$browser" ] || fail "the browser did not start: $(cat "$scratch/browser.out")"
}
fail() { echo "FAIL $(basename "$0"): $*" >&2; exit 1; }
expect_in() {  # expect_in FILE TEXT...
  local file=$1; shift
  for text in "$@"; do grep -qF -- "$text" "$file" || { cat "$file" >&2; fail "$file lacks $text"; }; done
}
devserver=${PARASOL_DEVSERVER:-$root/build/dev/apps/devserver/devserver}
server=
stop_server() {
  local pid
  for pid in "$server" "$browser_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$scratch"
}
trap stop_server EXIT
# Starts the development backend serving the browser build at /play/; sets $base.
start_devserver() {
  "$devserver" --port 0 --db "$scratch/devserver.db" --web "$build" >"$scratch/devserver.out" 2>&1 &
  server=$!
  for _ in $(seq 100); do grep -q 'listening on' "$scratch/devserver.out" && break; sleep 0.05; done
  base=$(sed -n 's|.*listening on \(http://127.0.0.1:[0-9]*\)/.*|\1|p' "$scratch/devserver.out")
  [ -n "$base" ] || fail "the devserver did not start: $(cat "$scratch/devserver.out")"
}
