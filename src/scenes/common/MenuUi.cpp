#include "scenes/common/MenuUi.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace emberwing::menuui {

using ew::Vec2;
using ew::Vec4;

ew::SceneObject& canvas(ew::Scene& scene, const std::string& name) {
  ew::SceneObject& c = scene.create(name);
  c.add<ew::Canvas>();
  return c;
}

ew::SceneObject& panel(ew::SceneObject& canvas, const std::string& name, bool shade) {
  ew::SceneObject& p = canvas.addChild(name);
  auto& bg = p.add<ew::Image>();
  bg.stretch();
  bg.color = shade ? Vec4(0.02f, 0.01f, 0.02f, 0.7f) : Vec4(0.f);
  bg.blocksPointer = shade;
  return p;
}

ew::Image& plate(ew::SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto& img = widget<ew::Image>(parent, name, anchor, pos, size);
  img.color = kGlass;
  return img;
}

ew::Text& caption(ew::SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size,
                  float fontSize, Vec4 color, bool bold) {
  auto& t = widget<ew::Text>(parent, name, anchor, pos, size);
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  return t;
}

ew::Button& button(ew::SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size,
                   Vec4 color, float fontSize) {
  auto& b = widget<ew::Button>(parent, name, anchor, pos, size);
  b.color = color;
  b.label = text;
  b.labelFontSize = fontSize;
  b.labelBold = true;
  b.labelColor = {0.12f, 0.06f, 0.04f, 1.f};
  // A darker rim under the face, so the button reads as raised.
  auto& rim = widget<ew::Image>(b.object(), "Rim", {0.5f, 1.f}, {0.f, 3.f}, {size.x, 6.f});
  rim.color = {color.x * 0.45f, color.y * 0.45f, color.z * 0.45f, color.w};
  return b;
}

void title(ew::SceneObject& parent, const std::string& text, Vec2 anchor, Vec2 pos, float fontSize) {
  caption(parent, "TitleShadow", text, anchor, pos + Vec2(4.f, 5.f), {1100.f, fontSize * 1.3f}, fontSize, {0.2f, 0.05f, 0.02f, 0.85f}, true);
  caption(parent, "Title", text, anchor, pos, {1100.f, fontSize * 1.3f}, fontSize, kTitle, true);
}

void LockBadge::draw(ew::DrawList& out, const ew::Rect& px, float scale) const {
  out.rect(px, {0.05f, 0.04f, 0.06f, 0.78f});
  // With a label the padlock is small on the left and the number sits where the button's own is,
  // dimmed: a player sees which level waits.
  const float s = std::min(px.w, px.h) * (label.empty() ? 0.42f : 0.3f);
  const float cx = px.x + px.w * (label.empty() ? 0.5f : 0.18f), cy = px.y + px.h * 0.5f;
  if (!label.empty()) out.text(px, label, labelFontSize * scale, {0.85f, 0.72f, 0.45f, 0.85f}, ew::TextAlign::MiddleCenter, true);
  const Vec4 metal{0.85f, 0.72f, 0.45f, 1.f};
  // Shackle (three bars) above the body.
  out.rect({cx - s * 0.35f, cy - s * 0.75f, s * 0.12f, s * 0.55f}, metal);
  out.rect({cx + s * 0.23f, cy - s * 0.75f, s * 0.12f, s * 0.55f}, metal);
  out.rect({cx - s * 0.35f, cy - s * 0.8f, s * 0.7f, s * 0.12f}, metal);
  out.rect({cx - s * 0.5f, cy - s * 0.2f, s, s * 0.75f}, metal);
  out.rect({cx - s * 0.07f, cy + s * 0.02f, s * 0.14f, s * 0.3f}, {0.2f, 0.14f, 0.08f, 1.f});
}

void LoadingBar::draw(ew::DrawList& out, const ew::Rect& px, float /*scale*/) const {
  out.rect(px, {0.12f, 0.08f, 0.08f, 0.9f});
  const float f = std::clamp(float(frames_) / (60.f * seconds), 0.f, 1.f);
  const float inset = std::max(2.f, px.h * 0.15f);
  out.rect({px.x + inset, px.y + inset, (px.w - 2 * inset) * f, px.h - 2 * inset}, kEmber);
}

ew::SceneObject& loadingPanel(ew::SceneObject& canvas, const std::string& name, const std::string& hint) {
  ew::SceneObject& p = panel(canvas, name, true);
  // All but opaque: the screen it covers (a grid and its title) must not show through.
  p.get<ew::Image>()->color = {0.05f, 0.02f, 0.02f, 0.985f};
  // Centred and high: the medium rectangle sits in the lower left while a level loads.
  title(p, "LOADING", {0.5f, 0.f}, {0.f, kTitleY + 40.f}, 72.f);
  widget<LoadingBar>(p, "Bar", {0.5f, 0.f}, {0.f, kTitleY + 130.f}, {520.f, 26.f});
  caption(p, "Hint", hint, {0.5f, 0.f}, {0.f, kTitleY + 185.f}, {900.f, 40.f}, 24.f, kStone);
  return p;
}

}  // namespace emberwing::menuui
