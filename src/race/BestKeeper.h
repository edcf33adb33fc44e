#pragma once
// The best times' disk work, off the main thread: one worker thread reads the best run of a slot
// as a race begins and writes a new best as a race ends (its text made, compared again with the
// file, written durably), one job at a time in the order asked, so a read asked after a write sees
// what was written and two writes of one slot never overlap. Results come back to the game
// through Engine::post.
//
// An engine service: the first race installs it, the engine ends it. Its end finishes every job
// asked for and runs what they deliver, so a game that quits right after a finish leaves the new
// best whole on disk; the app also calls finish() as its loop ends, while the online board that a
// new best is handed to still lives.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "race/BestTimes.h"

namespace emberwing {

class BestKeeper : public ew::System {
 public:
  explicit BestKeeper(ew::Engine& engine);
  ~BestKeeper() override;
  BestKeeper(const BestKeeper&) = delete;
  BestKeeper& operator=(const BestKeeper&) = delete;
  ew::SystemPhase phase() const override { return ew::SystemPhase::Services; }

  // The engine's keeper, installed on first use (main thread).
  static BestKeeper& of(ew::Engine& engine);
  static BestKeeper* find(const ew::Engine& engine) { return engine.system<BestKeeper>(); }

  // The header of the best run of `layout` and `dragon` in `store`, read on the worker after every
  // job asked before; `done` gets it on the main thread. The future holds it as soon as it is read.
  std::shared_future<std::optional<RaceHeader>> readBest(const BestTimes& store, int layout, int dragon,
                                                         std::function<void(const std::optional<RaceHeader>&)> done);

  // What the worker made of a run offered: whether it was written, and then the text written.
  struct Kept {
    bool written = false;
    std::string text;
  };
  // Offers `run` to `store` on the worker (BestTimes::offer); `done` gets the outcome on the main
  // thread.
  void offer(const BestTimes& store, std::shared_ptr<const RaceRecord> run, std::function<void(Kept&)> done);

  // Ready once every write of `file` asked for so far is done (any thread may wait on it).
  std::shared_future<void> writesOf(const std::filesystem::path& file);

  // Main thread: waits for every job asked for so far and runs what they deliver.
  void finish();

  // For tests: runs on the worker just before a record is written durably.
  static inline std::function<void()> beforeWrite;

 private:
  using Job = std::function<std::function<void()>()>;  // runs on the worker; returns what to deliver
  void queue(Job job);
  void work();
  void deliver();

  ew::Engine& engine_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stop_ = false;
  std::vector<std::function<void()>> delivered_;  // made on the worker, run on the main thread
  std::map<std::filesystem::path, std::shared_future<void>> writes_;
  std::thread worker_;
};

}  // namespace emberwing
