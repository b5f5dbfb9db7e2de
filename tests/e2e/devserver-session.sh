#!/usr/bin/env bash
# Plays against the real development backend on 127.0.0.1: a level started, a trip to the
# background and a quit give two stored reports whose games and counters match the run, and the
# dashboard, loaded in headless Chromium, shows both sessions. Later launches on the same data
# folder send nothing twice, whether the last one quit or was killed after a trip to the background.
set -euo pipefail
parasol=$1 devserver=$2 content=$3 script=$4
source "$(dirname "$0")/devserver-common.sh"

start_devserver

"$parasol" --headless --content "$content" --data-dir "$work/game" --dev-backend "$base/v" \
  --script "$script" --trace "$work/trace.jsonl" >"$work/summary" 2>"$work/log" || fail "the run failed: $(cat "$work/log")"
grep -q '"errors": 0' "$work/summary" || fail "the run logged errors: $(cat "$work/summary") $(cat "$work/log")"

query() { sqlite3 "$work/devserver.db" "$1"; }
[ "$(query 'SELECT count(*) FROM reports')" = 2 ] || fail "expected 2 stored reports, got: $(query 'SELECT body FROM reports')"
level=$(sed -n 's/.*"state": "Playing", "level": \([0-9]*\).*/\1/p' "$work/trace.jsonl" | head -1)
[ -n "$level" ] || fail "no Playing in the trace"
# The level in progress at the trip to the background goes on after the return: the first session
# holds no game, the second the level, left with Back (an attempt, neither won nor lost).
games() {
  query "SELECT json_array_length(body, '\$.session.games') || ' ' || coalesce(json_extract(body, '\$.session.games[0].level'), '-')
         || ' ' || coalesce(json_extract(body, '\$.session.games[0].status'), '-') || ' ' || json_extract(body, '\$.session.nb_start')
         || ' ' || json_extract(body, '\$.session.nb_win') || ' ' || json_extract(body, '\$.session.nb_lose')
         FROM reports ORDER BY id LIMIT 1 OFFSET $1"
}
[ "$(games 0)" = "0 - - 0 0 0" ] || fail "first session: games, level, status, nb_start, nb_win, nb_lose = $(games 0)"
[ "$(games 1)" = "1 $level START 1 0 0" ] || fail "second session: games, level, status, nb_start, nb_win, nb_lose = $(games 1)"
[ "$(query "SELECT count(DISTINCT json_extract(body, '\$.device_key')) FROM reports")" = 1 ] || fail "two devices?"

chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || fail "chromium is not installed (scripts/setup installs it)"
flags=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
       --disable-sync --user-data-dir="$work/chromium")
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
page=$(timeout 60 "$chromium" "${flags[@]}" --dump-dom "$base/" 2>"$work/chromium.log") ||
  fail "chromium could not load the dashboard: $(tail -5 "$work/chromium.log")"
grep -q '<span id="session-count">2 sessions</span>' <<<"$page" || fail "the dashboard does not count 2 sessions"
for key in $(query "SELECT session_key FROM reports"); do
  grep -q "$key" <<<"$page" || fail "the dashboard does not show the session $key"
done
grep -q '<svg' <<<"$page" || fail "the dashboard has no chart"
# Every report the backend took at quit or in the background is known as taken at the next start.
deliveries() { query "SELECT count(*) || ' ' || max(deliveries) FROM reports"; }
"$parasol" --headless --content "$content" --data-dir "$work/game" --dev-backend "$base/v" --frames 120 \
  >"$work/summary2" 2>"$work/log2" || fail "the second run failed: $(cat "$work/log2")"
[ "$(deliveries)" = "3 1" ] || fail "after a relaunch: reports, most deliveries of one = $(deliveries)"
echo '[{"waitState": "Home", "timeout": 2}, {"background": 30}, {"wait": 86400}]' >"$work/linger.json"
"$parasol" --headless --content "$content" --data-dir "$work/game" --dev-backend "$base/v" \
  --script "$work/linger.json" >/dev/null 2>"$work/log3" &
lingering=$!
for _ in $(seq 200); do [ "$(query 'SELECT count(*) FROM reports')" = 4 ] && break; sleep 0.05; done
sleep 0.5  # the answer is read by the next frame
kill -KILL "$lingering"
wait "$lingering" 2>/dev/null || true
"$parasol" --headless --content "$content" --data-dir "$work/game" --dev-backend "$base/v" --frames 120 \
  >"$work/summary4" 2>"$work/log4" || fail "the run after the kill failed: $(cat "$work/log4")"
[ "$(deliveries)" = "5 1" ] || fail "after a kill in the background: reports, most deliveries of one = $(deliveries)"
echo "2 reports stored and shown; 5 after three more launches (one killed), each delivered once"
