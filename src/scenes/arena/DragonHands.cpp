/*
 * Translates between the flight model and the pilot's stick, and picks a weapon index by range.
 */
#include "scenes/arena/DragonHands.h"

#include "flight/FlightSystem.h"
#include "platform/kit/WeaponController.h"

namespace emberwing {

platform::FlightFeel feelOf(const FlightSystem& f) { return {f.yaw, f.pitch, f.roll, f.SpeedYaw, f.SpeedPitch, f.SpeedRoll}; }

void steerFlight(FlightSystem& f, const platform::Stick& s) {
  f.AxisControl({0.f, s.tiltY});
  // Both operations get the same roll with opposite signs.
  f.AxisRotation({s.roll, 0.f});
  f.AxisRotation2({-s.roll, 0.f});
  f.TurnControl(s.tiltX);
}

int wantedWeapon(const platform::WeaponController& weapons, bool longRange) {
  // A craft with one weapon, or none, gets index 0 at either range.
  if (weapons.weaponCount() < 2) return 0;
  return longRange ? 0 : 1;
}

}  // namespace emberwing
