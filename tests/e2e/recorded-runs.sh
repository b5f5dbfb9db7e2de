# Shared by the recording tests: a scratch folder ($work), fail, and run NAME SCRIPT [OPTIONS...],
# which plays SCRIPT headless on level $level (2 unless the test sets it) with seed 3 on a fresh data folder into $work/NAME.jsonl.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
run() {
  local name=$1 steps=$2
  shift 2
  "$parasol" --headless --content "$content" --data-dir "$work/$name" --seed 3 --level "${level:-2}" --script "$steps" \
    --trace "$work/$name.jsonl" "$@" >"$work/$name.summary" 2>"$work/$name.log" ||
    fail "the $name run failed: $(cat "$work/$name.summary") $(tail -n 3 "$work/$name.log")"
}
