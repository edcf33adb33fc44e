/*
 * Subscribes on creation, then unwraps the killer from each message for the virtual OnDead to
 * handle.
 */
#include "hud/FlightOnDead.h"

#include "platform/kit/DamageManager.h"

namespace emberwing {

void FlightOnDead::onCreate() { onMessage(platform::kOnDeadMessage, &FlightOnDead::heard); }

void FlightOnDead::heard(const ew::MessageArg& arg) { OnDead(platform::killerOf(arg)); }

void FlightOnDead::OnDead(ew::SceneObject*) {}

}  // namespace emberwing
