#pragma once
// One outcome per race. The first of the player's finish, a rival's finish, a curtain touched and
// the health run out decides the race; what comes after it (a rival crossing the line behind a
// won race, the player gliding through the gate under the failed panel, a last hit on the way
// out) changes nothing. Continue after the health ran out reopens the race, as the failed panel
// promised; a rival that finished while the panel was up then decides it at once.
//
// Whoever raises `Lfail` notes why first (`FailNote::raise`); the level controller reads and
// clears the note when it handles the flag.
#include <string>

namespace emberwing {

enum class FailCause { None, RivalFirst, Curtain, HealthOut };

// Why the last `Lfail` was raised: the first cause since the level controller last read it.
struct FailNote {
  static inline FailCause cause = FailCause::None;
  static inline int rival = 0;  // the rival number (1..3) when a rival finished first

  static void raise(FailCause c, int rivalNumber = 0) {
    if (cause != FailCause::None) return;
    cause = c;
    rival = rivalNumber;
  }
  static void clear() {
    cause = FailCause::None;
    rival = 0;
  }
};

// The one-shot flags raised since the frame trace last looked (their readers lower them within a
// frame, so the trace could not see them otherwise).
struct FlagsRaised {
  static inline bool Lcom = false, Lfail = false, hit = false;
};

class RaceOutcome {
 public:
  enum class State { Open, Won, Failed };

  // A failure seen by the level controller. True when it decides the race.
  bool fail(FailCause cause, int rival);
  // The player's finish seen. True when it decides the race.
  bool win();
  // Continue after the health ran out: the race goes on. True when it is open again; false when
  // a rival finished (or a curtain was touched) while the failed panel was up, which then
  // decides it (see cause() and rival()).
  bool reopen();

  State state() const { return state_; }
  bool decided() const { return state_ != State::Open; }
  FailCause cause() const { return cause_; }
  int rival() const { return rival_; }

  // "Rival 2 finished first", "You touched an energy curtain", "Out of health"; "" while open or won.
  std::string reason() const;

 private:
  State state_ = State::Open;
  FailCause cause_ = FailCause::None;
  int rival_ = 0;
  // The first failure that came while the race was already failed, for a Continue to meet.
  FailCause pendingCause_ = FailCause::None;
  int pendingRival_ = 0;
};

}  // namespace emberwing
