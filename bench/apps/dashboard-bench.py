#!/usr/bin/env python3
"""Fills a backend store with the reports of made-up players (devserver_fill) and measures how
fast the devserver answers its dashboard and its figures on that store, on SQLite and on
PostgreSQL (a private cluster of its own, scripts/pg-private).

    bench/apps/dashboard-bench.py --bin build/release [--reports 1000000] [--stores sqlite,postgres]
                                  [--dir DIR] [--record]

Prints, per store: the fill time, and the median, 95th percentile and worst time of GET /, of GET /
with filters applied (a date range, a country, a version and an ad network, as a publisher narrows
it) and of GET /api/analyses over 30 requests each after one to warm up. --record writes the figures into
bench/baselines.json as dashboard.<store>.*. The store is made in DIR (default: a new folder in
the temporary folder), which needs about 2 GB per million reports and store; it is removed after.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def timed_get(url):
    start = time.perf_counter()
    with urllib.request.urlopen(url, timeout=60) as answer:
        body = answer.read()
        status = answer.status
    return (time.perf_counter() - start) * 1000.0, status, body


def measure(base, path, rounds=30):
    timed_get(base + path)  # the first read fills the caches
    times = []
    for _ in range(rounds):
        ms, status, body = timed_get(base + path)
        if status != 200:
            sys.exit(f"{path} answered {status}")
        times.append(ms)
    times.sort()
    return {"median_ms": statistics.median(times), "p95_ms": times[int(0.95 * (len(times) - 1))],
            "max_ms": times[-1], "bytes": len(body)}


def serve(devserver, db):
    server = subprocess.Popen([devserver, "--port", "0", "--db", db], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True)
    line = server.stdout.readline()
    found = re.search(r"listening on (http://127\.0\.0\.1:\d+)/", line)
    if not found:
        server.kill()
        sys.exit(f"the devserver did not start: {line}{server.stdout.read()}")
    return server, found.group(1)


def filtered_path():
    # The last 30 days, one country, one version, one network: the made-up players' own values.
    today = int(time.time() // 86400)
    day = lambda d: time.strftime("%Y-%m-%d", time.gmtime(d * 86400))
    return f"/?from={day(today - 29)}&to={day(today)}&country=FR&version=0.1.1&network=SimNetworkB"


FILTERED = filtered_path()


def run_store(args, store, work):
    if store == "sqlite":
        db = os.path.join(work, "bench.db")
    else:
        cluster = os.path.join(work, "pg")
        db = subprocess.run([os.path.join(ROOT, "scripts", "pg-private"), "start", cluster], check=True,
                            capture_output=True, text=True).stdout.strip().splitlines()[-1]
    try:
        start = time.perf_counter()
        subprocess.run([os.path.join(args.bin, "apps/devserver/devserver_fill"), "--db", db, "--reports",
                        str(args.reports), "--days", "60"], check=True, stdout=subprocess.DEVNULL)
        fill_s = time.perf_counter() - start
        server, base = serve(os.path.join(args.bin, "apps/devserver/devserver"), db)
        try:
            page = measure(base, "/")
            filtered = measure(base, FILTERED)
            figures = measure(base, "/api/analyses")
        finally:
            server.terminate()
            server.wait()
        return {"fill_s": fill_s, "reports_per_s": args.reports / fill_s, "page": page, "filtered": filtered,
                "analyses": figures}
    finally:
        if store == "postgres":
            subprocess.run([os.path.join(ROOT, "scripts", "pg-private"), "stop", cluster], check=False)


def record(args, results):
    path = os.path.join(ROOT, "bench", "baselines.json")
    with open(path) as text:
        baselines = json.load(text)
    note = f"{args.reports} reports of made-up players over 60 days, release build"
    for store, result in results.items():
        prefix = f"dashboard.{store}."
        entries = {"page_median_ms": (result["page"]["median_ms"], "ms", "lower"),
                   "page_p95_ms": (result["page"]["p95_ms"], "ms", "lower"),
                   "filtered_page_median_ms": (result["filtered"]["median_ms"], "ms", "lower"),
                   "filtered_page_p95_ms": (result["filtered"]["p95_ms"], "ms", "lower"),
                   "analyses_median_ms": (result["analyses"]["median_ms"], "ms", "lower"),
                   "fill_s": (result["fill_s"], "s", "lower")}
        for name, (value, unit, better) in entries.items():
            baselines["figures"][prefix + name] = {"value": round(value, 2), "unit": unit, "better": better,
                                                   "tolerance": 0.35, "run": note}
    with open(path, "w") as out:
        json.dump(baselines, out, indent=2)
        out.write("\n")
    print("bench/baselines.json: dashboard.* recorded")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--reports", type=int, default=1000000)
    parser.add_argument("--stores", default="sqlite,postgres")
    parser.add_argument("--dir", default=None)
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()
    results = {}
    for store in args.stores.split(","):
        work = tempfile.mkdtemp(prefix="parasol-dashboard-", dir=args.dir)
        os.chmod(work, 0o755)  # the cluster's owner reaches its folder inside
        try:
            results[store] = run_store(args, store, work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        r = results[store]
        print(f"{store}: {args.reports} reports filled in {r['fill_s']:.1f} s ({r['reports_per_s']:.0f}/s); "
              f"GET / median {r['page']['median_ms']:.1f} ms, p95 {r['page']['p95_ms']:.1f} ms, "
              f"max {r['page']['max_ms']:.1f} ms ({r['page']['bytes']} bytes); "
              f"filtered median {r['filtered']['median_ms']:.1f} ms, p95 {r['filtered']['p95_ms']:.1f} ms; "
              f"GET /api/analyses median {r['analyses']['median_ms']:.1f} ms", flush=True)
    if args.record:
        record(args, results)
    return 0


if __name__ == "__main__":
    sys.exit(main())
