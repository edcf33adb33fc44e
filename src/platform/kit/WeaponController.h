#pragma once
// The flight-combat kit's weapon controller: a list of weapon launchers, one of them current.
// When the scene leaves `WeaponLists` empty, the launchers found on this object and its children
// are taken before the first frame.
//
// Scene configures: WeaponLists (optional), CurrentWeapon.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/kit/WeaponLauncher.h"

namespace emberwing::platform {

class WeaponController : public ew::Component {
 public:
  std::vector<ew::Ref<WeaponLauncher>> WeaponLists;
  int CurrentWeapon = 0;

  void start() override;
  // Shoots the current launcher; nothing when there is none.
  void LaunchWeapon();
  // The current launcher, or null (empty list, index out of range, launcher destroyed).
  WeaponLauncher* current() const;
  int weaponCount() const { return int(WeaponLists.size()); }
  // Collects the launchers on this object and its children into WeaponLists.
  void collectLaunchers();
};

}  // namespace emberwing::platform
