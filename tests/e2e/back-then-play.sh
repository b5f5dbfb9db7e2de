#!/usr/bin/env bash
# Against the real development backend: Play, three seconds, Back, Play, two seconds, quit. Each
# attempt is a game of its own in the stored report, with its own time, and each counts as a game.
set -euo pipefail
parasol=$1 devserver=$2 content=$3 script=$4
source "$(dirname "$0")/devserver-common.sh"

start_devserver

"$parasol" --headless --content "$content" --data-dir "$work/game" --dev-backend "$base/v" \
  --script "$script" >"$work/summary" 2>"$work/log" || fail "the run failed: $(cat "$work/log")"
grep -q '"errors": 0' "$work/summary" || fail "the run logged errors: $(cat "$work/summary") $(cat "$work/log")"

query() { sqlite3 "$work/devserver.db" "$1"; }
[ "$(query 'SELECT count(*) FROM reports')" = 1 ] || fail "expected 1 stored report, got: $(query 'SELECT body FROM reports')"
games=$(query "SELECT json_array_length(body, '\$.session.games') || ' ' || json_extract(body, '\$.session.nb_start') || ' '
               || json_extract(body, '\$.session.games[0].status') || ' ' || json_extract(body, '\$.session.games[1].status')
               FROM reports")
[ "$games" = "2 2 START START" ] || fail "games, nb_start, statuses = $games"
read -r first second < <(query "SELECT json_extract(body, '\$.session.games[0].playtime') || ' '
                                || json_extract(body, '\$.session.games[1].playtime') FROM reports")
# Game-clock milliseconds: each attempt's own time, give or take the frames a step takes.
[ "$first" -ge 2950 ] && [ "$first" -lt 3200 ] || fail "the first attempt lasted $first ms, not about 3000"
[ "$second" -ge 1950 ] && [ "$second" -lt 2200 ] || fail "the second attempt lasted $second ms, not about 2000"
count=$(sqlite3 "$work/game/preferences.db" "SELECT value FROM prefs WHERE key = 'VN_PLAYER_GAME_COUNT1'")
[ "$count" = 2 ] || fail "the game count is $count, not 2"
echo "two attempts of $first and $second ms, game count 2"
