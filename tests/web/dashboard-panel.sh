#!/usr/bin/env bash
# The dashboard as a publisher opens it in headless Chromium (puppeteer-core): behind an admin
# token it asks for the token once per tab; the experiment panel of a crafted A/B population
# flags its broken split and shows each comparison; a filter applied from the form narrows the
# daily totals and stays chosen; a table's CSV downloads from the page.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
devserver=${1:-${PARASOL_DEVSERVER:-$root/build/dev/apps/devserver/devserver}}
source "$root/tests/e2e/devserver-common.sh"
[ -x "$devserver" ] || fail "no devserver at $devserver: build the dev preset first"
[ -d "$root/tools/web/node_modules/puppeteer-core" ] || fail "puppeteer-core is missing: run scripts/setup --web"

head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/admin-token"
chmod 600 "$work/admin-token"
start_devserver --admin-token-file "$work/admin-token" --device-rate 0

# 11 control players (4 back on day 1), 10 fast (6 back), 30 slow: a split far from equal.
python3 - "$base" <<'PY' || fail "the population could not be posted"
import json, sys, time, urllib.request
base, now = sys.argv[1], int(time.time())
def post(device, sample, days_ago, serial):
    report = {"device_key": device, "device_platform": 2, "device_advertising_id": "", "device_model": "Pixel",
              "device_os_version": "Android 14", "device_memory_size": 8000, "device_processor_count": 8,
              "device_processor_frequency": 2800, "device_processor_type": "ARM64", "game_key": "parasol",
              "game_version": "0.1.0", "game_ab_testing": sample, "sdk_version": "1.38.0",
              "session": {"key": f"{device}-{serial}", "is_first": False, "is_consent_flow_shown": False,
                          "consent_flow_status": 0, "nb_start": 0, "nb_win": 0, "nb_lose": 0, "playtime": 1000,
                          "time_load": 1, "time_no_ads": 1, "time_ads": 0, "fps": 60, "fps_no_ads": 60, "fps_ads": 0,
                          "app_tracking_status": "", "push_notif_status": "", "tenjin": None,
                          "bundleID": "com.varnel.parasol", "mmp": "", "mediation": "APPLOVIN", "installerName": "",
                          "events": {}, "games": [], "ads_interstitial": [], "ads_rewarded": [], "ads_banner": []}}
    made = now - days_ago * 86400
    request = urllib.request.Request(f"{base}/v6/analytics/session?made_at={made}", json.dumps(report).encode(),
                                     {"Content-Type": "application/json"})
    with urllib.request.urlopen(request) as answer:
        assert answer.status == 200
for i in range(11):
    post(f"c{i}", "1-control", 10 if i < 10 else 3, 0)
    if i < 4: post(f"c{i}", "1-control", 9, 1)
for i in range(10):
    post(f"f{i}", "1-fast", 10, 0)
    if i < 6: post(f"f{i}", "1-fast", 9, 1)
for i in range(30): post(f"s{i}", "1-slow", 10, 0)
PY

node --input-type=module - "$base" "$(cat "$work/admin-token")" "$root" <<'JS' >"$work/browser.out" 2>&1 || fail "$(cat "$work/browser.out")"
import { createRequire } from 'node:module';
const [base, token, root] = process.argv.slice(2);
const require = createRequire(root + '/tools/web/');
const puppeteer = require('puppeteer-core');
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.PARASOL_CHROMIUM || '/usr/bin/chromium', args });
const check = (ok, what) => { if (!ok) throw new Error(what); };
try {
  const page = await browser.newPage();
  await page.goto(base + '/');
  check(await page.$('#token') !== null, 'the dashboard did not ask for the admin token');
  check(!(await page.content()).includes('1-control'), 'the page showed stored data before the token');
  await page.type('#token', 'not-the-token');
  await page.click('#token-form button');
  await page.waitForFunction(() => document.querySelector('#problem').textContent.length > 0);
  await page.$eval('#token', (input) => { input.value = ''; });
  await page.type('#token', token);
  await page.click('#token-form button');
  await page.waitForSelector('#experiments', { timeout: 10000 });

  const alarm = await page.$eval('#experiments .alarm', (p) => p.textContent).catch(() => '');
  check(alarm.includes('Sample ratio mismatch'), 'the broken split is not flagged: ' + alarm);
  const row = await page.$$eval('#experiments tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent))
    .find((cells) => cells[0] === '1-fast' && cells[1] === 'retention_day1'));
  check(row && row[2] === '36.4 %' && row[3] === '60.0 %' && row[4] === '23.6 %', 'the day-1 comparison reads ' + row);
  check(row[5] === '[-16.7, 55.0] %', 'its interval reads ' + row[5]);

  // A filter from the form: a new page in the same tab, which opens without asking again.
  await page.select('#filters select[name=sample]', '1-fast');
  await Promise.all([page.waitForNavigation(), page.click('#filters button')]);
  await page.waitForSelector('#daily', { timeout: 10000 });
  check(page.url().includes('sample=1-fast'), 'the filter is not in the address: ' + page.url());
  check(await page.$eval('#filters select[name=sample]', (s) => s.value) === '1-fast', 'the filter is not kept chosen');
  const installs = await page.$$eval('#daily table tr', (rows) => rows.slice(1).filter((r) => r.cells[0].textContent !== 'total')
    .reduce((sum, r) => sum + Number(r.cells[1].textContent), 0));
  check(installs === 10, 'the filtered daily totals count ' + installs + ' installs, not the 10 of 1-fast');
  const csv = await page.$eval('#daily a.csv', (a) => decodeURIComponent(a.href.split(',').slice(1).join(',')));
  check(csv.startsWith('day,installs,daily active players'), 'the CSV reads ' + csv.slice(0, 60));
  console.log('panel, token, filter and CSV checked');
} finally {
  await browser.close();
}
JS
cat "$work/browser.out"
