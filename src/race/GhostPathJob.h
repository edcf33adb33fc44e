#pragma once
// Finds or makes the ghost path of a race record. The path is kept beside the record (the record's
// file name with ".path"), and used when it follows this very record on this build and course;
// when it is missing, unreadable or follows another record, the record is replayed once in the
// game's own verify mode (`emberwing --verify RUN --ghost-path FILE`) in a child process, so the
// replay never touches the race in play, its physics or the game-wide record, and the new path is
// written in its place. A record of another build or course, or of another layout, gets no path.
//
// Blocking (a replay takes a second or so): run it off the main thread and hand the result to the
// game through Engine::post. `stop` ends a replay under way (the child is killed at once).
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "race/GhostPath.h"

namespace emberwing {

struct GhostPathResult {
  std::shared_ptr<const GhostPath> path;  // null: no ghost (see error)
  std::string error;                      // a fixed text for the log
  bool replayed = false;                  // made now by a replay, not read from beside the record
};

class GhostPathJob {
 public:
  // The game executable the replay runs (the app sets it to itself at start-up); empty: no replay.
  static inline std::filesystem::path gameBinary;
  static constexpr double kWallSeconds = 120.0;  // a replay past this is killed

  static std::filesystem::path cacheFileFor(const std::filesystem::path& record);

  // The path of the record in `record` for a race of layout `layout` (0..14).
  static GhostPathResult run(const std::filesystem::path& record, int layout, const std::atomic<bool>& stop);

 private:
  static std::string replay(const std::filesystem::path& record, const std::filesystem::path& out, const std::atomic<bool>& stop);
};

}  // namespace emberwing
