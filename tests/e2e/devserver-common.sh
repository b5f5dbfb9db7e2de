# Shared by the tests that play against the real development backend: a scratch folder that goes
# at exit with the backend started in it, `fail`, and `start_devserver [OPTION …]`, which serves the
# store $work/devserver.db on a port the system picks and sets $base to its address. The caller
# sets $devserver first.
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }

start_devserver() {
  "$devserver" --port 0 --db "$work/devserver.db" "$@" >"$work/devserver.out" 2>&1 &
  server=$!
  for _ in $(seq 100); do grep -q 'listening on' "$work/devserver.out" && break; sleep 0.05; done
  base=$(sed -n 's|.*listening on \(http://127.0.0.1:[0-9]*\)/.*|\1|p' "$work/devserver.out")
  [ -n "$base" ] || fail "the devserver did not start: $(cat "$work/devserver.out")"
}
