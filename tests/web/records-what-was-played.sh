#!/usr/bin/env bash
# The browser records what was played: level 4 walked by a real finger on the stick, after a real
# tap (taps are told by the first finger down), the shield taken and put away by keys while a
# finger is held, and the recording plays back natively to the browser's own trace.
source "$(dirname "$0")/common.sh"
script=$scratch/script.json
echo '[{"waitState": "Home", "timeout": 2}, {"press": "bPlay"}, {"waitState": "Playing", "timeout": 5},
       {"wait": 4}, {"quit": true}]' >"$script"
# Level 4, the first that offers the shield: a tap mid-screen, a finger held there a second while
# keys take the shield and the sword (steps inside a held tap), then a finger down on the stick's
# centre, at (250, 400) of the 1080 × 1920 screen from the bottom left, pushed straight up.
web_run --level 4 --seed 3 --script "$script" --trace "$scratch/web.jsonl" --record "$scratch/recording.json" \
  --tap 0.2:0.5,0.35 --drag 0.4:0.5,0.35:0.5,0.35:1 --key 0.8:Digit2 --key 1.1:Digit1 \
  --drag 1.6:0.2315,0.7917:0.2315,0.62:2 >"$scratch/out" 2>"$scratch/err" \
  || { cat "$scratch/err" >&2; fail "the run failed"; }
expect_in "$scratch/recording.json" '{"press": "bPlay"}' '{"stick": [' '{"tap": [' '{"tapDown": [' '{"press": "bShield"}'
"$native" --headless --content "$root/content" --data-dir "$scratch/native-data" --level 4 --seed 3 \
  --script "$scratch/recording.json" --trace "$scratch/native.jsonl" >/dev/null 2>&1 || fail "the recording did not replay"
diff -u "$scratch/web.jsonl" "$scratch/native.jsonl" || fail "the recording's replay differs from the browser's trace"
grep -q '"state": "Playing"' "$scratch/web.jsonl" || fail "the browser run did not play"
grep -q '"event": "mode", "mode": "Shield"' "$scratch/web.jsonl" || fail "the browser run did not take the shield"
echo "ok $(basename "$0")"
