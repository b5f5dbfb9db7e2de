#!/usr/bin/env bash
# Real touches and keys on the page reach the game: a finger on Play starts the level, one on Back ends it.
source "$(dirname "$0")/common.sh"
cat >"$scratch/touch.json" <<'JSON'
[{"waitState": "Home", "timeout": 2}, {"waitState": "Playing", "timeout": 20}, {"waitState": "Home", "timeout": 20}, {"quit": true}]
JSON
# Play sits at (540, 504) and Back at (95, 1825) of the 1080 × 1920 screen, from the bottom left.
web_run --tap 1:0.5,0.7375 --tap 3:0.111,0.0625 --script "$scratch/touch.json" --trace "$scratch/trace.jsonl" \
  >"$scratch/out" 2>"$scratch/err" || { cat "$scratch/err" >&2; fail "the touched run failed"; }
expect_in "$scratch/trace.jsonl" '"state": "Playing"'
[ "$(grep -c '"state": "Home"' "$scratch/trace.jsonl")" = 2 ] || { cat "$scratch/trace.jsonl"; fail "Back did not bring the game home"; }
echo "ok $(basename "$0")"

# A second finger works while the first holds the stick: the shield's button, then Back. Level 4 is
# the first that offers the shield. The stick sits at (250, 400) (the finger goes down on its right
# side, at (410, 403)), the shield's button at (975, 520)
# of the 1080 × 1920 screen (origin bottom-left).
cat >"$scratch/two.json" <<'JSON'
[{"waitState": "Home", "timeout": 2}, {"waitState": "Playing", "timeout": 20}, {"waitState": "Home", "timeout": 20}, {"quit": true}]
JSON
web_run --level 4 --tap 0.5:0.5,0.7375 --drag 1.5:0.38,0.79:0.38,0.70:3 --tap 2.5:0.903,0.729 --tap 3.5:0.111,0.0625 \
  --script "$scratch/two.json" --trace "$scratch/two.jsonl" >"$scratch/out" 2>"$scratch/err" \
  || { cat "$scratch/err" >&2; fail "the two-finger run failed"; }
grep -q '"event": "mode".*"Shield"' "$scratch/two.jsonl" || { cat "$scratch/two.jsonl"; fail "a second finger could not press the shield's button while the first held the stick"; }
[ "$(grep -c '"state": "Home"' "$scratch/two.jsonl")" = 2 ] || { cat "$scratch/two.jsonl"; fail "Back did not bring the game home"; }
echo "ok $(basename "$0"): two fingers"

# Keys as in the window: Escape is Back.
web_run --tap 0.5:0.5,0.7375 --key 2:Escape --script "$scratch/touch.json" --trace "$scratch/keys.jsonl" \
  >"$scratch/out" 2>"$scratch/err" || { cat "$scratch/err" >&2; fail "the run with keys failed"; }
[ "$(grep -c '"state": "Home"' "$scratch/keys.jsonl")" = 2 ] || { cat "$scratch/keys.jsonl"; fail "Escape did not bring the game home"; }
echo "ok $(basename "$0"): keys"

# Sound waits for the player's first touch, as browsers require, and starts with it.
echo '[{"waitState": "Home", "timeout": 2}, {"wait": 0.5}, {"quit": true}]' >"$scratch/home.json"
web_run --script "$scratch/home.json" --stats "$scratch/silent.json" >/dev/null 2>&1 || fail "the run without a touch failed"
grep -q '"audio":\["suspended"\]' "$scratch/silent.json" || { cat "$scratch/silent.json"; fail "sound did not wait for a touch"; }
web_run --tap 0.5:0.5,0.7375 --tap 3:0.111,0.0625 --script "$scratch/touch.json" --stats "$scratch/sound.json" >/dev/null 2>&1 \
  || fail "the run with sound failed"
grep -q '"audio":\["running"\]' "$scratch/sound.json" || { cat "$scratch/sound.json"; fail "sound did not start at the first touch"; }
echo "ok $(basename "$0"): sound at the first touch"
