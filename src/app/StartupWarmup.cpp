#include "app/StartupWarmup.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "audio/GameSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/SurfaceTextures.h"
#include "scenes/arena/ArenaArt.h"

namespace emberwing {

namespace {

// Below the main thread: on a busy machine what no frame waits for must not take the main
// thread's core while it starts GL and draws the first frame. (Linux gives each thread a nice
// value of its own.)
void yieldToTheMainThread() {
#ifdef __linux__
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace

StartupWarmup::StartupWarmup() {
  // What the systems and the first screen's build take: the house ads' pictures (the ad networks
  // get them as they are installed), the sound player's clips and the backdrop's stones.
  workers_.emplace_back([] {
    arenaLogo();
    fireballIcon();
    sounds::click();
    sounds::completed();
    sounds::failed();
    sounds::knife();
    sounds::fruits();
    sounds::explosion();
    for (ew::Surface s : {ew::Surface::Rock, ew::Surface::Strata, ew::Surface::Lava, ew::Surface::Stone}) ew::surfaceTexture(s);
  });
  // What no frame waits for: the music (it begins when made) and what the race will want.
  workers_.emplace_back([] {
    yieldToTheMainThread();
    ew::clips::musicLoop();
    ew::clips::windLoop();
    ew::clips::whoosh();
    ew::clips::fireball();
  });
}

StartupWarmup::~StartupWarmup() {
  for (std::thread& t : workers_) t.join();
}

}  // namespace emberwing
