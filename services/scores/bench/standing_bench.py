#!/usr/bin/env python3
"""Latency of GET /v1/players/{id}/standing on a board of many players.

Fills a fresh database with --players players (random best scores, written straight into the
tables), starts emberwing-scores on it and times --requests standing queries for random players
over one keep-alive connection.
  standing_bench.py BINARY [--store sqlite|postgres] [--players 1000000] [--requests 300]
PostgreSQL runs need EMBERWING_SCORES_TEST_PG (scripts/with-postgres sets it).
"""
import argparse, http.client, json, os, random, shutil, statistics, subprocess, sys, tempfile, time

FILL = """INSERT INTO players (name, name_key, token_hash, best, reached) {select}"""
SQLITE_ROWS = ("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < {n}) "
               "SELECT 'Rider ' || i, 'rider ' || i, 'h', (abs(random()) % 3001) * 5, i FROM g")
PG_ROWS = ("SELECT 'Rider ' || i, 'rider ' || i, 'h', floor(random() * 3001)::int * 5, i "
           "FROM generate_series(1, {n}) AS i")

DROP_COUNTS = {
    "sqlite": "DROP TABLE IF EXISTS score_counts; DROP TRIGGER IF EXISTS score_counts_update; "
              "DROP TRIGGER IF EXISTS score_counts_insert; DROP TRIGGER IF EXISTS score_counts_delete",
    "postgres": "DROP TABLE IF EXISTS score_counts, score_count_changes; DROP FUNCTION IF EXISTS score_counts_track CASCADE",
}


def start(binary, database):
    proc = subprocess.Popen([binary, "--port", "0", "--database", database, "--address-rate", "0"],
                            stdout=subprocess.PIPE, text=True)
    deadline = time.time() + 600
    while time.time() < deadline:
        line = proc.stdout.readline()
        if not line:
            break
        event = json.loads(line)
        if event.get("event") == "listening":
            return proc, event["port"]
    proc.kill()
    sys.exit("standing_bench: the service did not start")


def stop(proc):
    proc.terminate()
    proc.wait(timeout=30)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--store", default="sqlite", choices=["sqlite", "postgres"])
    ap.add_argument("--players", type=int, default=1_000_000)
    ap.add_argument("--requests", type=int, default=300)
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="standing-bench-")
    try:
        if a.store == "sqlite":
            database = os.path.join(tmp, "board.db")
            fill = lambda sql: subprocess.run(["sqlite3", database, sql], check=True)
        else:
            base = os.environ.get("EMBERWING_SCORES_TEST_PG") or sys.exit("standing_bench: EMBERWING_SCORES_TEST_PG is not set")
            schema = "bench_%d" % os.getpid()
            subprocess.run(["psql", "-q", base, "-c", "CREATE SCHEMA " + schema], check=True)
            database = base + "&options=-csearch_path%3D" + schema
            env = dict(os.environ, PGOPTIONS="-csearch_path=" + schema)
            fill = lambda sql: subprocess.run(["psql", "-q", base, "-c", sql], check=True, env=env,
                                              stdout=subprocess.DEVNULL)
        proc, _ = start(a.binary, database)  # creates the tables
        stop(proc)
        # The board is filled as one from before the per-score counts, which the next start
        # makes from it (and times); filled with them in place, every row would go through them.
        fill(DROP_COUNTS[a.store])
        rows = (SQLITE_ROWS if a.store == "sqlite" else PG_ROWS).format(n=a.players)
        t = time.time()
        fill(FILL.format(select=rows) + ("; UPDATE counters SET value = %d WHERE name = 'reach'" % a.players
                                         if a.store == "sqlite" else "; SELECT setval('reach_seq', %d)" % a.players))
        if a.store == "postgres":
            fill("VACUUM ANALYZE players")  # as autovacuum would have by then
        print("filled %d players in %.1f s" % (a.players, time.time() - t))
        t = time.time()
        proc, port = start(a.binary, database)
        print("started in %.1f s" % (time.time() - t))
        conn = http.client.HTTPConnection("127.0.0.1", port)
        times, ranks = [], []
        for _ in range(a.requests):
            pid = random.randint(1, a.players)
            t = time.perf_counter()
            conn.request("GET", "/v1/players/%d/standing?neighbours=2" % pid)
            reply = conn.getresponse()
            body = json.loads(reply.read())
            times.append((time.perf_counter() - t) * 1000)
            if reply.status != 200:
                sys.exit("standing_bench: status %d %s" % (reply.status, body))
            ranks.append(body["rank"])
        stop(proc)
        times.sort()
        print("store=%s players=%d requests=%d p50_ms=%.2f p99_ms=%.2f mean_ms=%.2f max_ms=%.2f" % (
            a.store, a.players, len(times), times[len(times) // 2], times[int(len(times) * 0.99)],
            statistics.mean(times), times[-1]))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
