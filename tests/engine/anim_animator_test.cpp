/*
 * Checks how an Animator poses a small hierarchy of scene objects from keyed clips. Rig builds a
 * dragon with known rest poses and registers three clips, so that a test can move playback on by
 * hand with advance, or through engine frames of 1/60 s, and compare angles with values worked out
 * from the keys. The animator keeps its clip, time and fade between calls, so the order of
 * advance, play and crossFade decides the expected numbers. FlapCounter receives the messages that
 * clip events send.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

using namespace ew;

namespace {

Keyframe rotKey(float t, float zDegrees) { return {t, Vec3(0.f), euler(0.f, 0.f, zDegrees)}; }

// Sets no length on the clip. The tests count on one that follows the last key: "beat" ends at 1
// s, so 0.25 s of playback is a normalised time of 0.25.
std::shared_ptr<AnimationClip> clip(const std::string& name, bool loop, std::vector<TransformTrack> tracks) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->loop = loop;
  c->tracks = std::move(tracks);
  return c;
}

// A dragon with two wings and a head; "beat" flaps both wings, "glide" holds the left wing up and
// lifts the head, "once" tilts the left wing once and stops.
struct Rig {
  // Must stay the first member: the references below are initialised from it in declaration order,
  // and it is destroyed after them.
  Engine engine;
  SceneObject& dragon = engine.create("Dragon");
  SceneObject& body = dragon.addChild("Body");
  SceneObject& wingL = body.addChild("WingL");
  SceneObject& wingR = body.addChild("WingR");
  SceneObject& head = dragon.addChild("Head");
  Animator* anim = nullptr;

  Rig() {
    head.transform().setLocalPosition({0.f, 1.f, 2.f});
    // The animator sits on the dragon, so track paths start below it, as in "Body/WingL".
    anim = &dragon.add<Animator>();
    anim->addClip(clip("beat", true,
                       {{"Body/WingL", {rotKey(0.f, 0.f), rotKey(0.5f, 60.f), rotKey(1.f, 0.f)}},
                        {"Body/WingR", {rotKey(0.f, 0.f), rotKey(0.5f, -60.f), rotKey(1.f, 0.f)}}}));
    // The single key takes the head's y from its rest of 1 to 3 and repeats the rest z of 2, so a
    // half-done fade shows y = 2.
    TransformTrack lift{"Head", {{0.f, Vec3(0.f, 3.f, 2.f)}}, true, false, false};
    anim->addClip(clip("glide", true, {{"Body/WingL", {rotKey(0.f, -20.f)}}, lift}));
    anim->addClip(clip("once", false, {{"Body/WingL", {rotKey(0.f, 0.f), rotKey(1.f, 90.f)}}}));
  }
  float wingLAngle() const { return zAngle(wingL); }
  static float zAngle(const SceneObject& o) {
    // An angle reported in 0 to 360 is folded to the signed form the keys use: 340 becomes -20.
    const float z = eulerAngles(o.transform().localRotation()).z;
    return z > 180.f ? z - 360.f : z;
  }
};

// Counts the "flap" messages the animator sends to its object.
class FlapCounter : public Component {
 public:
  int flaps = 0;
  void onCreate() override { onMessage("flap", &FlapCounter::flap); }
  void flap() { ++flaps; }
};

}  // namespace

TEST(Animator, SamplesKeyPosesAndInterpolatesBetweenThem) {
  // Past the middle key the wing comes back down: at 0.6 s it has done 0.1 of the 0.5 s back to
  // zero, so 60 × 0.8 = 48.
  const struct {
    float time, angle;
  } cases[] = {{0.f, 0.f}, {0.25f, 30.f}, {0.5f, 60.f}, {0.6f, 48.f}, {0.9f, 12.f}};
  for (const auto& c : cases) {
    // A new rig for each case, because advance adds to the time already played.
    Rig rig;
    rig.anim->advance(c.time);
    EXPECT_NEAR(rig.wingLAngle(), c.angle, 0.05f) << "at " << c.time;
    EXPECT_NEAR(Rig::zAngle(rig.wingR), -c.angle, 0.05f) << "at " << c.time;
  }
}

TEST(Animator, TheFirstClipPlaysOnItsOwnInFrames) {
  Rig rig;
  EXPECT_EQ(rig.anim->currentClip(), "beat");
  rig.engine.runFrames(15);  // 0.25 s
  EXPECT_NEAR(rig.wingLAngle(), 30.f, 0.05f);
  EXPECT_NEAR(rig.anim->normalizedTime(), 0.25f, 1e-4f);
}

TEST(Animator, SpeedAndTheSpeedParameterScalePlayback) {
  Rig rig;
  rig.anim->speed = 2.f;
  rig.engine.runFrames(15);
  EXPECT_NEAR(rig.wingLAngle(), 60.f, 0.05f) << "0.25 s at double speed is half the clip";
  rig.anim->speedParameter = "Speed";
  // Another 0.25 s at speed 2 adds half a clip to the half already played, so the loop wraps to 0.
  // Had the unset parameter counted as 0, the time would have stayed at 0.5.
  rig.engine.runFrames(15);
  EXPECT_NEAR(rig.anim->normalizedTime(), 0.f, 1e-4f) << "an unset parameter does not scale";
  rig.anim->setFloat("Speed", 0.5f);
  rig.engine.runFrames(15);  // 0.25 s × 2 × 0.5
  EXPECT_NEAR(rig.anim->normalizedTime(), 0.25f, 1e-4f);
}

TEST(Animator, StopsWithTheTimeScaleAndADisabledAnimatorHoldsItsPose) {
  Rig rig;
  rig.engine.runFrames(15);
  rig.engine.setTimeScale(0.f);
  rig.engine.runFrames(20);
  EXPECT_NEAR(rig.anim->normalizedTime(), 0.25f, 1e-4f);
  rig.engine.setTimeScale(1.f);
  // Disabling must neither reset the wings to rest nor let time run on: the 20 frames that follow
  // leave both angle and time alone.
  rig.anim->setEnabled(false);
  rig.engine.runFrames(20);
  EXPECT_NEAR(rig.wingLAngle(), 30.f, 0.05f);
  EXPECT_NEAR(rig.anim->normalizedTime(), 0.25f, 1e-4f);
  rig.anim->setEnabled(true);
  // Playback picks up at 0.25 and reaches 0.5; the frames spent disabled are not caught up.
  rig.engine.runFrames(15);
  EXPECT_NEAR(rig.wingLAngle(), 60.f, 0.05f) << "and goes on from there";
}

TEST(Animator, CrossFadeBlendsFromTheCurrentPose) {
  Rig rig;
  rig.anim->advance(0.5f);  // wings at +60 / -60
  rig.anim->crossFade("glide", 0.4f);
  // The new clip counts as current from the moment the fade is asked for, before the pose has
  // moved at all.
  EXPECT_EQ(rig.anim->currentClip(), "glide");
  EXPECT_TRUE(rig.anim->inTransition());
  // 0.2 s of a 0.4 s fade gives a weight of one half: the left wing is at 60 + 0.5 × (-20 - 60) =
  // 20.
  rig.anim->advance(0.2f);
  EXPECT_NEAR(rig.wingLAngle(), 20.f, 0.05f) << "halfway from 60 to -20";
  EXPECT_NEAR(Rig::zAngle(rig.wingR), -30.f, 0.05f) << "a wing only the old clip drove goes halfway back to rest";
  EXPECT_NEAR(rig.head.transform().localPosition().y, 2.f, 1e-4f) << "the head rises halfway to its key";
  rig.anim->advance(0.2f);
  EXPECT_FALSE(rig.anim->inTransition());
  EXPECT_NEAR(rig.wingLAngle(), -20.f, 0.05f);
  EXPECT_NEAR(Rig::zAngle(rig.wingR), 0.f, 0.05f);
  EXPECT_NEAR(rig.head.transform().localPosition().y, 3.f, 1e-4f);
}

TEST(Animator, CrossFadeTimeIsGameTimeNotPlaybackSpeed) {
  Rig rig;
  rig.anim->advance(0.5f);
  rig.anim->speed = 4.f;
  rig.anim->crossFade("glide", 0.4f);
  // At speed 4 these 0.2 s are 0.8 s of clip time, which would have finished the fade if it ran on
  // playback speed. "glide" holds one pose, so the angle depends on the fade weight alone.
  rig.anim->advance(0.2f);
  EXPECT_TRUE(rig.anim->inTransition());
  EXPECT_NEAR(rig.wingLAngle(), 20.f, 0.05f);
}

TEST(Animator, InterruptedFadeStartsFromWhereItGot) {
  Rig rig;
  rig.anim->advance(0.5f);
  rig.anim->crossFade("glide", 0.4f);
  rig.anim->advance(0.2f);  // left wing at 20, right at -30
  // The second fade has to start from the blended pose, 20 and -30, and not from the pose of
  // either clip.
  rig.anim->crossFade("once", 1.f);
  rig.anim->advance(0.5f);  // "once" is at 45 for the left wing; the right wing still returns to rest
  EXPECT_NEAR(rig.wingLAngle(), (20.f + 45.f) / 2.f, 0.1f);
  EXPECT_NEAR(Rig::zAngle(rig.wingR), -15.f, 0.05f);
}

TEST(Animator, PlaySwitchesAtOnceAndRestoresPartsTheNewClipLeaves) {
  Rig rig;
  rig.anim->advance(0.5f);
  rig.anim->play("once");
  // "once" has no track for the right wing, which stood at -60 and must return to its rest angle
  // instead of staying there.
  rig.anim->advance(0.5f);
  EXPECT_NEAR(rig.wingLAngle(), 45.f, 0.05f);
  EXPECT_NEAR(Rig::zAngle(rig.wingR), 0.f, 0.05f);
  EXPECT_FALSE(rig.anim->inTransition());
  // Unlike crossFade, play on the current clip takes it back to the start, and the time reads 0
  // before the next advance.
  rig.anim->play("once");  // restarts
  EXPECT_EQ(rig.anim->normalizedTime(), 0.f);
  rig.anim->crossFade("once", 1.f);  // already playing: nothing
  EXPECT_FALSE(rig.anim->inTransition());
}

TEST(Animator, LoopsWrapAndOneShotClipsHoldTheirLastPose) {
  Rig rig;
  rig.anim->advance(1.25f);
  EXPECT_NEAR(rig.anim->normalizedTime(), 0.25f, 1e-4f);
  EXPECT_NEAR(rig.wingLAngle(), 30.f, 0.05f);
  // The total is 1.25 + 7.5 = 8.75 cycles, so whole cycles drop out and 0.75 is left.
  rig.anim->advance(7.5f);  // many cycles at once
  EXPECT_NEAR(rig.anim->normalizedTime(), 0.75f, 1e-3f);
  rig.anim->play("once");
  rig.anim->advance(5.f);
  EXPECT_EQ(rig.anim->normalizedTime(), 1.f);
  EXPECT_NEAR(rig.wingLAngle(), 90.f, 0.05f);
  // The time was held at the end of the clip, not at 5 s, so going back 0.25 s shows at once as
  // 0.75.
  rig.anim->speed = -1.f;  // backwards from the end
  rig.anim->advance(0.25f);
  EXPECT_NEAR(rig.anim->normalizedTime(), 0.75f, 1e-4f);
}

TEST(Animator, MissingPartsAreSkippedAndFoundAfterRebind) {
  Engine engine;
  SceneObject& root = engine.create("Dragon");
  SceneObject& tail = root.addChild("Tail");
  Animator& anim = root.add<Animator>();
  // "Body/NoWing" and "Fin" do not exist yet and must not stop "Tail" from moving. The keyless
  // second "Tail" track must not overwrite the pose of the first.
  anim.addClip(clip("sway", true, {{"Body/NoWing", {rotKey(0.f, 0.f), rotKey(1.f, 40.f)}},
                                   {"Tail", {rotKey(0.f, 0.f), rotKey(1.f, 40.f)}},
                                   {"Fin", {rotKey(0.f, 0.f), rotKey(1.f, 40.f)}},
                                   {"Tail", {}}}));  // a track without keys does nothing
  anim.advance(0.5f);
  EXPECT_NEAR(Rig::zAngle(tail), 20.f, 0.05f);
  SceneObject& fin = root.addChild("Fin");
  // Playback is now at 0.75 s, so the new fin joins at 0.75 × 40 = 30 and not at the start of its
  // track.
  anim.advance(0.25f);
  EXPECT_NEAR(Rig::zAngle(fin), 30.f, 0.05f) << "a missing part is looked for again";
  engine.destroy(fin);
  anim.advance(0.1f);  // a destroyed part is skipped
  EXPECT_NEAR(Rig::zAngle(tail), 34.f, 0.05f);
}

TEST(Animator, UnknownNamesAreLoggedAndChangeNothing) {
  Rig rig;
  LogCapture logs;
  // Moves off the start first, so that a wrong restart of "beat" would show in the time.
  rig.anim->advance(0.25f);
  rig.anim->play("roar");
  rig.anim->crossFade("roar", 0.3f);
  EXPECT_EQ(rig.anim->currentClip(), "beat");
  EXPECT_NEAR(rig.anim->normalizedTime(), 0.25f, 1e-4f);
  EXPECT_EQ(logs.count("Animator has no clip of that name"), 2u);
  // An unset parameter reads as 0, although playback does not treat an unset speed parameter as a
  // factor of 0.
  EXPECT_EQ(rig.anim->getFloat("nothing"), 0.f);
  rig.anim->setFloat("Speed", 1.5f);
  EXPECT_EQ(rig.anim->getFloat("Speed"), 1.5f);
}

TEST(Animator, AnAnimatorWithoutClipsDoesNothing) {
  Engine engine;
  Animator& anim = engine.create("a").add<Animator>();
  engine.runFrames(3);
  EXPECT_EQ(anim.currentClip(), "");
  EXPECT_EQ(anim.normalizedTime(), 0.f);
}

TEST(Animator, OutOfOrderKeysAreSortedWithALogLine) {
  Rig rig;
  LogCapture logs;
  // Sorted, the keys run from 0 degrees at 0 s to 80 at 1 s, which puts the middle at 40.
  rig.anim->addClip(clip("jumbled", false, {{"Body/WingL", {rotKey(1.f, 80.f), rotKey(0.f, 0.f)}}}));
  EXPECT_TRUE(logs.contains("out of time order"));
  rig.anim->play("jumbled");
  rig.anim->advance(0.5f);
  EXPECT_NEAR(rig.wingLAngle(), 40.f, 0.05f);
}

TEST(Animator, EventsSendTheirMessageEachTimePlaybackPassesThem) {
  Rig rig;
  auto& counter = rig.dragon.add<FlapCounter>();
  // Without tracks the clip poses nothing, so only its events are under test.
  auto flapping = clip("flapping", true, {});
  flapping->events = {{0.5f, "flap"}};
  rig.anim->addClip(flapping);
  rig.anim->play("flapping");
  rig.anim->advance(0.4f);
  EXPECT_EQ(counter.flaps, 0);
  rig.anim->advance(0.2f);
  EXPECT_EQ(counter.flaps, 1);
  rig.anim->advance(1.0f);  // once more, across the wrap
  EXPECT_EQ(counter.flaps, 2);
  auto ending = clip("ending", false, {});
  ending->events = {{1.f, "flap"}};
  rig.anim->addClip(ending);
  rig.anim->play("ending");
  // The first call overshoots the end and fires the event there; the second starts from the held
  // end and must not fire it again.
  rig.anim->advance(3.f);
  rig.anim->advance(3.f);
  EXPECT_EQ(counter.flaps, 3) << "an event at the end of a one-shot clip fires once";
}
