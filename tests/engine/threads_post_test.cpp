// Calls posted from other threads reach the game on the main thread, in order, at one step of the frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TestComponents.h"

using namespace ew;
using namespace ew::test;

namespace {

// Posts calls to an Engine from worker threads and from the test's own thread, then runs frames to
// see whether, when and on which thread they run. The posted calls write to plain vectors and ints
// without a lock, which holds only while they all run inside runFrame on the thread that calls it.
constexpr int kThreads = 8, kEach = 500;

class Tally : public Component {
 public:
  std::vector<int> seen;
  std::thread::id ranOn;
};

}  // namespace

TEST(ThreadsPost, CallsFromManyThreadsAllRunOnTheMainThreadInEachThreadsOrder) {
  Engine engine;
  Tally& tally = engine.create("tally").add<Tally>();
  // Made before the workers start; they only read it.
  const Ref<Component> owner = ref(static_cast<Component&>(tally));

  // Holds the workers until all are created, so that their posts overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i)
        engine.post(owner, [&tally, t, i] {
          // One number carries both thread and position: call 7 of thread 3 is 3 * 500 + 7 = 1507,
          // and / and % take it apart again below.
          tally.seen.push_back(t * kEach + i);
          tally.ranOn = std::this_thread::get_id();
        });
    });
  go = true;
  // Frames run while posts arrive; 60 s at most, for a busy machine under a sanitizer.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (tally.seen.size() < size_t(kThreads * kEach) && std::chrono::steady_clock::now() < deadline) engine.runFrame();
  for (auto& w : workers) w.join();
  // After the joins no more posts can arrive, so this frame picks up what the loop left behind if
  // it ended on the deadline.
  engine.runFrame();
  ASSERT_EQ(tally.seen.size(), size_t(kThreads * kEach)) << "posted calls that had not run after 60 s of frames";
  EXPECT_EQ(tally.ranOn, std::this_thread::get_id());
  // Starting at -1 makes 0 the first value accepted, so a gap, a repeat or a swap within a thread
  // fails.
  std::vector<int> last(kThreads, -1);
  for (int v : tally.seen) {
    const int t = v / kEach, i = v % kEach;
    EXPECT_EQ(i, last[t] + 1) << "thread " << t << " out of order";
    last[t] = i;
  }
}

TEST(ThreadsPost, RunsAtThePostedStepAfterInputAndBeforeStarts) {
  std::vector<std::string> j;
  Engine engine;
  engine.phaseObserver = [&](const char* p) { j.push_back(std::string("[") + p + "]"); };
  std::thread([&] { engine.post([&] { j.push_back("posted-call"); }); }).join();
  engine.create("a").add<Recorder>(&j, "a");
  // Drops anything recorded during setup, so index 0 is the frame's first entry.
  j.clear();
  engine.runFrame();
  ASSERT_GE(j.size(), 4u);
  EXPECT_EQ(j[0], "[begin]");
  EXPECT_EQ(j[1], "[posted]");
  EXPECT_EQ(j[2], "posted-call");
  EXPECT_EQ(j[3], "a:start");
}

TEST(ThreadsPost, ACallForAnEndedComponentIsDropped) {
  Engine engine;
  SceneObject& o = engine.create("gone");
  Tally& tally = o.add<Tally>();
  int ran = 0;
  engine.post(ref(static_cast<Component&>(tally)), [&] { ++ran; });
  engine.post([&] { ++ran; });  // not tied to anything: runs
  // Destroyed after the post but before the frame, so the owner has to be checked when the call is
  // due, not when it is posted.
  engine.destroy(o);
  engine.runFrame();
  EXPECT_EQ(ran, 1);
}

TEST(ThreadsPost, ACallPostedWhileRunningWaitsForTheNextFrame) {
  Engine engine;
  int frameOfSecond = 0;
  engine.post([&] { engine.post([&] { frameOfSecond = int(engine.time().frameCount); }); });
  engine.runFrame();
  EXPECT_EQ(frameOfSecond, 0);
  engine.runFrame();
  EXPECT_EQ(frameOfSecond, 2);
}
