#pragma once
// The dragons of the menus, each on a turning plinth: a stand "StandN" holding "PlayerN", the
// dragon's model, which plays its wing beat and, on "startanim", a strong flap and then a glide.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

inline constexpr char kFlapClip[] = "Flap";
inline constexpr char kGlideClip[] = "Glide";

struct MenuDragon {
  ew::SceneObject* stand = nullptr;
  ew::SceneObject* player = nullptr;  // "PlayerN", the object that receives "startanim"
  ew::SceneObject* model = nullptr;   // the model with the animator
};

// Dragon `number` standing on a plinth at `position`, turning slowly.
MenuDragon buildMenuDragon(ew::Scene& scene, int number, const ew::Vec3& position, float turnPerFrame = 0.35f);

}  // namespace emberwing
