#!/usr/bin/env python3
"""Throughput of the verifiers: real race records re-run by the real game through the service.

Starts emberwing-scores on a fresh SQLite database with --verifiers threads and the game's
verify mode, posts --runs runs (the given records, in turn, each under its own post id) and
waits until every one is settled; prints runs per second of wall time, the processor seconds
each re-run took (from the service's log) and so runs per processor-second.
  verify_bench.py SERVICE GAME RECORD... [--verifiers 4] [--runs 40]
A record comes from a race the game flew, e.g. its best run:
  build/emberwing --headless --autopilot --level 1 --frames 7000 --prefs /tmp/r/p.json
  -> /tmp/r/best/layout1-dragon1.run
"""
import argparse, http.client, json, os, statistics, subprocess, sys, tempfile, threading, time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("service")
    ap.add_argument("game")
    ap.add_argument("records", nargs="+")
    ap.add_argument("--verifiers", type=int, default=4)
    ap.add_argument("--runs", type=int, default=40)
    a = ap.parse_args()
    records = [open(r).read() for r in a.records]
    folder = tempfile.mkdtemp(prefix="verify-bench-")
    proc = subprocess.Popen([a.service, "--port", "0", "--database", os.path.join(folder, "s.db"), "--address-rate", "0",
                             "--player-rate", "0", "--run-rate", "0", "--verifiers", str(a.verifiers),
                             "--verify-command", os.path.abspath(a.game) + " --verify"],
                            stdout=subprocess.PIPE, text=True)
    lines, port = [], None
    for line in proc.stdout:
        event = json.loads(line)
        if event.get("event") == "listening":
            port = event["port"]
            break
    if not port:
        sys.exit("verify_bench: the service did not start")
    reader = threading.Thread(target=lambda: [lines.append(json.loads(l)) for l in proc.stdout], daemon=True)
    reader.start()
    conn = http.client.HTTPConnection("127.0.0.1", port)

    def call(method, path, body=None, token=None):
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        conn.request(method, path, json.dumps(body) if body is not None else None, headers)
        r = conn.getresponse()
        return r.status, json.loads(r.read())

    _, player = call("POST", "/v1/players", {"name": "Bench"})
    started = time.time()
    ids = []
    for i in range(a.runs):
        status, reply = call("POST", "/v1/players/%d/runs" % player["id"],
                             {"record": records[i % len(records)], "post_id": "bench-run-%06d" % i}, player["token"])
        assert status == 202, reply
        ids.append(reply["run_id"])
    states = {}
    while len(states) < len(ids):
        for run in ids:
            if run not in states:
                _, r = call("GET", "/v1/runs/%d" % run)
                if r["state"] != "pending":
                    states[run] = r["state"]
        time.sleep(0.05)
    wall = time.time() - started
    proc.terminate()
    proc.wait()
    reader.join(timeout=5)
    cpu = [l["cpu_s"] for l in lines if l.get("event") in ("run_verified", "run_rejected")]
    verified = sum(1 for s in states.values() if s == "verified")
    print("%d runs (%d verified) with %d verifiers in %.1f s: %.1f runs/s; processor time a re-run: median %.3f s, "
          "so %.1f runs per processor-second" % (len(ids), verified, a.verifiers, wall, len(ids) / wall,
                                                 statistics.median(cpu), 1 / statistics.median(cpu)))


if __name__ == "__main__":
    main()
