#!/usr/bin/env python3
"""emberwing-scores against hostile clients: what a real request waits, how long SIGTERM takes,
and how much memory an oversized request costs.

  edge_bench.py BINARY slow N       N clients each sending one header line every 3 s
  edge_bench.py BINARY idle N       N connections that send nothing
  edge_bench.py BINARY chunked MB   one chunked body of MB megabytes
  edge_bench.py BINARY headers MB   one request with MB megabytes of header lines

Attacking clients come from 127.0.0.2 and up, at most 50 an address (so that the per-address
cap is not what is measured); the real requests come from 127.0.0.1. Bounded: every wait has a
limit, and the service is killed if SIGTERM has not stopped it within 20 s.
"""
import json, os, socket, subprocess, sys, tempfile, threading, time, http.client

PER_ADDRESS = 50


def start(binary, db):
    proc = subprocess.Popen([binary, "--port", "0", "--database", db, "--address-rate", "0"],
                            stdout=subprocess.PIPE, text=True)
    for line in proc.stdout:
        event = json.loads(line)
        if event.get("event") == "listening":
            threading.Thread(target=lambda: [None for _ in proc.stdout], daemon=True).start()
            return proc, event["port"]
    sys.exit("edge_bench: the service did not start")


def memory(pid):
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields.get("VmRSS", "?"), fields.get("VmHWM", "?")


def connect(port, index):
    s = socket.socket()
    s.bind(("127.0.0.%d" % (2 + index // PER_ADDRESS), 0))
    s.settimeout(5)
    s.connect(("127.0.0.1", port))
    s.setblocking(False)
    return s


class Attack(threading.Thread):
    """Keeps `count` hostile connections open (reopening those the service drops)."""

    def __init__(self, port, count, slow):
        super().__init__(daemon=True)
        self.port, self.count, self.slow = port, count, slow
        self.stop = False
        self.reopened = 0

    def open(self, i):
        s = connect(self.port, i)
        if self.slow:
            s.send(b"GET /v1/top HTTP/1.1\r\nHost: scores\r\n")
        return s

    def run(self):
        socks, due, line = [], [], 0
        for i in range(self.count):
            try:
                socks.append(self.open(i))
            except OSError:
                socks.append(None)
            due.append(time.time() + 3)
        while not self.stop:
            now = time.time()
            for i, s in enumerate(socks):
                if self.stop:
                    break
                try:
                    if s is None:
                        raise OSError
                    if s.recv(65536, socket.MSG_PEEK) == b"":
                        raise OSError  # closed by the service
                except BlockingIOError:
                    pass
                except OSError:
                    if s is not None:
                        s.close()
                    try:
                        socks[i] = self.open(i)
                        self.reopened += 1
                    except OSError:
                        socks[i] = None
                    continue
                if self.slow and now >= due[i]:
                    try:
                        s.send(b"X-Line-%d: still here\r\n" % line)
                    except OSError:
                        pass
                    due[i] = now + 3
            line += 1
            time.sleep(0.1)
        for s in socks:
            if s is not None:
                s.close()


def real_requests(port, n=5, timeout=15):
    times, failures = [], 0
    for _ in range(n):
        t = time.perf_counter()
        try:
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
            c.request("GET", "/v1/top")
            status = c.getresponse().status
            c.close()
            if status != 200:
                failures += 1
        except OSError:
            failures += 1
        times.append((time.perf_counter() - t) * 1000)
    return times, failures


def stop_time(proc):
    t = time.time()
    proc.terminate()
    try:
        proc.wait(timeout=20)
        return "%.2f s" % (time.time() - t)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "> 20 s (killed)"


def main():
    binary, scenario, amount = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with tempfile.TemporaryDirectory() as tmp:
        proc, port = start(binary, os.path.join(tmp, "board.db"))
        before = memory(proc.pid)
        if scenario in ("slow", "idle"):
            attack = Attack(port, amount, scenario == "slow")
            attack.start()
            time.sleep(4)  # every hostile connection open and, for the slow ones, a line or two in
            times, failures = real_requests(port)
            stopped = stop_time(proc)
            attack.stop = True
            attack.join(30)
            print("%s %d: real request ms %s (failed %d of %d), reopened %d, SIGTERM to exit %s" % (
                scenario, amount, " ".join("%.0f" % t for t in times), failures, len(times), attack.reopened, stopped))
            return
        s = connect(port, 0)
        s.setblocking(True)
        s.settimeout(30)
        if scenario == "chunked":
            head = b"POST /v1/players HTTP/1.1\r\nHost: scores\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
            piece = b"10000\r\n" + b" " * 0x10000 + b"\r\n"
            tail = b"0\r\n\r\n"
        else:
            head = b"GET /v1/top HTTP/1.1\r\nHost: scores\r\n"
            piece = b"".join(b"X-Filler-%d: %s\r\n" % (i, b"z" * 1000) for i in range(64))
            tail = b"\r\n"
        sent = 0
        t = time.time()
        try:
            s.sendall(head)
            while sent < amount * 1_000_000:
                s.sendall(piece)
                sent += len(piece)
            s.sendall(tail)
        except OSError as e:
            pass
        try:
            reply = s.recv(200).split(b"\r\n")[0].decode()
        except OSError as e:
            reply = "(%s)" % e.__class__.__name__
        after = memory(proc.pid)
        print("%s %d MB: sent %.0f MB in %.1f s, reply %s; service RSS before %s, after %s, peak %s; SIGTERM to exit %s" % (
            scenario, amount, sent / 1e6, time.time() - t, reply or "(closed)", before[0], after[0], after[1], stop_time(proc)))


if __name__ == "__main__":
    main()
