#!/usr/bin/env bash
# Checks that every level's replay wins its own map, from the runs play-replays.sh left in PLAYED.
#   run-replays.sh CONTENT PLAYED
# Replay N (MapN.json) played level N+1 and must end in Win on MapN. A replay MapN-unwary.json
# beside it walks into the level's hazard and must end in Lose. Names every level that fails.
set -uo pipefail
content=$1 played=$2
# The series is as long as the scene's map loader says.
maps=$(grep -o '"numberMaps": *[0-9]*' "$content/Scenes/Game.json" | grep -o '[0-9]*$')
[ -n "$maps" ] || { echo "no numberMaps in $content/Scenes/Game.json"; exit 1; }

failures=""
# check NAME LEVEL EXPECTED: the reason the run of NAME did not end so, if it did not.
check() {
  local name=$1 level=$2 expected=$3 map="Map$(($2 - 1))"
  local run="$played/$name" status reason=""
  status=$(cat "$run/status" 2>/dev/null || echo "none (not played)")
  if [ "$status" != 0 ]; then
    reason="exit status $status: $(grep -o '"failure": .*' "$run/summary" 2>/dev/null || tail -n 3 "$run/log" 2>/dev/null)"
  elif ! grep -q "\"state\": \"$expected\", \"level\": [0-9]*, \"map\": \"$map\"" "$run/trace.jsonl"; then
    reason="the trace never shows $expected on $map"
  elif [ "$expected" = Lose ] && ! grep -q '"event": "death", "object": "Player"' "$run/trace.jsonl"; then
    reason="lost without the player's death in the trace"
  fi
  [ -z "$reason" ] || failures+="level $level ($map, $name.json): $reason"$'\n'
}

for ((n = 0; n < maps; n++)); do
  if [ ! -d "$played/Map$n" ]; then
    failures+="level $((n + 1)) (Map$n): no replay Map$n.json was played"$'\n'
    continue
  fi
  check "Map$n" $((n + 1)) Win
  [ ! -d "$played/Map$n-unwary" ] || check "Map$n-unwary" $((n + 1)) Lose
done

if [ -n "$failures" ]; then
  printf '%s' "$failures"
  exit 1
fi
echo "all $maps levels win their replays"
