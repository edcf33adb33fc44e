// Fuzzes the leaderboard's outbox file: any bytes load without a crash, a file that is not read is
// set aside whole, and whatever the outbox then writes it reads back as the same, without a word.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "leaderboard/Outbox.h"

namespace fs = std::filesystem;

namespace {

// A folder of this process's own, in memory where the machine has /dev/shm (saves flush to disk).
const fs::path& workDir() {
  static const fs::path dir = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("emberwing-fuzz-outbox-" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] { fs::remove_all(workDir()); });
    return d;
  }();
  return dir;
}

void clearFolder(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
}

bool same(const emberwing::OutboxContents& a, const emberwing::OutboxContents& b) {
  if (a.playerId != b.playerId || a.token != b.token || a.name != b.name || a.queuedUpTo != b.queuedUpTo) return false;
  if (a.pending.size() != b.pending.size()) return false;
  for (std::size_t i = 0; i < a.pending.size(); ++i)
    if (a.pending[i].postId != b.pending[i].postId || a.pending[i].score != b.pending[i].score) return false;
  if (a.runs.size() != b.runs.size()) return false;
  for (std::size_t i = 0; i < a.runs.size(); ++i) {
    const emberwing::PendingRun &x = a.runs[i], &y = b.runs[i];
    if (x.postId != y.postId || x.level != y.level || x.dragon != y.dragon || x.timeMs != y.timeMs) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ew::setLogToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto parsed = emberwing::readOutboxText(text)) {
    const auto again = emberwing::readOutboxText(emberwing::outboxText(*parsed));
    if (!again || !same(*parsed, *again)) std::abort();  // what it writes it must read as the same
  }

  const fs::path file = workDir() / "leaderboard.json";
  clearFolder(workDir());
  std::ofstream(file, std::ios::binary).write(text.data(), std::streamsize(size));
  emberwing::Outbox o(file);
  o.load();
  if (!fs::exists(file) && !fs::exists(workDir() / "leaderboard.json.corrupt-1")) std::abort();  // lost, not set aside
  o.queue(o.queuedUpTo < 2147483647 ? o.queuedUpTo + 1 : o.queuedUpTo);  // always something to save
  if (!o.save()) std::abort();
  ew::LogCapture capture;
  emberwing::Outbox reopened(file);
  reopened.load();
  if (!same(o, reopened)) std::abort();
  if (!capture.lines().empty()) std::abort();  // it refused its own file
  return 0;
}
