#include "scenes/startup/StartupScene.h"

#include "ads/AdBootstrapScene.h"
#include "audio/BackgroundMusic.h"
#include "audio/Bgsoundscript.h"
#include "engine/core/Scene.h"
#include "menu/startone.h"
#include "scenes/common/MenuBackdrop.h"
#include "scenes/common/MenuUi.h"
#include "scenes/common/TitleCard.h"

namespace emberwing {

void buildStartupScene(ew::Scene& s) {
  buildMenuBackdrop(s, 4).setActive(true);
  buildTitleCard(s, "EMBERWING", 96.f);  // the game's name as every screen writes it
  // The title card's camera looks over the peaks at dawn.
  ew::SceneObject* cam = s.find("Camera");
  cam->transform().setPosition({-30.f, 18.f, -60.f});
  cam->transform().setRotation(ew::lookRotation({0.25f, -0.05f, 1.f}));
  ew::SceneObject* card = s.find("Canvas");
  menuui::caption(*card, "Subtitle", "a dragon race over the ember peaks", {0.5f, 0.62f}, {0.f, 0.f}, {900.f, 50.f}, 30.f, theme::kStone);
  addAdBootstrap(s);
  addSoundPlayer(s);
  addBackgroundMusic(s);
  s.create("Splash").add<startone>();
}

}  // namespace emberwing
