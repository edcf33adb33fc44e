#pragma once
// Group commit: requests hand in their writes, and whatever writes are waiting are committed in one
// transaction, so one disk flush acknowledges many requests.
//
// Each writer slot (a connection of the store's) has a thread of its own that takes a batch of
// the waiting writes, commits it and then calls each write's completion. A request hands in its
// write with a completion (submit) and its thread goes on to other work: no thread waits for a
// commit but the writer, so what one commit can carry is bounded by the clients waiting, not by
// how many threads the service has. The completions run after the commit, in the batch's order,
// on one answering thread, so that the writer goes on to the next batch meanwhile.
// run() is the same for a caller that does want to wait.
//
// Nothing ever broadcasts: a submit wakes at most one idle writer, and with hundreds of requests
// waiting a shared condition variable woken on every enqueue and every batch would set the pace.
//
// A writer takes what waits the moment it is free and never waits for more: while it commits,
// the requests it has just answered come back and queue for the next batch, so a commit holds
// what a round of clients sends in the time of one commit. (Holding a batch back for the clients
// of the last one, for up to half a commit, made every post wait for the whole round's commit
// and cost a quarter to a third of the posts at 16 to 256 clients.) With several slots a writer
// takes an equal part of what waits for each idle writer and wakes another for the rest, so
// their statements run side by side while each waits for its commit.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "JsonLog.h"

namespace scores {

template <class Conn>
class GroupCommit {
 public:
  static constexpr size_t kMaxBatch = 256;  // writes committed together at most

  // Called once the write's batch is committed, with what the write (or the commit) threw.
  using Done = std::function<void(std::exception_ptr error)>;

  struct Job {
    const std::function<void(Conn&)>* run = nullptr;
    std::int64_t key = 0;  // the player written, for a stable lock order within a batch
    std::exception_ptr error;

   private:
    friend class GroupCommit;
    std::function<void(Conn&)> owned;  // what `run` points at, for a submitted write
    Done done;
  };
  using Batch = std::vector<Job*>;
  // Commits `batch` on the slot numbered `slot`; sets a job's `error` when its write failed.
  using CommitFn = std::function<void(Batch& batch, int slot)>;

  GroupCommit(int slots, CommitFn commit) : commit_(std::move(commit)), slots_(size_t(std::max(1, slots))) {
    answerer_ = std::thread([this] { answer(); });
    for (size_t i = 0; i < slots_; ++i) writers_.emplace_back([this, i] { write(int(i)); });
  }
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;
  // Commits what was handed in (every completion is called), then stops the writers.
  ~GroupCommit() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    waiting_.notify_all();
    for (auto& t : writers_) t.join();
    {
      std::lock_guard lock(answersMutex_);
      answersEnd_ = true;
    }
    answersReady_.notify_one();
    answerer_.join();
  }

  // Runs `fn` on a writer connection inside the next batch and returns at once; `done` follows
  // on the queue's answering thread once that batch is committed.
  void submit(std::function<void(Conn&)> fn, std::int64_t key, Done done) {
    auto job = std::make_unique<Job>();
    job->owned = std::move(fn);
    job->run = &job->owned;
    job->key = key;
    job->done = std::move(done);
    std::lock_guard lock(mutex_);
    jobs_.push_back(job.release());
    if (idle_ > 0) waiting_.notify_one();
  }

  // Runs `fn` on a writer connection inside the next batch; returns once that batch is committed,
  // and throws what the write (or the commit) threw.
  void run(const std::function<void(Conn&)>& fn, std::int64_t key = 0) {
    std::mutex m;
    std::condition_variable changed;
    bool finished = false;
    std::exception_ptr error;
    submit([&fn](Conn& c) { fn(c); }, key, [&](std::exception_ptr e) {
      std::lock_guard lock(m);
      error = std::move(e);  // the answering thread keeps no share of the error it hands over
      finished = true;
      changed.notify_one();  // under the lock, or the waiter could return and free `changed` first
    });
    std::unique_lock lock(m);
    changed.wait(lock, [&] { return finished; });
    if (error) std::rethrow_exception(error);
  }

 private:
  // A writer thread: batches until the queue is stopped and empty.
  void write(int slot) {
    for (;;) {
      Batch batch;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        waiting_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty()) return;  // stopping, and nothing left
        const size_t share = std::min(kMaxBatch, (jobs_.size() + idle_) / (idle_ + 1));
        while (batch.size() < std::max<size_t>(share, 1) && !jobs_.empty()) {
          batch.push_back(jobs_.front());
          jobs_.pop_front();
        }
        if (!jobs_.empty() && idle_ > 0) waiting_.notify_one();
      }
      commitAndAnswer(batch, slot);
    }
  }

  void commitAndAnswer(Batch& batch, int slot) {
    try {
      commit_(batch, slot);
    } catch (...) {
      for (Job* j : batch) j->error = std::current_exception();
    }
    // The answers go out from a thread of their own, so that the next batch begins at once.
    {
      std::lock_guard lock(answersMutex_);
      answers_.push_back(std::move(batch));
    }
    answersReady_.notify_one();
  }

  // The answering thread: each committed batch's completions, in order, until the queue goes.
  void answer() {
    for (;;) {
      std::deque<Batch> ready;
      {
        std::unique_lock lock(answersMutex_);
        answersReady_.wait(lock, [&] { return answersEnd_ || !answers_.empty(); });
        if (answers_.empty()) return;
        ready.swap(answers_);
      }
      const LogBatch lines;  // the answers' log lines go out in one write
      for (Batch& batch : ready) {
        for (Job* j : batch) {
          std::unique_ptr<Job> owned(j);
          try {
            // Moved, so the caller that rethrows the error holds its only share: the exception is
            // then freed on the caller's thread, not here while the caller may still read it.
            j->done(std::move(j->error));
          } catch (...) {  // a completion answers its own faults; one that throws must not stop the others
          }
        }
      }
    }
  }

  const CommitFn commit_;
  const size_t slots_;
  std::mutex mutex_;
  std::condition_variable waiting_;  // idle writers wait here for writes
  std::deque<Job*> jobs_;            // waiting for a writer
  size_t idle_ = 0;                  // writers waiting for writes
  bool stopping_ = false;
  std::mutex answersMutex_;
  std::condition_variable answersReady_;
  std::deque<Batch> answers_;  // committed, waiting for their completions
  bool answersEnd_ = false;
  std::thread answerer_;
  std::vector<std::thread> writers_;  // last: they use everything above
};

}  // namespace scores
