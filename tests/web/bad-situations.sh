#!/usr/bin/env bash
# What a player meets when the browser cannot run the game, the download fails or storage is missing.
source "$(dirname "$0")/common.sh"
script=$root/tests/e2e/play-and-back.json

status=0
web_run --no-webgl2 --script "$script" --timeout 30 >/dev/null 2>"$scratch/err" || status=$?
[ $status = 1 ] || fail "without WebGL 2 the run ended with $status, not 1"
expect_in "$scratch/err" 'Parasol needs WebGL 2, which this browser does not offer'

for missing in parasol.data parasol.wasm parasol.js; do
  status=0
  start=$SECONDS
  web_run --block "$missing" --script "$script" --timeout 60 >/dev/null 2>"$scratch/err" || status=$?
  [ $status = 1 ] || fail "without $missing the run ended with $status, not 1"
  [ $((SECONDS - start)) -lt 30 ] || fail "without $missing the page waited $((SECONDS - start)) s"
  expect_in "$scratch/err" 'Parasol could not be loaded'
  grep -q 'did not end within' "$scratch/err" && fail "without $missing the page hung"
done

# Without IndexedDB the game still plays and says so once.
web_run --no-indexeddb --script "$script" >"$scratch/out" 2>"$scratch/err" || { cat "$scratch/err" >&2; fail "without IndexedDB the run failed"; }
expect_in "$scratch/out" '"games": 1' '"errors": 0'
count=$(grep -c 'keeps no IndexedDB storage' "$scratch/err" || true)
[ "$count" = 1 ] || { cat "$scratch/err" >&2; fail "without IndexedDB the game warned $count times, not once"; }
echo "ok $(basename "$0")"
