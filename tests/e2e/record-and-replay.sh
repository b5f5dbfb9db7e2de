#!/usr/bin/env bash
# --record writes what the player did; played back with the same seed and level, the recording
# gives the same trace, line for line. The scripted run presses buttons, pushes the stick, taps
# (quick and held) and goes to the background; the recording says each in its own steps. It plays
# level 4, the first that offers two modes to switch between.
set -euo pipefail
parasol=$1 content=$2 script=$3
level=4
source "$(dirname "$0")/recorded-runs.sh"
run played "$script" --record "$work/recording.json"
run replayed "$work/recording.json"

for kind in wait stick tap press background; do
  grep -q "{\"$kind\": " "$work/recording.json" || fail "the recording has no \"$kind\" step: $(cat "$work/recording.json")"
done
grep -q '"tap": \[[0-9]*, [0-9]*\], "for": 0.1' "$work/recording.json" || fail "the held tap lost its hold: $(cat "$work/recording.json")"
for press in bPlay bShield bSword bNext; do
  grep -q "{\"press\": \"$press\"}" "$work/recording.json" || fail "the recording misses the press of $press"
done
grep -q '"event": "death", "object": "Gunner"' "$work/played.jsonl" || fail "the scripted run did not play the level: $(cat "$work/played.jsonl")"
grep -q '"state": "Win"' "$work/played.jsonl" || fail "the scripted run did not win"
diff "$work/played.jsonl" "$work/replayed.jsonl" >"$work/diff" || fail "the replay's trace differs: $(head -n 20 "$work/diff")"
echo "$(wc -l <"$work/played.jsonl") trace lines alike from $(grep -c '{' "$work/recording.json") recorded steps"
