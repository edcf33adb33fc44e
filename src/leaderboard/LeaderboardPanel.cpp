/*
 * Builds the leaderboard's widget tree and keeps it in step with the view held by the Leaderboard
 * service's client. The build functions create the widgets once and leave raw pointers to them in
 * the panel component, so the rest of the code relies on a finished build. After that, update
 * polls the view's version, and on a change show rewrites the texts and rows. A refresh or a
 * submitted name goes the other way, to the client, and what comes of it is seen when the version
 * next changes.
 */
#include "leaderboard/LeaderboardPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "leaderboard/BoardWidgets.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/NameField.h"
#include "theme/Theme.h"

namespace emberwing {

using ew::Vec2;
using ew::Vec4;

namespace {

using board::button;
using board::kRowHeight;
using board::kRowPlain;
using board::kRowSelf;
using board::label;

constexpr Vec4 kGlass = theme::withAlpha(theme::kGlass, 0.88f);  // the board reads over any screen
constexpr int kTopRows = 10, kAroundRows = 5;

// A column of rows, `width` wide, its top-left corner at `origin` within the panel.
std::vector<LeaderboardPanel::Row> buildRows(ew::SceneObject& panel, const char* prefix, int count, Vec2 origin,
                                             float width) {
  std::vector<LeaderboardPanel::Row> rows;
  for (int i = 0; i < count; ++i) {
    const std::string name = std::string(prefix) + std::to_string(i + 1);
    ew::SceneObject& o = panel.addChild(name);
    auto& bg = board::rowBackground(o, origin + Vec2(0.f, float(i) * (kRowHeight + 4.f)), width);
    LeaderboardPanel::Row r{&o, &bg, nullptr, nullptr, nullptr};
    r.rank = &label(o, "Rank", {0.f, 0.5f}, {10.f, 0.f}, {60.f, kRowHeight}, 22.f, ew::TextAlign::MiddleLeft);
    r.rank->pivot = {0.f, 0.5f};
    // The name gets what the rank on the left and the score on the right leave: 360 of the
    // 560-wide column, 220 of the 420-wide one.
    r.name = &label(o, "Name", {0.f, 0.5f}, {80.f, 0.f}, {width - 200.f, kRowHeight}, 22.f, ew::TextAlign::MiddleLeft);
    r.name->pivot = {0.f, 0.5f};
    r.score = &label(o, "Score", {1.f, 0.5f}, {-12.f, 0.f}, {110.f, kRowHeight}, 22.f, ew::TextAlign::MiddleRight);
    r.score->pivot = {1.f, 0.5f};
    r.score->bold = true;
    // Rows start hidden, so nothing blank shows before the first view; fillRows turns on the ones
    // it has data for.
    o.setActive(false);
    rows.push_back(r);
  }
  return rows;
}

void buildPrompt(ew::SceneObject& panel, LeaderboardPanel& p) {
  ew::SceneObject& prompt = panel.addChild(kNamePrompt);
  auto& bg = prompt.add<ew::Image>();
  bg.stretch();
  bg.color = Vec4(0.02f, 0.02f, 0.03f, 0.96f);
  bg.blocksPointer = true;
  label(prompt, "PromptTitle", {0.5f, 0.28f}, {0.f, 0.f}, {800.f, 60.f}, 38.f).text = "Choose your name";
  label(prompt, "PromptHint", {0.5f, 0.37f}, {0.f, 0.f}, {800.f, 40.f}, 22.f).text =
      "It is shown on the online board next to your score (1-20 characters)";
  auto& field = ew::addWidget<NameField>(prompt, "NameField", {0.5f, 0.5f}, {0.f, 0.f}, {460.f, 64.f});
  p.nameField = &field;
  p.nameError = &label(prompt, "NameError", {0.5f, 0.6f}, {0.f, 0.f}, {800.f, 36.f}, 22.f);
  p.nameError->color = board::kWarning;
  LeaderboardPanel* self = &p;
  // The submitted text is ignored because submitName reads the field itself, which lets Return and
  // the OK button share one path. The captured pointer is to the panel component, so that must
  // stay at its address while the field can submit.
  field.onSubmit = [self](const std::string&) { self->submitName(); };
  auto& ok = button(prompt, kNameOkButton, "OK", {0.5f, 0.74f}, {-115.f, 0.f}, {200.f, 70.f});
  ok.bind(self, &LeaderboardPanel::submitName);
  auto& cancel = button(prompt, kNameCancelButton, "CANCEL", {0.5f, 0.74f}, {115.f, 0.f}, {200.f, 70.f});
  cancel.color = Vec4(0.45f, 0.45f, 0.5f, 0.9f);
  cancel.bind(self, &LeaderboardPanel::cancelNamePrompt);
  // Hidden until openNamePrompt activates it; show tests this same flag to tell whether the prompt
  // is already open.
  prompt.setActive(false);
  p.prompt = &prompt;
}

// A page of the panel: a widget spread over the whole panel, so that its children lay out as the
// panel's own.
ew::SceneObject& page(ew::SceneObject& root, const char* name) {
  ew::SceneObject& o = root.addChild(name);
  o.add<ew::Widget>().stretch();
  return o;
}

// Lays out two columns in the 1100-wide panel: the top rows run from 40 to 600 and the player's
// neighbours from 640 to 1060, which leaves a margin of 40 on both sides.
void buildOverallPage(ew::SceneObject& page, LeaderboardPanel& panel) {
  auto& topTitle = label(page, "TopTitle", {0.f, 0.f}, {40.f, 150.f}, {560.f, 34.f}, 26.f, ew::TextAlign::MiddleLeft);
  topTitle.pivot = {0.f, 0.5f};
  topTitle.text = "Top 10";
  topTitle.bold = true;
  panel.topRows = buildRows(page, "Top", kTopRows, {40.f, 172.f}, 560.f);
  panel.placeTitle = &label(page, "PlaceTitle", {0.f, 0.f}, {640.f, 150.f}, {420.f, 34.f}, 26.f, ew::TextAlign::MiddleLeft);
  panel.placeTitle->pivot = {0.f, 0.5f};
  panel.placeTitle->text = "Your place";
  panel.placeTitle->bold = true;
  panel.aroundRows = buildRows(page, "Around", kAroundRows, {640.f, 172.f}, 420.f);
}

}  // namespace

LeaderboardPanel& buildLeaderboardPanel(ew::SceneObject& parent) {
  ew::SceneObject& root = parent.addChild(kLeaderboardPanel);
  auto& bg = root.add<ew::Image>();
  bg.anchorAt({0.5f, 0.5f});
  bg.size = {1100.f, 660.f};
  bg.color = kGlass;
  bg.blocksPointer = true;
  // The component's widget pointers are still null here. They must all be set before its first
  // update, since show uses them without checking; onEnable touches no widget.
  auto& panel = root.add<LeaderboardPanel>();

  auto& title = label(root, "Title", {0.5f, 0.f}, {0.f, 48.f}, {800.f, 60.f}, 44.f);
  title.text = "LEADERBOARD";
  title.bold = true;
  title.color = theme::kEmber;
  panel.status = &label(root, "Status", {0.5f, 0.f}, {0.f, 98.f}, {1000.f, 30.f}, 22.f);
  // The tabs, left of the title.
  panel.overallTab = &button(root, kOverallTabButton, "OVERALL", {0.f, 0.f}, {40.f, 78.f}, {150.f, 50.f});
  panel.overallTab->pivot = {0.f, 0.5f};  // on the title's line
  panel.overallTab->bind(&panel, &LeaderboardPanel::showOverallTab);
  panel.levelTab = &button(root, kLevelTabButton, "LEVELS", {0.f, 0.f}, {200.f, 78.f}, {150.f, 50.f});
  panel.levelTab->pivot = {0.f, 0.5f};
  panel.levelTab->color = board::kTabIdle;
  panel.levelTab->bind(&panel, &LeaderboardPanel::showLevelTab);
  panel.overallPage = &page(root, "OverallPage");
  panel.levelPage = &page(root, "LevelPage");
  buildLevelPage(*panel.levelPage, panel);
  // The overall page is the one shown at first, matching the idle colour given to the level tab
  // above.
  panel.levelPage->setActive(false);
  buildOverallPage(*panel.overallPage, panel);

  auto& rename = button(root, kRenameButton, "NAME", {1.f, 1.f}, {-185.f, -30.f}, {130.f, 60.f});
  rename.pivot = {1.f, 1.f};
  rename.bind(&panel, &LeaderboardPanel::openNamePrompt);
  // Placed from the right edge: REFRESH covers 930 to 1060 and NAME ends at 915, a gap of 15.
  auto& refresh = button(root, kRefreshButton, "REFRESH", {1.f, 1.f}, {-40.f, -30.f}, {130.f, 60.f});
  refresh.pivot = {1.f, 1.f};
  refresh.bind(&panel, &LeaderboardPanel::refreshBoard);
  buildPrompt(root, panel);
  return panel;
}

void buildLeaderboardScene(ew::Scene& scene) {
  ew::SceneObject& canvas = scene.create("Canvas");
  canvas.add<ew::Canvas>();
  buildLeaderboardPanel(canvas);
}

void LeaderboardPanel::onEnable() {
  refreshBoard();
  // Forgets the version last drawn, so the next update redraws even if the view did not change
  // while the panel was hidden.
  shownVersion_ = ~std::uint64_t(0);
}

void LeaderboardPanel::refreshBoard() {
  if (Leaderboard* b = Leaderboard::of(engine())) b->client().refresh();
}

void LeaderboardPanel::update() {
  Leaderboard* board = Leaderboard::of(engine());
  // An empty view to draw from when the engine has no Leaderboard service.
  static const BoardView kNone;
  const bool configured = board && board->client().view().status != BoardStatus::NotConfigured;
  // Without a service the version is 0, which still differs from the reset value, so the "not set
  // up" line is drawn once and later frames return early.
  const std::uint64_t version = board ? board->client().viewVersion() : 0;
  if (version == shownVersion_) return;
  shownVersion_ = version;
  show(board ? board->client().view() : kNone, configured);
}

// Queued items are mentioned only when the board is offline or unreadable. With 2 posts and 1 run
// waiting, an offline view reads "Offline: the board cannot be reached - 2 score(s) and 1 best
// run(s) will be sent when it is back".
std::string LeaderboardPanel::statusText(const BoardView& v, bool configured) {
  if (!configured) return "The online board is not set up (start the game with --scores-url)";
  std::string queued;
  if (v.pendingPosts > 0) queued = std::to_string(v.pendingPosts) + " score(s)";
  if (v.pendingRuns > 0) queued += (queued.empty() ? "" : " and ") + std::to_string(v.pendingRuns) + " best run(s)";
  const std::string waiting = queued.empty() ? "" : " - " + queued + " will be sent when it is back";
  switch (v.status) {
    case BoardStatus::NotConfigured: return "The online board is not set up (start the game with --scores-url)";
    case BoardStatus::Offline: return "Offline: the board cannot be reached" + waiting;
    case BoardStatus::Unreadable: return "Offline: the board's answers cannot be read" + waiting;
    case BoardStatus::Loading: return v.joining ? "Joining the board as " + v.playerName + "..." : "Loading...";
    case BoardStatus::NeedsName: return "Choose a name to join the board";
    case BoardStatus::Online: break;
  }
  if (v.joining) return "Joining the board as " + v.playerName + "...";
  return v.playerName.empty() ? std::string("Online") : "Online as " + v.playerName;
}

void LeaderboardPanel::show(const BoardView& v, bool configured) {
  status->text = statusText(v, configured);
  const bool down = v.status == BoardStatus::Offline || v.status == BoardStatus::Unreadable;
  status->color = down ? board::kWarning : board::kPlainText;
  fillRows(topRows, v.top, v.playerId);
  fillRows(aroundRows, v.around, v.playerId);
  // An empty list means "no place yet" only while online; in other states it may just not have
  // been fetched, so the plain title stays.
  const bool unplaced = v.around.empty() && v.status == BoardStatus::Online;
  placeTitle->text = unplaced ? "Your place: finish a new level to appear" : "Your place";
  nameError->text = v.nameError;
  // Opens by itself when a name is needed or was refused; closes only when the player submits,
  // so a board update never takes the prompt away mid-typing.
  const bool ask = configured && (v.needsName || !v.nameError.empty()) && !promptDeclined_;
  // Opening an already open prompt again would refill a field the player has just emptied, hence
  // the check.
  if (ask && !prompt->activeSelf()) openNamePrompt();
  showLevelBoard(v);
}

// Reuses the fixed set of rows: with 3 entries for 10 rows, the last 7 are hidden, and entries
// beyond the last row are not shown.
void LeaderboardPanel::fillRows(std::vector<Row>& rows, const std::vector<BoardRow>& data, std::int64_t self) {
  for (size_t i = 0; i < rows.size(); ++i) {
    Row& r = rows[i];
    const bool used = i < data.size();
    r.object->setActive(used);
    if (!used) continue;
    const BoardRow& d = data[i];
    r.rank->text = std::to_string(d.rank);
    r.name->text = d.name;
    r.score->text = std::to_string(d.score);
    // A player id of 0 highlights nothing, even if a row carries 0 too.
    r.highlight->color = self != 0 && d.playerId == self ? kRowSelf : kRowPlain;
  }
}

// Reached from the NAME button and from show. Clearing the declined flag lets later views open the
// prompt by themselves again.
void LeaderboardPanel::openNamePrompt() {
  Leaderboard* board = Leaderboard::of(engine());
  if (!board || board->client().view().status == BoardStatus::NotConfigured) return;
  // Only an empty field is filled with the current name, so a refused name is still there for the
  // player to correct.
  if (nameField->text.empty()) nameField->text = board->client().view().playerName;
  nameField->focused = true;
  promptDeclined_ = false;
  prompt->setActive(true);
}

void LeaderboardPanel::cancelNamePrompt() {
  // Without this flag the next changed view that still needs a name would bring the prompt
  // straight back.
  promptDeclined_ = true;
  prompt->setActive(false);
}

// An empty name sends nothing and leaves the prompt open. After a submit the declined flag stays
// clear, so a view that carries a name error opens the prompt again.
void LeaderboardPanel::submitName() {
  Leaderboard* board = Leaderboard::of(engine());
  if (!board || nameField->text.empty()) return;
  board->client().chooseName(nameField->text);
  // The old error would otherwise stay in the prompt until the next view is shown.
  nameError->text.clear();
  prompt->setActive(false);
}

}  // namespace emberwing
