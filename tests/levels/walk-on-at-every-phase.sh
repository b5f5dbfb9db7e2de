#!/usr/bin/env bash
# Checks that a player who walks straight on through a level loses it whatever time was spent on
# Home first: a rock's cycle counts from the map's building, so the time on Home sets its phase.
#   walk-on-at-every-phase.sh PARASOL CONTENT LEVEL PERIOD STEPS [JOBS]
# Plays LEVEL headless and seeded, the stick held forward from Play, after STEPS Home waits spread
# evenly over PERIOD seconds; every run must end in Lose with the player's death. Names each wait
# whose walk got through.
set -uo pipefail
parasol=$1 content=$2 level=$3 period=$4 steps=$5 jobs=${6:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# walk I: the walk after the I-th Home wait, into $work/I.
walk() {
  local i=$1 run="$work/$1"
  local home; home=$(awk -v i="$i" -v p="$period" -v n="$steps" 'BEGIN { printf "%.4f", 0.2 + i * p / n }')
  mkdir -p "$run"
  cat >"$run/script.json" <<JSON
[{"waitState": "Home", "timeout": 2}, {"wait": $home}, {"press": "bPlay"}, {"waitState": "Playing", "timeout": 5},
 {"joystick": [0, 1], "for": 12}, {"waitState": "Lose", "timeout": 6}]
JSON
  "$parasol" --headless --content "$content" --data-dir "$run/data" --seed 1 --level "$level" \
    --script "$run/script.json" --trace "$run/trace.jsonl" >/dev/null 2>&1
  if ! grep -q '"state": "Lose"' "$run/trace.jsonl" || ! grep -q '"event": "death", "object": "Player"' "$run/trace.jsonl"; then
    echo "level $level: a straight walk after $home s on Home did not lose"
  fi
}

running=0
for ((i = 0; i < steps; i++)); do
  walk "$i" >"$work/result-$i" &
  running=$((running + 1))
  while [ "$running" -ge "$jobs" ]; do wait -n; running=$((running - 1)); done
done
wait
failures=$(cat "$work"/result-*)
if [ -n "$failures" ]; then
  printf '%s\n' "$failures"
  exit 1
fi
echo "level $level: a straight walk loses after each of $steps Home waits over $period s"
