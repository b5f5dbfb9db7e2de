#!/usr/bin/env bash
# The page at the address `scripts/play --web` prints (the development backend's /play/, no query)
# reports to that backend: a page hidden and shown again posts the session report, and the quit
# posts the next one.
source "$(dirname "$0")/common.sh"
start_devserver
cat >"$scratch/wait.json" <<'JSON'
[{"waitState": "Home", "timeout": 2}, {"press": "bPlay"}, {"waitState": "Playing", "timeout": 5}, {"wait": 4}, {"quit": true}]
JSON
web_run --address "$base/play/" --hide 1 --after 1 --script "$scratch/wait.json" >"$scratch/out" 2>"$scratch/err" \
  || { cat "$scratch/err" >&2; fail "the run failed"; }
expect_in "$scratch/out" '"errors": 0'
reports=$(sqlite3 "$scratch/devserver.db" 'SELECT count(*) FROM reports')
[ "$reports" = 2 ] || { cat "$scratch/err" >&2; fail "the devserver stored $reports reports, not 2 (the hidden page's and the quit's)"; }
# The level in play when the page was hidden goes on after its return: the report of the quit that
# ends it counts its start, the hidden page's report none.
starts=$(sqlite3 "$scratch/devserver.db" "SELECT group_concat(json_extract(body, '\$.session.nb_start'), ',') FROM (SELECT body FROM reports ORDER BY id)")
[ "$starts" = 0,1 ] || fail "the reports count $starts level starts, not 0 then 1 (the level goes on after the return)"
echo "ok $(basename "$0")"
