#!/usr/bin/env bash
# The browser build loads, plays a script to its end and writes the same trace as the native game.
source "$(dirname "$0")/common.sh"
script=$root/tests/e2e/play-and-back.json
web_run --seed 7 --script "$script" --trace "$scratch/web.jsonl" >"$scratch/out" 2>"$scratch/err" \
  || { cat "$scratch/err" >&2; fail "the run failed"; }
expect_in "$scratch/out" '"state": "Home"' '"games": 1' '"errors": 0'
"$native" --headless --content "$root/content" --data-dir "$scratch/native-data" --seed 7 --script "$script" \
  --trace "$scratch/native.jsonl" >/dev/null 2>&1 || fail "the native run failed"
diff -u "$scratch/native.jsonl" "$scratch/web.jsonl" || fail "the browser's trace differs from the native one"
[ -s "$scratch/web.jsonl" ] || fail "the trace is empty"
echo "ok $(basename "$0")"
