#include "RunVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace scores {

namespace {

using Clock = std::chrono::steady_clock;

// The exit code of a child that could not be set up; the game never exits with it.
constexpr int kSetupFailed = 125;

// A private folder for the record, removed with everything in it when it goes.
struct PrivateFolder {
  std::string path;
  PrivateFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "emberwing-verify-XXXXXX").string();
    if (::mkdtemp(templ.data())) path = templ;
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

void setLimit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit r{soft, hard};
  ::setrlimit(resource, &r);
}

// In the child, between fork and exec: only system calls from here on.
[[noreturn]] void becomeVerifier(char* const argv[], char* const envp[], int outFd, const VerifierLimits& l, rlim_t cpu,
                                 pid_t parent) {
  ::setpgid(0, 0);  // its own process group, so that the whole group can be killed
  if (l.isolateNetwork && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) ::_exit(kSetupFailed);
  // Dies with the verifier thread: a service killed outright leaves no re-run behind.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(kSetupFailed);
  setLimit(RLIMIT_CPU, cpu, cpu + 1);
  setLimit(RLIMIT_AS, rlim_t(l.memoryBytes), rlim_t(l.memoryBytes));
  setLimit(RLIMIT_FSIZE, rlim_t(1) << 20, rlim_t(1) << 20);
  setLimit(RLIMIT_CORE, 0, 0);
  const int nul = ::open("/dev/null", O_RDWR);
  if (nul < 0 || ::dup2(nul, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(nul, 2) < 0) ::_exit(kSetupFailed);
  ::close_range(3, ~0u, 0);
  ::execve(argv[0], argv, envp);
  ::_exit(kSetupFailed);
}

// Reads what the child prints until it closes its output or the deadline; keeps at most `max`.
// False when the caller's keepGoing asked to stop (checked at most every 100 ms).
bool readOutput(int fd, Clock::time_point deadline, std::size_t max, std::string& out, const VerifierLimits& l) {
  char buf[4096];
  auto nextCheck = Clock::now();
  for (;;) {
    if (l.keepGoing && Clock::now() >= nextCheck) {
      if (!l.keepGoing()) return false;
      nextCheck = Clock::now() + std::chrono::milliseconds(100);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return true;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, int(std::min<long long>(left, 100)));
    if (n < 0 && errno != EINTR) return true;
    if (n <= 0) continue;
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return true;
    }
    if (out.size() < max) out.append(buf, std::min<std::size_t>(std::size_t(got), max - out.size()));
  }
}

// Waits for the child until the deadline (or until keepGoing says stop), then kills its group.
// True when it was killed; `cancelled` says when keepGoing was the cause.
bool reap(pid_t pid, Clock::time_point deadline, int& status, rusage& usage, const VerifierLimits& l, bool& cancelled) {
  auto nextCheck = Clock::now() + std::chrono::milliseconds(100);
  for (;;) {
    const pid_t r = ::wait4(pid, &status, WNOHANG, &usage);
    if (r == pid) return false;
    if (r < 0 && errno != EINTR) return false;
    if (cancelled || Clock::now() >= deadline) break;
    if (l.keepGoing && Clock::now() >= nextCheck) {
      if (!l.keepGoing()) cancelled = true;
      nextCheck = Clock::now() + std::chrono::milliseconds(100);
    }
    ::usleep(2000);
  }
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return true;
}

// The last line of the output that reads as a JSON object.
nlohmann::json verdictOf(const std::string& output) {
  std::istringstream in(output);
  std::string line;
  nlohmann::json found;
  while (std::getline(in, line))
    if (!line.empty() && line.front() == '{')
      if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object()) found = std::move(j);
  return found;
}

void classify(VerifierResult& r, bool killedAtWall, int status, const VerifierLimits& l) {
  if (killedAtWall) {
    r.end = VerifierEnd::WallClock;
    r.signal = SIGKILL;
    return;
  }
  if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
    const bool atCpu = r.signal == SIGXCPU || (r.signal == SIGKILL && r.cpuSeconds >= std::floor(l.cpuSeconds));
    r.end = atCpu ? VerifierEnd::CpuLimit : VerifierEnd::Failed;
    return;
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (r.exitCode == kSetupFailed) {
    r.end = VerifierEnd::NotStarted;
    r.detail = "the verifier could not be started in its sandbox";
    return;
  }
  const nlohmann::json v = verdictOf(r.output);
  if (v.contains("outcome") && v["outcome"].is_string()) r.outcome = v["outcome"].get<std::string>();
  if (v.contains("frames") && v["frames"].is_number_integer()) r.frames = v["frames"].get<std::int64_t>();
  if (v.contains("timeMs") && v["timeMs"].is_number_integer()) r.timeMs = v["timeMs"].get<std::int64_t>();
  if (r.exitCode == 0 && r.outcome == "verified") r.end = VerifierEnd::Verified;
  else if (r.exitCode == 1 && !r.outcome.empty() && r.outcome != "verified") r.end = VerifierEnd::Refused;
  else r.end = VerifierEnd::Failed;
}

}  // namespace

const char* verifierEndName(VerifierEnd e) {
  switch (e) {
    case VerifierEnd::Verified: return "verified";
    case VerifierEnd::Refused: return "refused";
    case VerifierEnd::CpuLimit: return "cpu-limit";
    case VerifierEnd::WallClock: return "wall-clock";
    case VerifierEnd::Failed: return "failed";
    case VerifierEnd::NotStarted: return "not-started";
    case VerifierEnd::Cancelled: return "cancelled";
  }
  return "failed";
}

VerifierResult runVerifier(const std::vector<std::string>& command, const std::string& record, const VerifierLimits& limits) {
  VerifierResult r;
  if (command.empty()) {
    r.detail = "no verifier command";
    return r;
  }
  PrivateFolder folder;
  const std::string file = folder.path + "/run";
  {
    std::ofstream out(file, std::ios::binary);
    out << record;
    if (folder.path.empty() || !out) {
      r.detail = "the record could not be written for the verifier";
      return r;
    }
  }
  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<std::string> args = command;
  args.push_back(file);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string path = "PATH=/usr/bin:/bin";
  char* envp[] = {path.data(), nullptr};
  const rlim_t cpu = rlim_t(std::max(1.0, std::ceil(limits.cpuSeconds)));

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    r.detail = "no pipe for the verifier";
    return r;
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.wallSeconds));
  const pid_t self = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    r.detail = "the verifier process could not be made";
    return r;
  }
  if (pid == 0) becomeVerifier(argv.data(), envp, pipeFds[1], limits, cpu, self);
  ::close(pipeFds[1]);
  bool cancelled = !readOutput(pipeFds[0], deadline, limits.maxOutputBytes, r.output, limits);
  int status = 0;
  rusage usage{};
  const bool killed = reap(pid, deadline, status, usage, limits, cancelled);
  ::close(pipeFds[0]);  // only now: a child still writing dies of our kill, not of a closed pipe
  r.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  classify(r, killed, status, limits);
  if (cancelled && killed) r.end = VerifierEnd::Cancelled;
  return r;
}

}  // namespace scores
