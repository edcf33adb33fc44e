// The hazards as drawn: a turret's head and a launcher's mouth turn toward the player's dragon as
// it moves, and the picture shows it. Skips when no GL context can be created; set
// EMBERWING_SHOT_DIR to keep the PNGs (hazards_left.png, hazards_right.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "race/LookPlayer.h"
#include "scenes/gameplay/RaceHazards.h"
#include "state/Names.h"
#include "offscreen_render.h"

namespace emberwing {
namespace {

using ew::Vec3;

class HazardRender : public test::OffscreenRender {
 protected:
  HazardRender() : OffscreenRender("hazards", 480, 320) {}

};

TEST_F(HazardRender, TheTurretHeadAndTheLauncherMouthTurnTowardTheDragonAndThePictureShowsIt) {
  ew::Scene& s = engine.openEmptyScene("Hazards");
  s.create("Env").add<ew::Environment>().fog = false;
  CourseLayout course;
  course.turrets.push_back({{-25.f, 0.f, 0.f}});
  course.launchers.push_back({{25.f, 0.f, 0.f}});
  ew::SceneObject& layout = s.create("Layout");
  const std::vector<ew::Ref<LookPlayer>> turrets = buildRaceHazards(layout, course);
  ASSERT_EQ(turrets.size(), 1u);
  ew::SceneObject& dragon = s.create("Dragon");
  dragon.setTag(tag::Bullet);
  turrets[0]->target = ew::ref(dragon);
  ew::SceneObject& cam = s.create("Cam");
  cam.add<ew::Camera>().fieldOfView = 45.f;
  cam.transform().setPosition({0.f, 25.f, 95.f});
  cam.transform().lookAt({0.f, -2.f, 0.f});
  ew::SceneObject* head = layout.findChild(kTurretsRoot)->child(0)->findChild("Head");
  ew::SceneObject* mouth = layout.findChild(kLaunchersRoot)->child(0)->findChild("Aim");
  ASSERT_TRUE(head && mouth);

  std::vector<std::vector<uint8_t>> pictures;
  int w = 0, h = 0;
  for (const char* side : {"left", "right"}) {
    const Vec3 at = std::string(side) == "left" ? Vec3(-300.f, 60.f, 200.f) : Vec3(300.f, -40.f, 200.f);
    dragon.transform().setPosition(at);
    engine.runFrames(150);  // under the turret's reload: no shot in the picture
    for (ew::SceneObject* part : {head, mouth}) {
      const Vec3 toward = glm::normalize(at - part->transform().position());
      EXPECT_GT(glm::dot(part->transform().rotation() * ew::kForward, toward), 0.99f) << part->name() << " does not face the dragon at the " << side;
    }
    pictures.emplace_back();
    ASSERT_TRUE(renderer->readLastFrame(pictures.back(), w, h));
    if (const char* dir = std::getenv("EMBERWING_SHOT_DIR")) renderer->writeScreenshot(std::string(dir) + "/hazards_" + side + ".png");
  }
  // Both models stand still; only their turning parts differ between the two pictures.
  size_t changed = 0;
  for (size_t i = 0; i + 3 < pictures[0].size(); i += 4) {
    const int d = std::abs(int(pictures[0][i]) - int(pictures[1][i])) + std::abs(int(pictures[0][i + 1]) - int(pictures[1][i + 1])) +
                  std::abs(int(pictures[0][i + 2]) - int(pictures[1][i + 2]));
    changed += d > 40;
  }
  EXPECT_GT(changed, size_t(w * h) / 400) << "the drawn models did not turn";
}

}  // namespace
}  // namespace emberwing
