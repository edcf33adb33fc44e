#!/usr/bin/env python3
"""Race figures from headless runs of every layout: how often the shown position differs from the
true rank (from the racers' own distances to the finish), and whether a race's outcome changed
after it was decided (a second outcome, both panels up, a finish paid under the failed panel).

    scripts/race-figures.py [--game build/emberwing] [--fps 60] [--levels 1-15]

Two pilots per layout: the autopilot, and a pilot who only holds SPEED (no steering, no fire)."""
import argparse
import json
import os
import subprocess
import sys
import tempfile


def run(game, level, fps, pilot, workdir):
    trace = os.path.join(workdir, f"t{level}-{pilot}-{fps}.jsonl")
    args = [game, "--headless", "--fps", str(fps), "--prefs", os.path.join(workdir, f"p{level}{pilot}{fps}.json"),
            "--level", str(level), "--frames", str(fps * 200), "--trace", trace]
    if pilot == "autopilot":
        args.append("--autopilot")
    else:
        script = os.path.join(workdir, "speedup.txt")
        with open(script, "w") as f:
            f.write("2 click CalibrateButton\n3 press SpeedUpButton\n")
        args += ["--input", script]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return trace


def figures(trace):
    racing = wrong = 0
    outcome, changes, both, decided_at, reason = "open", 0, 0, None, ""
    for line in open(trace):
        d = json.loads(line)
        level, race = d.get("level"), d.get("race")
        if not level or not race:
            continue
        now = level.get("outcome", "open")
        if now != outcome:
            if outcome != "open":
                changes += 1
            outcome = now
            reason = level.get("reason", "")
            if decided_at is None and now != "open":
                decided_at = d["frame"]
        panels = level.get("panels", [])
        both += "completed" in panels and "failed" in panels
        if outcome == "open" and d["timeScale"] > 0 and race.get("trueRank"):
            racing += 1
            wrong += race.get("position") != str(race["trueRank"])
    return {"outcome": outcome, "reason": reason, "decidedAt": decided_at, "changes": changes, "bothPanels": both,
            "wrongShare": wrong / racing if racing else 0.0, "frames": racing}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/emberwing")
    ap.add_argument("--fps", type=int, default=60)
    ap.add_argument("--levels", default="1-15")
    a = ap.parse_args()
    lo, _, hi = a.levels.partition("-")
    levels = range(int(lo), int(hi or lo) + 1)
    bad = 0
    with tempfile.TemporaryDirectory() as work:
        print(f"fps {a.fps}")
        print("level | pilot     | outcome | wrong position    | outcome changes | both panels | why")
        for level in levels:
            for pilot in ("autopilot", "speedup"):
                f = figures(run(a.game, level, a.fps, pilot, work))
                bad += f["changes"] + f["bothPanels"]
                print(f"{level:5} | {pilot:9} | {f['outcome']:7} | {100 * f['wrongShare']:5.1f} % of {f['frames']:5} | "
                      f"{f['changes']:15} | {f['bothPanels']:11} | {f['reason']}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
