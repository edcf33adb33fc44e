// The small components that dress the menus: timed dragon clips, the texture blink, the camera
// orbit, the animator holds and stops, the closing panel, the promotion links and the score text.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Platform.h"
#include "engine/services/LinkPolicy.h"
#include "game/fresh_state.h"
#include "presentation/ACHI.h"
#include "presentation/Cameramove.h"
#include "presentation/Destruct.h"
#include "presentation/animationrun.h"
#include "presentation/changetextureColor.h"
#include "presentation/cobow.h"
#include "presentation/exitAnim.h"
#include "presentation/promoads.h"
#include "state/Names.h"

namespace emberwing {
namespace {

// Checks small menu components by running an engine whose clock moves a fixed tenth of a second a
// frame, so a time in a test is a number of frames. Clips here are empty and carry just a name,
// enough to tell which one the animator has current. Each test builds its objects in an empty
// scene, runs frames or calls the component, then reads the result from the animator, material,
// transform, text or service it acts on. Preferences and platform services belong to the fixture,
// and the engine is given the preferences before the scene opens.
std::shared_ptr<const ew::AnimationClip> clip(const char* name) {
  auto c = std::make_shared<ew::AnimationClip>();
  c->name = name;
  return c;
}

struct Presentation : ::testing::Test {
  test::FreshState fresh;
  // Declared before the engine, which is given a pointer to it: members are destroyed in reverse
  // order, so the preferences outlive the engine.
  ew::PrefStore prefs;
  ew::Engine engine{std::make_unique<ew::FixedClock>(0.1)};  // ten frames a second
  ew::PlatformServices services{engine, false};

