#include "app/App.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Options.h"
#include "app/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"

namespace emberwing {

namespace {

std::unique_ptr<ew::PrefStore> openPrefs(const Options& o) {
  const std::filesystem::path path = o.prefsPath.empty() ? ew::PrefStore::defaultPath() : std::filesystem::path(o.prefsPath);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  ew::setLogFile(path.parent_path() / "emberwing.log");
  return std::make_unique<ew::PrefStore>(path);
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

}  // namespace

int runApp(int argc, char** argv) {
  const ParseResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok()) {
    std::cerr << "emberwing: " << parsed.error << "\n";
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    std::cout << usageText();
    return 0;
  }

  auto prefs = openPrefs(o);
  ew::Engine engine(std::make_unique<ew::FixedClock>(1.0 / o.fps));
  engine.setPrefs(prefs.get());
  if (int rc = startScene(engine, o)) return rc;

  for (long long frame = 0; !engine.quitRequested() && (!o.frames || frame < *o.frames); ++frame) engine.runFrame();

  prefs->save();
  if (o.dumpState) std::cout << dumpState(engine).dump() << std::endl;
  return 0;
}

}  // namespace emberwing
