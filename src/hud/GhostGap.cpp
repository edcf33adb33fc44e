/*
 * Compares the player's time with the ghost's at the same straight-line distance from the finish
 * and writes the gap to the read-out. Each lateUpdate goes from the ghost's path and the timer
 * through playerLeft and gapSeconds to format, and hides the pill when a link is missing. gap_
 * holds the last figure and, after the finish, also tells that it is settled.
 */
#include "hud/GhostGap.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "flight/PlayerController.h"
#include "presentation/RaceGhost.h"
#include "race/DistanceMeasuring.h"
#include "race/GhostPath.h"
#include "race/RaceTimer.h"

namespace emberwing {

std::optional<double> GhostGap::gapSeconds(const GhostPath& path, float left, double seconds) {
  const std::optional<float> ghostAt = path.secondsAtLeft(left);
  if (!ghostAt) return std::nullopt;
  return seconds - double(*ghostAt);
}

std::string GhostGap::format(double gap) {
  // Rounding comes before the sign, so -0.04 becomes 0 tenths and prints no sign, while -0.84
  // becomes -8 and prints -0.8.
  const long long tenths = std::llround(gap * 10.0);
  const char* sign = tenths > 0 ? "+" : tenths < 0 ? "-" : "";
  const long long a = tenths < 0 ? -tenths : tenths;
  char out[48];
  std::snprintf(out, sizeof out, "GHOST %s%lld.%llds", sign, a / 10, a % 10);
  return out;
}

std::optional<float> GhostGap::playerLeft() const {
  const PlayerController* player = engine().findFirst<PlayerController>();
  const DistanceMeasuring* meter = player ? player->object().get<DistanceMeasuring>() : nullptr;
  const ew::SceneObject* finish = meter ? meter->Dest.get() : nullptr;
  if (!finish) return std::nullopt;
  return glm::length(finish->transform().position() - player->object().transform().position());
}

void GhostGap::show(bool on) {
  if (ew::SceneObject* p = pill.get()) p->setActive(on);
  if (!on) gap_.reset();
}

void GhostGap::lateUpdate() {
  const RaceGhost* ghost = engine().findFirst<RaceGhost>();
  const RaceTimer* timer = engine().findFirst<RaceTimer>();
  const GhostPath* path = ghost ? ghost->path() : nullptr;
  if (!path || !timer || !(timer->times().running || timer->times().finished)) return show(false);
  // Hiding clears gap_, so a finished race without a figure still goes on to work one out.
  if (timer->times().finished && gap_) return;  // the figure at the line stays
  const std::optional<float> left = playerLeft();
  const std::optional<double> gap = left ? gapSeconds(*path, *left, timer->seconds()) : std::nullopt;
  if (!gap) return show(false);
  gap_ = gap;
  show(true);
  if (ew::Text* t = text.get()) t->text = format(*gap);
}

}  // namespace emberwing
