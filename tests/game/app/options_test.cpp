/*
 * Feeds argument lists straight to the command-line parser and checks what comes back, with no
 * game started. Good lines must give an ok result whose options hold the typed values, while bad
 * ones must give a one-line error naming the option at fault. Refused numbers must also be told
 * with their lowest and highest allowed value. The last test follows an accepted scores address
 * one step further, to its split into origin and path prefix. The tests share no state, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "app/Options.h"
#include "leaderboard/ScoresUrl.h"

using namespace emberwing;

TEST(Options, GoodCommandLines) {
  // Flags without a value stand between options that take one, so a parser that consumed a word
  // too many or too few would shift everything after it.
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
  // This option takes two values, the interval and then the folder, and both must be consumed.
  EXPECT_EQ(r.options.screenshotEvery, 10);
  EXPECT_EQ(r.options.screenshotDir, "/tmp/shots");
  EXPECT_EQ(parseOptions({}).options.fps, 60);
  // 3000 and 4 are the highest level and dragon accepted; 3001 and 5 are refused further down.
  auto pick = parseOptions({"--level", "3000", "--dragon", "4"});
  ASSERT_TRUE(pick.ok()) << pick.error;
  EXPECT_EQ(pick.options.level, 3000);
  EXPECT_EQ(pick.options.dragon, 4);
  // An option left out stays unset rather than becoming some default level, so callers can tell
  // the two apart.
  EXPECT_FALSE(parseOptions({}).options.level.has_value());
  EXPECT_TRUE(parseOptions({"--fixed-step"}).options.fixedStep);
  EXPECT_FALSE(parseOptions({}).options.fixedStep);
}

TEST(Options, PrefsRepeatInOrderAndTraceTakesAPath) {
  auto r = parseOptions({"--pref", "totalscore=12000", "--pref", "levels0=-3", "--pref", "totalscore=5", "--trace", "/tmp/t.jsonl"});
  ASSERT_TRUE(r.ok()) << r.error;
  // A repeated key stays as two entries in the order typed: totalscore=5 neither replaces nor
  // merges with the earlier 12000. Negative values are allowed.
  const std::vector<std::pair<std::string, int>> expected = {{"totalscore", 12000}, {"levels0", -3}, {"totalscore", 5}};
  EXPECT_EQ(r.options.prefs, expected);
  EXPECT_EQ(r.options.tracePath, "/tmp/t.jsonl");
}

TEST(Options, ScoresUrlTakesAnHttpAddress) {
  // Covers the edges of what is accepted: the scheme in any letter case, the highest port 65535, a
  // path with or without a closing slash, and a bracketed IPv6 host with and without a port.
  for (const char* url : {"http://127.0.0.1:8080", "https://scores.example.org", "http://host:1/board/", "HTTP://host:65535",
                          "HttpS://Scores.Example.org/v", "http://[::1]:8080", "http://[::1]"}) {
    auto r = parseOptions({"--scores-url", url});
    ASSERT_TRUE(r.ok()) << r.error;
    // The parser keeps the address exactly as typed, capitals included; lowering the scheme is
    // left to splitScoresUrl.
    EXPECT_EQ(r.options.scoresUrl, url);
  }
  EXPECT_EQ(parseOptions({}).options.scoresUrl, "");
}

TEST(Options, BadValuesNameTheOption) {
  // Each entry pairs a command line with the option its error must name. The kinds of mistake are
  // a missing value, a number out of range, a number with trailing characters such as 60x, and a
  // word that is itself an option, so --prefs must not take --headless as its path. 2147483648 is
  // one more than a 32-bit int holds. For addresses, user names, queries, spaces, empty hosts and
  // malformed ports or brackets are refused.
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
      {{"--scores-url", "http://host:99999"}, "--scores-url"}, {{"--scores-url", "http://host:abc"}, "--scores-url"},
      {{"--scores-url", "http://host:-1"}, "--scores-url"},   {{"--scores-url", "http://host:0"}, "--scores-url"},
      {{"--scores-url", "http://host:"}, "--scores-url"},     {{"--scores-url", "http://host:8080x"}, "--scores-url"},
      {{"--scores-url", "http://us@host"}, "--scores-url"},   {{"--scores-url", "http://host/?q=1"}, "--scores-url"},
      {{"--scores-url", "http://ho st"}, "--scores-url"},     {{"--scores-url", "http://[::1"}, "--scores-url"},
      {{"--scores-url", "http://[zz]:80"}, "--scores-url"},   {{"--scores-url", "http://:8080"}, "--scores-url"},
  };
  for (auto& [args, name] : cases) {
    auto r = parseOptions(args);
    EXPECT_FALSE(r.ok()) << args[0];
    EXPECT_NE(r.error.find(name), std::string::npos) << r.error;
    // The message has to fit on a single line, even when several things could be said about the
    // value.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

// A refused number is told with both ends of its range.
TEST(Options, NumbersOutOfRangeAreRefusedWithBothBounds) {
  // The bounds are kept as text because they are looked up inside the message. That also lets the
  // seed's upper bound, the largest unsigned 64-bit value, stand beside negative ones.
  const struct {
    std::vector<std::string> args;
    const char *low, *high;
  } cases[] = {
      {{"--frames", "2147483648"}, "0", "1000000000"},
      {{"--frames", "-1"}, "0", "1000000000"},
      {{"--fps", "1001"}, "1", "1000"},
      {{"--screenshot-every", "0", "/tmp/s"}, "1", "1000000"},
      {{"--level", "3001"}, "1", "3000"},
      {{"--dragon", "5"}, "1", "4"},
      {{"--size", "9000x10"}, "64", "8192"},
      {{"--pref", "a=2147483648"}, "-2147483648", "2147483647"},
      {{"--scores-url", "http://host:99999"}, "1", "65535"},
      {{"--ads", "seed=-1"}, "0", "18446744073709551615"},
      {{"--ads", "fill=2"}, "0", "1"},
  };
  for (const auto& c : cases) {
    const ParseResult r = parseOptions(c.args);
    ASSERT_FALSE(r.ok()) << c.args[0];
    // For --fps 1001 the message must contain "from 1 to 1000"; the rest of its wording is free to
    // change.
    EXPECT_NE(r.error.find(std::string("from ") + c.low + " to " + c.high), std::string::npos) << r.error;
  }
}

TEST(Options, TheServiceAddressReachesTheClientWithALowerCaseScheme) {
  // Only the scheme is lowered; the host keeps its capitals and the port stays with the origin.
  // The closing slash is dropped from the prefix, so "/board/" becomes "/board".
  const ScoresUrlParts s = splitScoresUrl("HTTPS://Scores.Example.org:8443/board/");
  EXPECT_EQ(s.origin, "https://Scores.Example.org:8443");
  EXPECT_EQ(s.prefix, "/board");
  // The colons inside the brackets must not be mistaken for the start of the port.
  EXPECT_EQ(splitScoresUrl("http://[::1]:80").origin, "http://[::1]:80");
}
