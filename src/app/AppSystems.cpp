#include "app/AppSystems.h"

#include <SDL.h>

#include "app/autopilot/Autopilot.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/replay/InputRecorder.h"
#include "engine/replay/InputScriptPlayer.h"
#include "engine/services/Platform.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"
#include "engine/window/Window.h"
#include "platform/ads/sim/SimAdNetworks.h"
#include "app/HouseAds.h"
#include "platform/touch/TouchControls.h"
#include "race/BestKeeper.h"
#include "state/SettingsSystem.h"

namespace emberwing {

namespace {

// Window events the game's systems care about: full screen and the debug overlay keys, and resizes.
void routeWindowEvents(ew::Window& window, ew::Renderer& renderer, ew::Input& input, ew::PlatformServices& services) {
  // The listener holds references to all four objects, so they must live for as long as the input
  // can call it.
  input.setEventListener([&window, &renderer, &input, &services](const SDL_Event& e) {
    // The renderer gets an event only when the window has not handled it; the resize test below
    // sees both kinds.
    if (!window.handleEvent(e)) renderer.handleEvent(e);  // F11 / Alt+Enter, then F3
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      const ew::Vec2 size{float(window.width()), float(window.height())};
      input.setScreenSize(size);
      services.setScreenSize(size);
    }
  });
}

}  // namespace

bool installSystems(ew::Engine& engine, const Options& o, ew::Window* window, std::string& error, int& exitCode) {
  engine.install<ew::PhysicsWorld>(engine);
  auto& input = engine.install<ew::Input>(engine);
  if (window) {
    input.setScreenSize({float(window->width()), float(window->height())});
    input.useSdlEvents(true);
  } else {
    input.setScreenSize({float(o.width), float(o.height)});
  }
  if (!o.inputScript.empty()) {
    auto script = ew::InputScriptPlayer::load(engine, o.inputScript, error);
    if (!script) {
      exitCode = 2;
      return false;
    }
    engine.adopt(std::move(script));
  }
  auto& ui = engine.install<ew::UiSystem>(engine);
  engine.install<ew::Gui>(engine);
  engine.install<platform::TouchControls>(engine);
  engine.install<ew::Audio>(engine, window != nullptr);
  auto& services = engine.install<ew::PlatformServices>(engine, window != nullptr);
  services.setScreenSize(input.screenSize());
  if (o.ads.enabled) {
    platform::ads::SimConfig ads = o.ads;
    ads.house = gameHouseAds();  // the game's own promotions fill the slots
    engine.install<platform::ads::SimAdNetworks>(engine, ads);
  }
  if (o.autopilot) engine.install<Autopilot>(engine);
  // Always recording: the race keeps the input of a best run as its record (--record also saves all of it).
  engine.install<ew::InputRecorder>(engine, o.recordPath);
  BestKeeper::of(engine);  // the best times' disk work, off the frames (a race would install it anyway)
  if (window) {
    auto& renderer = engine.install<ew::Renderer>(engine, *window);
    ui.setOutput(&renderer.overlay());
    routeWindowEvents(*window, renderer, input, services);
  }
  // Last: it puts the player's options into the systems above at the first frame.
  engine.install<SettingsSystem>(engine, window);
  return true;
}

}  // namespace emberwing
