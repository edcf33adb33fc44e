#include "scenes/common/GameplayPanels.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hud/EscapeKey.h"
#include "menu/options/OptionsPanel.h"
#include "theme/Theme.h"

namespace emberwing {

using ew::Vec2;
using ew::Vec4;

namespace {

constexpr Vec4 kShade{0.02f, 0.02f, 0.04f, 0.55f};
constexpr Vec4 kCard{0.10f, 0.07f, 0.09f, 0.94f};
constexpr Vec2 kCardSize{720.f, 500.f};

ew::Text& text(ew::SceneObject& parent, const char* name, float y, const std::string& s, float size, Vec4 color = Vec4(1.f)) {
  ew::SceneObject& o = parent.addChild(name);
  auto& t = o.add<ew::Text>();
  t.anchorAt({0.5f, 0.f});
  t.anchoredPosition = {0.f, y};
  t.size = {kCardSize.x - 40.f, size * 1.4f};
  t.text = s;
  t.fontSize = size;
  t.color = color;
  return t;
}

ew::Button& button(ew::SceneObject& parent, const char* name, Vec2 pos, const char* caption, Vec4 color, Vec2 size = {200.f, 72.f}) {
  ew::SceneObject& o = parent.addChild(name);
  auto& b = o.add<ew::Button>();
  b.anchorAt({0.5f, 1.f});
  b.pivot = {0.5f, 1.f};
  b.anchoredPosition = pos;
  b.size = size;
  b.color = color;
  b.label = caption;
  b.labelFontSize = 28.f;
  b.labelBold = true;
  return b;
}

// A full-screen shade that takes the touches, with a card in the middle. Returns the card.
ew::SceneObject& panel(ew::SceneObject& canvas, const char* name, const char* title, Vec4 titleColor, ew::SceneObject*& out) {
  ew::SceneObject& p = canvas.addChild(name);
  auto& shade = p.add<ew::Image>();
  shade.stretch();
  shade.color = kShade;
  shade.blocksPointer = true;
  ew::SceneObject& card = p.addChild("Card");
  auto& c = card.add<ew::Image>();
  c.anchorAt({0.5f, 0.5f});
  c.size = kCardSize;
  c.color = kCard;
  ew::SceneObject& band = card.addChild("Band");
  auto& b = band.add<ew::Image>();
  b.anchorAt({0.5f, 0.f});
  b.size = {kCardSize.x, 8.f};
  b.color = titleColor;
  text(card, "Title", 40.f, title, 48.f, titleColor).bold = true;
  p.setActive(false);
  out = &p;
  return card;
}

// Restart and home, the two ways out every panel offers, with one more button before them.
void exits(ew::SceneObject& card, GameplayUi& ui, const char* restartName, const char* homeName, float x0) {
  ui.commands.push_back({&button(card, restartName, {x0, -40.f}, "RESTART", theme::kStone), "restart"});
  ui.commands.push_back({&button(card, homeName, {x0 + 230.f, -40.f}, "HOME", theme::kStone), "home"});
}

void buildPause(ew::SceneObject& canvas, GameplayUi& ui) {
  ew::SceneObject& card = panel(canvas, kPausePanel, "PAUSED", theme::kEmber, ui.pausePanel);
  text(card, "Hint", 150.f, "The race waits for you", 28.f, theme::kStone);
  ew::Button& resume = button(card, kPauseResume, {-125.f, -170.f}, "RESUME", theme::kEmber, {250.f, 90.f});
  resume.object().add<EscapeKey>();  // Escape closes the pause it opened
  ui.commands.push_back({&resume, "resume"});
  ui.pauseOptions = &button(card, kPauseOptions, {145.f, -170.f}, "OPTIONS", theme::kTeal, {230.f, 90.f});
  exits(card, ui, kPauseRestart, kPauseHome, -115.f);
}

// The options over the pause: OPTIONS opens them, their back (or Escape) returns to the pause.
void buildPauseOptions(ew::SceneObject& canvas, GameplayUi& ui) {
  OptionsPanel& options = buildOptionsPanel(canvas);
  ew::SceneObject* shown = &options.object();
  shown->setActive(false);
  ui.pauseOptions->onClick = [shown] { shown->setActive(true); };
  options.onBack = [shown] { shown->setActive(false); };
  ui.optionsPanel = shown;
  // While they are up, Escape is theirs: it neither resumes nor pauses again.
  if (auto* key = ui.pausePanel->findChild("Card")->findChild(kPauseResume)->get<EscapeKey>()) key->heldBy.push_back(ew::ref(shown));
}

void buildHelp(ew::SceneObject& canvas, GameplayUi& ui) {
  ew::SceneObject& card = panel(canvas, kHelpPanel, "HOW TO FLY", theme::kEmber, ui.helpPanel);
  const char* lines[] = {
      "Tilt the device to turn and to climb or dive",
      "Stick: roll the wings level    SPEED: hold to climb the speed bands",
      "BOOST: three seconds of very high speed    FIRE: homing fireballs",
      "Rock costs health and throws you back; curtains end the run",
      "Fly through the golden gate at the end of the course",
  };
  float y = 120.f;
  for (const char* l : lines) {
    text(card, "Line", y, l, 24.f);
    y += 44.f;
  }
  ew::Button& resume = button(card, kHelpResume, {0.f, -40.f}, "RESUME", theme::kEmber, {300.f, 80.f});
  resume.object().add<EscapeKey>();  // Escape closes the help card, it does not pause over it
  ui.commands.push_back({&resume, "resumehelp"});
}

void buildCompleted(ew::SceneObject& canvas, GameplayUi& ui) {
  ew::SceneObject& card = panel(canvas, kCompletedPanel, "LEVEL COMPLETE", theme::kGold, ui.completedPanel);
  // Two columns: where and how fast the dragon finished against its best, then what it paid and
  // the way to race that best again.
  auto column = [&](const char* name, float x, float y, const char* s, float size, Vec4 color) -> ew::Text& {
    ew::Text& t = text(card, name, y, s, size, color);
    t.size.x = kCardSize.x / 2.f - 20.f;
    t.anchoredPosition.x = x;
    return t;
  };
  column("PlaceLabel", -175.f, 104.f, "FINISHED", 24.f, theme::kStone);
  ui.finishPlace = &column("FinishPlace", -175.f, 132.f, "1st", 50.f, theme::kGold);
  ui.finishPlace->bold = true;
  ui.finishTime = &column("FinishTime", -175.f, 208.f, "TIME 0:00.000", 32.f, Vec4(1.f));
  ui.finishTime->bold = true;
  ui.bestTime = &column("BestTime", -175.f, 256.f, "", 24.f, theme::kStone);
  ui.timeDifference = &column("TimeDifference", -175.f, 292.f, "", 28.f, theme::kGold);
  ui.timeDifference->bold = true;
  column("CoinsLabel", 175.f, 104.f, "COINS WON", 24.f, theme::kStone);
  ui.coinsWon = &column("CoinsWon", 175.f, 132.f, "+0", 50.f, theme::kGold);
  ui.coinsWon->bold = true;
  column("BalanceLabel", 175.f, 204.f, "NEW BALANCE", 24.f, theme::kStone);
  ui.newBalance = &column("NewBalance", 175.f, 232.f, "0", 36.f, Vec4(1.f));
  ew::Button& ghost = button(card, kCompletedGhost, {170.f, -142.f}, "Race the ghost", theme::kTeal, {350.f, 60.f});
  ghost.labelFontSize = 26.f;
  ui.commands.push_back({&ghost, "raceghost"});
  ui.raceGhost = &ghost.object();
  ghost.object().setActive(false);  // shown when a best run of the layout and dragon is kept
  // The row keeps right of the card's bottom-left corner: on a 4:3 screen the medium banner of the
  // paused layout reaches into it.
  constexpr Vec2 kRowButton{170.f, 72.f};
  ui.commands.push_back({&button(card, kCompletedNext, {-105.f, -40.f}, "NEXT", theme::kGold, kRowButton), "next"});
  ui.commands.push_back({&button(card, kCompletedRestart, {80.f, -40.f}, "RESTART", theme::kStone, kRowButton), "restart"});
  ui.commands.push_back({&button(card, kCompletedHome, {260.f, -40.f}, "HOME", theme::kStone, kRowButton), "home"});
}

void buildFailed(ew::SceneObject& canvas, GameplayUi& ui) {
  ew::SceneObject& card = panel(canvas, kFailedPanel, "LEVEL FAILED", theme::withAlpha(theme::kRed, 1.f), ui.failedPanel);
  ui.failReason = &text(card, "FailReason", 125.f, "The race is lost", 36.f);
  ui.failReason->bold = true;
  ui.distanceLeft = &text(card, "DistanceLeft", 185.f, "", 26.f, theme::kStone);
  ew::Button& cont = button(card, kFailedContinue, {0.f, -170.f}, "CONTINUE", theme::kEmber, {300.f, 90.f});
  // Play goes on with the health the failure restored.
  ew::SceneObject* failed = ui.failedPanel;
  cont.onClick = [failed] { failed->setActive(false); };
  ui.commands.push_back({&cont, ""});
  ui.continueButton = &cont.object();
  exits(card, ui, kFailedRestart, kFailedHome, -115.f);
}

// A small pale button in the top-right corner of the play, `x` from the right edge.
ew::Button& cornerButton(ew::SceneObject& panel, const char* name, const char* caption, float x) {
  auto& b = panel.addChild(name).add<ew::Button>();
  b.anchorAt({1.f, 0.f});
  b.anchoredPosition = {x, 24.f};
  b.size = {80.f, 60.f};
  b.color = {0.9f, 0.9f, 0.9f, 0.6f};
  b.label = caption;
  b.labelFontSize = 30.f;
  b.labelBold = true;
  return b;
}

}  // namespace

void buildPlayButtons(ew::SceneObject& gamePlayPanel, GameplayUi& ui) {
  ew::Button& pause = cornerButton(gamePlayPanel, kPauseButton, "II", -160.f);
  pause.object().add<EscapeKey>();
  ui.commands.push_back({&pause, "pause"});
  ui.commands.push_back({&cornerButton(gamePlayPanel, kHelpButton, "?", -260.f), "help"});
}

void buildGameplayPanels(ew::SceneObject& canvas, GameplayUi& ui) {
  buildHelp(canvas, ui);
  buildFailed(canvas, ui);
  buildCompleted(canvas, ui);
  buildPause(canvas, ui);
  buildPauseOptions(canvas, ui);  // last: drawn over the others
  // Escape pauses only the race in play: over the help card it closes the card (above), over the
  // completed and failed panels it does nothing.
  if (ew::SceneObject* pause = ui.gamePlayPanel ? ui.gamePlayPanel->findChild(kPauseButton) : nullptr)
    if (auto* key = pause->get<EscapeKey>())
      key->heldBy = {ew::ref(ui.helpPanel), ew::ref(ui.completedPanel), ew::ref(ui.failedPanel), ew::ref(ui.optionsPanel)};
}

}  // namespace emberwing
