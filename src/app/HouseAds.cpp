#include "app/HouseAds.h"

#include <cctype>

#include "menu/GuiManager.h"
#include "presentation/DragonModel.h"
#include "scenes/arena/ArenaArt.h"

namespace emberwing {

namespace {

ew::Vec4 ground(const ew::Vec3& c) { return {c.x * 0.35f, c.y * 0.35f, c.z * 0.35f, 1.f}; }

}  // namespace

// In the order the slots are made: the medium rectangle, made first, shows the arena with its logo.
std::vector<platform::ads::HouseAd> gameHouseAds() {
  const DragonLook& shadow = dragonLook(4);
  std::string name = shadow.name;
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return {
      {"THE ARENA", "Dogfight wave after wave", {0.28f, 0.09f, 0.04f, 1.f}, {1.f, 0.75f, 0.3f, 1.f}, arenaLogo()},
      {name + " AWAITS", "The fourth dragon: " + std::to_string(GuiManager::kPrices[3]) + " coins",
       ground(shadow.body), {0.95f, 0.7f, 1.f, 1.f}, nullptr},
      {"ONLINE BOARD", "Post your points, climb the top 10", {0.06f, 0.2f, 0.22f, 1.f}, {0.5f, 0.95f, 0.9f, 1.f}, nullptr},
      {"FIFTEEN COURSES", "Finish a race, open the next level", {0.22f, 0.16f, 0.05f, 1.f}, {1.f, 0.85f, 0.35f, 1.f}, fireballIcon()},
  };
}

}  // namespace emberwing
