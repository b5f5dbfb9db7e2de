#!/usr/bin/env bash
# The canvas shows real pictures: the home screen with its Play button under the player, and the
# level without it, drawn by WebGL 2 through SwiftShader.
source "$(dirname "$0")/common.sh"
picture=${PARASOL_PICTURE:-$root/build/dev/tests/support/picture}
picture() { "$picture" "$@"; }
shoot() {  # shoot NAME SCRIPT
  echo "$2" >"$scratch/$1.json"
  # The canvas holds the last frame drawn: one in eight keeps it within 0.12 s of the end.
  local draw_every=8
  web_run --script "$scratch/$1.json" --screenshot "$scratch/$1.png" >/dev/null 2>"$scratch/$1.err" \
    || { cat "$scratch/$1.err" >&2; fail "the $1 run failed"; }
  picture "$scratch/$1.png" 0.3,0.7375 0.4,0.55,0.6,0.68@0.5,0.2 >"$scratch/$1.txt"
  colours=$(sed -n 's/^colours //p' "$scratch/$1.txt")
  [ "$colours" -ge 500 ] || fail "the $1 picture has $colours colours: not a drawn scene"
}
yellow() { awk -v p="$1" '$1 == "at" && $2 == p { exit !($3 > 200 && $4 > 160 && $5 < 120) }' "$2"; }
# The player, in the lower middle of the picture (the camera looks ahead of it): a good part of
# the box it stands in is not the ground far ahead.
player() { awk '$1 == "differs" { exit !($3 >= 10) }' "$1"; }

shoot home '[{"waitState": "Home", "timeout": 2}, {"wait": 0.5}, {"quit": true}]'
yellow 0.3,0.7375 "$scratch/home.txt" || { cat "$scratch/home.txt"; fail "no Play button at the bottom of the home screen"; }
player "$scratch/home.txt" || { cat "$scratch/home.txt"; fail "no player in the middle of the home screen"; }

shoot play '[{"waitState": "Home", "timeout": 2}, {"press": "bPlay"}, {"waitState": "Playing", "timeout": 5}, {"wait": 0.5}, {"quit": true}]'
yellow 0.3,0.7375 "$scratch/play.txt" && { cat "$scratch/play.txt"; fail "the Play button is still shown in the level"; }
player "$scratch/play.txt" || { cat "$scratch/play.txt"; fail "no player in the middle of the level"; }

# A script's screenshot step writes the frame as it is then, as in the window: the home screen,
# though the run goes on into the level.
cat >"$scratch/step.json" <<JSON
[{"waitState": "Home", "timeout": 2}, {"wait": 0.5}, {"screenshot": "$scratch/step.png"}, {"press": "bPlay"},
 {"waitState": "Playing", "timeout": 5}, {"quit": true}]
JSON
web_run --script "$scratch/step.json" >/dev/null 2>"$scratch/step.err" || { cat "$scratch/step.err" >&2; fail "the run with a screenshot step failed"; }
picture "$scratch/step.png" 0.3,0.7375 0.4,0.55,0.6,0.68@0.5,0.2 >"$scratch/step.txt" || fail "the screenshot step wrote no picture"
yellow 0.3,0.7375 "$scratch/step.txt" || { cat "$scratch/step.txt"; fail "the screenshot step did not show the home screen's Play button"; }

# One that cannot be written is refused before the run, with the reason.
echo "[{\"screenshot\": \"$scratch/missing/shot.png\"}, {\"quit\": true}]" >"$scratch/nowhere.json"
status=0
web_run --script "$scratch/nowhere.json" >/dev/null 2>"$scratch/nowhere.err" || status=$?
[ $status = 2 ] || { cat "$scratch/nowhere.err" >&2; fail "an unwritable screenshot ended the run with $status, not 2"; }
expect_in "$scratch/nowhere.err" "step 1: cannot write the screenshot $scratch/missing/shot.png"
echo "ok $(basename "$0")"
