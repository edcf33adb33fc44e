/*
 * Holds the shared builders for menu screens: canvas and panel make the full-screen layers, and
 * the rest place widgets on them by their centres. The larger pieces are made from the smaller
 * ones, title from two captions and loadingPanel from a shaded panel, a title, a bar and a
 * caption, so a change to caption or panel shows up in those too.
 */
#include "scenes/common/MenuUi.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "menu/MenuWidgets.h"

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
  // A clear panel lets presses through to what lies behind; a shaded one takes them.
  bg.blocksPointer = shade;
  return p;
}

ew::Image& plate(ew::SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto& img = widget<ew::Image>(parent, name, anchor, pos, size);
  img.color = theme::kGlass;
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
  // The face colour at 45 percent with the same alpha. The rim lies outside `size`, reaching 6
  // units below the button's bottom edge, so leave that much room when stacking buttons.
  rim.color = {color.x * 0.45f, color.y * 0.45f, color.z * 0.45f, color.w};
  return b;
}

void title(ew::SceneObject& parent, const std::string& text, Vec2 anchor, Vec2 pos, float fontSize) {
  // The shadow is created first so that the bright text is drawn over it. Both boxes are 1.3 times
  // the font size high, 83.2 units for the default 64.
  caption(parent, "TitleShadow", text, anchor, pos + Vec2(4.f, 5.f), {1100.f, fontSize * 1.3f}, fontSize, {0.2f, 0.05f, 0.02f, 0.85f}, true);
  caption(parent, "Title", text, anchor, pos, {1100.f, fontSize * 1.3f}, fontSize, theme::kTitle, true);
}

ew::SceneObject& loadingPanel(ew::SceneObject& canvas, const std::string& name, const std::string& hint) {
  // Shaded, so it also stops presses from reaching the screen it covers; only the colour is
  // replaced below.
  ew::SceneObject& p = panel(canvas, name, true);
  // All but opaque: the screen it covers (a grid and its title) must not show through.
  p.get<ew::Image>()->color = {0.05f, 0.02f, 0.02f, 0.985f};
  // Centred and high: the medium rectangle sits in the lower left while a level loads.
  title(p, "LOADING", {0.5f, 0.f}, {0.f, kTitleY + 40.f}, 72.f);
  // With kTitleY at 138, the title is centred at 178, the bar at 268 and the hint at 323 from the
  // top.
  widget<LoadingBar>(p, "Bar", {0.5f, 0.f}, {0.f, kTitleY + 130.f}, {520.f, 26.f});
  caption(p, "Hint", hint, {0.5f, 0.f}, {0.f, kTitleY + 185.f}, {900.f, 40.f}, 24.f, theme::kStone);
  return p;
}

}  // namespace emberwing::menuui
