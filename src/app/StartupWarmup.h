#pragma once
// What takes long to make and needs neither the window nor GL: the sound player's clips and the
// menu backdrop's stone surfaces (the first screen's build takes them), the music loop (handed to
// the music when made, see BackgroundMusic) and the race's flight sounds. They are made on worker
// threads from launch, while the main thread opens the window and starts GL; each is cached once
// made, so whoever asks first on the main thread gets it at once, or waits only for the rest of
// its making. Nothing else changes: the same clips and textures.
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
