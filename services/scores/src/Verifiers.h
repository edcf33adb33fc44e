#pragma once
// The threads of one instance that re-run posted races. Each takes the oldest pending run from
// the database's work queue under a lease (Store::claimRun), re-runs it in the game's verify mode
// (runVerifier), renews the lease while the re-run goes on and settles the run: verified only
// when the re-run ends on exactly the claimed frames and time, rejected with the reason
// otherwise. Every instance on one database shares the queue; a run whose verifier died (the
// instance was killed) is claimed again once its lease runs out. They never run on the HTTP
// threads.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RunVerifier.h"
#include "Store.h"

namespace scores {

struct VerifierSettings {
  int threads = 0;
  std::vector<std::string> command;  // the game and "--verify"
  double leaseSeconds = 30;
  VerifierLimits limits;
  int maxAttempts = 3;  // a run claimed this often without an end (its verifiers died) is rejected
};

// What the re-run's end says about a claim: "" when it is verified, otherwise the reason.
std::string verdictReason(const VerifierResult& r, std::int64_t frames, std::int64_t timeMs);

class Verifiers {
 public:
  Verifiers(Store& store, VerifierSettings settings);
  ~Verifiers();  // stop()
  Verifiers(const Verifiers&) = delete;
  Verifiers& operator=(const Verifiers&) = delete;

  void start();
  // A run was posted here: an idle verifier looks at once rather than at its next poll.
  void wake();
  // Stops the re-runs under way (their runs are given back to the queue) and joins the threads.
  void stop();

 private:
  void work(int index);
  // Claims and settles one run; false when there was none to claim (or it could not be re-run).
  bool verifyOne(const std::string& owner);

  Store& store_;
  const VerifierSettings settings_;
  const std::string instance_;  // host, process and a random part: the lease owner's prefix
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  int wakeups_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace scores
