#include "scenes/common/VehicleStage.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "menu/carpositions.h"
#include "menu/changetexture.h"
#include "presentation/DragonModel.h"
#include "scenes/common/MenuBackdrop.h"
#include "scenes/common/MenuDragons.h"
#include "scenes/common/Paints.h"
#include "state/Names.h"

namespace emberwing {

namespace {

// The paints multiply the body's own colours: give the showroom vehicle a pale copy of its body so
// each paint shows as itself.
void paleBody(ew::MeshRenderer& r) {
  if (!r.mesh) return;
  auto pale = std::make_shared<ew::Mesh>(*r.mesh);
  for (ew::Vertex& v : pale->vertices) v.color = glm::mix(v.color, ew::Vec4(1.f), 0.8f);
  r.mesh = pale;
}

}  // namespace

changetexture& buildStandVehicle(ew::Scene& scene, int number) {
  MenuDragon vehicle = buildMenuDragon(scene, number, {0.f, 0.f, 0.f}, 0.f);
  vehicle.stand->add<carpositions>();
  // The neck and the tail are parts of their own: they take each paint along with the body.
  const std::vector<ew::SceneObject*> skin = dragonSkinParts(*vehicle.model);
  ew::SceneObject* body = skin.front();
  auto& paint = body->add<changetexture>();
  paint.m_MainTexture = vehiclePaints();
  for (ew::SceneObject* part : skin) {
    paleBody(*part->get<ew::MeshRenderer>());
    if (part != body) paint.alsoPainted.push_back(ew::ref(*part->get<ew::MeshRenderer>()));
  }
  return paint;
}

changetexture& buildVehicleStage(ew::Scene& scene, int sky) {
  buildMenuBackdrop(scene, sky).setActive(true);
  ew::SceneObject& marker = scene.create("CarPos");
  marker.setTag(tag::carPos);
  marker.transform().setPosition({0.f, kStageTop, 0.f});
  marker.transform().setRotation(ew::euler(0.f, 215.f, 0.f));

  ew::SceneObject& cam = scene.create("Camera");
  cam.add<ew::Camera>().fieldOfView = 45.f;
  const ew::Vec3 eye{0.f, kStageTop + 6.f, -25.f};
  cam.transform().setPosition(eye);
  // Far enough back that the beating wings stay clear of the title, aimed at the plinth top so
  // the vehicle stands above the paint swatches.
  cam.transform().setRotation(ew::lookRotation(ew::Vec3(0.f, kStageTop + 0.05f, 0.f) - eye));

  return buildStandVehicle(scene, 1);
}

}  // namespace emberwing
