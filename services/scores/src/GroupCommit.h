#pragma once
// Group commit: requests hand in their writes, and whatever writes are waiting are committed in one
// transaction, so one disk flush acknowledges many requests.
//
// There is no writer thread: the request that finds a writer slot free (a slot is a connection of
// the store's) becomes the leader, takes the writes waiting besides its own, commits them and wakes
// each of their requests alone; when more have queued meanwhile, it hands the slot to the first of
// them, which leads the next batch. A request that arrives when no slot is free queues and sleeps
// on its own condition variable until it is either done or made leader. So a write costs no hand-off
// to another thread when the store is quiet, at most one wake when it is busy, and nothing ever
// broadcasts: with hundreds of requests waiting, a shared condition variable would wake them all on
// every enqueue and every batch, and that herd, not the disk, would set the pace.
//
// A leader of the only slot waits a little for the requests of the last batch, which were just
// answered and are on their way back, to join the ones that queued during its commit: one that
// misses the batch waits a whole extra commit, and left alone the two groups would take turns,
// each write waiting two commits. It waits at most half of the last commit's time (and never over
// kMaxGather), less than the extra commit it saves, so when the clients are gone it costs little,
// and what the next batch holds is the new expectation. With several slots a leader takes an equal
// part of what waits for each slot and makes other leaders for the rest while slots are free, so
// their statements run side by side while each waits for its commit.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace scores {

template <class Conn>
class GroupCommit {
 public:
  static constexpr size_t kMaxBatch = 256;  // writes committed together at most
  static constexpr std::chrono::microseconds kMaxGather{4000};

  struct Job {
    const std::function<void(Conn&)>* run = nullptr;
    std::int64_t key = 0;  // the player written, for a stable lock order within a batch
    std::exception_ptr error;

   private:
    friend class GroupCommit;
    enum class Turn { Waiting, Done, Lead };
    // Wakes the request; once done, the job may be gone as soon as this returns.
    void wake(Turn t, int withSlot = -1) {
      std::lock_guard lock(mutex);
      turn = t;
      slot = withSlot;
      changed.notify_one();  // under the lock, or the waiter could return and free `changed` first
    }
    Turn wait() {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return turn != Turn::Waiting; });
      return turn;
    }
    std::mutex mutex;
    std::condition_variable changed;
    Turn turn = Turn::Waiting;
    int slot = -1;
  };
  using Batch = std::vector<Job*>;
  // Commits `batch` on the slot numbered `slot`; sets a job's `error` when its write failed.
  using CommitFn = std::function<void(Batch& batch, int slot)>;

  GroupCommit(int slots, CommitFn commit) : commit_(std::move(commit)), slots_(size_t(std::max(1, slots))) {
    for (size_t i = slots_; i-- > 0;) freeSlots_.push_back(int(i));
  }
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Runs `fn` on a writer connection inside the next batch; returns once that batch is committed,
  // and throws what the write (or the commit) threw.
  void run(const std::function<void(Conn&)>& fn, std::int64_t key = 0) {
    Job job;
    job.run = &fn;
    job.key = key;
    int slot = -1;
    {
      std::lock_guard lock(mutex_);
      if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
      } else {
        jobs_.push_back(&job);
        if (gatherTarget_ > 0 && jobs_.size() + 1 == gatherTarget_) gathered_.notify_one();
      }
    }
    if (slot < 0 && job.wait() == Job::Turn::Lead) slot = job.slot;
    if (slot >= 0) lead(job, slot);
    if (job.error) std::rethrow_exception(job.error);
  }

 private:
  using Clock = std::chrono::steady_clock;

  void lead(Job& self, int slot) {
    Batch batch{&self};
    std::vector<std::pair<Job*, int>> leaders;
    {
      std::unique_lock lock(mutex_);
      gather(lock);
      const size_t share = std::min(kMaxBatch, 1 + (jobs_.size() + slots_ - 1) / slots_);
      while (batch.size() < share && !jobs_.empty()) {
        batch.push_back(jobs_.front());
        jobs_.pop_front();
      }
      while (!jobs_.empty() && !freeSlots_.empty()) {
        leaders.emplace_back(jobs_.front(), freeSlots_.back());
        jobs_.pop_front();
        freeSlots_.pop_back();
      }
    }
    for (auto [job, s] : leaders) job->wake(Job::Turn::Lead, s);
    const auto started = Clock::now();
    try {
      commit_(batch, slot);
    } catch (...) {
      for (Job* j : batch) j->error = std::current_exception();
    }
    const auto took = Clock::now() - started;
    Job* next = nullptr;
    {
      std::lock_guard lock(mutex_);
      // The requests just committed come back (their clients' next writes) while the ones queued
      // meanwhile wait: the next batch should hold both, or the two groups take turns and each
      // write waits two commits instead of one.
      expected_ = std::min(kMaxBatch, batch.size() + jobs_.size());
      lastCommit_ = took;
      if (!jobs_.empty()) {
        next = jobs_.front();
        jobs_.pop_front();
      } else {
        freeSlots_.push_back(slot);
      }
    }
    // The slot first, so the next batch begins while this one's requests are woken one by one.
    if (next) next->wake(Job::Turn::Lead, slot);
    for (Job* j : batch)
      if (j != &self) j->wake(Job::Turn::Done);
  }

  // With one slot: waits (briefly) until the writes expected are in hand.
  void gather(std::unique_lock<std::mutex>& lock) {
    if (slots_ != 1 || jobs_.size() + 1 >= expected_) return;
    gatherTarget_ = expected_;
    const auto wait = std::min<Clock::duration>(lastCommit_ / 2, kMaxGather);
    gathered_.wait_for(lock, wait, [&] { return jobs_.size() + 1 >= gatherTarget_; });
    gatherTarget_ = 0;
  }

  const CommitFn commit_;
  const size_t slots_;
  std::mutex mutex_;
  std::deque<Job*> jobs_;  // waiting for a leader
  std::vector<int> freeSlots_;
  size_t expected_ = 0;  // writes the next batch should hold: the last one's and those that waited for it
  Clock::duration lastCommit_{};
  size_t gatherTarget_ = 0;  // while a leader gathers: the batch size it waits for
  std::condition_variable gathered_;
};

}  // namespace scores
