#pragma once
// --trace FILE: one JSON line per frame for tests and tuning: frame, game and unscaled time, time
// scale, the "state" and "player" objects of the state dump, the camera's pose and which flight
// components are switched on; each line written also says how long after launch the frame was
// done ("sinceLaunch", seconds of real time), for start-up and hitch figures.
#include <chrono>
#include <fstream>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ew {
class Engine;
}

namespace emberwing {

nlohmann::json traceFrame(ew::Engine& engine);

class FrameTrace {
 public:
  // `launched`: when the game started, as its first act.
  explicit FrameTrace(std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now()) : launched_(launched) {}
  // False (with `error` set) when the file cannot be written.
  bool open(const std::string& path, std::string& error);
  void write(ew::Engine& engine);

 private:
  std::chrono::steady_clock::time_point launched_;
  std::ofstream out_;
};

}  // namespace emberwing
