/*
 * Runs a pool of threads that claim queued runs, re-run them through runVerifier and write the
 * verdict to the store. start() gives each thread a work() loop, which calls verifyOne() again as
 * long as it reports work and otherwise sleeps on wake_. The lease in the store, held under a name
 * made of instance and thread index, decides who may settle a run, so a verdict that finishRun()
 * turns down is dropped. The threads share stopping_, wakeups_ and the store, which must outlive
 * them.
 */
#include "Verifiers.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "JsonLog.h"

namespace scores {

namespace {

using Clock = std::chrono::steady_clock;

std::string instanceName() {
  char host[256] = {};
  // The last byte is left out of the size and stays zero, because a host name that is cut short
  // may come without a terminator.
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::random_device rd;
  char tag[9];
  std::snprintf(tag, sizeof tag, "%08x", rd());
  return std::string(host) + ":" + std::to_string(::getpid()) + ":" + tag;
}

std::string frameText(std::int64_t frames, std::int64_t timeMs) {
  return std::to_string(frames) + " frames and " + std::to_string(timeMs) + " ms";
}

}  // namespace

std::string verdictReason(const VerifierResult& r, std::int64_t frames, std::int64_t timeMs) {
  switch (r.end) {
    case VerifierEnd::Verified:
      // r.frames and r.timeMs are optional, and an empty one never equals a number, so a verified
      // end without figures falls through to the last return and is no match.
      if (r.frames == frames && r.timeMs == timeMs) return "";
      if (r.frames && r.timeMs)
        return "the re-run took " + frameText(*r.frames, *r.timeMs) + ", not the claimed " + frameText(frames, timeMs);
      return "the re-run did not say how long it took";
    case VerifierEnd::Refused:
      if (r.frames && r.timeMs)
        return "the re-run ended in '" + r.outcome + "' after " + frameText(*r.frames, *r.timeMs) + " (claimed " +
               frameText(frames, timeMs) + ")";
      return "the re-run ended in '" + r.outcome + "'";
    case VerifierEnd::CpuLimit: return "the re-run passed its processor-time limit";
    case VerifierEnd::WallClock: return "the re-run passed its time limit";
    case VerifierEnd::Failed:
      if (r.signal) return "the re-run ended without a verdict (signal " + std::to_string(r.signal) + ")";
      return "the re-run ended without a verdict (exit " + std::to_string(r.exitCode) + ")";
    // verifyOne() hands these two back to the queue before it asks for a reason. The text below is
    // not empty, so they could not pass as verified here either.
    case VerifierEnd::NotStarted:
    case VerifierEnd::Cancelled: break;
  }
  return "the re-run did not end";
}

Verifiers::Verifiers(Store& store, VerifierSettings settings)
    : store_(store), settings_(std::move(settings)), instance_(instanceName()) {}

Verifiers::~Verifiers() { stop(); }

void Verifiers::start() {
  if (settings_.command.empty() || settings_.threads <= 0) return;
  for (int i = 0; i < settings_.threads; ++i) threads_.emplace_back([this, i] { work(i); });
}

void Verifiers::wake() {
  {
    std::lock_guard lock(mutex_);
    // Counted rather than only signalled: a wake-up that comes while the threads are all busy is
    // still there when one of them next waits.
    ++wakeups_;
  }
  wake_.notify_one();
}

void Verifiers::stop() {
  stopping_ = true;
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
  // With the list empty a second stop() joins nothing, as when the destructor follows an explicit
  // call.
  threads_.clear();
}

void Verifiers::work(int index) {
  const std::string owner = instance_ + ":" + std::to_string(index);
  // An idle verifier looks at the queue a few times a lease: a run given up by a dead verifier
  // waits at most a lease and a poll.
  const auto poll = std::chrono::duration<double>(std::clamp(settings_.leaseSeconds / 4, 0.05, 1.0));
  while (!stopping_) {
    bool busy = false;
    try {
      // If this throws, busy stays false, so the thread pauses before it tries a failing store
      // again.
      busy = verifyOne(owner);
    } catch (const std::exception& e) {
      logLine({{"event", "verifier_error"}, {"owner", owner}, {"message", e.what()}});
    }
    if (busy) continue;
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, poll, [&] { return stopping_ || wakeups_ > 0; });
    if (wakeups_ > 0) --wakeups_;
  }
}

bool Verifiers::verifyOne(const std::string& owner) {
  const std::optional<ClaimedRun> run = store_.claimRun(owner, settings_.leaseSeconds);
  if (!run) return false;
  logLine({{"event", "run_claimed"}, {"run", run->runId}, {"attempt", run->attempts}, {"owner", owner}});
  // The count includes the present claim: with maxAttempts at 3 the fourth claim rejects the run
  // without a re-run and reports 3 stops.
  if (run->attempts > settings_.maxAttempts) {
    const std::string reason = "the re-run never ended: its verifier stopped " + std::to_string(run->attempts - 1) + " times";
    if (store_.finishRun(run->runId, owner, false, reason))
      logLine({{"event", "run_rejected"}, {"run", run->runId}, {"reason", reason}});
    return true;
  }

  // While the re-run goes on: renew the lease a few times a lease, and stop when the service
  // stops or another verifier holds the run now.
  VerifierLimits limits = settings_.limits;
  auto renewed = Clock::now();
  bool lost = false;
  const auto renewEvery = std::chrono::duration<double>(settings_.leaseSeconds / 3);
  limits.keepGoing = [&] {
    if (stopping_) return false;
    if (Clock::now() - renewed < renewEvery) return true;
    // Set before the store is asked, so a failed renewal is also tried again only after another
    // third of the lease.
    renewed = Clock::now();
    try {
      lost = !store_.renewLease(run->runId, owner, settings_.leaseSeconds);
    } catch (const StoreError& e) {
      // The database may come back before the lease runs out; if not, another verifier takes over.
      logLine({{"event", "verifier_error"}, {"owner", owner}, {"message", e.what()}});
      return true;
    }
    if (!lost) logLine({{"event", "run_lease_renewed"}, {"run", run->runId}, {"owner", owner}});
    return !lost;
  };
  const VerifierResult result = runVerifier(settings_.command, run->record, limits);

  if (result.end == VerifierEnd::Cancelled || result.end == VerifierEnd::NotStarted) {
    // Not the run's fault: it goes back to the queue (at once when the service stops, later when
    // this machine cannot start a re-run).
    const bool retryLater = result.end == VerifierEnd::NotStarted;
    // A run whose lease was lost belongs to another owner and must not be released from here.
    if (!lost) store_.releaseRun(run->runId, owner, retryLater ? settings_.leaseSeconds : 0);
    logLine({{"event", retryLater ? "verifier_not_started" : "run_given_back"}, {"run", run->runId},
             {"detail", lost ? "another verifier holds it" : result.detail}});
    // False makes work() pause, so a machine that cannot start a re-run does not claim run after
    // run in a tight loop.
    return !retryLater;
  }
  const std::string reason = verdictReason(result, run->frames, run->timeMs);
  const bool verified = reason.empty();
  if (!store_.finishRun(run->runId, owner, verified, reason)) {
    logLine({{"event", "run_lease_lost"}, {"run", run->runId}, {"owner", owner}});
    return true;
  }
  nlohmann::json line{{"event", verified ? "run_verified" : "run_rejected"}, {"run", run->runId},
                      {"end", verifierEndName(result.end)}, {"cpu_s", result.cpuSeconds}};
  if (!verified) line["reason"] = reason;
  logLine(std::move(line));
  return true;
}

}  // namespace scores
