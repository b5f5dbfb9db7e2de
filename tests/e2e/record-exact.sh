#!/usr/bin/env bash
# A recording is exact to the frame: a run driven by the stick's readings, with a button pressed
# and the stick moved while a tap is held, records itself step for step; its replay gives the same
# trace, and recording the replay gives the same recording, so re-recording never drifts.
set -euo pipefail
parasol=$1 content=$2 script=$3
level=4  # the first level that offers the shield
source "$(dirname "$0")/recorded-runs.sh"
run played "$script" --record "$work/first.json"
run replayed "$work/first.json" --record "$work/second.json"
grep -q '"event": "mode", "mode": "Shield"' "$work/played.jsonl" || fail "the run did not take the shield: $(cat "$work/played.jsonl")"
grep -q '{"tapDown": ' "$work/first.json" || fail "the held tap was not split around the steps inside it: $(cat "$work/first.json")"
diff "$work/played.jsonl" "$work/replayed.jsonl" >"$work/diff" || fail "the replay's trace differs: $(cat "$work/diff")"
diff "$work/first.json" "$work/second.json" >"$work/diff" || fail "recording the replay drifted: $(cat "$work/diff")"
# Every input step of the script comes back at its own frame: the recording holds them in order.
grep -oE '\{"(stick|tapDown|tapUp|tap|press)": [^}]*\}' "$script" | grep -v bPlay >"$work/wanted"
grep -oE '\{"(stick|tapDown|tapUp|tap|press)": [^}]*\}' "$work/first.json" | grep -v bPlay | head -n "$(wc -l <"$work/wanted")" >"$work/got"
diff "$work/wanted" "$work/got" >"$work/diff" || fail "the recording's steps differ from the script's: $(cat "$work/diff")"
echo "$(wc -l <"$work/played.jsonl") trace lines alike, the recording stable"
