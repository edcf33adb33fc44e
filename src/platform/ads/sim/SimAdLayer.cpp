/*
 * Draws the simulated network's banners as images on the canvas of its own object. addBanner()
 * builds a banner's widgets once, as a house ad or a labelled placeholder, and keeps them beside
 * the banner's shared state. From then on sync(), run on each update, matches the canvas to the
 * screen and shows or hides each banner as its state says.
 */
#include "platform/ads/sim/SimAdLayer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"

namespace emberwing::platform::ads {

namespace {

// Anchors are fractions of the canvas with y running downwards, so {0.5, 1} is the middle of the
// bottom edge.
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

// Breaks `text` into lines of at most `width` characters at spaces (a longer word keeps its line).
std::string wrapped(const std::string& text, size_t width) {
  // With a width of 26, "Dogfight the waves: how long can you last?" breaks after "how": that line
  // has 23 characters, and " long" would make it 28. Runs of spaces collapse into one.
  std::string out, line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') flushWord();
    else word += c;
  }
  flushWord();
  return out + line;
}

}  // namespace

// Pixels per ad unit. A positive density wins; otherwise the shorter screen side is measured
// against 720, so 1920 x 1080 gives 1.5. The floor of 0.25 keeps the divisor in sync() above zero.
float SimAdLayer::scale() const {
  if (density > 0.0) return float(density);
  const ew::Input* in = ew::Input::of(engine());
  const ew::Vec2 screen = in ? in->screenSize() : ew::Vec2(1280.f, 720.f);
  return std::max(0.25f, std::min(screen.x, screen.y) / 720.f);
}

void SimAdLayer::update() { sync(); }

void SimAdLayer::sync() {
  if (auto* canvas = object().get<ew::Canvas>()) {
    const ew::Input* in = ew::Input::of(engine());
    const ew::Vec2 screen = in ? in->screenSize() : ew::Vec2(1280.f, 720.f);
    canvas->scaleMode = ew::Canvas::ScaleMode::ShrinkToFit;
    // At 1920 x 1080 and a scale of 1.5 the reference is 1280 x 720, so a 320 x 50 banner covers
    // 480 x 75 pixels.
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
  // House ads take turns by the number of banners already added: with two ads, the third banner
  // gets index 2 % 2 = 0, the first ad again.
  if (house.empty())
    drawPlaceholder(o, banner->size, adUnitId);
  else
    drawHouseAd(o, banner->size, house[banners_.size() % house.size()]);
  // Stays hidden until sync() finds the state visible.
  o.setActive(false);
  // The state is moved away here, so this must remain the last use of banner.
  banners_.push_back({std::move(banner), &o});
}

// Expects the image that addBanner() has already put on the object, as drawHouseAd() does.
void SimAdLayer::drawPlaceholder(ew::SceneObject& o, AdSize size, const std::string& adUnitId) const {
  const AdDimensions d = dimensionsOf(size);
  o.get<ew::Image>()->color = size == AdSize::Banner ? ew::Vec4{0.96f, 0.93f, 0.80f, 1.f} : ew::Vec4{0.82f, 0.90f, 0.97f, 1.f};
  auto& label = o.addChild("AdLabel").add<ew::Text>();
  label.stretch();
  label.text = "Test ad " + std::to_string(d.width) + " x " + std::to_string(d.height) + "\n" + adUnitId;
  label.fontSize = size == AdSize::Banner ? 14.f : 22.f;
  label.color = {0.15f, 0.15f, 0.2f, 1.f};
}

// A banner: the picture square on the left, headline and line beside it. A medium rectangle: the
// picture on top, the words under it. Both carry the "AD" tag in their top-left corner.
void SimAdLayer::drawHouseAd(ew::SceneObject& o, AdSize size, const HouseAd& ad) const {
  const AdDimensions d = dimensionsOf(size);
  const bool wide = size == AdSize::Banner;
  o.get<ew::Image>()->color = ad.colour;
  float textLeft = 30.f, textTop = ad.picture ? 0.f : 40.f;
  // The height is a divisor below, so a picture without one is not drawn.
  if (ad.picture && ad.picture->height > 0) {
    const float aspect = float(ad.picture->width) / float(ad.picture->height);
    // A square picture in a banner is 42 x 42, so the words start at 28 + 42 + 8 = 78 and have 320
    // - 78 - 6 = 236 units. In a medium rectangle it is 110 x 110 and the headline starts at 24 +
    // 110 + 6 = 140.
    const float h = wide ? float(d.height) - 8.f : 110.f;
    const float w = std::min(h * aspect, wide ? 110.f : float(d.width) - 20.f);
    auto& pic = ew::addWidget<ew::Image>(o, "AdPicture", {0.f, 0.f}, wide ? ew::Vec2(28.f, 4.f) : ew::Vec2((float(d.width) - w) / 2.f, 24.f),
                                         {w, h});
    pic.pivot = {0.f, 0.f};
    pic.texture = ad.picture;
    if (wide) textLeft = 28.f + w + 8.f;
    else textTop = 24.f + h + 6.f;
  }
  const float textWidth = float(d.width) - textLeft - 6.f;
  auto& head = ew::addWidget<ew::Text>(o, "AdHeadline", {0.f, 0.f}, wide ? ew::Vec2(textLeft, 3.f) : ew::Vec2(6.f, textTop),
                                       {wide ? textWidth : float(d.width) - 12.f, wide ? 24.f : 34.f});
  head.pivot = {0.f, 0.f};
  head.text = ad.headline;
  head.fontSize = wide ? 19.f : 28.f;
  head.bold = true;
  head.color = ad.ink;
  head.align = wide ? ew::TextAlign::MiddleLeft : ew::TextAlign::MiddleCenter;
  auto& line = ew::addWidget<ew::Text>(o, "AdLine", {0.f, 0.f}, wide ? ew::Vec2(textLeft, 26.f) : ew::Vec2(6.f, textTop + 34.f),
                                       {wide ? textWidth : float(d.width) - 12.f, wide ? 20.f : float(d.height) - textTop - 40.f});
  line.pivot = {0.f, 0.f};
  // A banner's line box is only 20 high, room for a single line, so only the rectangle's text is
  // broken.
  line.text = wide ? ad.line : wrapped(ad.line, 26);
  line.fontSize = wide ? 12.f : 18.f;
  line.color = {1.f, 1.f, 1.f, 0.9f};
  line.align = wide ? ew::TextAlign::MiddleLeft : ew::TextAlign::UpperCenter;
  // The tag ends at x 24 and y 16; the picture and text offsets above are chosen to stay clear of
  // it.
  auto& tag = ew::addWidget<ew::Image>(o, "AdTag", {0.f, 0.f}, {2.f, 2.f}, {22.f, 14.f});
  tag.pivot = {0.f, 0.f};
  tag.color = {1.f, 0.85f, 0.1f, 1.f};
  auto& tagText = tag.object().addChild("AdTagText").add<ew::Text>();
  tagText.stretch();
  tagText.text = "AD";
  tagText.fontSize = 10.f;
  tagText.bold = true;
  tagText.color = {0.1f, 0.08f, 0.05f, 1.f};
}

}  // namespace emberwing::platform::ads
