#!/usr/bin/env bash
# Plays Play → Playing → Back → Home twice on a fresh data folder, as two launches of the game,
# and checks what was kept between them.
set -euo pipefail
parasol=$1 content=$2 script=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

for run in 1 2; do
  "$parasol" --headless --content "$content" --data-dir "$data" --script "$script" \
    --trace "$data/trace$run.jsonl" >"$data/summary$run" 2>"$data/log$run"
  count=$(grep -c '\[Pubkit\] VNManager : Initialize !' "$data/log$run" || true)
  [ "$count" = 1 ] || { echo "run $run: the framework initialised $count times"; cat "$data/log$run"; exit 1; }
done

summary=$(cat "$data/summary2")
echo "$summary"
for expected in '"state": "Home"' '"level": 1' '"launches": 2' '"games": 2' '"errors": 0'; do
  case "$summary" in
    *"$expected"*) ;;
    *) echo "the second run's summary lacks $expected"; exit 1 ;;
  esac
done
grep -q '"state": "Playing"' "$data/trace2.jsonl" || { echo "no Playing in the trace"; exit 1; }