  void SetUp() override {
    engine.setPrefs(&prefs);
    engine.openEmptyScene();
  }
  // Leaves the test's scene while the preferences and services still exist; the fixture's members
  // are destroyed after this.
  void TearDown() override { engine.openEmptyScene(); }
  // Runs until `t` seconds of game time have passed.
  void runTo(double t) {
    while (engine.time().time < t - 1e-6) engine.runFrame();
  }
};

TEST_F(Presentation, DragonClipsFadeToFlybeTwoSecondsAfterEachStartAndToAnimzOneAndAHalfLater) {
  ew::SceneObject& model = engine.create("Model");
  auto& anim = model.add<ew::Animator>();
  for (const char* n : {"Rest", "Flap", "Glide"}) anim.addClip(clip(n));
  auto& run = engine.create("Player1").add<animationrun>();
  run.charanim = ew::ref(model);
  run.flybe = "Flap";
  run.animz = "Glide";
  // Created at 0: Flap at 2, Glide at 3.5; startanim at 2.5: Flap at 4.5, Glide at 6.
  const std::pair<double, const char*> timeline[] = {{1.9, "Rest"}, {2.1, "Flap"}, {2.5, "Flap"}, {3.4, "Flap"}, {3.6, "Glide"},
                                                    {4.4, "Glide"}, {4.6, "Flap"}, {5.9, "Flap"}, {6.1, "Glide"}};
  // Times must ascend, since runTo() cannot go back. The probes sit a tenth of a second either
  // side of the changes at 2, 3.5, 4.5 and 6 s.
  for (auto [t, expected] : timeline) {
    runTo(t);
    // Sent between the first Flap and its Glide: the Glide due at 3.5 s still comes, and the new
    // pair follows it.
    if (t == 2.5) run.object().sendMessage("startanim");
    EXPECT_EQ(anim.currentClip(), expected) << "at " << t << " s";
  }
}

TEST_F(Presentation, DragonClipsWaitWhileTheGameIsPaused) {
  ew::SceneObject& model = engine.create("Model");
  auto& anim = model.add<ew::Animator>();
  for (const char* n : {"Rest", "Flap"}) anim.addClip(clip(n));
  auto& run = model.add<animationrun>();
  run.charanim = ew::ref(model);
  run.flybe = "Flap";
  engine.runFrames(10);  // 1 s
  engine.setTimeScale(0.f);
  engine.runFrames(50);
  EXPECT_EQ(anim.currentClip(), "Rest");
  engine.setTimeScale(1.f);
  // Ten frames before the pause and nine after make 1.9 s of game time, just short of the
  // two-second start; the next two reach 2.1 s. The fifty paused frames add nothing.
  engine.runFrames(9);
  EXPECT_EQ(anim.currentClip(), "Rest");
  engine.runFrames(2);
  EXPECT_EQ(anim.currentClip(), "Flap");
}

TEST_F(Presentation, TextureBlinksHalfASecondInThenEveryOneAndAHalf) {
  ew::SceneObject& o = engine.create("Crystal");
  auto& r = o.add<ew::MeshRenderer>();
  auto a = ew::makeSolidTexture({1, 0, 0, 1}), b = ew::makeSolidTexture({0, 0, 1, 1});
  o.add<changetextureColor>().m_MainTexture = {a, b};
  // These times fall between frames, and runTo() stops at the first frame past them: 0.35 is
  // checked at 0.4 s and 0.55 at 0.6 s. The last entry shows the list wrapping back to its first
  // texture.
  const std::pair<double, std::shared_ptr<const ew::Texture>> timeline[] = {{0.35, nullptr}, {0.55, a}, {1.85, a}, {2.05, b}, {3.35, b}, {3.55, a}};
  for (auto& [t, expected] : timeline) {
    runTo(t);
    // Compares pointers, so it must be the very texture from the list, not one of equal colour.
    EXPECT_EQ(r.material.mainTexture, expected) << "at " << t << " s";
  }
}

TEST_F(Presentation, CameraOrbitsItsTargetByAFixedAngleEveryFrameEvenWhilePaused) {
  ew::SceneObject& target = engine.create("Stage");
  target.transform().setPosition({5.f, 0.f, 0.f});
  ew::SceneObject& cam = engine.create("Camera");
  cam.transform().setPosition({15.f, 3.f, 0.f});
  cam.transform().setRotation(ew::lookRotation({-1.f, 0.f, 0.f}));
  auto& orbit = cam.add<Cameramove>();
  orbit.Target = ew::ref(target);
  // With game time stopped, a turn scaled by it would leave the camera where it was.
  engine.setTimeScale(0.f);
  engine.runFrames(180);  // 0.5 degrees a frame: 90 degrees
  const ew::Vec3 p = cam.transform().position();
  EXPECT_NEAR(p.y, 3.f, 1e-3f);
  // The camera's height is dropped to the target's, leaving the orbit radius: 15 - 5 = 10.
  EXPECT_NEAR(glm::distance(ew::Vec3(p.x, 0.f, p.z), target.transform().position()), 10.f, 1e-3f);
  // Either sign of z passes, so the direction of the turn is left open.
  EXPECT_NEAR(std::fabs(p.z), 10.f, 1e-2f) << "a quarter turn about the up axis";
  const ew::Vec3 toTarget = glm::normalize(target.transform().position() - ew::Vec3(p.x, 0.f, p.z));
  EXPECT_GT(glm::dot(cam.transform().forward(), toTarget), 0.999f) << "it still faces the target";
}

TEST_F(Presentation, AnimatorHoldsSpeedOneAndExitSwitchesItOff) {
  ew::SceneObject& o = engine.create("Dragon");
  auto& anim = o.add<ew::Animator>();
  o.add<cobow>();
  anim.setFloat("Speed", 3.f);
  engine.runFrame();
  EXPECT_FLOAT_EQ(anim.getFloat("Speed"), 1.f);
  o.add<exitAnim>();
  o.sendMessage("Exit");
  EXPECT_FALSE(anim.enabled());
}

TEST_F(Presentation, ClosingAPanelDestroysItWithItsChildren) {
  ew::SceneObject& panel = engine.create("Tip");
  ew::SceneObject& child = panel.addChild("Text");
  // A checked handle, because the plain reference `child` must not be used once the panel is
  // destroyed.
  auto childRef = ew::ref(child);
  panel.add<Destruct>().DestroyCurrentPanel();
  engine.runFrame();
  EXPECT_EQ(engine.findByName("Tip"), nullptr);
  EXPECT_FALSE(childRef);
}

TEST_F(Presentation, EachPromotionButtonOpensItsOwnHttpsStorePage) {
  auto& promo = engine.create("Promo").add<promoads>();
  for (auto op : {&promoads::openPromo1, &promoads::openPromo2, &promoads::openPromo3, &promoads::openPromo4, &promoads::openPromo5})
    (promo.*op)();
  const auto& opened = services.openedUrls();
  // Stops the test here if a button opened nothing or more than one page, before the pages are
  // compared pairwise.
  ASSERT_EQ(opened.size(), 5u);
  for (size_t i = 0; i < opened.size(); ++i) {
    EXPECT_TRUE(ew::links::isSafeHttps(opened[i])) << opened[i];
    for (size_t j = 0; j < i; ++j) EXPECT_NE(opened[i], opened[j]);
  }
}

TEST_F(Presentation, ScoreTextShowsCompletionPointsAndFollowsThemNextFrame) {
  ew::SceneObject& o = engine.create("Score");
  auto& text = o.add<ew::Text>();
  o.add<ACHI>().achii = ew::ref(text);
  engine.runFrame();
  EXPECT_EQ(text.text, "0");
  // Only the preference changes; the component is not told, so the new text shows that it reads
  // the value again.
  prefs.setInt(prefkey::Completedscore, 15);
  engine.runFrame();
  EXPECT_EQ(text.text, "15");
}

}  // namespace
}  // namespace emberwing
