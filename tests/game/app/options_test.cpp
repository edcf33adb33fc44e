#include <gtest/gtest.h>

#include "app/Options.h"

using namespace emberwing;

TEST(Options, GoodCommandLines) {
  auto r = parseOptions({"--headless", "--fps", "30", "--frames", "120", "--prefs", "/tmp/p.json", "--scene", "GamePlay",
                         "--dump-state", "--size", "800x600", "--screenshot-every", "10", "/tmp/shots"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.fps, 30);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_EQ(r.options.prefsPath, "/tmp/p.json");
  EXPECT_EQ(r.options.scene, "GamePlay");
  EXPECT_TRUE(r.options.dumpState);
  EXPECT_EQ(r.options.width, 800);
  EXPECT_EQ(r.options.height, 600);
  EXPECT_EQ(r.options.screenshotEvery, 10);
  EXPECT_EQ(r.options.screenshotDir, "/tmp/shots");
  EXPECT_EQ(parseOptions({}).options.fps, 60);
  auto pick = parseOptions({"--level", "3000", "--dragon", "4"});
  ASSERT_TRUE(pick.ok()) << pick.error;
  EXPECT_EQ(pick.options.level, 3000);
  EXPECT_EQ(pick.options.dragon, 4);
  EXPECT_FALSE(parseOptions({}).options.level.has_value());
}

TEST(Options, PrefsRepeatInOrderAndTraceTakesAPath) {
  auto r = parseOptions({"--pref", "totalscore=12000", "--pref", "levels0=-3", "--pref", "totalscore=5", "--trace", "/tmp/t.jsonl"});
  ASSERT_TRUE(r.ok()) << r.error;
  const std::vector<std::pair<std::string, int>> expected = {{"totalscore", 12000}, {"levels0", -3}, {"totalscore", 5}};
  EXPECT_EQ(r.options.prefs, expected);
  EXPECT_EQ(r.options.tracePath, "/tmp/t.jsonl");
}

TEST(Options, ScoresUrlTakesAnHttpAddress) {
  for (const char* url : {"http://127.0.0.1:8080", "https://scores.example.org", "http://host:1/board/"}) {
    auto r = parseOptions({"--scores-url", url});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.scoresUrl, url);
  }
  EXPECT_EQ(parseOptions({}).options.scoresUrl, "");
}

TEST(Options, BadValuesNameTheOption) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--fps"}, "--fps"},           {{"--fps", "0"}, "--fps"},           {{"--fps", "sixty"}, "--fps"},
      {{"--fps", "60x"}, "--fps"},    {{"--frames", "-1"}, "--frames"},    {{"--frames", "1e3"}, "--frames"},
      {{"--size", "800"}, "--size"},  {{"--size", "10x10"}, "--size"},     {{"--scene"}, "--scene"},
      {{"--prefs", "--headless"}, "--prefs"}, {{"--screenshot-every", "5"}, "--screenshot-every"},
      {{"--bogus"}, "--bogus"},       {{"--trace"}, "--trace"},           {{"--pref", "coins"}, "--pref"},
      {{"--pref", "=5"}, "--pref"},   {{"--pref", "a=2147483648"}, "--pref"}, {{"--pref", "a=1.5"}, "--pref"},
      {{"--level", "0"}, "--level"},  {{"--level", "3001"}, "--level"},   {{"--level", "one"}, "--level"},
      {{"--level"}, "--level"},       {{"--dragon", "0"}, "--dragon"},     {{"--dragon", "5"}, "--dragon"},
      {{"--dragon", "-1"}, "--dragon"},
      {{"--scores-url"}, "--scores-url"}, {{"--scores-url", "scores.example.org"}, "--scores-url"},
      {{"--scores-url", "ftp://x"}, "--scores-url"}, {{"--scores-url", "http://"}, "--scores-url"},
  };
  for (auto& [args, name] : cases) {
    auto r = parseOptions(args);
    EXPECT_FALSE(r.ok()) << args[0];
    EXPECT_NE(r.error.find(name), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}
