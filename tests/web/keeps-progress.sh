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
echo "ok $(basename "$0")"
