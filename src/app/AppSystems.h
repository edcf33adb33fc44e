#pragma once
// Every engine service the game runs with, constructed in the order the frame needs them:
// input first (its beginFrame gathers the frame's events), then what reads input, then the
// systems that draw, with the renderer last so it draws what the others produced.
#include <memory>
#include <string>

#include "app/Options.h"

namespace ew {
class Audio;
class Engine;
class Gui;
class Input;
class InputRecorder;
class InputScriptPlayer;
class PhysicsWorld;
class PlatformServices;
class Renderer;
class UiSystem;
class Window;
}  // namespace ew

namespace emberwing {

class Autopilot;
namespace platform {
class TouchControls;
namespace ads {
class SimAdNetworks;
}
}  // namespace platform

struct AppSystems {
  std::unique_ptr<ew::Window> window;  // null headless
  std::unique_ptr<ew::PhysicsWorld> physics;
  std::unique_ptr<ew::Input> input;
  std::unique_ptr<ew::InputScriptPlayer> script;
  std::unique_ptr<ew::UiSystem> ui;
  std::unique_ptr<ew::Gui> gui;
  std::unique_ptr<platform::TouchControls> touch;
  std::unique_ptr<ew::Audio> audio;
  std::unique_ptr<ew::PlatformServices> services;
  std::unique_ptr<platform::ads::SimAdNetworks> ads;  // null with --ads off
  std::unique_ptr<Autopilot> autopilot;
  std::unique_ptr<ew::InputRecorder> recorder;
  std::unique_ptr<ew::Renderer> renderer;  // null headless

  AppSystems();
  ~AppSystems();  // tears down in reverse order of construction
  AppSystems(const AppSystems&) = delete;
  AppSystems& operator=(const AppSystems&) = delete;
};

// Opens the window (unless headless) and installs every system. On failure returns false with a
// one-line message in `error` and the exit code in `exitCode`.
bool installSystems(ew::Engine& engine, const Options& options, AppSystems& out, std::string& error, int& exitCode);

}  // namespace emberwing
