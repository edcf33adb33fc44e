#pragma once
// Stands in for the engine's main-thread queue in the leaderboard client's tests: the test thread
// runs what the client's worker posts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "leaderboard/LeaderboardClient.h"

namespace emberwing::test {

// The test thread is the main thread: it runs what the worker posts.
struct MainQueue {
  std::mutex mutex;
  std::vector<std::function<void()>> calls;
  std::thread::id mainThread = std::this_thread::get_id();
  int ranElsewhere = 0;

  LeaderboardClient::Poster poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(mutex);
      calls.push_back(std::move(fn));
    };
  }
  void drain() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex);
      now.swap(calls);
    }
    for (auto& fn : now) {
      ranElsewhere += std::this_thread::get_id() != mainThread;
      fn();
    }
  }
  // Runs posted calls until `done` holds, 60 s at most: the worker thread may be slow to get the
  // processor on a busy machine, under a sanitizer.
  template <class Pred>
  bool until(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      drain();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "timed out after 60 s waiting for the client's worker to post the awaited results";
    return false;
  }
};

}  // namespace emberwing::test
