#!/usr/bin/env bash
# Plays a script on a fresh data folder and checks the ad policy from outside: how many
# interstitials were asked for and shown (journal), that the game clock stood still while each
# showed (trace), and that the stored interstitial count and revenue table match the journal.
# Usage: ads-policy.sh PARASOL CONTENT SCRIPT EXPECTED_SHOWN EXPECTED_ASKED [--sim KEY=VALUE ...]
set -euo pipefail
parasol=$1 content=$2 script=$3 shown=$4 asked=$5
shift 5
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "$*"; exit 1; }

"$parasol" --headless --content "$content" --data-dir "$data/save" --script "$script" "$@" \
  --journal "$data/journal.jsonl" --trace "$data/trace.jsonl" >"$data/summary" 2>"$data/log" ||
  { cat "$data/summary" "$data/log"; fail "the run failed"; }
grep -q '"errors": 0' "$data/summary" || { cat "$data/log"; fail "the run logged errors"; }

unit=$(jq -r .AndroidInterstitial "$content/VNConfigData.json")
count() { jq -s "map(select(.service == \"ads\" and $1)) | length" "$data/journal.jsonl"; }
n_asked=$(count ".name == \"ShowInterstitial\"")
n_shown=$(count ".name == \"OnAdDisplayedEvent\" and .args.adUnitId == \"$unit\"")
[ "$n_asked" = "$asked" ] || fail "$n_asked interstitials asked for, expected $asked"
[ "$n_shown" = "$shown" ] || fail "$n_shown interstitials shown, expected $shown"

# Every transition still happened: three levels entered and left.
[ "$(jq -s 'map(select(.state == "Playing")) | length' "$data/trace.jsonl")" = 3 ] || fail "not three levels played"
[ "$(jq -s 'map(select(.state == "Home")) | length' "$data/trace.jsonl")" = 4 ] || fail "not back home three times"

# Each ad closes on the game time it showed at.
jq -se 'map(select(.event == "ad")) | . as $ads | [range(0; length; 2)] |
        all(. as $i | $ads[$i].state == "shown" and $ads[$i + 1].state == "closed" and
            $ads[$i].gameTime == $ads[$i + 1].gameTime)' "$data/trace.jsonl" >/dev/null ||
  fail "the game clock ran while an ad showed: $(grep '"ad"' "$data/trace.jsonl")"
[ "$(jq -s 'map(select(.event == "ad" and .state == "shown")) | length' "$data/trace.jsonl")" = "$shown" ] ||
  fail "the trace does not show $shown ads"

stored() { sqlite3 "$data/save/preferences.db" "SELECT value FROM prefs WHERE key = '$1'"; }
n_stored=$(stored INTERSTITIALS_NB1)
[ "${n_stored:-0}" = "$shown" ] || fail "stored interstitial count ${n_stored:-none}, the journal shows $shown"

paid=$(jq -sc 'map(select(.service == "ads" and (.name == "OnAdRevenuePaidEvent" or .name == "OnBannerAdRevenuePaidEvent")))
               | group_by(.args.network) | map({(.[0].args.network): (map(.args.revenue | tonumber) | add)}) | add // {}' \
       "$data/journal.jsonl")
table=$(stored GARNET_REVENUE1)
table=${table:-"{}"}
jq -ne --argjson paid "$paid" --argjson table "$table" \
  '($paid | keys) == ($table | keys) and all($paid | keys[]; ($paid[.] - $table[.]) | fabs < 1e-9)' >/dev/null ||
  fail "stored revenue $table, the journal shows $paid"
echo "asked $n_asked, shown $n_shown, revenue $table"
