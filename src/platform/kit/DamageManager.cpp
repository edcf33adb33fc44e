/*
 * Counts hits down to a single death message and unpacks the killer from its argument.
 */
#include "platform/kit/DamageManager.h"

#include "engine/core/SceneObject.h"

namespace emberwing::platform {

void DamageManager::ApplyDamage(int damage, ew::SceneObject* killer) {
  if (dead_) return;
  HP -= damage;
  if (HP > 0) return;
  // Set before sending, so damage dealt by a receiver cannot report a second death.
  dead_ = true;
  object().sendMessage(kOnDeadMessage, ew::ref(killer));
}

ew::SceneObject* killerOf(const ew::MessageArg& arg) {
  if (const auto* r = std::any_cast<ew::Ref<ew::SceneObject>>(&arg)) return r->get();
  return nullptr;
}

}  // namespace emberwing::platform
