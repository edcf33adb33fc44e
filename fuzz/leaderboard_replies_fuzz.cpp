// Fuzzes the leaderboard client's reading of the score service's replies (the overall board, the
// level boards, the answer to a posted run): any bytes as any reply
// are read without a crash, whatever is read has every field in its range, and a board read and
// written back reads the same.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/ServiceReplies.h"

namespace {

using emberwing::BoardRow;

bool printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

void checkRows(const std::vector<BoardRow>& rows, std::size_t most) {
  if (rows.size() > most) std::abort();
  for (const BoardRow& r : rows) {
    if (r.rank < 1 || r.playerId < 1 || r.score < 0) std::abort();
    if (r.name.empty() || r.name.size() > emberwing::kMaxReplyNameBytes || !printable(r.name)) std::abort();
  }
}

void checkLevelRow(const emberwing::LevelRow& r) {
  if (r.rank < 1 || r.playerId < 1 || r.timeMs < 0 || r.frames < 1 || r.dragon < 1 || r.dragon > 4) std::abort();
  if (r.name.empty() || r.name.size() > emberwing::kMaxReplyNameBytes || !printable(r.name)) std::abort();
  if (r.runId.empty() || r.runId.size() > emberwing::kMaxRunIdBytes) std::abort();
}

nlohmann::json rowJson(const BoardRow& r) { return {{"rank", r.rank}, {"id", r.playerId}, {"name", r.name}, {"score", r.score}}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (auto top = emberwing::readTop(body)) {
    checkRows(*top, emberwing::kMaxReplyRows);
    nlohmann::json entries = nlohmann::json::array();
    for (const BoardRow& r : *top) entries.push_back(rowJson(r));
    const auto again = emberwing::readTop(nlohmann::json{{"entries", entries}}.dump());
    if (!again || again->size() != top->size()) std::abort();
    for (std::size_t i = 0; i < top->size(); ++i)
      if ((*again)[i].name != (*top)[i].name || (*again)[i].score != (*top)[i].score || (*again)[i].rank != (*top)[i].rank)
        std::abort();
  }
  // A level board is read for the level asked only; the first byte picks which, to reach both.
  const int level = size > 0 ? 1 + data[0] % 8 : 1;
  if (auto levelTop = emberwing::readLevelTop(body, level)) {
    if (levelTop->size() > emberwing::kMaxReplyRows) std::abort();
    for (const auto& r : *levelTop) checkLevelRow(r);
  }
  if (auto standing = emberwing::readLevelStanding(body)) checkLevelRow(*standing);
  if (auto runId = emberwing::readRunAccepted(body))
    if (runId->empty() || runId->size() > emberwing::kMaxRunIdBytes) std::abort();
  if (auto place = emberwing::readStanding(body)) checkRows(*place, 2 * emberwing::kMaxReplyRows + 1);
  if (auto reg = emberwing::readRegistration(body)) {
    if (reg->id < 1 || reg->token.empty() || reg->token.size() > emberwing::kMaxReplyTokenBytes) std::abort();
    for (char c : reg->token)
      if (c < 0x21 || c > 0x7e) std::abort();
    checkRows({{1, reg->id, reg->name, 0}}, 1);
  }
  if (auto name = emberwing::readRename(body)) checkRows({{1, 1, *name, 0}}, 1);
  const std::string error = emberwing::readErrorText(body, "fallback");
  if (error.empty() || error.size() > emberwing::kMaxReplyErrorBytes || !printable(error)) std::abort();
  return 0;
}
