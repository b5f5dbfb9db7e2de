#!/usr/bin/env bash
# Plays the settings panel headless on an English device: two presses of the language button
# (English → Spanish → French), music off, sound effects off, vibration off, then a level and
# back. Checks the stored switches and, in the journal of the audio back end and the haptics,
# that the music stopped at once and nothing sounded or vibrated after its switch went off.
set -euo pipefail
parasol=$1 content=$2 script=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

"$parasol" --headless --content "$content" --data-dir "$data" --script "$script" --sim device.language=English \
  --journal "$data/journal.jsonl" >"$data/summary" 2>"$data/log" || { cat "$data/log"; exit 1; }
grep -q '"errors": 0' "$data/summary" || { echo "errors in the run:"; cat "$data/log"; exit 1; }

stored() { sqlite3 "$data/preferences.db" "SELECT value FROM prefs WHERE key = '$1'"; }
fail() { echo "$1"; grep '"audio"\|"haptics"' "$data/journal.jsonl"; exit 1; }
[ "$(stored LANGUAGE1)" = FR ] || fail "the stored language is '$(stored LANGUAGE1)', not FR"
for key in SOUNDMUSIC1 SOUNDEFFECT1 VIBRATION1; do
  [ "$(stored $key)" = 0 ] || fail "$key is '$(stored $key)', not 0"
done

audio=$(grep '"service":"audio"' "$data/journal.jsonl")
music_plays=$(grep -c '"clip":"Music' <<<"$audio" || true)
[ "$music_plays" = 1 ] || fail "the music started $music_plays times, not once (MusicHome at start)"
grep -q '"clip":"MusicHome"' <<<"$audio" || fail "the home music never played"
grep -q '"name":"pause","args":{"voice":"1"}' <<<"$audio" || fail "the music was not paused by its switch"
# One button click sounds (the settings button); Play and Back come after effects went off.
clicks=$(grep -c '"clip":"Button"' <<<"$audio" || true)
[ "$clicks" = 1 ] || fail "$clicks button clicks sounded, not 1"
haptics=$(grep -c '"service":"haptics"' "$data/journal.jsonl" || true)
[ "$haptics" = 0 ] || fail "$haptics haptics played with vibration switched off"
echo "settings: language FR, music paused, effects and vibration off; $(grep -c '"name":"play"' <<<"$audio") sounds started"
