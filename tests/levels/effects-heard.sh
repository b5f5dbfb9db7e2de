#!/usr/bin/env bash
# Plays every level's replays with the journal on and checks what the player hears and feels:
# together the replays start every clip of Sounds/Effects at least once at a volume above zero,
# every win is felt as Success, and every loss as the player's HeavyImpact followed by Failure.
#   effects-heard.sh PARASOL CONTENT REPLAYS [JOBS]
set -uo pipefail
parasol=$1 content=$2 replays=$3 jobs=${4:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# play NAME: one run of REPLAYS/NAME.json (MapN or MapN-unwary plays level N+1), journal in NAME.jsonl.
play() {
  local name=$1 map=${1%-unwary}
  mkdir -p "$work/$name"
  "$parasol" --headless --content "$content" --data-dir "$work/$name" --seed 1 --level $((${map#Map} + 1)) \
    --script "$replays/$name.json" --journal "$work/$name.jsonl" >/dev/null 2>"$work/$name.log" ||
    echo "$name.json: exit status $?" >"$work/$name.failed"
}

running=0
for replay in "$replays"/Map*.json; do
  play "$(basename "$replay" .json)" &
  running=$((running + 1))
  while [ "$running" -ge "$jobs" ]; do wait -n; running=$((running - 1)); done
done
wait

problems=$(cat "$work"/*.failed 2>/dev/null)
heard=$(cat "$work"/*.jsonl | grep '"service":"audio"' | grep '"name":"play"' | grep -v '"gain":"0.000"')
for clip in "$content"/Sounds/Effects/*.ogg; do
  effect=$(basename "$clip" .ogg)
  grep -q "\"clip\":\"$effect\"" <<<"$heard" || problems+=$'\n'"no replay is heard playing $effect"
done

# felt NAME: the haptic presets of one run, in order, on one line.
felt() { grep '"service":"haptics"' "$work/$1.jsonl" | grep -o '"preset":"[A-Za-z]*"' | cut -d'"' -f4 | tr '\n' ' '; }
for journal in "$work"/*.jsonl; do
  name=$(basename "$journal" .jsonl)
  presets=$(felt "$name")
  case "$name" in
    *-unwary) [[ "$presets" == *"HeavyImpact Failure"* ]] || problems+=$'\n'"$name.json loses without HeavyImpact then Failure: $presets" ;;
    *) [[ "$presets" == *Success* ]] || problems+=$'\n'"$name.json wins without Success: $presets" ;;
  esac
done

problems=$(sed '/^$/d' <<<"$problems")
if [ -n "$problems" ]; then
  echo "$problems"
  exit 1
fi
echo "the replays sound all $(ls "$content"/Sounds/Effects/*.ogg | wc -l) effects and feel every end"
