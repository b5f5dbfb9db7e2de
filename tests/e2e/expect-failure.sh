#!/usr/bin/env bash
# Runs a command that must fail in a given way: exactly that exit status, and output (standard
# output and error together) holding the expected text. A crash never passes.
#   expect-failure.sh STATUS TEXT COMMAND [ARG...]
set -uo pipefail
expected_status=$1 expected_text=$2
shift 2
output=$("$@" 2>&1)
status=$?
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status; output:"; echo "$output"; exit 1
fi
if ! grep -qF -- "$expected_text" <<<"$output"; then
  echo "the output lacks: $expected_text"; echo "$output"; exit 1
fi
