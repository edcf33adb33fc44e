/*
 * Looks up and replaces the best run of a slot, a course layout paired with a dragon, in files
 * whose names are built from that pair. Reading also clears the slot: best() moves a damaged or
 * foreign file out of the way, and offer() calls best() first, so a new run is compared only with
 * a record of this build and course. A failed write is logged and reported as false.
 */
#include "race/BestTimes.h"

#include <sys/stat.h>

#include <string>

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "race/RaceStamp.h"

namespace emberwing {

// Levels start at 1 and share 15 layouts: level 1 gives 0, 15 gives 14 and 16 gives 0 again.
int layoutOfLevel(int level) { return (level - 1) % 15; }

BestTimes::BestTimes(std::filesystem::path folder, bool readOnly) : folder_(std::move(folder)), readOnly_(readOnly) {}

std::filesystem::path BestTimes::fileFor(int layout, int dragon) const {
  return folder_ / ("layout" + std::to_string(layout + 1) + "-dragon" + std::to_string(dragon) + ".run");
}

bool BestTimes::faster(const RaceHeader& a, const RaceHeader& b) {
  return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.frames < b.frames;
}

std::optional<RaceRecord> BestTimes::best(int layout, int dragon) const {
  if (folder_.empty()) return std::nullopt;
  const std::filesystem::path file = fileFor(layout, dragon);
  std::error_code ec;
  // The link itself is examined, so a dangling symbolic link counts as present and goes on to
  // load().
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::nullopt;
  RaceRecord r;
  if (std::string error = RaceRecord::load(file, r); !error.empty()) {
    ew::log("Best time record is unreadable; set aside");
    ew::log(error);
    setAside(file);
    return std::nullopt;
  }
  const RaceHeader& h = r.header;
  const bool foreign = h.build != gameBuildId() || h.course != courseFileHash(layout) || h.dragon != dragon ||
                       layoutOfLevel(h.level) != layout;
  if (foreign) {
    ew::log("Best time record is from another build or course; set aside");
    setAside(file);
    return std::nullopt;
  }
  return r;
}

bool BestTimes::offer(const RaceRecord& run, std::string* written) const {
  if (!keeps()) return false;
  const int layout = layoutOfLevel(run.header.level);
  // A run equal in both time and frames does not replace the record.
  if (std::optional<RaceRecord> kept = best(layout, run.header.dragon); kept && !faster(run.header, kept->header)) return false;
  std::string text = run.toText();
  if (text.size() > RaceRecord::kMaxBytes) {
    ew::log("Best time record is too large to keep");
    return false;
  }
  const std::filesystem::path file = fileFor(layout, run.header.dragon);
  if (!ew::mayWriteFileAt(file)) {
    ew::log("Best time record was not written: its path is not a regular file");
    return false;
  }
  if (ew::writeFileDurably(file, text) != ew::DurableWriteResult::Ok) {
    ew::log("Best time record could not be written");
    return false;
  }
  if (written) *written = std::move(text);
  return true;
}

void BestTimes::setAside(const std::filesystem::path& file) const {
  if (readOnly_) return;
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;  // only a regular file is ever moved
  std::filesystem::path aside = file;
  aside += ".set-aside";
  std::error_code ec;
  // The directory is synced after the rename so that the new name survives a power loss.
  std::filesystem::rename(file, aside, ec);
  if (ec) ew::log("Could not set the best time record aside");
  else ew::syncDirectory(folder_);
}

}  // namespace emberwing
