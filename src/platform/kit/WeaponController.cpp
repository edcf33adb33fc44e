/*
 * Fills the launcher list once at start if it is empty, then hands each launch to the launcher at
 * CurrentWeapon, looked up afresh on every call.
 */
#include "platform/kit/WeaponController.h"

#include "engine/core/SceneObject.h"

namespace emberwing::platform {

void WeaponController::start() {
  if (WeaponLists.empty()) collectLaunchers();
}

void WeaponController::collectLaunchers() {
  std::vector<WeaponLauncher*> found;
  object().getAllInChildren(found);
  // Clearing first keeps a repeated call from listing a launcher twice.
  WeaponLists.clear();
  for (WeaponLauncher* l : found) WeaponLists.push_back(ew::ref(l));
}

WeaponLauncher* WeaponController::current() const {
  if (CurrentWeapon < 0 || CurrentWeapon >= int(WeaponLists.size())) return nullptr;
  return WeaponLists[size_t(CurrentWeapon)].get();
}

void WeaponController::LaunchWeapon() {
  if (WeaponLauncher* l = current()) l->Shoot();
}

}  // namespace emberwing::platform
