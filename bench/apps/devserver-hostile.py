#!/usr/bin/env python3
"""Sends the development backend the hostile inputs it must survive and prints, for each, the
answer, how long it took and the server's peak memory (VmHWM, reset before each case).

usage: bench/apps/devserver-hostile.py build/release/apps/devserver/devserver
"""
import json
import os
import re
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

DEVSERVER = sys.argv[1] if len(sys.argv) > 1 else "build/release/apps/devserver/devserver"
TIMEOUT = 3  # --request-timeout, seconds
REPORT = {
    "device_key": "d1", "device_platform": 2, "device_advertising_id": "", "device_model": "Pixel",
    "device_os_version": "Android 14", "device_memory_size": 8000, "device_processor_count": 8,
    "device_processor_frequency": 2800, "device_processor_type": "ARM64", "game_key": "parasol",
    "game_version": "0.1.0", "game_ab_testing": "", "sdk_version": "1.38.0",
    "session": {"key": "k", "is_first": True, "is_consent_flow_shown": False, "consent_flow_status": 0,
                "nb_start": 0, "nb_win": 1, "nb_lose": 0, "playtime": 1000, "time_load": 1, "time_no_ads": 60,
                "time_ads": 0, "fps": 59, "fps_no_ads": 60, "fps_ads": 0, "app_tracking_status": "",
                "push_notif_status": "", "tenjin": None, "bundleID": "com.varnel.parasol", "mmp": "",
                "mediation": "APPLOVIN", "installerName": "", "events": {},
                "games": [{"level": 1, "score": 0.0, "status": "WIN", "playtime": 900}],
                "ads_interstitial": [], "ads_rewarded": [], "ads_banner": []}}
POST = b"POST /v6/analytics/session HTTP/1.1\r\nHost: x\r\n"


def report(key, **session):
    r = json.loads(json.dumps(REPORT))
    r["session"]["key"] = key
    r["session"].update(session)
    return json.dumps(r, separators=(",", ":"))


def deep(key, depth):
    text = report(key)
    at = text.index('"games":[{') + len('"games":[{')
    return text[:at] + '"extra":' + "[" * depth + "]" * depth + "," + text[at:]


