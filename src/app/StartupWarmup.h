#pragma once
// What the first screen needs that takes long to make and needs neither the window nor GL: the
// music loop, the sound player's clips and the menu backdrop's stone surfaces. They are made on
// worker threads from launch, while the main thread opens the window and starts GL; each is
// cached once made, so whoever asks first on the main thread gets it at once, or waits only for
// the rest of its making. Nothing else changes: the same clips and textures, the same frames.
#include <thread>
#include <vector>

namespace emberwing {

class StartupWarmup {
 public:
  StartupWarmup();
  ~StartupWarmup();  // waits for the workers
  StartupWarmup(const StartupWarmup&) = delete;
  StartupWarmup& operator=(const StartupWarmup&) = delete;

 private:
  std::vector<std::thread> workers_;
};

}  // namespace emberwing
