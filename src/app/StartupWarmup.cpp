#include "app/StartupWarmup.h"

#include "audio/GameSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/SurfaceTextures.h"

namespace emberwing {

StartupWarmup::StartupWarmup() {
  // The music loop is the longest to make: it has a thread of its own.
  workers_.emplace_back([] { ew::clips::musicLoop(); });
  workers_.emplace_back([] {
    sounds::click();
    sounds::completed();
    sounds::failed();
    sounds::knife();
    sounds::fruits();
    sounds::explosion();
    for (ew::Surface s : {ew::Surface::Rock, ew::Surface::Strata, ew::Surface::Lava, ew::Surface::Stone}) ew::surfaceTexture(s);
  });
}

StartupWarmup::~StartupWarmup() {
  for (std::thread& t : workers_) t.join();
}

}  // namespace emberwing
