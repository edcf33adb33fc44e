// The --ads option of the real executable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "game/app/run_game.h"

namespace {

using emberwing::test::Outcome;

Outcome runGame(const std::string& args) { return emberwing::test::run(args); }

// The process id keeps parallel test runs apart, and removing the directory makes the game start
// without saved preferences. The file itself is not created here.
std::string prefsFor(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("emberwing-ads-cli-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return (dir / "prefs.json").string();
}

// Returns null JSON when no dump is found or it does not parse, so callers can test for an object.
// The added newline lets a dump on the very first line match too, and rfind takes the last one.
nlohmann::json adsOf(const Outcome& r) {
  const std::string text = "\n" + r.out;
  const size_t start = text.rfind("\n{\"ads\"");  // the dump is one line of its own
  if (start == std::string::npos) return nullptr;
  // If no newline follows, find returns npos and the huge length makes substr take the rest of the
  // text.
  const std::string line = text.substr(start + 1, text.find('\n', start + 1) - start - 1);
  const auto state = nlohmann::json::parse(line, nullptr, false);
  return state.is_discarded() ? nlohmann::json() : state["ads"];
}

}  // namespace

TEST(AdsCommandLine, AHeadlessRunShowsTheStartupLayoutAndOffMeansNoNetworks) {
  const Outcome on = runGame("--headless --frames 90 --dump-state --ads fill=1,latency=0.2,seed=2 --prefs " + prefsFor("on"));
  ASSERT_EQ(on.code, 0) << on.out;
  const nlohmann::json ads = adsOf(on);
  ASSERT_TRUE(ads.is_object()) << on.out;
  EXPECT_EQ(ads["networks"], true);
  EXPECT_EQ(ads["slots"]["medium"], "shown");
  EXPECT_EQ(ads["slots"]["bottomLeft"], "hidden");
  EXPECT_EQ(ads["interstitial"], "loaded");

  const Outcome off = runGame("--headless --frames 90 --dump-state --ads off --prefs " + prefsFor("off"));
  ASSERT_EQ(off.code, 0) << off.out;
  EXPECT_EQ(adsOf(off)["networks"], false);
  // A disabled network reports "none" for a slot, distinct from the "hidden" of one that exists
  // but is not on screen.
  EXPECT_EQ(adsOf(off)["slots"]["medium"], "none");
}

TEST(AdsCommandLine, BadSettingsExitWithCode2AndSayWhatIsWrong) {
  const Outcome r = runGame("--headless --frames 1 --ads latency=soon");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("--ads latency"), std::string::npos) << r.out;
}
