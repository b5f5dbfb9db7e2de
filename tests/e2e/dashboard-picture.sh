#!/usr/bin/env bash
# The dashboard, drawn by headless Chromium on a store of made-up players over 40 days: the level
# funnel, retention, the A/B samples and the ads per day each draw their bars (counted by their
# colours in the picture) and each has its table with rows of figures.
set -euo pipefail
devserver=$1 fill=$2 picture=$3
source "$(dirname "$0")/devserver-common.sh"

"$fill" --db "$work/devserver.db" --reports 4000 --days 40 --seed 3 >/dev/null || fail "the store could not be filled"
start_devserver

chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || fail "chromium is not installed (scripts/setup installs it)"
flags=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
       --disable-sync --hide-scrollbars --user-data-dir="$work/chromium")
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
timeout 60 "$chromium" "${flags[@]}" --window-size=1280,16000 --screenshot="$work/dashboard.png" "$base/" \
  >"$work/chromium.log" 2>&1 || fail "chromium could not draw the dashboard: $(tail -5 "$work/chromium.log")"
[ -s "$work/dashboard.png" ] || fail "chromium wrote no picture"
page=$(timeout 60 "$chromium" "${flags[@]}" --dump-dom "$base/" 2>>"$work/chromium.log") || fail "chromium could not load the page"

# Each analysis's series by its colour: a bar is a few pixels wide at the least, and every series
# has data here.
declare -A analyses=(["level funnel"]="1f77b4 d62728" [retention]="2ca02c 17becf bcbd22" ["A/B samples"]="9467bd"
                     ["ads and revenue per day"]="ff7f0e 8c564b e377c2")
colours=()
for name in "${!analyses[@]}"; do for colour in ${analyses[$name]}; do colours+=("#$colour"); done; done
"$picture" "$work/dashboard.png" "${colours[@]}" >"$work/counts" || fail "the dashboard's picture cannot be read"
undrawn=()
for name in "${!analyses[@]}"; do
  for colour in ${analyses[$name]}; do
    pixels=$(sed -n "s/^count $colour //p" "$work/counts")
    [ "${pixels:-0}" -ge 40 ] || undrawn+=("$name: the series in #$colour has ${pixels:-0} pixels")
  done
done
[ ${#undrawn[@]} = 0 ] || fail "$(printf 'an analysis is not drawn: %s\n' "${undrawn[@]}")"
for section in funnel retention ab ads-per-day daily ecpm triangle lifetime-value experiments; do
  rows=$(python3 -c 'import re,sys
page, section = sys.stdin.read(), sys.argv[1]
part = re.search(r"<section id=\"%s\">(.*?)</section>" % section, page, re.S)
print(len(re.findall(r"<tr><td>[^<]", part.group(1))) if part else -1)' "$section" <<<"$page")
  [ "$rows" -ge 2 ] || fail "the $section table has $rows rows of figures"
done
grep -q '<span id="session-count">4000 sessions</span>' <<<"$page" || fail "the dashboard does not count 4000 sessions"
echo "the four analyses are drawn with data"
