#!/usr/bin/env bash
# A second visit with the same browser profile finds what the first stored in IndexedDB.
source "$(dirname "$0")/common.sh"
script=$root/tests/e2e/play-and-back.json
for visit in 1 2; do
  web_run --profile "$scratch/profile" --script "$script" >"$scratch/out$visit" 2>"$scratch/err$visit" \
    || { cat "$scratch/err$visit" >&2; fail "visit $visit failed"; }
done
expect_in "$scratch/out1" '"launches": 1' '"games": 1'
expect_in "$scratch/out2" '"launches": 2' '"games": 2' '"errors": 0'

# A level won in one visit is the level the next visit starts at.
if [ -f "$root/tests/levels/Map0.json" ]; then
  web_run --profile "$scratch/winner" --seed 1 --script "$root/tests/levels/Map0.json" >/dev/null 2>"$scratch/err" \
    || { cat "$scratch/err" >&2; fail "the winning visit failed"; }
  web_run --profile "$scratch/winner" --script "$script" --trace "$scratch/next.jsonl" >/dev/null 2>"$scratch/err" \
    || { cat "$scratch/err" >&2; fail "the visit after the win failed"; }
  grep -m1 '"state"' "$scratch/next.jsonl" | grep -q '"state": "Home", "level": 2' || { cat "$scratch/next.jsonl"; fail "the visit after the win does not start at level 2"; }
fi
echo "ok $(basename "$0")"
