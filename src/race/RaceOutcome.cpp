/*
 * Keeps the first decision of a race. Only a failure for health can be undone, and a failure noted
 * meanwhile then takes its place.
 */
#include "race/RaceOutcome.h"

namespace emberwing {

bool RaceOutcome::fail(FailCause cause, int rival) {
  // Stands before the decided() test, which would return first and lose the later failure. Only
  // the first one is kept, and HealthOut is left out because it is what Continue undoes.
  if (state_ == State::Failed && pendingCause_ == FailCause::None && cause != FailCause::HealthOut) {
    pendingCause_ = cause;
    pendingRival_ = rival;
  }
  if (decided()) return false;
  state_ = State::Failed;
  cause_ = cause;
  rival_ = cause == FailCause::RivalFirst ? rival : 0;
  return true;
}

bool RaceOutcome::win() {
  if (decided()) return false;
  state_ = State::Won;
  return true;
}

bool RaceOutcome::reopen() {
  // An open race answers true; a won race, or one lost for another cause, stays decided.
  if (state_ != State::Failed || cause_ != FailCause::HealthOut) return state_ == State::Open;
  if (pendingCause_ != FailCause::None) {
    cause_ = pendingCause_;
    rival_ = pendingRival_;
    pendingCause_ = FailCause::None;
    return false;
  }
  state_ = State::Open;
  cause_ = FailCause::None;
  return true;
}

std::string RaceOutcome::reason() const {
  if (state_ != State::Failed) return "";
  switch (cause_) {
    case FailCause::RivalFirst: return rival_ > 0 ? "Rival " + std::to_string(rival_) + " finished first" : "A rival finished first";
    case FailCause::Curtain: return "You touched an energy curtain";
    case FailCause::HealthOut: return "Out of health";
    case FailCause::None: break;
  }
  return "";
}

}  // namespace emberwing
