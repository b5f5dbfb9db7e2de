#!/usr/bin/env bash
# A hidden page runs no frames; shown again, the game goes on and counts the time away as real time.
source "$(dirname "$0")/common.sh"
cat >"$scratch/wait.json" <<'JSON'
[{"waitState": "Home", "timeout": 2}, {"wait": 3}, {"quit": true}]
JSON
web_run --hide 2 --after 1 --script "$scratch/wait.json" >"$scratch/out" 2>"$scratch/err" || { cat "$scratch/err" >&2; fail "the run failed"; }
seconds=$(sed -n 's/.*"seconds": \([0-9.]*\).*/\1/p' "$scratch/out")
frames=$(sed -n 's/.*"frames": \([0-9]*\).*/\1/p' "$scratch/out")
awk -v s="$seconds" 'BEGIN { exit !(s >= 4.5) }' || { cat "$scratch/out"; fail "the clock shows $seconds s, not the 3 s played and 2 s away"; }
[ "$frames" -le 200 ] || fail "$frames frames ran for 3 s of play: frames ran while hidden"
echo "ok $(basename "$0")"
