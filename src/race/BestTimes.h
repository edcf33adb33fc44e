#pragma once
// The player's best run per course layout and dragon, kept on the player's machine as its race
// record, one file a layout and dragon in the folder "best" beside the preference store. A file
// is replaced durably (the old record or the new one, never half of either) and only by a faster
// run. A file that cannot be read as a record, or that another build or another version of the
// course flew, is set aside (renamed "*.set-aside", replacing an earlier one, so the folder stays
// bounded) and the slot starts empty.
#include <filesystem>
#include <optional>

#include "race/RaceRecord.h"

namespace emberwing {

class BestTimes {
 public:
  static constexpr const char* kFolderName = "best";
  // `folder` is where the records live; empty: nothing is read or written.
  explicit BestTimes(std::filesystem::path folder, bool readOnly = false);

  // The best run for layout k (0..14) and dragon d (1..4), or nothing.
  std::optional<RaceRecord> best(int layout, int dragon) const;
  // Keeps `run` when it beats the best of its layout and dragon; true when it was written.
  bool offer(const RaceRecord& run) const;

  std::filesystem::path fileFor(int layout, int dragon) const;
  // Where the records live; empty: nowhere (nothing is read or written).
  const std::filesystem::path& folder() const { return folder_; }
  // Which of two runs on the same slot is faster: less game time, then fewer frames.
  static bool faster(const RaceHeader& a, const RaceHeader& b);

 private:
  void setAside(const std::filesystem::path& file) const;

  std::filesystem::path folder_;
  bool readOnly_;
};

int layoutOfLevel(int level);  // (level - 1) mod 15

}  // namespace emberwing
