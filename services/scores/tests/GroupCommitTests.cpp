// The writer queue of the stores on its own, with a stand-in for the database (these run in the
// ThreadSanitizer pass too).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GroupCommit.h"

namespace scores::test {
namespace {

using namespace std::chrono_literals;

// What a writer's connection would be: here only where the batch's writes land.
struct FakeConnection {
  std::vector<int> written;
};
using Queue = GroupCommit<FakeConnection>;

// Runs each job of the batch the way the stores do, a failing one alone getting its error.
void runEach(Queue::Batch& batch, FakeConnection& c) {
  for (Queue::Job* j : batch) {
    try {
      (*j->run)(c);
    } catch (...) {
      j->error = std::current_exception();
    }
  }
}

TEST(GroupCommitThreads, EachRequestGetsItsOwnAnswerAndManyShareACommit) {
  constexpr int kThreads = 48, kWrites = 40;
  std::mutex statsMutex;
  size_t largestBatch = 0, batches = 0;
  Queue queue(1, [&](Queue::Batch& batch, int writer) {
    EXPECT_EQ(writer, 0);
    FakeConnection c;
    runEach(batch, c);
    std::this_thread::sleep_for(1ms);  // the disk flush, during which more requests queue up
    std::lock_guard lock(statsMutex);
    largestBatch = std::max(largestBatch, batch.size());
    ++batches;
  });
  std::vector<int> wrong(kThreads), failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kWrites; ++k) {
        const int value = t * 1000 + k;
        int seen = -1;
        try {
          queue.run([&](FakeConnection& c) {
            if (k % 7 == 3) throw std::runtime_error("refused " + std::to_string(value));
            c.written.push_back(value);
            seen = c.written.back();
          });
          wrong[size_t(t)] += seen != value;
        } catch (const std::runtime_error& e) {
          failures[size_t(t)] += e.what() == "refused " + std::to_string(value) ? 1 : 1000;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(wrong[size_t(t)], 0) << "thread " << t << " got another request's answer";
    EXPECT_EQ(failures[size_t(t)], 6) << "thread " << t << " got another request's error or lost its own";
  }
  EXPECT_GT(largestBatch, 1u) << "no two requests ever shared a commit";
  EXPECT_LE(largestBatch, Queue::kMaxBatch);
  EXPECT_LT(batches, size_t(kThreads * kWrites));
}

// With several writer slots, posts that queue while one batch waits on its commit go to another.
TEST(GroupCommitThreads, AnotherWriterTakesWhatQueuesDuringACommit) {
  std::mutex mutex;
  std::condition_variable changed;
  int inside = 0, mostInside = 0;
  Queue queue(4, [&](Queue::Batch& batch, int) {
    FakeConnection c;
    runEach(batch, c);
    std::unique_lock lock(mutex);
    mostInside = std::max(mostInside, ++inside);
    changed.notify_all();
    changed.wait_for(lock, 10s, [&] { return mostInside >= 2; });
    --inside;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back([&] { queue.run([](FakeConnection& c) { c.written.push_back(1); }); });
  for (auto& th : threads) th.join();
  EXPECT_GE(mostInside, 2) << "one writer committed while the others stayed idle (waited 10 s for a second)";
}

}  // namespace
}  // namespace scores::test
