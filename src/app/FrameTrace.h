#pragma once
// --trace FILE: one JSON line per frame for tests and tuning: frame, game and unscaled time, time
// scale, the "state" and "player" objects of the state dump, the camera's pose and which flight
// components are switched on.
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
  // False (with `error` set) when the file cannot be written.
  bool open(const std::string& path, std::string& error);
  void write(ew::Engine& engine);

 private:
  std::ofstream out_;
};

}  // namespace emberwing
