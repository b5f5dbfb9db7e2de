#!/usr/bin/env bash
# The framework's sample program against the real development backend on 127.0.0.1: a two-second
# headless run quits cleanly and its session report is stored, holding the one level the sample
# plays (won, with its score) and no interstitial (none was asked for).
set -euo pipefail
sample=$1 devserver=$2 content=$3
source "$(dirname "$0")/devserver-common.sh"

start_devserver

"$sample" --headless --seconds 2 --content "$content" --data-dir "$work/sample" --dev-backend "$base/v" \
  >"$work/summary" 2>"$work/log" || fail "the sample failed: $(cat "$work/log")"
grep -q '"frames": 120, "seconds": 2.000, "errors": 0' "$work/summary" ||
  fail "the run did not last 120 frames without errors: $(cat "$work/summary") $(cat "$work/log")"

query() { sqlite3 "$work/devserver.db" "$1"; }
[ "$(query 'SELECT count(*) FROM reports')" = 1 ] || fail "expected 1 stored report, got: $(query 'SELECT body FROM reports')"
report=$(query "SELECT json_array_length(body, '\$.session.games') || ' ' || json_extract(body, '\$.session.games[0].level')
                || ' ' || json_extract(body, '\$.session.games[0].status') || ' ' || json_extract(body, '\$.session.games[0].score')
                || ' ' || json_extract(body, '\$.session.nb_win') || ' ' || json_array_length(body, '\$.session.ads_interstitial')
                FROM reports")
[ "$report" = "1 1 WIN 100.0 1 0" ] || fail "the stored session: games, level, status, score, nb_win, interstitials = $report"
echo "the sample's session report is stored: $report"
