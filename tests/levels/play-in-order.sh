#!/usr/bin/env bash
# Wins every level in order on one data folder, as twenty launches of the game, then checks that
# the stored level is the one after them and that it plays a map drawn from the random range.
#   play-in-order.sh PARASOL CONTENT REPLAYS
set -uo pipefail
parasol=$1 content=$2 replays=$3
scene="$content/Scenes/Game.json"
maps=$(grep -o '"numberMaps": *[0-9]*' "$scene" | grep -o '[0-9]*$')
first_random=$(grep -o '"ignoreFirstMapRandom": *[0-9]*' "$scene" | grep -o '[0-9]*$')
[ -n "$maps" ] && [ -n "$first_random" ] || { echo "no numberMaps or ignoreFirstMapRandom in $scene"; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

for ((n = 0; n < maps; n++)); do
  summary=$("$parasol" --headless --content "$content" --data-dir "$data/prefs" --seed $((n + 1)) \
    --script "$replays/Map$n.json" --trace "$data/trace$n.jsonl" 2>"$data/log$n")
  status=$?
  if [ "$status" != 0 ] || ! grep -q "\"state\": \"Win\", \"level\": $((n + 2)), \"map\": \"Map$n\"" "$data/trace$n.jsonl"; then
    echo "level $((n + 1)) (Map$n) did not win in order: exit $status, $summary"
    exit 1
  fi
done

after=$((maps + 1))
summary=$("$parasol" --headless --content "$content" --data-dir "$data/prefs" --seed 99 --frames 3 \
  --trace "$data/next.jsonl" 2>/dev/null)
case "$summary" in
  *"\"level\": $after,"*) ;;
  *) echo "after $maps wins the stored level is not $after: $summary"; exit 1 ;;
esac
map=$(grep -o '"state": "Home", "level": [0-9]*, "map": "Map[0-9]*"' "$data/next.jsonl" | head -n 1 | grep -o 'Map[0-9]*')
index=${map#Map}
if [ -z "$map" ] || [ "$index" -lt "$first_random" ] || [ "$index" -ge "$maps" ]; then
  echo "level $after plays \"$map\", not a map from Map$first_random to Map$((maps - 1))"
  exit 1
fi
echo "level $after plays $map"
