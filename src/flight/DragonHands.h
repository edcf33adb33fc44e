#pragma once
// A pilot's hands on a dragon's flight model: what it feels of the model's rates, and which weapon
// it wants. The stick itself goes to FlightSystem::steer, as the player input's does, so that an
// AI dragon flies exactly as a player's would.
#include "platform/kit/FlightStick.h"

namespace emberwing {

class FlightSystem;
namespace platform {
class WeaponController;
}

platform::FlightFeel feelOf(const FlightSystem& flight);

// Weapon 0 (the homing one) for far targets, weapon 1 for near ones, when the craft has them.
int wantedWeapon(const platform::WeaponController& weapons, bool longRange);

}  // namespace emberwing
