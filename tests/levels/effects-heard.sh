#!/usr/bin/env bash
# Checks what the player hears and feels in every level's replays, from the runs play-replays.sh
# left in PLAYED (each with the journal on): together the replays start every clip of
# Sounds/Effects at least once at a volume above zero, every win is felt as Success, and every
# loss as the player's HeavyImpact followed by Failure.
#   effects-heard.sh CONTENT PLAYED
set -uo pipefail
content=$1 played=$2

problems=""
for run in "$played"/*/; do
  status=$(cat "$run/status" 2>/dev/null || echo none)
  [ "$status" = 0 ] || problems+=$'\n'"$(basename "$run").json: exit status $status"
done
heard=$(cat "$played"/*/journal.jsonl | grep '"service":"audio"' | grep '"name":"play"' | grep -v '"gain":"0.000"')
for clip in "$content"/Sounds/Effects/*.ogg; do
  effect=$(basename "$clip" .ogg)
  grep -q "\"clip\":\"$effect\"" <<<"$heard" || problems+=$'\n'"no replay is heard playing $effect"
done

# felt NAME: the haptic presets of one run, in order, on one line.
felt() { grep '"service":"haptics"' "$played/$1/journal.jsonl" | grep -o '"preset":"[A-Za-z]*"' | cut -d'"' -f4 | tr '\n' ' '; }
for journal in "$played"/*/journal.jsonl; do
  name=$(basename "$(dirname "$journal")")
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
