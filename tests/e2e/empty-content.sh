#!/usr/bin/env bash
# Validating an empty or a missing content folder is an error, not a clean bill of health.
set -uo pipefail
parasol=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
mkdir "$work/empty"
for folder in "$work/empty" "$work/missing"; do
  output=$("$parasol" --validate-content "$folder" 2>&1)
  status=$?
  if [ "$status" != 1 ] || [[ "$output" != *"$folder"* ]]; then
    echo "--validate-content $folder: exit $status, expected 1 naming the folder"; echo "$output"; failed=1
  fi
done
exit $failed
