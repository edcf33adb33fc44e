#include "app/App.h"

#include <nlohmann/json.hpp>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/AppSystems.h"
#include "app/FrameTrace.h"
#include "app/LevelPick.h"
#include "app/Options.h"
#include "app/StateDump.h"
#include "app/StartupTimes.h"
#include "app/StartupWarmup.h"
#include "app/Verify.h"
#include "race/GhostPathJob.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/input/Input.h"
#include "engine/window/Window.h"
#include "menu/options/OptionsPanel.h"
#include "state/SettingsSystem.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/LeaderboardPanel.h"
#include "level/RecordRace.h"
#include "scenes/SceneList.h"

namespace emberwing {

namespace {

std::unique_ptr<ew::PrefStore> openPrefs(const Options& o) {
  const std::filesystem::path path = o.prefsPath.empty() ? ew::PrefStore::defaultPath() : std::filesystem::path(o.prefsPath);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  ew::setLogFile(path.parent_path() / "emberwing.log");
  return std::make_unique<ew::PrefStore>(path);
}

// The folder of --screenshot-every is made before the first frame, so that a folder that cannot
// be made is one clear line at start-up rather than a run without its pictures.
bool prepareScreenshotFolder(const Options& o) {
  if (o.screenshotEvery <= 0) return true;
  std::error_code ec;
  std::filesystem::create_directories(o.screenshotDir, ec);
  if (!ec && std::filesystem::is_directory(o.screenshotDir, ec)) return true;
  std::cerr << "emberwing: --screenshot-every: cannot create the folder '" << o.screenshotDir << "'"
            << (ec ? " (" + ec.message() + ")" : std::string(" (something else is there)")) << "\n";
  return false;
}

bool openWindow(const Options& o, std::unique_ptr<ew::Window>& window, std::string& error) {
  if (!ew::Window::displayLikely()) {
    error = std::string("there is no display to open a window on; ") + ew::Window::headlessHelp() + "; or without graphics: emberwing --headless";
    return false;
  }
  std::string why;
  window = ew::Window::open("Emberwing", o.width, o.height, &why);
  if (window) return true;
  error = "cannot open a window (" + why + "); " + ew::Window::headlessHelp() + "; or without graphics: emberwing --headless";
  return false;
}

int startScene(ew::Engine& engine, const Options& o) {
  if (o.scene.empty()) {
    engine.openScene(0);
    return 0;
  }
  const int index = engine.buildIndexOf(o.scene);
  if (index < 0) {
    std::string names;
    for (int i = 0; i < engine.sceneCount(); ++i) names += (i ? ", " : "") + engine.sceneDef(i)->name;
    std::cerr << "emberwing: --scene: there is no scene named '" << o.scene << "' (scenes: " << names << ")\n";
    return 2;
  }
  engine.openScene(index);
  return 0;
}

// Runs frames until the player quits, the window closes or --frames is reached. Windowed, frames
// are paced to --fps; screenshots are taken of the frame just drawn.
void runLoop(ew::Engine& engine, const Options& o, FrameTrace* trace, StartupTimes& times) {
  ew::Renderer* renderer = engine.system<ew::Renderer>();
  ew::Input* input = ew::Input::of(engine);
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  for (long long frame = 1; !o.frames || frame <= *o.frames; ++frame) {
    // --fps given on the command line wins over the frame cap of the options screen.
    const double frameSeconds = 1.0 / (o.fpsGiven ? o.fps : double(SettingsSystem::current(engine).fpsCap));
    const Uint64 started = SDL_GetPerformanceCounter();
    engine.runFrame();
    times.frameDone(frame, StartupTimes::Clock::now());
    if (trace) trace->write(engine);
    if (input && input->quitRequested()) engine.requestQuit();
    if (renderer && o.screenshotEvery > 0 && frame % o.screenshotEvery == 0) {
      char name[64];
      std::snprintf(name, sizeof name, "frame-%06lld.png", frame);
      renderer->writeScreenshot((std::filesystem::path(o.screenshotDir) / name).string());
    }
    if (engine.quitRequested()) break;
    if (renderer) {
      const double spent = double(SDL_GetPerformanceCounter() - started) / double(frequency);
      if (spent < frameSeconds) SDL_Delay(Uint32((frameSeconds - spent) * 1000.0));
    }
  }
  if (!o.screenshotPath.empty()) {
    if (renderer)
      renderer->writeScreenshot(o.screenshotPath);
    else
      std::cerr << "emberwing: --screenshot needs a window; run without --headless (SDL_VIDEODRIVER=offscreen works without a display)\n";
  }
}

}  // namespace

int runApp(int argc, char** argv) {
  const auto launched = std::chrono::steady_clock::now();
  const ParseResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok()) {
    std::cerr << "emberwing: " << parsed.error << "\n";
    return 2;
  }
  Options o = parsed.options;
  if (o.help) {
    std::cout << usageText();
    return 0;
  }

