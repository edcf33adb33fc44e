#pragma once
// emberwing --verify RUN: replays a race record headless on its level and dragon at its fixed
// frame rate, with a preference store of its own in memory (the player's is never touched), and
// prints one JSON line on stdout:
//   {"outcome": "verified", "level": 7, "dragon": 2, "frames": 4211, "timeMs": 70183,
//    "claimedFrames": 4211, "claimedTimeMs": 70183}
// Outcomes: "verified" (the replay finished on the claimed frame and time; exit 0), "mismatch" (it
// finished, on another frame or time), "no-finish" (no finish within the claimed frames and a
// margin), "foreign-build", "foreign-course" (exit 1 for these), "unreadable" (with "error"; exit 2).
// With --ghost-path FILE a verified replay also writes the dragon's path for its ghost (GhostPath)
// and says "ghostPath": "written" (exit 0) or "not-written" (exit 3).
#include "app/Options.h"

namespace emberwing {

int runVerify(const Options& options);

}  // namespace emberwing