class Server:
    def __init__(self, folder, *extra):
        self.folder = folder
        self.db = os.path.join(folder, "devserver.db")
        self.process = subprocess.Popen([DEVSERVER, "--port", "0", "--db", self.db, "--request-timeout", str(TIMEOUT)]
                                        + list(extra), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.process.stdout.readline()
        self.port = int(re.search(r":(\d+)/", line).group(1))

    def peak_kb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            return int(re.search(r"VmHWM:\s+(\d+)", status.read()).group(1))

    def reset_peak(self):
        with open(f"/proc/{self.process.pid}/clear_refs", "w") as clear:
            clear.write("5")

    def stop(self):
        self.process.terminate()
        self.process.wait()


def connect(port, source="127.0.0.1"):
    """A connection from `source`: another loopback address is another client to the server."""
    s = socket.create_connection(("127.0.0.1", port), source_address=(source, 0))
    s.settimeout(TIMEOUT * 3)
    return s


def answer(s):
    """The status of the response on `s`, or what happened instead."""
    data = b""
    try:
        while b"\r\n" not in data:
            chunk = s.recv(4096)
            if not chunk:
                return "closed" if not data else data[:40].decode(errors="replace")
            data += chunk
    except (ConnectionResetError, BrokenPipeError):
        return "reset"
    except socket.timeout:
        return "no answer"
    return data.split(b" ")[1].decode()


def send_and_answer(port, head, body_source=None):
    """Sends `head`, then the pieces `body_source` yields until the server answers; answers the
    status and the body bytes sent."""
    s = connect(port)
    s.sendall(head)
    sent = 0
    if body_source is not None:
        s.setblocking(False)
        for piece in body_source:
            try:
                if s.recv(1, socket.MSG_PEEK):
                    break
            except BlockingIOError:
                pass
            except (ConnectionResetError, BrokenPipeError):
                break
            try:
                s.setblocking(True)
                s.sendall(piece)
                sent += len(piece)
                s.setblocking(False)
            except (ConnectionResetError, BrokenPipeError, BlockingIOError):
                break
        s.setblocking(True)
        s.settimeout(TIMEOUT * 3)
    status = answer(s)
    s.close()
    return status, sent


def sent_kb(result):
    status, sent = result
    return f"{status} after {sent >> 10} KB sent"


def chunks(total, size=64 * 1024):
    piece = b"%x\r\n" % size + b" " * size + b"\r\n"
    for _ in range(total // size):
        yield piece


def raw(total, size=64 * 1024, byte=b" "):
    for _ in range(total // size):
        yield byte * size


def get(port, path):
    s = connect(port)
    s.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n".encode())
    data = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        data += chunk
    s.close()
    return data


def post(port, body, source="127.0.0.1"):
    body = body.encode()
    s = connect(port, source)
    s.sendall(POST + b"Content-Length: %d\r\n\r\n" % len(body) + body)
    status = answer(s)
    s.close()
    return status


def header_of(size):
    """A GET whose header, with its blank line, is `size` bytes."""
    head = b"GET /api/analyses HTTP/1.1\r\nX-Pad: "
    return head + b"p" * (size - len(head) - 4) + b"\r\n\r\n"


def hoarders(port, count, reports):
    """`count` idle connections from one client (127.0.0.2), then `reports` reports from others
    (127.0.1.x), each on a connection of its own."""
    sockets = []
    for _ in range(count):
        try:
            sockets.append(connect(port, "127.0.0.2"))
        except OSError:
            break
    time.sleep(0.2)
    closed = 0
    for s in sockets:
        s.setblocking(False)
        try:
            closed += s.recv(1) == b""
        except (BlockingIOError, ConnectionResetError):
            pass
    stored = sum(post(port, report(f"beside-hoarder-{i}", nb_win=i), f"127.0.1.{i + 1}") == "200" for i in range(reports))
    for s in sockets:
        s.close()
    return f"{closed} of the hoarder's {len(sockets)} closed at once; {stored} of {reports} reports from others stored"


def slow_clients(port, count):
    sockets = [connect(port) for _ in range(count)]
    head = POST + b"Content-Length: 100\r\n\r\n"
    results = [None] * count
    stop = threading.Event()

    def trickle():
        for i in range(len(head) + 100):
            if stop.is_set():
                return
            for s in sockets:
                try:
                    s.send(head[i:i + 1] if i < len(head) else b" ")
                except OSError:
                    pass
            time.sleep(1)

    thread = threading.Thread(target=trickle)
    start = time.time()
    thread.start()
    time.sleep(0.5)
    quick_start = time.time()
    quick = post(port, report("quick-behind-slow"))
    quick_ms = (time.time() - quick_start) * 1000
    for i, s in enumerate(sockets):
        results[i] = answer(s)
    dropped_after = time.time() - start
    stop.set()
    thread.join()
    for s in sockets:
        s.close()
    return (f"each {sorted(set(results))} after {dropped_after:.1f} s; a normal report behind them: "
            f"{quick} in {quick_ms:.0f} ms")


def main():
    folder = tempfile.mkdtemp(prefix="devserver-hostile-")
    web = os.path.join(folder, "web")
    os.makedirs(web)
    open(os.path.join(web, "parasol.html"), "w").write("game")
    open(os.path.join(folder, "secret.txt"), "w").write("secret")
    os.symlink(os.path.join(folder, "secret.txt"), os.path.join(web, "link.txt"))
    server = Server(folder, "--web", web, "--device-rate", "0")
    port = server.port
    many_fields = b"".join(b"X-F%d: v\r\n" % i for i in range(10000))
    huge_header = b"X-Big: " + b"b" * (96 << 20) + b"\r\n"

    def headers_source(data):
        for at in range(0, len(data), 1 << 20):
            yield data[at:at + (1 << 20)]

    cases = [
        ("a report 100,000 arrays deep", lambda: post(port, deep("deep", 100000))),
        ("GET /api/sessions after it", lambda: get(port, "/api/sessions").split(b" ")[1].decode()),
        ("8 clients sending a byte a second", lambda: slow_clients(port, 8)),
        ("64 clients sending a byte a second", lambda: slow_clients(port, 64)),
        ("a 5 MB chunked report", lambda: sent_kb(send_and_answer(
            port, POST + b"Transfer-Encoding: chunked\r\n\r\n", chunks(5 << 20)))),
        ("a 500 MB chunked report", lambda: sent_kb(send_and_answer(
            port, POST + b"Transfer-Encoding: chunked\r\n\r\n", chunks(500 << 20)))),
        ("Content-Length 500 MB, body sent", lambda: sent_kb(send_and_answer(
            port, POST + b"Content-Length: %d\r\n\r\n" % (500 << 20), raw(500 << 20)))),
        ("96 MB of one header", lambda: sent_kb(send_and_answer(
            port, b"GET / HTTP/1.1\r\n", headers_source(huge_header)))),
        ("10,000 header fields", lambda: send_and_answer(port, b"GET / HTTP/1.1\r\n" + many_fields + b"\r\n")[0]),
        ("Content-Length: -1", lambda: send_and_answer(port, POST + b"Content-Length: -1\r\n\r\n{}")[0]),
        ("Content-Length: 99999999999999999999999",
         lambda: send_and_answer(port, POST + b"Content-Length: 99999999999999999999999\r\n\r\n{}")[0]),
        ("Content-Length: 2000000, no body", lambda: send_and_answer(port, POST + b"Content-Length: 2000000\r\n\r\n")[0]),
        ("fps 2^64-1", lambda: post(port, report("fps", fps=18446744073709551615))),
        ("two reports of revenue 1e308", lambda: "%s %s, dashboard: %s" % (
            post(port, report("rich1", ads_banner=[{"revenue": 1e308, "country_code": "US", "network_name": "n",
                                                    "ad_unit_id": "u", "network_placement": None,
                                                    "placement": None, "creative_id": None}])),
            post(port, report("rich2", ads_banner=[{"revenue": 1e308, "country_code": "US", "network_name": "n",
                                                    "ad_unit_id": "u", "network_placement": None,
                                                    "placement": None, "creative_id": None}])),
            "no inf/nan" if not re.search(rb"inf|nan", get(port, "/"), re.I) else "inf/nan printed")),
        ("a link in --web to a file beside it", lambda: get(port, "/play/link.txt").split(b" ")[1].decode()),
        ("2,000 idle connections", lambda: idle(port, 2000)),
        ("a chunk extension growing to 200 MB", lambda: sent_kb(send_and_answer(
            port, POST + b"Transfer-Encoding: chunked\r\n\r\n4;x=", raw(200 << 20, byte=b"e")))),
        ("a chunk-size line growing to 200 MB", lambda: sent_kb(send_and_answer(
            port, POST + b"Transfer-Encoding: chunked\r\n\r\n", raw(200 << 20, byte=b"0")))),
        ("a trailer growing to 200 MB", lambda: sent_kb(send_and_answer(
            port, POST + b"Transfer-Encoding: chunked\r\n\r\n0\r\nX-Trailer: ", raw(200 << 20, byte=b"t")))),
        ("8 connections, each a chunk extension growing to 200 MB", lambda: " ".join(sorted(
            parallel(8, lambda: send_and_answer(port, POST + b"Transfer-Encoding: chunked\r\n\r\n4;x=",
                                                raw(200 << 20, byte=b"e"))[0])))),
        ("a header of exactly 16,384 bytes", lambda: send_and_answer(port, header_of(16384))[0]),
        ("a header of 16,385 bytes", lambda: send_and_answer(port, header_of(16385))[0]),
        ("a device key with a NUL", lambda: post(port, json.dumps(dict(json.loads(report("nul")),
                                                                       device_key="victim\u0000forged")))),
        ("10,000 idle connections from one client, then 30 reports from 30 others", lambda: hoarders(port, 10000, 30)),
    ]
    print("| hostile input | answer | time | peak memory |")
    print("|---|---|---|---|")
    for name, run in cases:
        server.reset_peak()
        start = time.time()
        result = run()
        took = time.time() - start
        print(f"| {name} | {result} | {took:.2f} s | {server.peak_kb() / 1024:.1f} MB |", flush=True)
    server.stop()

    # What an older backend stored unchecked, read back after a restart.
    with sqlite3.connect(server.db) as db:
        db.execute("INSERT INTO reports (session_key, received_ms, query, body) VALUES ('old-deep', 0, '{}', ?)",
                   (deep("old-deep", 100000),))
    server = Server(folder)
    server.reset_peak()
    start = time.time()
    status = get(server.port, "/api/sessions").split(b" ")[1].decode()
    dashboard = get(server.port, "/").split(b" ")[1].decode()
    print(f"| a 100,000-deep report stored by an older backend, after a restart | /api/sessions {status}, "
          f"dashboard {dashboard} | {time.time() - start:.2f} s | {server.peak_kb() / 1024:.1f} MB |")
    second = subprocess.run([DEVSERVER, "--port", str(server.port), "--db", os.path.join(folder, "2.db")],
                            capture_output=True, text=True, timeout=10)
    print(f"| a second backend on the busy port | exit {second.returncode}: {second.stderr.strip()} | | |")
    server.stop()


def parallel(count, run):
    results = [None] * count

    def one(i):
        results[i] = run()

    threads = [threading.Thread(target=one, args=(i,)) for i in range(count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def idle(port, count):
    sockets = []
    try:
        for i in range(count):  # from eight clients, each within its share
            sockets.append(socket.create_connection(("127.0.0.1", port), source_address=(f"127.0.0.{10 + i % 8}", 0)))
    except OSError as error:
        return f"connect failed after {len(sockets)}: {error}"
    quick = post(port, report("quick-behind-idle"))
    closed = 0
    deadline = time.time() + TIMEOUT + 2
    for s in sockets:
        s.settimeout(max(0.01, deadline - time.time()))
        try:
            if s.recv(1) == b"":
                closed += 1
        except (socket.timeout, ConnectionResetError):
            pass
        s.close()
    return f"a normal report beside them: {quick}; {closed} of {count} closed by the server within {TIMEOUT + 2} s"


if __name__ == "__main__":
    main()
