/*
 * Keeps the screen size, sleep setting and opened links for the engine, calling SDL only when
 * windowed.
 */
#include "engine/services/Platform.h"

#include <SDL.h>

#include "engine/log/Log.h"
#include "engine/services/LinkPolicy.h"

namespace ew {

PlatformServices::PlatformServices(Engine& engine, bool windowed) : engine_(engine), windowed_(windowed) {
  engine_.addSystem(this);
}

PlatformServices::~PlatformServices() { engine_.removeSystem(this); }

void PlatformServices::setScreenSize(Vec2 pixels) {
  // Written so that NaN also becomes 1: layouts divide by these.
  screenSize_ = {pixels.x >= 1.f ? pixels.x : 1.f, pixels.y >= 1.f ? pixels.y : 1.f};
}

void PlatformServices::setNeverSleep(bool on) {
  neverSleep_ = on;
  if (!windowed_) return;
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

bool PlatformServices::openUrl(const std::string& url) {
  if (!links::isSafeHttps(url)) {
    log("Refused to open a link that is not https: " + links::forLog(url));
    return false;
  }
  // Headless, the first operand is false and SDL is not called, so the link goes straight to the
  // record. SDL_OpenURL returns 0 on success.
  if (windowed_ && SDL_OpenURL(url.c_str()) != 0) {
    log("Could not open the link in the system's browser");
    return false;
  }
  // At 256 entries the oldest is dropped first, so the list stays in opening order and never grows
  // past kOpenedLength.
  if (opened_.size() >= kOpenedLength) opened_.erase(opened_.begin());
  opened_.push_back(url);
  return true;
}

}  // namespace ew
