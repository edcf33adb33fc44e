/*
 * Takes a record from downloaded text to a running race in a fixed order: check the text, keep it
 * in a file, name that file as the ghost's source, start the level. The first step that fails
 * returns its message at once and the later ones do not run, so an empty string means that nothing
 * was refused.
 */
#include "level/RecordRace.h"

#include "engine/io/RegularFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "leaderboard/Outbox.h"
#include "race/BestTimes.h"
#include "race/GhostSource.h"
#include "race/RaceRecord.h"
#include "race/RaceStamp.h"

namespace emberwing {

static_assert(RaceRecord::kMaxBytes == kMaxRunRecordBytes, "the board downloads and keeps records as large as a race writes");

std::filesystem::path worldRecordFile(const std::filesystem::path& folder, int level) {
  return folder / ("level" + std::to_string(level) + ".run");
}

std::string checkWorldRecord(std::string_view text, int level) {
  const std::string which = "The record of level " + std::to_string(level);
  RaceRecord r;
  if (std::string error = RaceRecord::parse(text, r); !error.empty()) {
    ew::log("Leaderboard: a level's record could not be read; it is not raced");
    ew::log(error);
    return which + " could not be read";
  }
  const RaceHeader& h = r.header;
  if (h.level != level) {
    ew::log("Leaderboard: a level's record is of another level; it is not raced");
    return which + " is the record of another level";
  }
  // Only an equal build id passes, so a record from a newer build is refused just like one from an
  // older build.
  if (h.build != gameBuildId()) {
    ew::log("Leaderboard: a level's record is from another build; it is not raced");
    return which + " was flown on another version of the game";
  }
  if (h.course != courseFileHash(layoutOfLevel(level))) {
    ew::log("Leaderboard: a level's record is from another version of its course; it is not raced");
    return which + " was flown on another version of its course";
  }
  return "";
}

std::string raceWorldRecord(ew::Engine& engine, const std::filesystem::path& folder, int level, std::string_view text) {
  if (std::string refused = checkWorldRecord(text, level); !refused.empty()) return refused;
  const std::filesystem::path file = worldRecordFile(folder, level);
  // The empty folder is tested before the write because the path would then be a bare
  // "level12.run", relative to the working directory.
  if (folder.empty() || !ew::mayWriteFileAt(file) || ew::writeFileDurably(file, text) != ew::DurableWriteResult::Ok) {
    ew::log("Leaderboard: a level's record could not be kept; it is not raced");
    return "The record of level " + std::to_string(level) + " could not be kept on this device";
  }
  // The ghost is given the path and not the text, so the file must be written by now, and the
  // source is named before the level starts.
  raceWithGhostFrom(level, file);
  startGhostRace(engine, level);
  return "";
}

}  // namespace emberwing
