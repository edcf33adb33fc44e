/*
 * Copies a flight model's steering rates and gains for a pilot, and picks a weapon index by range.
 */
#include "flight/DragonHands.h"

#include "flight/FlightSystem.h"
#include "platform/kit/WeaponController.h"

namespace emberwing {

platform::FlightFeel feelOf(const FlightSystem& f) { return {f.yaw, f.pitch, f.roll, f.SpeedYaw, f.SpeedPitch, f.SpeedRoll}; }

int wantedWeapon(const platform::WeaponController& weapons, bool longRange) {
  // Index 1 needs a second weapon; even zero weapons give 0.
  if (weapons.weaponCount() < 2) return 0;
  return longRange ? 0 : 1;
}

}  // namespace emberwing
