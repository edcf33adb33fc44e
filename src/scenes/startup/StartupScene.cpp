#include "scenes/startup/StartupScene.h"

#include "engine/core/Scene.h"
#include "menu/startone.h"
#include "scenes/common/MenuUi.h"
#include "scenes/common/TitleCard.h"

namespace emberwing {

void buildStartupScene(ew::Scene& s) {
  buildTitleCard(s, "Emberwing", 96.f);
  ew::SceneObject* card = s.find("Canvas");
  menuui::caption(*card, "Subtitle", "a dragon race over the ember peaks", {0.5f, 0.62f}, {0.f, 0.f}, {900.f, 50.f}, 30.f, menuui::kStone);
  s.create("Splash").add<startone>();
}

}  // namespace emberwing
