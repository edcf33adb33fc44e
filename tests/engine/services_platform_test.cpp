/*
 * Checks the services object attached to an engine: finding it, its screen size and sleep switch,
 * which links it opens or refuses, and how it ends a run. Each test builds an Engine and then a
 * PlatformServices on it, so the services go first on the way out. Link results show in three
 * places that must agree: the return value of openUrl, the list from openedUrls and the captured
 * log. The quit test goes through a component instead, which looks the services up from inside its
 * own update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/services/LinkPolicy.h"
#include "engine/services/Platform.h"

using namespace ew;

namespace {

// Quits from inside a frame, as a menu's "yes" handler would.
class Quitter : public Component {
 public:
  int updates = 0;
  void update() override {
    // The count goes up before the comparison, so the third update is the one that quits. With ==
    // a later update would not ask again.
    if (++updates == 3) PlatformServices::of(engine())->quit();
  }
};

}  // namespace

TEST(PlatformServices, IsFoundThroughTheEngineAndLeavesIt) {
  Engine engine;
  {
    // The inner block ends the services before the engine, so the last check sees what the lookup
    // returns after their destructor has run.
    PlatformServices services(engine, false);
    EXPECT_EQ(PlatformServices::of(engine), &services);
  }
  EXPECT_EQ(PlatformServices::of(engine), nullptr);
}

TEST(PlatformServices, ScreenSizeDefaultsTo720pAndStaysPositive) {
  Engine engine;
  PlatformServices services(engine, false);
  EXPECT_EQ(services.screenSize(), Vec2(1280.f, 720.f));
  services.setScreenSize({1920.f, 1080.f});
  EXPECT_EQ(services.screenSize(), Vec2(1920.f, 1080.f));
  // The axes are corrected separately, and both zero and NaN become 1. NaN fails every ordered
  // comparison, so a plain "less than 1" test would let it through.
  services.setScreenSize({0.f, std::nanf("")});
  EXPECT_EQ(services.screenSize(), Vec2(1.f, 1.f));
}

TEST(PlatformServices, NeverSleepIsASwitch) {
  Engine engine;
  PlatformServices services(engine, false);
  EXPECT_FALSE(services.neverSleep());
  services.setNeverSleep(true);
  EXPECT_TRUE(services.neverSleep());
  services.setNeverSleep(false);
  EXPECT_FALSE(services.neverSleep());
}

TEST(PlatformServices, OpensHttpsLinksOnly) {
  // The scheme may be in any letter case, but "//" and a host must follow it. A numeric port,
  // path, query and fragment are accepted; an empty or non-numeric port, a part before "@", a
  // backslash, spaces, control characters and bytes beyond ASCII are not. Two literals are split
  // after \x01 and \x7f because the "a" that follows would otherwise be read as another hex digit.
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://play.google.com/store/apps/details?id=com.example.game", true},
      {"HTTPS://Example.com", true},
      {"https://example.com:8443/path/to?a=1&b=2#top", true},
      {"https://example.com?x=1", true},
      {"http://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=com.example.game", false},
      {"https:example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://x y", false},
      {" https://example.com", false},
      {"https://example.com\n", false},
      {"https://exa\tmple.com", false},
      {"https://ex\x01" "ample.com", false},
      {"https://ex\x7f" "ample.com", false},
      {"https://ex\xc3\xa4mple.com", false},
      {"https://good.com@evil.com", false},
      {"https://evil.com\\@good.com", false},
      {"https://example.com:/", false},
      {"https://example.com:http/", false},
      {"", false},
  };
  Engine engine;
  PlatformServices services(engine, false);
  std::vector<std::string> expectOpened;
  for (const auto& c : cases) {
    // A new capture for each case keeps the count to this link's own refusal: 0 when it opens, 1
    // when it does not.
    LogCapture logs;
    EXPECT_EQ(services.openUrl(c.url), c.opens) << c.url;
    EXPECT_EQ(logs.count("Refused to open a link that is not https"), c.opens ? 0u : 1u) << c.url;
    if (c.opens) expectOpened.push_back(c.url);
  }
  EXPECT_EQ(services.openedUrls(), expectOpened);
}

TEST(PlatformServices, RefusalLogLeavesOutTheQueryAndControlCharacters) {
  Engine engine;
  PlatformServices services(engine, false);
  LogCapture logs;
  services.openUrl("http://example.com/page?token=secret#frag");
  // The newline and the space both turn into "_", so the refusal stays on a single log line and
  // the total below stays at 2.
  services.openUrl("javascript:x\nInjected line");
  ASSERT_EQ(logs.lines().size(), 2u);
  EXPECT_EQ(logs.lines()[0], "Refused to open a link that is not https: http://example.com/page");
  EXPECT_EQ(logs.lines()[1], "Refused to open a link that is not https: javascript:x_Injected_line");
  EXPECT_EQ(links::forLog(std::string(300, 'a')).size(), 99u) << "long links are cut";
}

TEST(PlatformServices, QuitStopsTheEngineAtTheEndOfTheFrame) {
  Engine engine;
  PlatformServices services(engine, false);
  auto& q = engine.create("menu").add<Quitter>();
  // Ten frames are asked for, but the request made in frame 3 lets that frame finish and be
  // counted, and frame 4 does not start.
  engine.runFrames(10);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(q.updates, 3);
  EXPECT_EQ(engine.time().frameCount, 3);
}
