// Clips made on a worker thread reach the game on the main thread, in a coming frame, and never
// reach a component that has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

using namespace ew;

namespace {

ClipPtr toneClip(const char* name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(441, 100);
  return c;
}

class ClipMakerThreads : public ::testing::Test {
 protected:
  Engine engine{std::make_unique<FixedClock>(1.0 / 60.0)};
  std::optional<Audio> audio{std::in_place, engine, false};
  Component& owner = engine.activeScene()->create("Owner").add<Component>();

  // Frames run until `done` holds, for at most 20 s of real time.
  template <class Pred>
  bool runUntil(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) engine.runFrame();
    return done();
  }
};

TEST_F(ClipMakerThreads, TheClipIsMadeOffTheMainThreadAndHandedOverOnIt) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> madeElsewhere{false};
  ClipPtr got;
  std::thread::id handedOn;
  audio->makeClip(
      [&] {
        madeElsewhere = std::this_thread::get_id() != mainThread;
        return toneClip("tone");
      },
      ref(owner), [&](ClipPtr c) {
        got = std::move(c);
        handedOn = std::this_thread::get_id();
      });
  EXPECT_EQ(got, nullptr);  // never inside the call
  ASSERT_TRUE(runUntil([&] { return got != nullptr; }));
  EXPECT_TRUE(madeElsewhere);
  EXPECT_EQ(handedOn, mainThread);
  EXPECT_EQ(got->name, "tone");
}

TEST_F(ClipMakerThreads, AComponentThatEndedMeanwhileGetsNothing) {
  std::atomic<bool> release{false};
  bool handed = false;
  audio->makeClip(
      [&] {
        while (!release) std::this_thread::yield();
        return toneClip("late");
      },
      ref(owner), [&](ClipPtr) { handed = true; });
  engine.destroy(owner.object());
  engine.runFrame();  // the owner goes at the end of this frame
  release = true;
  audio.reset();       // joins the worker: its hand-over is posted by now
  engine.runFrame();   // and dropped here
  EXPECT_FALSE(handed);
}

}  // namespace
