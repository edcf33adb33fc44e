#pragma once
// Re-runs a posted race in the game's own verify mode (`emberwing --verify RUN`) as a child
// process that a hostile record cannot turn against the service: limits on processor time,
// address space, file size and wall-clock time, no core files, no network (its own empty network
// namespace), no inherited descriptors or environment, stdin from /dev/null and a bounded read of
// what it prints. The record goes to a file of its own in a fresh private folder, removed after.
// The child dies with the thread that started it, so a service killed outright leaves none behind.
//
// Blocking: call it from a verifier thread, a fixed number at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scores {

struct VerifierLimits {
  double cpuSeconds = 10.0;                     // a race re-runs in well under a second
  std::size_t memoryBytes = std::size_t(512) << 20;  // address space; a re-run stays under 60 MB resident
  double wallSeconds = 30.0;
  std::size_t maxOutputBytes = 64 << 10;        // what it prints beyond this is read and dropped
  bool isolateNetwork = true;                   // refuse to run when no network namespace can be made
  // Called about ten times a second while the child runs (a verifier renews its lease there);
  // false stops the child at once and the result is Cancelled.
  std::function<bool()> keepGoing;
};

enum class VerifierEnd {
  Verified,   // exit 0 with the outcome "verified"
  Refused,    // the game refused the run: outcome "mismatch", "no-finish", "foreign-build", ...
  CpuLimit,   // stopped at the processor-time limit
  WallClock,  // killed at the wall-clock limit
  Failed,     // any other end: killed by a signal, out of memory, no verdict printed
  NotStarted, // the child could not be made (or isolated from the network)
  Cancelled,  // stopped because keepGoing said so: the service is stopping or lost the run
};

struct VerifierResult {
  VerifierEnd end = VerifierEnd::NotStarted;
  std::string outcome;                // the game's "outcome" when it printed one
  std::optional<std::int64_t> frames;  // the re-run's frames and game time, when it finished
  std::optional<std::int64_t> timeMs;
  int exitCode = -1;                  // -1 when it did not exit by itself
  int signal = 0;
  double cpuSeconds = 0.0;            // user and system time of the child
  std::string output;                 // what it printed on stdout, at most maxOutputBytes
  std::string detail;                 // why it did not start
};

// Runs `command` (argv: the game binary and "--verify") with the record file's path appended.
VerifierResult runVerifier(const std::vector<std::string>& command, const std::string& record, const VerifierLimits& limits);

const char* verifierEndName(VerifierEnd e);

}  // namespace scores
