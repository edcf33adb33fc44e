#include "app/AppSystems.h"

#include <SDL.h>

#include "app/autopilot/Autopilot.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/services/Platform.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"
#include "engine/window/Window.h"
#include "platform/ads/sim/SimAdNetworks.h"
#include "platform/touch/TouchControls.h"

namespace emberwing {

AppSystems::AppSystems() = default;

AppSystems::~AppSystems() {
  renderer.reset();
  recorder.reset();  // saves the recording
  autopilot.reset();
  ads.reset();
  services.reset();
  audio.reset();
  touch.reset();
  gui.reset();
  ui.reset();
  script.reset();
  input.reset();
  physics.reset();
  window.reset();
}

bool installSystems(ew::Engine& engine, const Options& o, AppSystems& s, std::string& error, int& exitCode) {
  const bool windowed = !o.headless;
  if (windowed) {
    std::string why;
    s.window = ew::Window::open("Emberwing", o.width, o.height, &why);
    if (!s.window) {
      error = "cannot open a window (" + why + "); " + ew::Window::headlessHelp() + "; or without graphics: emberwing --headless";
      exitCode = 1;
      return false;
    }
  }
  s.physics = std::make_unique<ew::PhysicsWorld>(engine);
  s.input = std::make_unique<ew::Input>(engine);
  if (windowed) {
    s.input->setScreenSize({float(s.window->width()), float(s.window->height())});
    s.input->useSdlEvents(true);
  } else {
    s.input->setScreenSize({float(o.width), float(o.height)});
  }
  if (!o.inputScript.empty()) {
    s.script = ew::InputScriptPlayer::load(engine, o.inputScript, error);
    if (!s.script) {
      exitCode = 2;
      return false;
    }
  }
  s.ui = std::make_unique<ew::UiSystem>(engine);
  s.gui = std::make_unique<ew::Gui>(engine);
  s.touch = std::make_unique<platform::TouchControls>(engine);
  s.audio = std::make_unique<ew::Audio>(engine, windowed);
  s.services = std::make_unique<ew::PlatformServices>(engine, windowed);
  s.services->setScreenSize(s.input->screenSize());
  if (o.ads.enabled) s.ads = std::make_unique<platform::ads::SimAdNetworks>(engine, o.ads);
  if (o.autopilot) s.autopilot = std::make_unique<Autopilot>(engine);
  if (!o.recordPath.empty()) s.recorder = std::make_unique<ew::InputRecorder>(engine, o.recordPath);
  if (windowed) {
    s.renderer = std::make_unique<ew::Renderer>(engine, *s.window);
    s.ui->setOutput(&s.renderer->overlay());
    ew::Window* window = s.window.get();
    ew::Renderer* renderer = s.renderer.get();
    ew::Input* input = s.input.get();
    ew::PlatformServices* services = s.services.get();
    s.input->setEventListener([=](const SDL_Event& e) {
      if (!window->handleEvent(e)) renderer->handleEvent(e);  // F11 / Alt+Enter, then F3
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const ew::Vec2 size{float(window->width()), float(window->height())};
        input->setScreenSize(size);
        services->setScreenSize(size);
      }
    });
  }
  return true;
}

}  // namespace emberwing
