/*
 * Gets the ghost path of a race record, from the copy beside the record when that still fits and
 * otherwise by running the game in verify mode as a child process. run() checks the record before
 * any replay, loads what the child wrote from a scratch folder, checks its header against the
 * record and tries to store a copy for next time. The caller's stop flag is looked at only while
 * the child runs; replay() then kills and reaps it.
 */
#include "race/GhostPathJob.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/io/RegularFile.h"
#include "engine/prefs/AtomicFile.h"
#include "race/BestTimes.h"
#include "race/RaceStamp.h"

extern char** environ;

namespace emberwing {

namespace {

using Clock = std::chrono::steady_clock;

// A private folder for the replay's output, removed with what is in it.
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "emberwing-ghost-XXXXXX").string();
    // mkdtemp() fills in the X's in place; on failure `path` stays empty, which run() checks.
    if (::mkdtemp(templ.data())) path = templ;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

// layout7-dragon2.run gets layout7-dragon2.path beside it.
std::filesystem::path GhostPathJob::cacheFileFor(const std::filesystem::path& record) {
  std::filesystem::path p = record;
  p.replace_extension(".path");
  return p;
}

GhostPathResult GhostPathJob::run(const std::filesystem::path& recordFile, int layout, const std::atomic<bool>& stop) {
  GhostPathResult out;
  RaceRecord record;
  if (std::string e = RaceRecord::load(recordFile, record); !e.empty()) {
    out.error = "Ghost: the race record is unreadable";
    return out;
  }
  const RaceHeader& h = record.header;
  if (h.build != gameBuildId() || layoutOfLevel(h.level) != layout || h.course != courseFileHash(layout)) {
    out.error = "Ghost: the race record is from another build or course";
    return out;
  }
  const GhostPathHeader wanted = GhostPath::headerFor(record);
  const std::filesystem::path cache = cacheFileFor(recordFile);
  auto kept = std::make_shared<GhostPath>();
  // The header holds the hash of the record's text, so a path left from an earlier best fails here
  // and is replayed; a missing or damaged file takes the same way.
  if (GhostPath::load(cache, *kept).empty() && kept->header == wanted) {
    out.path = std::move(kept);
    return out;
  }
  ScratchFolder scratch;
  if (scratch.path.empty()) {
    out.error = "Ghost: no scratch folder for the replay";
    return out;
  }
  const std::filesystem::path made = scratch.path / "ghost.path";
  if (std::string e = replay(recordFile, made, stop); !e.empty()) {
    out.error = e;
    return out;
  }
  auto fresh = std::make_shared<GhostPath>();
  if (!GhostPath::load(made, *fresh).empty() || !(fresh->header == wanted)) {
    out.error = "Ghost: the replay wrote no path of this record";
    return out;
  }
  out.replayed = true;
  // Kept for the next race; a folder that takes no file only costs the next race a replay.
  std::string text;
  // A failed write sets `error` although `path` is still delivered below, so an error does not
  // mean there is no path.
  if (ew::readRegularFile(made, GhostPath::kMaxBytes, text) == ew::FileRead::Ok && ew::mayWriteFileAt(cache))
    if (ew::writeFileDurably(cache, text) != ew::DurableWriteResult::Ok) out.error = "Ghost: the path could not be kept beside the record";
  out.path = std::move(fresh);
  return out;
}

std::string GhostPathJob::replay(const std::filesystem::path& record, const std::filesystem::path& made, const std::atomic<bool>& stop) {
  if (gameBinary.empty()) return "Ghost: no game to replay the record with";
  std::vector<std::string> args = {gameBinary.string(), "--verify", record.string(), "--ghost-path", made.string()};
  std::vector<char*> argv;
  // argv points into the strings of `args`, which must stay unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_init(&attr);
  // A child inherits blocked and ignored signals. An empty mask and the default SIGPIPE give it a
  // normal start, and each setting counts only through its flag below.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);  // its own group: a kill reaches all of it
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) return "Ghost: the replay could not be started";

  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kWallSeconds));
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // Checked before the stop flag, so a replay that has already ended still counts.
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return "Ghost: the replay was lost";
    if (stop.load() || Clock::now() >= deadline) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      // Waits without WNOHANG so that the killed child is reaped and leaves no zombie.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return stop.load() ? "Ghost: the replay was stopped" : "Ghost: the replay took too long";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit code, so that is checked first.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "Ghost: the replay did not re-fly the record";
  return "";
}

}  // namespace emberwing
