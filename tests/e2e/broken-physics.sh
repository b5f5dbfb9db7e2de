#!/usr/bin/env bash
# A copy of the shipped content whose physics settings are broken: the validator names the file and
# the field, and a run logs it at start (its summary counts the error) and still plays.
set -uo pipefail
parasol=$1 content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
cp -r "$content" "$work/content"
echo '{"layers": ["Default"], "gravity": "down"}' >"$work/content/Settings/Physics.json"
output=$("$parasol" --validate-content "$work/content" 2>&1)
if [ $? != 1 ] || [[ "$output" != *"Settings/Physics.json at /gravity: expected three numbers"* ]]; then
  echo "validation did not report the broken physics settings:"; echo "$output" | tail -5; failed=1
fi
output=$("$parasol" --headless --frames 30 --content "$work/content" --data-dir "$work/data" 2>&1)
if [ $? != 0 ] || [[ "$output" != *"Settings/Physics.json at /gravity"* ]] || [[ "$output" == *'"errors": 0'* ]]; then
  echo "a run did not report the broken physics settings at start:"; echo "$output" | tail -5; failed=1
fi
rm "$work/content/Settings/Physics.json"
output=$("$parasol" --headless --frames 30 --content "$work/content" --data-dir "$work/data" 2>&1)
if [[ "$output" != *"Settings/Physics.json at /: missing"* ]]; then
  echo "a run did not report the missing physics settings:"; echo "$output" | tail -5; failed=1
fi
exit $failed
