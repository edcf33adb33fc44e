/*
 * Shows one bold line of text over a dark background, using its own camera and canvas.
 */
#include "scenes/common/TitleCard.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace emberwing {

void buildTitleCard(ew::Scene& scene, const std::string& text, float fontSize) {
  ew::SceneObject& cam = scene.create("Camera");
  cam.add<ew::Camera>().background = {0.10f, 0.05f, 0.06f, 1.f};
  ew::SceneObject& canvas = scene.create("Canvas");
  canvas.add<ew::Canvas>();
  ew::SceneObject& line = canvas.addChild("Title");
  auto& t = line.add<ew::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.bold = true;
  t.color = {1.f, 0.72f, 0.3f, 1.f};
  // The text box fills the whole canvas, so it follows the screen size.
  t.stretch();
}

}  // namespace emberwing
