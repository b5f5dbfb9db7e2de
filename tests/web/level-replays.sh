#!/usr/bin/env bash
# Every level's replay (tests/levels/MapN.json, played as level N+1 with seed 1) wins its map in
# the browser as it does natively. PARASOL_JOBS replays play at once (default: one per core).
source "$(dirname "$0")/common.sh"
replays=$root/tests/levels
jobs=${PARASOL_JOBS:-$(nproc)}
shopt -s nullglob
# play NAME: one replay; writes NAME.failed with the reason when it does not win its map.
play() {
  local name=$1 n=${1#Map}
  if ! web_run --seed 1 --level $((n + 1)) --script "$replays/$name.json" --trace "$scratch/$name.jsonl" \
         >"$scratch/$name.out" 2>"$scratch/$name.err"; then
    { cat "$scratch/$name.err"; echo "level $((n + 1)) ($name): the run failed"; } >"$scratch/$name.failed"
  elif ! grep -q "\"state\": \"Win\", \"level\": [0-9]*, \"map\": \"$name\"" "$scratch/$name.jsonl"; then
    { cat "$scratch/$name.jsonl"; echo "level $((n + 1)) ($name): no Win on $name in the browser"; } >"$scratch/$name.failed"
  fi
}
start_browser  # before the runs in the background, which share it
played=0 running=0 runs=()
for replay in "$replays"/Map[0-9]*.json; do
  name=$(basename "$replay" .json)
  [[ $name == *-* ]] && continue  # the losing replays are the native suite's
  while [ "$running" -ge "$jobs" ]; do wait -n || true; running=$((running - 1)); done
  play "$name" &
  runs+=($!)
  running=$((running + 1))
  played=$((played + 1))
done
wait "${runs[@]}"  # not the browser, which runs on until the test ends
failed=("$scratch"/*.failed)
[ ${#failed[@]} = 0 ] || { cat "${failed[@]}" >&2; fail "${#failed[@]} of $played replays did not win in the browser"; }
echo "ok $(basename "$0"): $played replays won"
