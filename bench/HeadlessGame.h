#pragma once
// The game's systems and scenes on a headless engine, as the game itself starts them, for the
// benchmarks that fly real races without a window.
#include <cstdio>
#include <string>

#include "app/AppSystems.h"
#include "engine/core/Engine.h"
#include "scenes/SceneList.h"

namespace emberwing::bench {

// False when a system could not start: the reason is on stderr under the benchmark's name, and
// `exitCode` is what the benchmark should exit with.
inline bool startHeadlessGame(ew::Engine& engine, bool autopilot, const char* benchName, int& exitCode) {
  Options options;
  options.headless = true;
  options.autopilot = autopilot;
  std::string error;
  exitCode = 0;
  if (!installSystems(engine, options, nullptr, error, exitCode)) {
    std::fprintf(stderr, "%s: %s\n", benchName, error.c_str());
    return false;
  }
  registerScenes(engine);
  return true;
}

}  // namespace emberwing::bench
