/*
 * Draws the simulated banners as coloured, labelled boxes. addBanner() builds a box once and keeps
 * it paired with the banner's shared state; sync() then fits the canvas to the screen and switches
 * each box on or off from that state. Loads only change flags in the state, so scene objects are
 * touched here alone.
 */
#include "platform/ads/sim/SimAdLayer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace emberwing::platform::ads {

namespace {

// The anchor as a fraction of the screen, x to the right and y downwards: Bottom gives {0.5, 1},
// the middle of the lower edge.
ew::Vec2 cornerOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return {0.5f, 0.f};
    case AdPosition::Bottom: return {0.5f, 1.f};
    case AdPosition::TopLeft: return {0.f, 0.f};
    case AdPosition::TopRight: return {1.f, 0.f};
    case AdPosition::BottomLeft: return {0.f, 1.f};
    case AdPosition::BottomRight: return {1.f, 1.f};
  }
  return {0.f, 0.f};
}

}  // namespace

float SimAdLayer::scale() const {
  if (density > 0.0) return float(density);
  const ew::Input* in = ew::Input::of(engine());
  const ew::Vec2 screen = in ? in->screenSize() : ew::Vec2(1280.f, 720.f);
  // The shorter side decides, so turning the screen keeps the scale: 1280 x 720 gives 720 / 480 =
  // 1.5. The floor of 0.25 keeps the divisor in sync() above zero for a screen of no size.
  return std::max(0.25f, std::min(screen.x, screen.y) / 480.f);
}

void SimAdLayer::update() { sync(); }

void SimAdLayer::sync() {
  if (auto* canvas = object().get<ew::Canvas>()) {
    const ew::Input* in = ew::Input::of(engine());
    const ew::Vec2 screen = in ? in->screenSize() : ew::Vec2(1280.f, 720.f);
    canvas->scaleMode = ew::Canvas::ScaleMode::ShrinkToFit;
    canvas->referenceResolution = screen / scale();  // so the canvas factor is exactly the density
  }
  for (const Placeholder& b : banners_) b.object->setActive(b.state->visible());
}

void SimAdLayer::addBanner(std::shared_ptr<SimBannerState> banner, const std::string& adUnitId) {
  const AdDimensions d = dimensionsOf(banner->size);
  ew::SceneObject& o = object().addChild(std::string("AdBanner ") + nameOf(banner->position));
  auto& image = o.add<ew::Image>();
  image.anchorAt(cornerOf(banner->position));
  image.size = {float(d.width), float(d.height)};
  image.color = banner->size == AdSize::Banner ? ew::Vec4{0.96f, 0.93f, 0.80f, 1.f} : ew::Vec4{0.82f, 0.90f, 0.97f, 1.f};
  auto& label = o.addChild("AdLabel").add<ew::Text>();
  label.stretch();
  label.text = "Test ad " + std::to_string(d.width) + " x " + std::to_string(d.height) + "\n" + adUnitId;
  label.fontSize = banner->size == AdSize::Banner ? 14.f : 22.f;
  label.color = {0.15f, 0.15f, 0.2f, 1.f};
  o.setActive(false);
  // The move comes last because the lines above still read the banner's size and position.
  banners_.push_back({std::move(banner), &o});
}

}  // namespace emberwing::platform::ads
