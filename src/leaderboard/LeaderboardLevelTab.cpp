// The board panel's level tab: one level's best times, the player's standing there, the arrows
// across the open levels and "RACE THE RECORD".
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/prefs/PrefStore.h"
#include "leaderboard/BoardWidgets.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/LeaderboardPanel.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/RaceTimeText.h"

namespace emberwing {

using ew::Vec2;
using ew::Vec4;

namespace {

using board::button;
using board::kRowHeight;
using board::label;

// Matches the default topCount of the client's settings; entries beyond the row widgets are not
// drawn.
constexpr int kLevelRows = 10;
constexpr int kLastLevel = 3000;
constexpr float kRecordColumnX = 850.f;  // the centre of the right column

// Serves both the list and the player's standing. Rank and name are placed from the left edge,
// dragon and time from the right, so only the name's width follows the row: 560 - 290 = 270 in the
// list, 420 - 290 = 130 for the standing.
LeaderboardPanel::LevelRowWidgets buildLevelRow(ew::SceneObject& page, const std::string& name, Vec2 origin,
                                                float width) {
  ew::SceneObject& o = page.addChild(name);
  LeaderboardPanel::LevelRowWidgets w;
  w.object = &o;
  w.highlight = &board::rowBackground(o, origin, width);
  w.rank = &label(o, "Rank", {0.f, 0.5f}, {10.f, 0.f}, {50.f, kRowHeight}, 22.f, ew::TextAlign::MiddleLeft);
  w.rank->pivot = {0.f, 0.5f};
  w.name = &label(o, "Name", {0.f, 0.5f}, {60.f, 0.f}, {width - 290.f, kRowHeight}, 22.f, ew::TextAlign::MiddleLeft);
  w.name->pivot = {0.f, 0.5f};
  w.dragon = &label(o, "Dragon", {1.f, 0.5f}, {-132.f, 0.f}, {96.f, kRowHeight}, 20.f, ew::TextAlign::MiddleRight);
  w.dragon->pivot = {1.f, 0.5f};
  w.dragon->color = board::kPlainText;
  w.time = &label(o, "Time", {1.f, 0.5f}, {-12.f, 0.f}, {116.f, kRowHeight}, 22.f, ew::TextAlign::MiddleRight);
  w.time->pivot = {1.f, 0.5f};
  w.time->bold = true;
  // Hidden until fillLevelRow() gives it content, so an empty row never shows.
  o.setActive(false);
  return w;
}

// Dragons count from 1 while the table counts from 0. The number comes from the service, so one
// outside 1 to 4 gives "?" instead of reading past the table.
const char* dragonName(int d) { return d >= 1 && d <= 4 ? kDragonNames[d - 1] : "?"; }

// A message too long for the right column goes on two lines, split at the space nearest its middle.
std::string twoLines(std::string text, std::size_t width = 38) {
  if (text.size() <= width) return text;
  // "No verified run on level 12 to race yet" has 39 characters, so its middle is 19. The nearest
  // spaces are at 18 and 24, and the break replaces the one at 18: "No verified run on" above
  // "level 12 to race yet".
  const std::size_t middle = text.size() / 2;
  const std::size_t before = text.rfind(' ', middle), after = text.find(' ', middle);
  std::size_t at = before;
  // On a tie the earlier space wins. Text without a space leaves `at` at npos and is returned
  // unbroken.
  if (at == std::string::npos || (after != std::string::npos && after - middle < middle - before)) at = after;
  if (at != std::string::npos) text[at] = '\n';
  return text;
}

}  // namespace

// Every widget here is placed by its centre, in the panel's units (1100 x 660): the left column
// spans x 40..600 (its title line at y 150, its rows from y 172), the right one x 640..1060.
void buildLevelPage(ew::SceneObject& page, LeaderboardPanel& p) {
  auto centred = [](ew::Widget& w) { w.pivot = {0.5f, 0.5f}; };
  auto& prev = button(page, kLevelPrevButton, "<", {0.f, 0.f}, {65.f, 150.f}, {50.f, 36.f});
  centred(prev);
  prev.color = theme::kTeal;
  prev.bind(&p, &LeaderboardPanel::previousLevel);
  p.levelPrev = &prev;
  p.levelTitle = &label(page, "LevelTitle", {0.f, 0.f}, {320.f, 150.f}, {420.f, 34.f}, 26.f);
  centred(*p.levelTitle);
  p.levelTitle->bold = true;
  auto& next = button(page, kLevelNextButton, ">", {0.f, 0.f}, {575.f, 150.f}, {50.f, 36.f});
  centred(next);
  next.color = theme::kTeal;
  next.bind(&p, &LeaderboardPanel::nextLevel);
  p.levelNext = &next;
  for (int i = 0; i < kLevelRows; ++i)
    p.levelRows.push_back(
        buildLevelRow(page, "LevelRow" + std::to_string(i + 1), {40.f, 172.f + float(i) * (kRowHeight + 4.f)}, 560.f));
  // Lies over the area of the rows. The two do not collide, because levelNoteText() gives text
  // only when no row is filled.
  p.levelNote = &label(page, "LevelNote", {0.f, 0.f}, {320.f, 300.f}, {540.f, 34.f}, 22.f);
  centred(*p.levelNote);
  p.levelNote->color = board::kPlainText;

  auto& standingTitle =
      label(page, "StandingTitle", {0.f, 0.f}, {640.f, 150.f}, {420.f, 34.f}, 26.f, ew::TextAlign::MiddleLeft);
  standingTitle.pivot = {0.f, 0.5f};
  standingTitle.text = "Your standing";
  standingTitle.bold = true;
  p.standingRow = buildLevelRow(page, "StandingRow", {640.f, 172.f}, 420.f);
  // Shares its line with the standing row; showLevelBoard() leaves this text empty whenever that
  // row is shown.
  p.standingNote = &label(page, "StandingNote", {0.f, 0.f}, {kRecordColumnX, 191.f}, {420.f, 34.f}, 20.f);
  centred(*p.standingNote);
  p.standingNote->color = board::kPlainText;

  p.raceRecordButton = &button(page, kRaceRecordButton, "RACE THE RECORD", {0.f, 0.f}, {kRecordColumnX, 290.f}, {300.f, 60.f});
  centred(*p.raceRecordButton);
  p.raceRecordButton->color = theme::kGold;
  p.raceRecordButton->bind(&p, &LeaderboardPanel::raceTheRecord);
  p.recordMessage = &label(page, "RecordMessage", {0.f, 0.f}, {kRecordColumnX, 362.f}, {420.f, 60.f}, 20.f);
  centred(*p.recordMessage);
  p.recordMessage->color = board::kPlainText;
}

int LeaderboardPanel::openLevels() const {
  const ew::PrefStore* prefs = engine().prefs();
  const int done = prefs ? prefs->getInt(prefkey::levels0, 0) : 0;
  // 7 levels completed open 8. The clamp keeps the result within 1 to 3000 for a negative or too
  // large stored value, so showLevel() always has a valid range to clamp to.
  return std::clamp(done, 0, kLastLevel - 1) + 1;  // the levels completed and the next one
}

void LeaderboardPanel::showOverallTab() {
  overallPage->setActive(true);
  levelPage->setActive(false);
  overallTab->color = theme::kEmber;
  levelTab->color = board::kTabIdle;
  if (Leaderboard* b = Leaderboard::of(engine())) b->client().showLevel(0);  // no level board to keep fresh
}

void LeaderboardPanel::showLevelTab() {
  overallPage->setActive(false);
  levelPage->setActive(true);
  levelTab->color = theme::kEmber;
  overallTab->color = board::kTabIdle;
  const int last = gameState.GuiManager.dragonlevel;  // the level raced or picked last
  // The level viewed before in this panel comes first, then the last one raced if it is open, then
  // the highest open one. With 8 levels open and none viewed yet, a last level of 5 shows 5, and
  // one of 12 shows 8.
  showLevel(level_ > 0 ? level_ : last >= 1 && last <= openLevels() ? last : openLevels());
}

bool LeaderboardPanel::onLevelTab() const { return level_ > 0 && levelPage->activeSelf(); }

// Neither arrow checks its bounds; showLevel() clamps the number.
void LeaderboardPanel::previousLevel() { showLevel(level_ - 1); }

void LeaderboardPanel::nextLevel() { showLevel(level_ + 1); }

void LeaderboardPanel::showLevel(int n) {
  const int open = openLevels();
  level_ = std::clamp(n, 1, open);
  levelTitle->text = "Level " + std::to_string(level_);
  levelPrev->interactable = level_ > 1;
  levelNext->interactable = level_ < open;
  // While a download is under way the message belongs to it and must survive a change of level.
  if (!fetchingRecord_) recordMessage->text.clear();
  if (Leaderboard* b = Leaderboard::of(engine())) b->client().showLevel(level_);
  // A value the view counter does not reach in practice, so the panel sees a change and redraws.
  // The client's own counter does not move when no service is configured.
  shownVersion_ = ~std::uint64_t(0);
}

std::string LeaderboardPanel::levelNoteText(const BoardView& v) {
  const LevelBoard& b = v.level;
  const std::string n = std::to_string(b.level);
  if (v.status == BoardStatus::NotConfigured || b.level == 0) return "";
  switch (b.state) {
    case LevelBoardState::None: return "";
    case LevelBoardState::Loading:
      // A fetch that gets no answer leaves the level in Loading, so only the overall status can
      // tell a slow reply from a lost service.
      return v.status == BoardStatus::Offline || v.status == BoardStatus::Unreadable
                 ? "Offline: the board of level " + n + " cannot be reached"
                 : "Loading level " + n + "...";
    case LevelBoardState::Unreadable: return "The board of level " + n + " could not be read";
    case LevelBoardState::Shown: break;
  }
  return b.top.empty() ? "No verified runs on level " + n + " yet" : "";
}

void LeaderboardPanel::fillLevelRow(LevelRowWidgets& w, const LevelRow& row, std::int64_t self) {
  w.object->setActive(true);
  w.rank->text = std::to_string(row.rank);
  w.name->text = row.name;
  w.time->text = formatRaceTime(row.timeMs);
  w.dragon->text = dragonName(row.dragon);
  // A player without a registration has id 0; the first test keeps such an id from marking a row
  // as their own.
  w.highlight->color = self != 0 && row.playerId == self ? board::kRowSelf : board::kRowPlain;
}

void LeaderboardPanel::showLevelBoard(const BoardView& v) {
  const LevelBoard& b = v.level;
  const bool ours = b.level == level_ && b.state == LevelBoardState::Shown;  // rows of another level never show
  levelNote->text = levelNoteText(v);
  for (std::size_t i = 0; i < levelRows.size(); ++i) {
    if (ours && i < b.top.size()) fillLevelRow(levelRows[i], b.top[i], v.playerId);
    else levelRows[i].object->setActive(false);
  }
  if (ours && b.placed) fillLevelRow(standingRow, b.standing, v.playerId);
  else standingRow.object->setActive(false);
  // Says nothing until this level's board has arrived, because before that it is not known whether
  // the player has a place.
  standingNote->text = !ours || b.placed ? ""
                       : v.playerId == 0 ? "Choose a name to appear here"
                                         : "No verified run of yours here yet";
  // Stays enabled while offline: the download makes its own attempt and reports the failure in
  // recordMessage.
  raceRecordButton->interactable = !fetchingRecord_ && v.status != BoardStatus::NotConfigured;
}

std::string LeaderboardPanel::recordText(const RecordReply& r) {
  // Uses the level of the reply, not level_, since the arrows may have moved on during the
  // download.
  const std::string n = std::to_string(r.level);
  switch (r.kind) {
    case RecordReply::Kind::Ready: return "";
    case RecordReply::Kind::NoRecord: return "No verified run on level " + n + " to race yet";
    case RecordReply::Kind::TooLarge: return "The record of level " + n + " is too large to race";
    case RecordReply::Kind::Unreadable: return "The record of level " + n + " could not be read";
    case RecordReply::Kind::Offline: return "Offline: the record of level " + n + " cannot be fetched";
    case RecordReply::Kind::NotConfigured: return "The online board is not set up";
  }
  return "";
}

void LeaderboardPanel::sayRecord(const std::string& text) { recordMessage->text = twoLines(text); }

void LeaderboardPanel::raceTheRecord() {
  Leaderboard* b = Leaderboard::of(engine());
  if (!b) {
    sayRecord("The online board is not set up");
    return;
  }
  if (fetchingRecord_ || level_ < 1) return;
  // Has to be set before fetchRecord(), which may call back at once when no service is configured.
  // Set afterwards, it would undo the reset in recordArrived() and leave the button disabled.
  fetchingRecord_ = true;
  raceRecordButton->interactable = false;
  sayRecord("Fetching the record of level " + std::to_string(level_) + "...");
  // The reply can arrive after the panel is gone, so the callback holds a checked reference
  // instead of a bare `this`.
  ew::Ref<LeaderboardPanel> self = ew::ref(this);
  b->client().fetchRecord(level_, [self](RecordReply r) {
    if (self) self->recordArrived(r);
  });
}

void LeaderboardPanel::recordArrived(const RecordReply& r) {
  fetchingRecord_ = false;
  shownVersion_ = ~std::uint64_t(0);  // the button comes back with the next update
  if (r.kind != RecordReply::Kind::Ready) {
    sayRecord(recordText(r));
    return;
  }
  Leaderboard* b = Leaderboard::of(engine());
  // The racer is installed from outside the board, and calling an empty std::function would throw.
  if (!b || !b->recordRacer()) {
    sayRecord("This screen cannot start a race");
    return;
  }
  const std::string refused = b->recordRacer()(r.level, r.text);
  // An empty answer means the race is on its way; other text is the racer's reason for refusing
  // and is shown as it stands, broken over two lines if long.
  sayRecord(refused.empty() ? "Starting level " + std::to_string(r.level) + " against its record..." : refused);
}

}  // namespace emberwing
