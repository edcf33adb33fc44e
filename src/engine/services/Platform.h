#pragma once
// Platform services: screen size, the screen's sleep timeout, opening links in the system's
// browser, and quitting. Headless, nothing reaches the system: links are recorded instead.
//
// Construct it after the Engine and destroy it before (it registers itself as a System):
//   ew::PlatformServices services(engine, !headless);
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace ew {

class PlatformServices : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Services; }
  PlatformServices(Engine& engine, bool windowed);
  ~PlatformServices() override;
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;

  static PlatformServices* of(Engine& engine) { return engine.system<PlatformServices>(); }

  // The drawable size in pixels; 1280×720 until the app reports its window's size. Each side is at least 1.
  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 pixels);

  // "Never sleep": keeps the screen on without touches (windowed: the screen saver is disabled).
  void setNeverSleep(bool on);
  bool neverSleep() const { return neverSleep_; }

  // Opens an https link in the system's browser (headless: records it without opening) and says
  // whether it did. Any other link is refused and logged without its query string.
  bool openUrl(const std::string& url);
  static constexpr size_t kOpenedLength = 256;
  const std::vector<std::string>& openedUrls() const { return opened_; }  // the last kOpenedLength

  // Asks the engine to stop after the current frame.
  void quit() { engine_.requestQuit(); }

  bool windowed() const { return windowed_; }

 private:
  Engine& engine_;
  bool windowed_;
  Vec2 screenSize_{1280.f, 720.f};
  bool neverSleep_ = false;
  std::vector<std::string> opened_;
};

}  // namespace ew
