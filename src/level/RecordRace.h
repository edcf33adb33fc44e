#pragma once
// "Race the record": a level's record as the online board sends it, checked, kept under the data
// folder and raced against as the ghost. The board's panel hands the downloaded text here through
// the Leaderboard service's record racer (installed by the app); nothing else of the game needs it.
//
// A record is raced only when it reads as a race record of this very level, flown on this build of
// the game and this version of the level's course: a ghost of another course would fly through
// walls. Anything else is a message on the panel, and the race does not start.
#include <filesystem>
#include <string>
#include <string_view>

namespace ew {
class Engine;
}

namespace emberwing {

inline constexpr char kWorldFolderName[] = "world";

// The file a level's downloaded record is kept in: `folder`/levelN.run.
std::filesystem::path worldRecordFile(const std::filesystem::path& folder, int level);

// Reads `text` as the record of `level`; "" when it may be raced, otherwise what the panel says.
std::string checkWorldRecord(std::string_view text, int level);

// Checks `text`, writes it durably to worldRecordFile(folder, level) and starts level `level` with
// its ghost. "" once the race is on its way, otherwise the message for the panel (logged too).
std::string raceWorldRecord(ew::Engine& engine, const std::filesystem::path& folder, int level, std::string_view text);

}  // namespace emberwing
