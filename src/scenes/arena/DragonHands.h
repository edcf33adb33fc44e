#pragma once
// A pilot's hands on a dragon's flight model: what it feels of the model's rates, and the stick
// laid on it through the same axis operations the player input uses (AI dragons), so that an AI
// dragon flies exactly as a player's would.
#include "platform/kit/FlightStick.h"

namespace emberwing {

class FlightSystem;
namespace platform {
class WeaponController;
}

platform::FlightFeel feelOf(const FlightSystem& flight);

// One frame of the stick: tilt to pitch and turn, the roll axis on both virtual axes' operations.
void steerFlight(FlightSystem& flight, const platform::Stick& stick);

// Weapon 0 (the homing one) for far targets, weapon 1 for near ones, when the craft has them.
int wantedWeapon(const platform::WeaponController& weapons, bool longRange);

}  // namespace emberwing
