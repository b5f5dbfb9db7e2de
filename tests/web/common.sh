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
# draws more often.
draw_every=99
# The runs are short: compiled once by V8's baseline compiler, never optimised (--quick-start).
web_run() { "$root/scripts/web-run" --build "$build" --draw-every "$draw_every" --quick-start "$@"; }
fail() { echo "FAIL $(basename "$0"): $*" >&2; exit 1; }
expect_in() {  # expect_in FILE TEXT...
  local file=$1; shift
  for text in "$@"; do grep -qF -- "$text" "$file" || { cat "$file" >&2; fail "$file lacks $text"; }; done
}
devserver=${PARASOL_DEVSERVER:-$root/build/dev/apps/devserver/devserver}
server=
stop_server() { if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi; rm -rf "$scratch"; }
trap stop_server EXIT
# Starts the development backend serving the browser build at /play/; sets $base.
start_devserver() {
  "$devserver" --port 0 --db "$scratch/devserver.db" --web "$build" >"$scratch/devserver.out" 2>&1 &
  server=$!
  for _ in $(seq 100); do grep -q 'listening on' "$scratch/devserver.out" && break; sleep 0.05; done
  base=$(sed -n 's|.*listening on \(http://127.0.0.1:[0-9]*\)/.*|\1|p' "$scratch/devserver.out")
  [ -n "$base" ] || fail "the devserver did not start: $(cat "$scratch/devserver.out")"
}
