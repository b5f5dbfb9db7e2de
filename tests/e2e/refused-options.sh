#!/usr/bin/env bash
# Each mistaken command line is refused before anything runs: exit status 2 and the reason.
set -uo pipefail
parasol=$1
failed=0
# Should one be taken after all, its run must not touch the user's own data folder.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data
expect_refusal() {
  local reason=$1
  shift
  local output status
  output=$("$parasol" "$@" 2>&1)
  status=$?
  if [ "$status" != 2 ] || [[ "$output" != *"$reason"* ]]; then
    echo "parasol $*: exit $status, expected 2 saying \"$reason\""
    echo "$output" | head -5
    failed=1
  fi
}
expect_refusal '--frames needs a whole number of at least 0, at most 2147483647, not "2.5"' --headless --frames 2.5
expect_refusal '--frames needs a whole number' --headless --frames nan
expect_refusal '--frames needs a whole number' --headless --frames 1e12
expect_refusal '--draw-every needs a whole number of at least 1, at most 99, not "0"' --headless --frames 1 --draw-every 0
expect_refusal '--seed needs a whole number' --headless --seed 99999999999
expect_refusal '--seed needs a whole number' --headless --seed -1
expect_refusal '--seconds needs a number of at least 0, not "inf"' --headless --seconds inf
expect_refusal '--frames needs a value' --frames
# One rule and one message for a level, whatever is wrong with it.
for level in 0 00 two abc -1 2.5 99999999999; do
  expect_refusal "--level needs a whole number of at least 1, at most 2147483647, not \"$level\"" --headless --level "$level"
done
expect_refusal 'unknown option --fast' --fast
expect_refusal '--dev-backend needs a base URL' --headless --dev-backend ftp://127.0.0.1/v
expect_refusal '--dev-backend needs a base URL' --headless --dev-backend http://127.0.0.1:8787/v6
expect_refusal '--dev-backend needs a base URL' --headless --dev-backend 'http://127.0.0.1/v?x=1/v'
expect_refusal '--scene needs a scene path' --headless --scene ''
# A content folder that is missing, is a file or holds no scene is named once, before anything loads.
mkdir "$home/empty"
touch "$home/file"
expect_refusal "parasol: the content folder $home/missing does not exist" --headless --frames 1 --content "$home/missing"
expect_refusal "parasol: the content folder $home/file is not a folder" --headless --frames 1 --content "$home/file"
expect_refusal "parasol: the content folder $home/empty holds no scene Scenes/Game (Scenes/Game.json)" --headless --frames 1 --content "$home/empty"
expect_refusal "holds no scene Scenes/Nope (Scenes/Nope.json)" --headless --frames 1 --scene Scenes/Nope
lines=$("$parasol" --headless --frames 1 --content "$home/missing" 2>&1 | wc -l)
[ "$lines" = 1 ] || { echo "a missing content folder took $lines lines to report, not one"; failed=1; }
expect_refusal "cannot write the trace file $home/missing/trace.jsonl" --headless --frames 1 --trace "$home/missing/trace.jsonl"
expect_refusal "cannot write the journal file $home" --headless --frames 1 --journal "$home"
expect_refusal "cannot write the recording file $home/missing/run.json" --headless --frames 1 --record "$home/missing/run.json"
expect_refusal '--window needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not "540"' --window 540
expect_refusal '--window needs WIDTHxHEIGHT' --window 10x10
expect_refusal '--window and --headless exclude each other' --headless --window 540x960
expect_refusal '--screenshot needs the window; leave out --headless' --headless --screenshot shot.png
# --help says what each option of the usage does, on a line of its own.
help=$("$parasol" --help)
for option in $(grep -oE -- '--[a-z-]+' <<<"$(sed -n '/^usage:/,/^$/p' <<<"$help")" | sort -u); do
  grep -qE -- "^  (.*, )?$option( |,|$)" <<<"$help" || { echo "--help does not say what $option does"; failed=1; }
done
exit $failed
