#!/usr/bin/env bash
# Each script with a mistaken step is refused before the run: exit status 2 and the step named,
# without a single frame played.
#   refused-scripts.sh PARASOL CONTENT
set -uo pipefail
parasol=$1 content=$2
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expect_refusal() {
  local reason=$1 script=$2
  printf '%s\n' "$script" >"$work/script.json"
  local output status
  output=$("$parasol" --headless --content "$content" --data-dir "$work/data" --script "$work/script.json" 2>&1)
  status=$?
  if [ "$status" != 2 ] || [[ "$output" != *"$reason"* ]] || [[ "$output" == *'"frames"'* ]]; then
    echo "script $script: exit $status, expected 2 before any frame, saying \"$reason\""
    echo "$output" | head -5
    failed=1
  fi
}
expect_refusal 'step 2 {"wait":-1}: "wait" needs a number of seconds' '[{"wait": 1}, {"wait": -1}]'
expect_refusal 'step 1 {"waitState":"Paused"}: "waitState" needs one of' '[{"waitState": "Paused"}]'
expect_refusal '"timeout" needs a number of seconds' '[{"waitState": "Home", "timeout": -2}]'
expect_refusal '"network" needs "none", "mobile" or "local"' '[{"network": "wifi"}]'
expect_refusal '"joystick" needs [x, y], each from -1 to 1' '[{"joystick": [0, 1.5], "for": 1}]'
expect_refusal '"for" needs a number of seconds' '[{"joystick": [0, 1]}]'
expect_refusal '"tap" needs [x, y] on the screen' '[{"tap": [540, 2000]}]'
expect_refusal '"tap" needs [x, y] on the screen' '[{"tap": [-1, 10]}]'
expect_refusal '"press" needs a button name' '[{"press": 3}]'
expect_refusal '"stick" needs [x, y], each from -1 to 1' '[{"stick": [2, 0]}]'
expect_refusal '"for" needs a number of seconds' '[{"tap": [540, 960], "for": "long"}]'
expect_refusal 'step 1 {"press":"bPlay","wait":1}: one step per object' '[{"press": "bPlay", "wait": 1}]'
exit $failed
