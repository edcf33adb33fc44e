// The --ads settings of the simulated networks.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "platform/ads/sim/SimConfig.h"

using emberwing::platform::ads::RewardOrder;
using emberwing::platform::ads::SimConfig;

// One config is parsed into three times, so the later calls also show that settings can be applied
// over earlier ones.
TEST(AdsConfig, GoodSettings) {
  SimConfig c;
  ASSERT_EQ(SimConfig::parse("fill=0.8,latency=0.5,order=reward-after-close,seed=7", c), "");
  EXPECT_TRUE(c.enabled);
  EXPECT_DOUBLE_EQ(c.fill, 0.8);
  EXPECT_DOUBLE_EQ(c.latency, 0.5);
  EXPECT_EQ(c.order, RewardOrder::AfterClose);
  EXPECT_EQ(c.seed, 7u);
  EXPECT_DOUBLE_EQ(c.videoSeconds, SimConfig{}.videoSeconds) << "unnamed settings keep their defaults";
  ASSERT_EQ(SimConfig::parse("autoclose=2,video=3,closedelay=0,vfail=0.5,density=1.5,order=random", c), "");
  EXPECT_DOUBLE_EQ(c.autoClose, 2.0);
  EXPECT_EQ(c.order, RewardOrder::Random);
  ASSERT_EQ(SimConfig::parse("off", c), "");
  EXPECT_FALSE(c.enabled);
}

// Each case pairs a setting text with the piece the error message must contain.
TEST(AdsConfig, BadSettingsNameThePartAndChangeNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "--ads"},
      {"fill=2", "fill"},
      {"fill=abc", "fill"},
      {"latency=-1", "latency"},
      {"seed=-3", "seed"},
      {"order=sideways", "order"},
      {"colour=red", "colour"},
      {"fill", "fill"},
      {"fill=0.5,,seed=1", "''"},
      {"=3", "=3"},
      {"fill=nan", "fill"},
  };
  for (auto [text, named] : cases) {
    SimConfig c;
    // This marker value appears in no case. In "fill=0.5,,seed=1" the fill is valid and comes
    // before the empty part, yet 0.25 must survive, so parse may not write to the config until the
    // whole text is accepted.
    c.fill = 0.25;
    const std::string err = SimConfig::parse(text, c);
    EXPECT_NE(err.find(named), std::string::npos) << "'" << text << "' gave: " << err;
    EXPECT_DOUBLE_EQ(c.fill, 0.25) << text;
  }
}

TEST(AdsConfig, TheCommandLineTakesAdsSettings) {
  auto r = emberwing::parseOptions({"--ads", "fill=0.5,seed=4"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_DOUBLE_EQ(r.options.ads.fill, 0.5);
  EXPECT_TRUE(emberwing::parseOptions({}).options.ads.enabled) << "a plausible network by default";
  EXPECT_FALSE(emberwing::parseOptions({"--ads", "off"}).options.ads.enabled);
  // An option without its value is reported under the option's name, while a bad value, as in the
  // next check, is reported under the setting's name.
  EXPECT_NE(emberwing::parseOptions({"--ads"}).error.find("--ads"), std::string::npos);
  EXPECT_NE(emberwing::parseOptions({"--ads", "fill=7"}).error.find("fill"), std::string::npos);
}
