#pragma once
// The look of the menu screens: one helper per kind of piece (panels, captions, buttons, a lock
// badge, a loading bar), so every screen lays out and colours its controls the same way.
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace emberwing::menuui {

inline constexpr ew::Vec4 kEmber{1.f, 0.55f, 0.15f, 0.92f};
inline constexpr ew::Vec4 kGold{1.f, 0.8f, 0.25f, 0.95f};
inline constexpr ew::Vec4 kStone{0.86f, 0.8f, 0.74f, 0.9f};
inline constexpr ew::Vec4 kTeal{0.25f, 0.8f, 0.75f, 0.92f};
inline constexpr ew::Vec4 kRed{0.9f, 0.25f, 0.2f, 0.92f};
inline constexpr ew::Vec4 kGlass{0.06f, 0.04f, 0.05f, 0.62f};
inline constexpr ew::Vec4 kTitle{1.f, 0.78f, 0.35f, 1.f};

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
                   ew::Vec4 color = kEmber, float fontSize = 28.f);
// A big screen title with a darker shadow line under it.
void title(ew::SceneObject& parent, const std::string& text, ew::Vec2 anchor, ew::Vec2 pos, float fontSize = 64.f);

// A padlock over a locked control; it swallows taps so the control below cannot be pressed.
class LockBadge : public ew::Widget {
 public:
  std::string label;  // what it locks, drawn over the control's own caption ("7"); empty: the padlock alone
  float labelFontSize = 40.f;
  LockBadge() { blocksPointer = true; }
  void draw(ew::DrawList& out, const ew::Rect& px, float scale) const override;
};

// A bar that fills up over `seconds` of real frames (it counts frames at 60 per second, so it
// keeps moving while the game is paused).
class LoadingBar : public ew::Widget {
 public:
  float seconds = 1.7f;
  void update() override { frames_ += 1; }
  void draw(ew::DrawList& out, const ew::Rect& px, float scale) const override;

 private:
  int frames_ = 0;
};

// A loading panel: dark glass, "LOADING", a filling bar and a hint line.
ew::SceneObject& loadingPanel(ew::SceneObject& canvas, const std::string& name, const std::string& hint);

}  // namespace emberwing::menuui
