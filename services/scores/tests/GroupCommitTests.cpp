// The writer queue of the stores on its own, with a stand-in for the database (these run in the
// ThreadSanitizer pass too).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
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

// A commit the test holds until it lets it go, recording what each batch carried.
struct HeldCommits {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::vector<std::vector<int>> batches;  // the values written, batch by batch

  void commit(Queue::Batch& batch) {
    FakeConnection c;
    runEach(batch, c);
    std::unique_lock lock(mutex);
    batches.push_back(c.written);
    changed.notify_all();
    changed.wait_for(lock, 10s, [&] { return open; });
  }
  void letGo() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  bool waitForBatches(size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return batches.size() >= n; });
  }
};

// One thread hands in many writes without waiting for any: they share the next commit, and each
// completion comes once, after its own batch, with its own write's error.
TEST(GroupCommitSubmit, OneThreadFillsABatchAndEachWriteIsAnsweredAfterItsCommit) {
  constexpr int kWrites = 100;
  HeldCommits held;
  std::mutex doneMutex;
  std::condition_variable doneChanged;
  std::vector<int> answers(kWrites), failures(kWrites);
  int answered = 0;
  auto queue = std::make_unique<Queue>(1, [&](Queue::Batch& batch, int) { held.commit(batch); });
  auto submit = [&](int value) {
    queue->submit(
        [value](FakeConnection& c) {
          if (value % 10 == 7) throw std::runtime_error("refused " + std::to_string(value));
          c.written.push_back(value);
        },
        value, [&, value](std::exception_ptr error) {
          std::lock_guard lock(doneMutex);
          ++answers[size_t(value)];
          try {
            if (error) std::rethrow_exception(error);
          } catch (const std::runtime_error& e) {
            failures[size_t(value)] += e.what() == "refused " + std::to_string(value) ? 1 : 1000;
          }
          ++answered;
          doneChanged.notify_all();
        });
  };
  submit(0);
  ASSERT_TRUE(held.waitForBatches(1));  // the first write's commit is under way, and held
  for (int v = 1; v < kWrites; ++v) submit(v);  // returns at once each time, the commit still held
  {
    std::lock_guard lock(doneMutex);
    EXPECT_EQ(answered, 0) << "a write was answered before its commit ended";
  }
  held.letGo();
  {
    std::unique_lock lock(doneMutex);
    ASSERT_TRUE(doneChanged.wait_for(lock, 10s, [&] { return answered == kWrites; }));
  }
  queue.reset();
  ASSERT_EQ(held.batches.size(), 2u) << "what queued during one commit should all go into the next";
  EXPECT_EQ(held.batches[1].size(), size_t(kWrites - 1 - kWrites / 10));
  for (int v = 0; v < kWrites; ++v) {
    EXPECT_EQ(answers[size_t(v)], 1) << "write " << v;
    EXPECT_EQ(failures[size_t(v)], v % 10 == 7 ? 1 : 0) << "write " << v << " got another's error or lost its own";
  }
}

// Going away, the queue commits and answers every write it was handed.
TEST(GroupCommitSubmit, EveryWriteHandedInIsAnsweredBeforeTheQueueGoes) {
  HeldCommits held;
  std::atomic<int> answered{0}, failed{0};
  {
    Queue queue(2, [&](Queue::Batch& batch, int) { held.commit(batch); });
    for (int v = 0; v < 50; ++v)
      queue.submit([v](FakeConnection& c) { c.written.push_back(v); }, v, [&](std::exception_ptr error) {
        ++answered;
        failed += error != nullptr;
      });
    held.letGo();
  }
  EXPECT_EQ(answered.load(), 50);
  EXPECT_EQ(failed.load(), 0);
  size_t written = 0;
  for (const auto& b : held.batches) written += b.size();
  EXPECT_EQ(written, 50u);
}

}  // namespace
}  // namespace scores::test
