#!/usr/bin/env bash
# Plays every replay once, headless and seeded, for the checks that read what the runs left:
#   play-replays.sh PARASOL CONTENT REPLAYS OUT [JOBS]
# Replay NAME (MapN.json, or the losing MapN-unwary.json beside it) plays level N+1 on a fresh
# data folder; OUT/NAME then holds its trace.jsonl, journal.jsonl, summary, log and exit status.
# Runs JOBS replays at a time (default 2). Judges nothing: run-replays.sh and effects-heard.sh do.
set -uo pipefail
parasol=$1 content=$2 replays=$3 out=$4 jobs=${5:-2}
rm -rf "$out"
mkdir -p "$out"

# play NAME: one run into OUT/NAME.
play() {
  local name=$1 map=${1%-unwary}
  local run="$out/$name"
  mkdir -p "$run/data"
  "$parasol" --headless --content "$content" --data-dir "$run/data" --seed 1 --level $((${map#Map} + 1)) \
    --script "$replays/$name.json" --trace "$run/trace.jsonl" --journal "$run/journal.jsonl" \
    >"$run/summary" 2>"$run/log"
  echo $? >"$run/status"
}

running=0
for replay in "$replays"/Map*.json; do
  play "$(basename "$replay" .json)" &
  running=$((running + 1))
  while [ "$running" -ge "$jobs" ]; do wait -n; running=$((running - 1)); done
done
wait
echo "played $(ls "$out" | wc -l) replays into $out"
