#pragma once
// The headless game with an input script: tests drive the menus only through named controls and
// keys, the way a recorded player would, with frames counted from "now".
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/e2e_harness.h"
#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/replay/InputScriptPlayer.h"
#include "engine/ui/Button.h"
#include "menu/MenuAds.h"

namespace emberwing::test {

class MenuGame : public HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    menuads::reset();
  }
  void TearDown() override {
    engine->openEmptyScene();
    player.reset();
    HeadlessGame::TearDown();
  }
  void open(const char* sceneName) {
    engine->openScene(engine->buildIndexOf(sceneName));
    engine->runFrame();
  }
  // Plays `lines` ("FRAMES EVENT ARGS", FRAMES counted after the current frame) to the end.
  void play(const std::vector<std::pair<int, std::string>>& lines) {
    std::ostringstream text;
    const int64_t now = engine->time().frameCount;
    for (auto& [after, event] : lines) text << now + after << ' ' << event << '\n';
    ew::InputScript script;
    ASSERT_EQ(ew::InputScript::parse(text.str(), script), "");
    player.reset();
    player = std::make_unique<ew::InputScriptPlayer>(*engine, std::move(script));
    ASSERT_TRUE(runUntil([&] { return player->finished(); }, 100000));
    engine->runFrame();
    EXPECT_FALSE(log.contains(": no active button named")) << "a control the script pressed was not on screen";
  }
  std::string sceneName() const { return engine->activeScene() ? engine->activeScene()->name() : ""; }
  ew::SceneObject* named(const std::string& n) const { return engine->activeScene()->find(n); }
  bool shown(const std::string& n) const {
    const ew::SceneObject* o = named(n);
    return o && o->activeInHierarchy();
  }
  ew::Button* buttonNamed(const std::string& n) const {
    ew::SceneObject* o = named(n);
    return o ? o->get<ew::Button>() : nullptr;
  }
  bool audioPaused() const { return ew::Audio::of(*engine)->paused(); }
  int pref(const char* key) const { return prefs.getInt(key, 0); }

  ew::LogCapture log;
  std::unique_ptr<ew::InputScriptPlayer> player;
};

}  // namespace emberwing::test
