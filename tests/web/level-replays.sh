#!/usr/bin/env bash
# Every level's replay (tests/levels/MapN.json, played as level N+1 with seed 1) wins its map in
# the browser as it does natively.
source "$(dirname "$0")/common.sh"
replays=$root/tests/levels
shopt -s nullglob
played=0
for replay in "$replays"/Map[0-9]*.json; do
  name=$(basename "$replay" .json)
  [[ $name == *-* ]] && continue  # the losing replays are the native suite's
  n=${name#Map}
  web_run --seed 1 --level $((n + 1)) --script "$replay" --trace "$scratch/$name.jsonl" >"$scratch/$name.out" 2>"$scratch/$name.err" \
    || { cat "$scratch/$name.err" >&2; fail "level $((n + 1)) ($name): the run failed"; }
  grep -q "\"state\": \"Win\", \"level\": [0-9]*, \"map\": \"$name\"" "$scratch/$name.jsonl" \
    || { cat "$scratch/$name.jsonl" >&2; fail "level $((n + 1)) ($name): no Win on $name in the browser"; }
  played=$((played + 1))
done
echo "ok $(basename "$0"): $played replays won"