  if (!o.verifyPath.empty()) return runVerify(o);
  {
    std::error_code ec;  // the ghost's path is worked out by this very game in its verify mode
    GhostPathJob::gameBinary = std::filesystem::read_symlink("/proc/self/exe", ec);
  }
  if (!prepareScreenshotFolder(o)) return 2;
  const StartupWarmup warmup;

  FrameTrace trace(launched);
  std::string error;
  if (!o.tracePath.empty() && !trace.open(o.tracePath, error)) {
    std::cerr << "emberwing: " << error << "\n";
    return 2;
  }
  auto prefs = openPrefs(o);
  for (const auto& [key, value] : o.prefs) prefs->setInt(key, value);
  std::unique_ptr<ew::Clock> clock;
  if (o.headless || o.fixedStep)  // a fixed step: the same game time at frame N whatever the machine
    clock = std::make_unique<ew::FixedClock>(1.0 / o.fps);
  else
    clock = std::make_unique<ew::RealClock>();
  std::unique_ptr<ew::Window> window;  // outlives the engine and the renderer it installs
  int exitCode = 0;
  if (!o.sizeGiven && !o.headless) {  // the size the player chose on the options screen
    const Settings chosen = Settings::read(*prefs);
    o.width = chosen.window().w;
    o.height = chosen.window().h;
  }
  if (!o.headless && !openWindow(o, window, error)) {
    std::cerr << "emberwing: " << error << "\n";
    return 1;
  }
  ew::Engine engine(std::move(clock));
  engine.setPrefs(prefs.get());
  if (!installSystems(engine, o, window.get(), error, exitCode)) {
    std::cerr << "emberwing: " << error << "\n";
    return exitCode;
  }
  // The online board. A second running instance (its preference store read-only) keeps its
  // outbox in memory, so that only one instance writes it.
  const std::filesystem::path outbox = prefs->readOnly() ? std::filesystem::path() : prefs->path().parent_path() / kOutboxFileName;
  Leaderboard leaderboard(engine, o.scoresUrl, outbox);
  // "Race the record" keeps what it fetched beside the store, as the best times are kept.
  const std::filesystem::path worldFolder = prefs->path().empty() ? std::filesystem::path() : prefs->path().parent_path() / kWorldFolderName;
  ew::Engine* game = &engine;
  leaderboard.setRecordRacer([game, worldFolder](int level, const std::string& text) {
    return raceWorldRecord(*game, worldFolder, level, text);
  });
  registerScenes(engine);
  applyLevelPick(engine, o);
  // The board on a screen of its own too (--scene Leaderboard; the main menu hosts it behind SCORES),
  // outside the build list, so build indices stay as they are.
  engine.addScene({"Leaderboard", buildLeaderboardScene, {}});
  engine.addScene({"Options", buildOptionsScene, {}});  // the options screen alone, like the board
  if (int rc = startScene(engine, o)) return rc;

  StartupTimes times(launched);
  runLoop(engine, o, o.tracePath.empty() ? nullptr : &trace, times);
  prefs->save();
  if (o.dumpState) {
    nlohmann::json state = dumpState(engine);
    state["startup"] = times.dump();
    std::cout << state.dump() << std::endl;
  }
  return 0;
}

}  // namespace emberwing
