#!/usr/bin/env bash
# Remote configuration against the real development backend: a change made on the backend is in
# force from the game's next launch, an offline launch keeps the last good copy, and a broken
# configuration is dropped field by field without stopping a launch.
set -euo pipefail
parasol=$1 devserver=$2 content=$3
source "$(dirname "$0")/devserver-common.sh"

token=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
printf '%s\n' "$token" >"$work/admin-token"
chmod 600 "$work/admin-token"
stop_server() { kill "$server"; wait "$server" 2>/dev/null || true; server=; }
echo '[{"waitState": "Home", "timeout": 2}, {"wait": 1}, {"quit": true}]' >"$work/launch.json"
launch() {  # launch N: one launch of the game on the same data folder
  "$parasol" --headless --content "$content" --data-dir "$work/game" --dev-backend "$base/v" \
    --script "$work/launch.json" --trace "$work/trace$1.jsonl" >"$work/summary$1" 2>"$work/log$1" ||
    fail "launch $1 failed: $(cat "$work/log$1")"
  grep -q '"errors": 0' "$work/summary$1" || fail "launch $1 logged errors: $(cat "$work/summary$1") $(cat "$work/log$1")"
}
in_force() {  # in_force N: the source and the fields of the configuration in launch N's trace
  python3 -c 'import json,sys
line = next(json.loads(l) for l in open(sys.argv[1]) if "\"config\"" in l)
c = line["config"]
print(line["source"], c["InterstitialInterval"], ",".join(c["ABSamples"]) or "-", c["RateBoxShow"])' "$work/trace$1.jsonl"
}
put() { curl -s -o "$work/put.out" -w '%{http_code}' -X PUT "$@" --data-binary "$body" "$base/api/config"; }

start_devserver --admin-token-file "$work/admin-token"
launch 1
[ "$(in_force 1)" = "shipped 20.0 - False" ] || fail "launch 1 ran on $(in_force 1), not the shipped configuration"

body='{"InterstitialInterval": 31, "ABSamples": ["fast"], "RateBoxShow": true}'
[ "$(put)" = 401 ] || fail "a change without the token was not refused"
[ "$(put -H "Authorization: Bearer wrong$token")" = 401 ] || fail "a change with another token was not refused"
body='{"InterstitialInterval": -3}'
[ "$(put -H "Authorization: Bearer $token")" = 400 ] || fail "a negative interval was taken"
grep -q 'InterstitialInterval must be' "$work/put.out" || fail "the refusal does not name the field: $(cat "$work/put.out")"
body='{"InterstitialInterval": 31, "ABSamples": ["fast"], "RateBoxShow": true}'
[ "$(put -H "Authorization: Bearer $token")" = 200 ] || fail "the change was refused: $(cat "$work/put.out")"
served=$(curl -s "$base/v6/config")
[ "$served" = '{"ABSamples":["fast"],"InterstitialInterval":31,"RateBoxShow":true}' ] || fail "the backend serves $served"
# The launch that starts after the change still runs on what it had; it fetches the change for the next.
launch 2
[ "$(in_force 2)" = "shipped 20.0 - False" ] || fail "launch 2 ran on $(in_force 2)"
launch 3
[ "$(in_force 3)" = "backend 31.0 fast True" ] || fail "launch 3 ran on $(in_force 3), not the backend's change"
grep -q "$token" "$work/devserver.out" "$work"/log* && fail "the admin token was written out"

stop_server
launch 4
[ "$(in_force 4)" = "backend 31.0 fast True" ] || fail "the offline launch 4 ran on $(in_force 4), not the last good copy"

# What an older or damaged backend may hold: a bad interval, samples that are no list, a field the
# game does not know. Each is dropped and named; the good values stay.
start_devserver --admin-token-file "$work/admin-token"
sqlite3 "$work/devserver.db" "UPDATE config SET value = '-5' WHERE name = 'InterstitialInterval';
  UPDATE config SET value = '\"fast\"' WHERE name = 'ABSamples';
  INSERT INTO config (name, value) VALUES ('AdsSdkKey', '\"stolen\"');"
launch 5
for field in InterstitialInterval ABSamples AdsSdkKey; do
  grep -q "field $field dropped" "$work/log5" || fail "launch 5 did not name the dropped field $field: $(cat "$work/log5")"
done
launch 6
[ "$(in_force 6)" = "backend 31.0 fast True" ] || fail "launch 6 ran on $(in_force 6) after a broken configuration"
echo "the configuration reached the next launch, stayed offline and survived a broken copy"
