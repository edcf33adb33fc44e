#!/usr/bin/env python3
"""Start-up figures of the real game drawn offscreen, as a player starts it (a fresh preference
store, the title card, the loading screen, the main menu): launch to the first frame and the
longest frame of the first five seconds, from the "startup" object of --dump-state.

    scripts/startup-figures.py [--game build/emberwing] [--runs 7] [--size 1280x720] [--trace]

--trace takes the figures from the "sinceLaunch" of each --trace line instead (writing the trace
costs a little in every frame), for builds older than the "startup" object. Prints each run, then the best and the median of each figure, with the load average: on a shared
machine the software rasteriser's threads wait for cores, so the load is part of the figure."""
import argparse
import json
import os
import statistics
import subprocess
import tempfile


def from_trace(path):
    ends = [json.loads(line)["sinceLaunch"] for line in open(path)]
    longest, frame = 0.0, 0
    for i in range(1, len(ends)):
        if ends[i] <= 5.0 and ends[i] - ends[i - 1] > longest:
            longest, frame = ends[i] - ends[i - 1], i + 1
    return {"firstFrameMs": ends[0] * 1000.0, "longestFrameMs": longest * 1000.0, "longestFrame": frame}


def one_run(game, size, workdir, i, trace):
    prefs = os.path.join(workdir, f"run{i}", "prefs.json")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    args = [game, "--prefs", prefs, "--size", size, "--frames", "300", "--dump-state"]
    if trace:
        args += ["--trace", os.path.join(workdir, f"trace{i}.jsonl")]
    out = subprocess.run(args, env=env, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    if trace:
        return from_trace(args[-1])
    line = next(l for l in reversed(out.splitlines()) if l.startswith("{"))
    return json.loads(line)["startup"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/emberwing")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("--trace", action="store_true")
    a = ap.parse_args()
    firsts, longest = [], []
    with tempfile.TemporaryDirectory() as workdir:
        for i in range(a.runs):
            s = one_run(a.game, a.size, workdir, i, a.trace)
            firsts.append(s["firstFrameMs"])
            longest.append(s["longestFrameMs"])
            print(f"run {i + 1}: first frame {s['firstFrameMs']:.0f} ms, longest frame of the first 5 s "
                  f"{s['longestFrameMs']:.1f} ms (frame {s['longestFrame']}), load {os.getloadavg()[0]:.1f}")
    print(f"first frame: best {min(firsts):.0f} ms, median {statistics.median(firsts):.0f} ms, worst {max(firsts):.0f} ms")
    print(f"longest frame of the first 5 s: best {min(longest):.1f} ms, median {statistics.median(longest):.1f} ms, "
          f"worst {max(longest):.1f} ms")


if __name__ == "__main__":
    main()
