#pragma once
// The look of the menu screens: one helper per kind of piece (panels, captions, buttons, a lock
// badge, a loading bar), so every screen lays out and colours its controls the same way.
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "theme/Theme.h"

namespace emberwing::menuui {

// Where the banner slots sit, in reference units (the widest case is a 4:3 screen): the top and
// bottom strips (up to 100 units deep) and the medium rectangle in the bottom-left corner (up to
// 600 x 500). Controls stay clear of them: titles start below kBannerTop, bottom rows sit above
// kBannerBottom, and a panel shown with the medium rectangle keeps its left-hand lower part free.
inline constexpr float kBannerTop = 100.f;
inline constexpr float kBannerBottom = 100.f;
inline constexpr float kTitleY = kBannerTop + 38.f;               // a screen title's centre
inline constexpr float kBottomRowY = -(kBannerBottom + 45.f);     // a bottom row's centre, from the bottom edge

// A widget pinned to `anchor` of its parent with its centre `pos` away from it.
template <class W>
W& widget(ew::SceneObject& parent, const std::string& name, ew::Vec2 anchor, ew::Vec2 pos, ew::Vec2 size) {
  W& w = ew::addWidget<W>(parent, name, anchor, pos, size);
  w.pivot = ew::Vec2(0.5f);  // positions are centres, whatever the anchor
  return w;
}

// The screen's canvas, a root object of the scene.
ew::SceneObject& canvas(ew::Scene& scene, const std::string& name = "Canvas");
// A full-screen holder for a panel's controls; `shade` darkens what is behind it.
ew::SceneObject& panel(ew::SceneObject& canvas, const std::string& name, bool shade = false);
// A rounded-looking strip of glass behind a group of controls.
ew::Image& plate(ew::SceneObject& parent, const std::string& name, ew::Vec2 anchor, ew::Vec2 pos, ew::Vec2 size);
ew::Text& caption(ew::SceneObject& parent, const std::string& name, const std::string& text, ew::Vec2 anchor, ew::Vec2 pos, ew::Vec2 size,
                  float fontSize, ew::Vec4 color = ew::Vec4(1.f), bool bold = false);
ew::Button& button(ew::SceneObject& parent, const std::string& name, const std::string& text, ew::Vec2 anchor, ew::Vec2 pos, ew::Vec2 size,
                   ew::Vec4 color = theme::kEmber, float fontSize = 28.f);
// A big screen title with a darker shadow line under it.
void title(ew::SceneObject& parent, const std::string& text, ew::Vec2 anchor, ew::Vec2 pos, float fontSize = 64.f);

// A loading panel: dark glass, "LOADING", a filling bar and a hint line.
ew::SceneObject& loadingPanel(ew::SceneObject& canvas, const std::string& name, const std::string& hint);

}  // namespace emberwing::menuui
