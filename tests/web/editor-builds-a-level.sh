#!/usr/bin/env bash
# The level editor, end to end: a new level built in the page by clicks and keys, its door's error
# seen and mended, played, won in a recording by touches, saved through the backend's clear check;
# then the native game replays the saved replay on the saved content to a Win.
source "$(dirname "$0")/common.sh"
cp -r "$root/content" "$scratch/content"
mkdir "$scratch/replays"
cp "$root"/tests/levels/Map*.json "$scratch/replays/"
token=$(head -c 18 /dev/urandom | base64 | tr '+/' '-_' | tr -d '=\n')
(umask 077 && printf '%s\n' "$token" >"$scratch/token")
"$devserver" --port 0 --db "$scratch/devserver.db" --web "$build" --admin-token-file "$scratch/token" \
  --editor "$scratch/content" --replays "$scratch/replays" --game "$native" >"$scratch/devserver.out" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q 'listening on' "$scratch/devserver.out" && break; sleep 0.05; done
base=$(sed -n 's|.*listening on \(http://127.0.0.1:[0-9]*\)/.*|\1|p' "$scratch/devserver.out")
[ -n "$base" ] || fail "the devserver did not start: $(cat "$scratch/devserver.out")"

shot=${PARASOL_EDITOR_SCREENSHOT:-$scratch/editor.png}
name=$(node "$root/tests/web/editor-builds-a-level.mjs" "$base" "$token" "$shot" 2>"$scratch/drive.err") \
  || { cat "$scratch/drive.err" >&2; fail "the editor did not build and save the level"; }
[ -f "$scratch/content/Maps/$name.json" ] || fail "no $name.json in the content folder"
count=$(grep -o '"numberMaps": *[0-9]*' "$scratch/content/Scenes/Game.json" | grep -o '[0-9]*$')
[ "$count" = $((${name#Map} + 1)) ] || fail "numberMaps is $count after saving $name"
"$native" --validate-content "$scratch/content" >/dev/null 2>&1 || fail "the saved content has errors"
"$native" --headless --content "$scratch/content" --data-dir "$scratch/native-data" --seed 1 --level $((${name#Map} + 1)) \
  --script "$scratch/replays/$name.json" --trace "$scratch/native.jsonl" >/dev/null 2>"$scratch/native.err" \
  || { cat "$scratch/native.err" >&2; fail "the saved replay did not play natively"; }
grep -q "\"state\": \"Win\", \"level\": $((${name#Map} + 2)), \"map\": \"$name\"" "$scratch/native.jsonl" \
  || fail "the native game did not win $name with its saved replay"
echo "ok $(basename "$0")"
