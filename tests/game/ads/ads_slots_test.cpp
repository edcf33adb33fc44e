// The eight banner slots: where each one is drawn, at what size, and that a slot not created (the
// generic one always) ignores its show and hide.
#include "ads_fixture.h"

#include <nlohmann/json.hpp>

#include "ads/AdsDump.h"
#include "app/HouseAds.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include "engine/ui/Widget.h"

namespace emberwing {
namespace {

struct SlotCase {
  const char* name;
  void (AdsManager::*create)(const std::string&);
  void (AdsManager::*show)();
  void (AdsManager::*hide)();
  const char* placeholder;
  ew::Rect rect;  // pixels on a 1280 x 720 screen at density 2
};

const SlotCase kSlots[] = {
    {"topLeft", &AdsManager::initAdmobBannerTopLeft, &AdsManager::showBannerTopLeft, &AdsManager::hideBannertopLeft,
     "AdBanner top left", {0, 0, 640, 100}},
    {"topRight", &AdsManager::initAdmobBannerTopRight, &AdsManager::showBannerTopRight, &AdsManager::hideBannertopRight,
     "AdBanner top right", {640, 0, 640, 100}},
    {"topCentre", &AdsManager::initAdmobBannerTopCentre, &AdsManager::showBannerTopCenter, &AdsManager::hideBannertopCentre,
     "AdBanner top", {320, 0, 640, 100}},
    {"bottomLeft", &AdsManager::initAdmobBannerBottomLeft, &AdsManager::showBannerBottomLeft, &AdsManager::hideBannerbottomLeft,
     "AdBanner bottom left", {0, 620, 640, 100}},
    {"bottomRight", &AdsManager::initAdmobBannerBottomRight, &AdsManager::showBannerBottomRight,
     &AdsManager::hideBannerbottomRight, "AdBanner bottom right", {640, 620, 640, 100}},
    {"bottomCentre", &AdsManager::initAdmobBannerBottomCentre, &AdsManager::showBannerBottomCenter,
     &AdsManager::hideBannerbottomCentre, "AdBanner bottom", {320, 620, 640, 100}},
    {"medium", &AdsManager::initAdmobBannerMedium, &AdsManager::showBannerMediums, &AdsManager::hideBannerMedium,
     "AdBanner bottom left", {0, 220, 600, 500}},
};

class AdsSlots : public test::AdsGame {
 protected:
  void SetUp() override {
    AdsGame::SetUp();
    input->setScreenSize({1280.f, 720.f});
    installAds("fill=1,latency=0.2,density=2,seed=5");
  }
  // The slot's placeholder when it is on screen (the medium slot shares its corner, not its size).
  ew::Widget* visiblePlaceholder(const SlotCase& c) const {
    for (ew::Widget* w : engine->findAll<ew::Widget>())  // active objects only
      if (w->object().name() == c.placeholder && w->size.x == c.rect.w / 2) return w;
    return nullptr;
  }
};

TEST_F(AdsSlots, EachSlotIsDrawnAtItsCornerAtItsSizeOnceLoadedAndFollowsShowAndHide) {
  for (const SlotCase& c : kSlots) {
    SCOPED_TRACE(c.name);
    AdsManager& m = managerInEmptyScene();
    (m.*c.show)();  // before the slot exists: nothing
    EXPECT_EQ(visiblePlaceholder(c), nullptr);
    (m.*c.create)("slot-id");
    EXPECT_EQ(m.dump()["slots"][c.name], "hidden");
    ASSERT_TRUE(runUntil([&] { return visiblePlaceholder(c) != nullptr; }, kFps)) << "a loaded banner shows";
    const ew::Rect r = visiblePlaceholder(c)->screenRect();
    EXPECT_FLOAT_EQ(r.x, c.rect.x);
    EXPECT_FLOAT_EQ(r.y, c.rect.y);
    EXPECT_FLOAT_EQ(r.w, c.rect.w);
    EXPECT_FLOAT_EQ(r.h, c.rect.h);
    (m.*c.hide)();
    EXPECT_EQ(visiblePlaceholder(c), nullptr);
    EXPECT_EQ(m.dump()["slots"][c.name], "hidden");
    (m.*c.show)();
    EXPECT_NE(visiblePlaceholder(c), nullptr);
    EXPECT_EQ(m.dump()["slots"][c.name], "shown");
    engine->destroy(m.object());  // a fresh manager, network and layer for the next slot
    ads.reset();
    engine->runFrame();
    installAds("fill=1,latency=0.2,density=2,seed=5");
  }
}

TEST_F(AdsSlots, TheGenericSlotIsNeverCreatedSoItsShowAndHideDoNothing) {
  AdsManager& m = managerInEmptyScene();
  m.showBanner();
  m.hideBanner();
  EXPECT_FALSE(m.bannerView);
  EXPECT_EQ(m.dump()["slots"]["generic"], "none");
}

TEST_F(AdsSlots, ABannerThatFailsToLoadStaysOffScreenAndIsNotRetried) {
  ads.reset();
  installAds("fill=0,latency=0.2,density=2,seed=5");
  AdsManager& m = managerInEmptyScene();
  m.initAdmobBannerTopLeft("slot-id");
  m.showBannerTopLeft();
  runSeconds(1.0);
  EXPECT_EQ(visiblePlaceholder(kSlots[0]), nullptr);
  EXPECT_EQ(ads->queued(), 0u);
}

// With the game's own promotions the slots show them in turn, each marked as an ad; without a
// density the ads keep the sizes of the slot table in pixels on a 1280 x 720 screen.
TEST_F(AdsSlots, HouseAdsFillTheSlotsInTurnMarkedAsAdsAtTheirOwnSize) {
  ads.reset();
  platform::ads::SimConfig config;
  ASSERT_EQ(platform::ads::SimConfig::parse("fill=1,latency=0.2,seed=5", config), "");
  config.house = gameHouseAds();
  ads = std::make_unique<platform::ads::SimAdNetworks>(*engine, config);
  AdsManager& m = managerInEmptyScene();
  m.initAdmobBannerMedium("slot-id");
  m.initAdmobBannerTopLeft("slot-id");
  m.showBannerMediums();
  m.showBannerTopLeft();
  const auto texts = [&](const std::string& banner) {
    std::vector<std::string> out;
    for (ew::Text* t : engine->findAll<ew::Text>())
      for (const ew::SceneObject* o = &t->object(); o; o = o->parent())
        if (o->name() == banner) out.push_back(t->text);
    return out;
  };
  ASSERT_TRUE(runUntil([&] { return !texts("AdBanner top left").empty() && !texts("AdBanner bottom left").empty(); }, kFps));
  const std::vector<std::string> medium = texts("AdBanner bottom left"), corner = texts("AdBanner top left");
  EXPECT_NE(std::find(medium.begin(), medium.end(), "AD"), medium.end());
  EXPECT_NE(std::find(corner.begin(), corner.end(), "AD"), corner.end());
  EXPECT_NE(std::find(medium.begin(), medium.end(), gameHouseAds()[0].headline), medium.end());
  EXPECT_NE(std::find(corner.begin(), corner.end(), gameHouseAds()[1].headline), corner.end()) << "the next promotion";
  for (ew::Widget* w : engine->findAll<ew::Widget>())
    if (w->object().name() == "AdBanner top left") {
      const ew::Rect r = w->screenRect();
      EXPECT_FLOAT_EQ(r.w, 320.f);
      EXPECT_FLOAT_EQ(r.h, 50.f);
    }
}

}  // namespace
}  // namespace emberwing
