#!/usr/bin/env bash
# Plays every level's replay and checks that it wins its own map.
#   run-replays.sh PARASOL CONTENT REPLAYS [JOBS]
# Replay N (MapN.json) plays level N+1 on a fresh data folder, headless and seeded, and must end
# in Win on MapN. A replay MapN-unwary.json beside it walks into the level's hazard and must end
# in Lose. Runs JOBS replays at a time (default 2) and names every level that fails.
set -uo pipefail
parasol=$1 content=$2 replays=$3 jobs=${4:-2}
# The series is as long as the scene's map loader says.
maps=$(grep -o '"numberMaps": *[0-9]*' "$content/Scenes/Game.json" | grep -o '[0-9]*$')
[ -n "$maps" ] || { echo "no numberMaps in $content/Scenes/Game.json"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# play NAME LEVEL EXPECTED: one run; writes NAME.failed with the reason when it does not end so.
play() {
  local name=$1 level=$2 expected=$3 map="Map$(($2 - 1))"
  local run="$work/$name"
  mkdir -p "$run/data"
  "$parasol" --headless --content "$content" --data-dir "$run/data" --seed 1 --level "$level" \
    --script "$replays/$name.json" --trace "$run/trace.jsonl" >"$run/summary" 2>"$run/log"
  local status=$?
  local reason=""
  if [ "$status" != 0 ]; then
    reason="exit status $status: $(grep -o '"failure": .*' "$run/summary" || tail -n 3 "$run/log")"
  elif ! grep -q "\"state\": \"$expected\", \"level\": [0-9]*, \"map\": \"$map\"" "$run/trace.jsonl"; then
    reason="the trace never shows $expected on $map"
  elif [ "$expected" = Lose ] && ! grep -q '"event": "death", "object": "Player"' "$run/trace.jsonl"; then
    reason="lost without the player's death in the trace"
  fi
  [ -z "$reason" ] || echo "level $level ($map, $name.json): $reason" >"$run.failed"
}

running=0
for ((n = 0; n < maps; n++)); do
  [ -f "$replays/Map$n.json" ] || { echo "level $((n + 1)) (Map$n): no replay $replays/Map$n.json" >"$work/Map$n.failed"; continue; }
  play "Map$n" $((n + 1)) Win &
  running=$((running + 1))
  if [ -f "$replays/Map$n-unwary.json" ]; then
    play "Map$n-unwary" $((n + 1)) Lose &
    running=$((running + 1))
  fi
  while [ "$running" -ge "$jobs" ]; do wait -n; running=$((running - 1)); done
done
wait

failures=$(cat "$work"/*.failed 2>/dev/null)
if [ -n "$failures" ]; then
  echo "$failures"
  exit 1
fi
echo "all $maps levels win their replays"
