#!/usr/bin/env bash
# A fresh player walks the privacy choice by script. "applies": consent rules apply, the player
# declines personalised ads at the detail step; the stored consents and the ad service's flag must
# match. "none": consent rules do not apply; the publisher's privacy page opens instead.
set -euo pipefail
parasol=$1 content=$2 script=$3 rules=$4
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
state=2; [ "$rules" = applies ] && state=1

# No desktop: the browser stand-in only records the page.
env -u DISPLAY -u WAYLAND_DISPLAY "$parasol" --headless --content "$content" --data-dir "$data" --script "$script" \
  --sim ads.consentDialogState=$state --journal "$data/journal.jsonl" >"$data/summary" 2>"$data/log" \
  || { cat "$data/log"; exit 1; }
stored() { sqlite3 "$data/preferences.db" "SELECT value FROM prefs WHERE key = '$1'"; }
fail() { echo "$1"; cat "$data/log"; exit 1; }

if [ "$rules" = applies ]; then
  [ "$(stored GDPR_ANALYTICS1)" = 1 ] || fail "analytics consent is '$(stored GDPR_ANALYTICS1)', not 1"
  [ "$(stored GDPR_ADS1)" = 0 ] || fail "ads consent is '$(stored GDPR_ADS1)', not 0"
  last=$(grep '"name":"SetHasUserConsent"' "$data/journal.jsonl" | tail -1)
  grep -q '"consent":"false"' <<<"$last" || fail "the ad service's last consent flag is not false: $last"
  ! grep -q '"service":"browser"' "$data/journal.jsonl" || fail "a page opened although the consent screen applies"
else
  grep -q '"service":"browser".*"url":"https://www.varnel.games/privacy"' "$data/journal.jsonl" \
    || fail "the privacy page did not open"
  [ -z "$(stored GDPR_ADS1)" ] || fail "a consent was stored without the consent screen"
fi
echo "consent ($rules): as chosen"
