#pragma once
// Group commit: request threads hand their writes to one or more writer threads, each of which
// takes every write waiting (up to kMaxBatch) and commits them in one transaction, so one disk
// flush acknowledges many requests.
//
// Each request sleeps on its own condition variable and is woken alone once its batch is committed
// (or has failed); an enqueue wakes one idle writer and only when one is idle and not already being
// woken. Nothing here broadcasts: with hundreds of request threads waiting, a shared condition
// variable would wake them all on every enqueue and every batch, and that herd, not the disk, would
// set the pace. (Condition variables rather than semaphores: the library's semaphores spin and
// yield before they sleep, which for waits of milliseconds only burns the CPU the requests need.)
//
// A lone writer whose batch would be smaller than its last one waits a little for the rest: the
// requests it has just answered are on their way back, and one that misses the batch waits a whole
// extra commit. It waits at most a quarter of its last commit's time (and never over kMaxGather),
// so when the clients are gone it costs little, and the next batch's size is the new expectation.
//
// With several writers, a writer takes its share of what is waiting (an equal part for each writer)
// and wakes another idle writer for the rest, so their statements run side by side while each
// waits for its commit.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace scores {

template <class Conn>
class GroupCommit {
 public:
  static constexpr size_t kMaxBatch = 256;  // writes committed together at most
  static constexpr std::chrono::microseconds kMaxGather{2000};

  struct Job {
    const std::function<void(Conn&)>* run = nullptr;
    std::int64_t key = 0;  // the player written, for a stable lock order within a batch
    std::exception_ptr error;

    // Wakes the request; the job may be gone as soon as this returns.
    void finish() {
      std::lock_guard lock(mutex);
      done = true;
      changed.notify_one();  // under the lock, or the waiter could return and free `changed` first
    }
    void wait() {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return done; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
  };
  using Batch = std::vector<Job*>;
  // Commits `batch` on the writer numbered `writer`; sets a job's `error` when its write failed.
  using CommitFn = std::function<void(Batch& batch, int writer)>;

  GroupCommit(int writers, CommitFn commit) : commit_(std::move(commit)), writers_(size_t(std::max(1, writers))) {
    for (size_t i = 0; i < writers_; ++i) threads_.emplace_back([this, i] { writerLoop(int(i)); });
  }
  ~GroupCommit() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    writerWake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Runs `fn` on a writer connection inside the next batch; returns once that batch is committed,
  // and throws what the write (or the commit) threw.
  void run(const std::function<void(Conn&)>& fn, std::int64_t key = 0) {
    Job job;
    job.run = &fn;
    job.key = key;
    bool wakeWriter = false;
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(&job);
      if (idleWriters_ > 0 && !wakePending_) {
        wakePending_ = true;
        wakeWriter = true;
      }
      if (gatherTarget_ > 0 && jobs_.size() == gatherTarget_) wakeWriter = true;
    }
    if (wakeWriter) writerWake_.notify_one();
    job.wait();
    if (job.error) std::rethrow_exception(job.error);
  }

 private:
  using Clock = std::chrono::steady_clock;

  void writerLoop(int writer) {
    Batch batch;
    batch.reserve(kMaxBatch);
    size_t lastBatch = 0;
    Clock::duration lastCommit{};
    for (;;) {
      if (!take(batch, lastBatch, lastCommit)) return;
      const auto started = Clock::now();
      commit_(batch, writer);
      lastCommit = Clock::now() - started;
      lastBatch = batch.size();
      for (Job* j : batch) j->finish();
      batch.clear();
    }
  }

  // Waits for writes and moves this writer's share of them into `batch`; false when stopping with
  // none left.
  bool take(Batch& batch, size_t lastBatch, Clock::duration lastCommit) {
    std::unique_lock lock(mutex_);
    while (jobs_.empty() && !stopping_) {
      ++idleWriters_;
      writerWake_.wait(lock);
      --idleWriters_;
      wakePending_ = false;
    }
    if (jobs_.empty()) return false;
    if (writers_ == 1 && jobs_.size() < lastBatch && !stopping_) {
      gatherTarget_ = lastBatch;
      const auto wait = std::min<Clock::duration>(lastCommit / 4, kMaxGather);
      writerWake_.wait_for(lock, wait, [&] { return stopping_ || jobs_.size() >= gatherTarget_; });
      gatherTarget_ = 0;
    }
    const size_t share = std::min(kMaxBatch, (jobs_.size() + writers_ - 1) / writers_);
    while (batch.size() < share) {
      batch.push_back(jobs_.front());
      jobs_.pop_front();
    }
    // More waiting than this batch holds, and another writer idle: let it start on the rest.
    const bool wakeAnother = !jobs_.empty() && idleWriters_ > 0 && !wakePending_;
    if (wakeAnother) wakePending_ = true;
    lock.unlock();
    if (wakeAnother) writerWake_.notify_one();
    return true;
  }

  CommitFn commit_;
  const size_t writers_;
  std::mutex mutex_;
  std::deque<Job*> jobs_;
  int idleWriters_ = 0;
  bool wakePending_ = false;  // a wake is posted that no writer has taken yet
  size_t gatherTarget_ = 0;   // while the lone writer gathers: the queue length it waits for
  bool stopping_ = false;
  std::condition_variable writerWake_;  // only writers wait on it
  std::vector<std::thread> threads_;  // last: they start once everything above exists
};

}  // namespace scores
