// The verifier's sandbox: a real race re-runs to its claimed frame inside the limits, and a
// child that spins, sleeps, allocates or floods its output without end is stopped at its limit,
// with nothing to reach but its own empty network.
#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RunVerifier.h"

namespace scores {
namespace {

std::vector<std::string> shell(const std::string& script) { return {"/bin/sh", "-c", script, "verifier"}; }

VerifierLimits tight() {
  VerifierLimits l;
  l.cpuSeconds = 1.0;
  l.memoryBytes = std::size_t(128) << 20;
  l.wallSeconds = 2.5;
  l.maxOutputBytes = 4096;
  return l;
}

TEST(Verifier, HostileChildrenAreStoppedAtTheirLimits) {
  struct Case {
    const char* name;
    std::string script;
    VerifierEnd end;
    double wallSeconds = 2.5;  // far above the processor limit where that is the one to hold
    // A second end that is as right: which limit a flood meets first depends on how fast the
    // reader drains the pipe, which depends on the machine.
    std::optional<VerifierEnd> orEnd = std::nullopt;
  };
  const Case cases[] = {
      {"spins forever", "while :; do :; done", VerifierEnd::CpuLimit, 60.0},
      {"sleeps forever", "exec sleep 1000", VerifierEnd::WallClock},
      {"closes its output and sleeps", "exec >&-; exec sleep 1000", VerifierEnd::WallClock},
      {"allocates without bound", "x=aaaaaaaaaaaaaaaa; while :; do x=$x$x; done", VerifierEnd::Failed, 60.0},
      {"floods its output", "exec yes", VerifierEnd::WallClock, 2.5, VerifierEnd::CpuLimit},
      {"prints no verdict", "echo hello", VerifierEnd::Failed},
      {"claims a verdict with a crash", "echo '{\"outcome\":\"verified\"}'; kill -SEGV $$", VerifierEnd::Failed},
      {"prints a refusal", "echo '{\"outcome\":\"mismatch\",\"frames\":12}'; exit 1", VerifierEnd::Refused},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    VerifierLimits limits = tight();
    limits.wallSeconds = c.wallSeconds;
    const VerifierResult r = runVerifier(shell(c.script), "a record", limits);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const VerifierEnd expected = c.orEnd && r.end == *c.orEnd ? *c.orEnd : c.end;
    EXPECT_EQ(verifierEndName(r.end), std::string(verifierEndName(expected))) << c.name << ": exit " << r.exitCode << " signal " << r.signal
                                                                           << " cpu " << r.cpuSeconds << " " << r.detail;
    EXPECT_LE(r.output.size(), tight().maxOutputBytes) << c.name;
    EXPECT_LT(wall, limits.wallSeconds + 3.0) << c.name << ": the wall-clock limit did not hold";
    EXPECT_LT(r.cpuSeconds, tight().cpuSeconds + 1.5) << c.name << ": the processor-time limit did not hold";
  }
}

TEST(Verifier, TheChildSeesTheRecordAndNoNetworkButItsOwnLoopback) {
  const VerifierResult r = runVerifier(shell("cat \"$1\"; echo; cat /proc/net/dev; ls /proc/self/fd"), "emberwing race 1", tight());
  EXPECT_EQ(r.exitCode, 0) << r.detail;
  EXPECT_EQ(r.output.rfind("emberwing race 1\n", 0), 0u) << r.output;
  std::istringstream lines(r.output.substr(r.output.find("face")));
  std::string line, interfaces;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.find(':') != std::string::npos) interfaces += line.substr(0, line.find(':')) + ";";
  EXPECT_EQ(interfaces.find_first_not_of(' '), interfaces.find("lo;")) << "interfaces: " << interfaces;
  EXPECT_EQ(interfaces.find(';'), interfaces.size() - 1) << "more than the loopback: " << interfaces;
}

// A verifier that must stop (the service stops, or its lease went to another) stops the child at
// once, whether it still prints or has closed its output; keepGoing is asked while it runs.
TEST(Verifier, AChildIsStoppedWhenItsCallerStopsGoing) {
  for (const char* script : {"exec sleep 1000", "exec >&-; exec sleep 1000"}) {
    int asked = 0;
    VerifierLimits limits = tight();
    limits.wallSeconds = 60;
    limits.keepGoing = [&] { return ++asked < 5; };
    const auto started = std::chrono::steady_clock::now();
    const VerifierResult r = runVerifier(shell(script), "a record", limits);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(verifierEndName(r.end), std::string("cancelled")) << script;
    EXPECT_EQ(asked, 5) << script;
    EXPECT_LT(wall, 30.0) << script << ": the child ran on past its caller's stop";
  }
}

#ifdef EMBERWING_BINARY
// A record of a real race, flown by the game's autopilot and kept as its best time.
std::string recordedRace() {
  const auto dir = std::filesystem::temp_directory_path() / ("emberwing-scores-race-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string cmd = std::string(EMBERWING_BINARY) + " --headless --autopilot --level 2 --frames 6000 --prefs " +
                          (dir / "p.json").string() + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return "";
  std::ifstream in(dir / "best" / "layout2-dragon1.run", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::filesystem::remove_all(dir);
  return ss.str();
}

TEST(Verifier, ARealRaceReRunsToItsClaimInsideTheLimitsAndAFalseClaimIsRefused) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitized game maps terabytes of shadow memory at start, which the verifier's memory limit
  // (rightly) refuses: the real game is re-run only in the normal build.
  GTEST_SKIP() << "the game under a sanitizer cannot start inside the verifier's memory limit";
#endif
  const std::string record = recordedRace();
  ASSERT_FALSE(record.empty()) << "the game kept no best run";
  const auto at = record.find("\nframes ") + 8;
  const long long frames = std::stoll(record.substr(at, record.find('\n', at) - at));
  const VerifierResult r = runVerifier({EMBERWING_BINARY, "--verify"}, record, VerifierLimits{});
  EXPECT_EQ(verifierEndName(r.end), std::string("verified")) << r.output << r.detail;
  EXPECT_EQ(r.frames, frames);
  EXPECT_LT(r.cpuSeconds, VerifierLimits{}.cpuSeconds);
  std::printf("a %lld-frame race verified in %.2f s of processor time\n", frames, r.cpuSeconds);

  std::string claim = record;
  claim.replace(at, record.find('\n', at) - at, std::to_string(frames - 1));
  const VerifierResult refused = runVerifier({EMBERWING_BINARY, "--verify"}, claim, VerifierLimits{});
  EXPECT_EQ(verifierEndName(refused.end), std::string("refused")) << refused.output;
  EXPECT_EQ(refused.outcome, "mismatch");
}
#endif

}  // namespace
}  // namespace scores
