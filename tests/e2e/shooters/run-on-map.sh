#!/usr/bin/env bash
# Plays a script on a map of the kit: the shipped content with the map in place of Map0, on a
# fresh data folder. Then checks the trace: each PATTERN (an extended regular expression) must
# match a line after the line the previous one matched; !PATTERN must match no line at all. The run
# must log no error, or exactly ERRORS of them (a map that holds broken content on purpose).
#   [ERRORS=N] run-on-map.sh PARASOL CONTENT MAP SCRIPT PATTERN...
set -euo pipefail
parasol=$1 content=$2 map=$3 script=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$content" "$work/content"
cp "$map" "$work/content/Maps/Map0.json"

status=0
"$parasol" --headless --seed 3 --content "$work/content" --data-dir "$work/data" --script "$script" \
  --trace "$work/trace.jsonl" >"$work/summary" 2>"$work/log" || status=$?
fail() { echo "$1"; echo "--- summary"; cat "$work/summary"; echo "--- trace"; cat "$work/trace.jsonl"; echo "--- log"; tail -20 "$work/log"; exit 1; }
[ "$status" = 0 ] || fail "the run failed with status $status"
grep -q "\"errors\": ${ERRORS:-0}[,}]" "$work/summary" || fail "the run logged other than ${ERRORS:-0} errors"

line=0
for pattern in "$@"; do
  if [ "${pattern:0:1}" = "!" ]; then
    ! grep -qE -- "${pattern:1}" "$work/trace.jsonl" || fail "the trace holds $pattern"
    continue
  fi
  found=$(tail -n +$((line + 1)) "$work/trace.jsonl" | grep -nE -m1 -- "$pattern" | cut -d: -f1 || true)
  [ -n "$found" ] || fail "no line matching $pattern after line $line of the trace"
  line=$((line + found))
done
