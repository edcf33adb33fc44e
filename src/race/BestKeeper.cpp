/*
 * Runs reads and writes of best times on one worker thread, in the order they were queued. Each
 * job returns a function holding its callback; the worker stores it in delivered_ and posts
 * deliver(), which calls it from the engine's queue. mutex_ guards the queues, the busy and stop
 * flags and the table of pending writes, and is released while jobs and callbacks run.
 */
#include "race/BestKeeper.h"

namespace emberwing {

BestKeeper::BestKeeper(ew::Engine& engine) : engine_(engine) {
  engine_.addSystem(this);
  worker_ = std::thread([this] { work(); });
}

BestKeeper::~BestKeeper() {
  // Drains the queue and delivers its callbacks before the worker is told to stop.
  finish();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
  engine_.removeSystem(this);
}

BestKeeper& BestKeeper::of(ew::Engine& engine) {
  if (BestKeeper* k = find(engine)) return *k;
  return engine.install<BestKeeper>(engine);
}

std::shared_future<std::optional<RaceHeader>> BestKeeper::readBest(const BestTimes& store, int layout, int dragon,
                                                                   std::function<void(const std::optional<RaceHeader>&)> done) {
  auto header = std::make_shared<std::promise<std::optional<RaceHeader>>>();
  std::shared_future<std::optional<RaceHeader>> out = header->get_future().share();
  queue([store, layout, dragon, header, done = std::move(done)]() mutable -> std::function<void()> {
    std::optional<RaceHeader> found;
    if (std::optional<RaceRecord> best = store.best(layout, dragon)) found = best->header;
    // Fulfilled on the worker, so a caller waiting on the future doesn't depend on deliver()
    // running.
    header->set_value(found);
    return [found, done = std::move(done)] { done(found); };
  });
  return out;
}

void BestKeeper::offer(const BestTimes& store, std::shared_ptr<const RaceRecord> run, std::function<void(Kept&)> done) {
  auto written = std::make_shared<std::promise<void>>();
  {
    std::lock_guard lock(mutex_);
    // Registered before the job is queued, so writesOf() sees the write as soon as offer()
    // returns. A second offer for the same file replaces the entry; as jobs run in order, its
    // completion implies the earlier one's.
    writes_[store.fileFor(layoutOfLevel(run->header.level), run->header.dragon)] = written->get_future().share();
  }
  queue([store, run = std::move(run), written, done = std::move(done)]() mutable -> std::function<void()> {
    if (beforeWrite) beforeWrite();
    auto kept = std::make_shared<Kept>();
    kept->written = store.offer(*run, &kept->text);
    written->set_value();
    return [kept, done = std::move(done)] { done(*kept); };
  });
}

std::shared_future<void> BestKeeper::writesOf(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  if (auto it = writes_.find(file); it != writes_.end()) return it->second;
  // No write was offered for this file: return a future that is already ready, so waiting on it
  // returns at once.
  std::promise<void> none;
  none.set_value();
  return none.get_future().share();
}

void BestKeeper::queue(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void BestKeeper::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing is left to do
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set under the same lock as the pop, so finish() can't mistake an empty queue for idleness
    // while this job runs.
    busy_ = true;
    lock.unlock();
    std::function<void()> result = job();
    // Destroys the job's captures before the lock is taken again.
    job = nullptr;
    lock.lock();
    // Stored before busy_ clears, under one lock: when finish() wakes, the result is already there
    // to deliver.
    delivered_.push_back(std::move(result));
    busy_ = false;
    idle_.notify_all();
    lock.unlock();  // the main thread's queue is never entered holding this lock
    engine_.post([this] { deliver(); });
    lock.lock();
  }
}

void BestKeeper::deliver() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(mutex_);
    // Takes every waiting result at once, so a later posted deliver() may find none. Calling them
    // outside the lock lets a callback queue another job without deadlocking.
    ready.swap(delivered_);
  }
  for (std::function<void()>& fn : ready) fn();
}

void BestKeeper::finish() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }
  deliver();
}

}  // namespace emberwing
