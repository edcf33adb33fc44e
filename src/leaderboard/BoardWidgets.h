#pragma once
// The board panel's small widget makers and colours, shared by its two tabs.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "theme/Theme.h"

namespace emberwing::board {

inline constexpr ew::Vec4 kRowPlain{1.f, 1.f, 1.f, 0.06f};
inline constexpr ew::Vec4 kRowSelf = theme::withAlpha(theme::kEmber, 0.55f);
inline constexpr ew::Vec4 kWarning{1.f, 0.45f, 0.35f, 1.f};
inline constexpr ew::Vec4 kPlainText{0.85f, 0.85f, 0.85f, 1.f};
inline constexpr ew::Vec4 kTabIdle = theme::withAlpha(theme::kStone, 0.55f);  // the tab not shown
inline constexpr float kRowHeight = 38.f;

inline ew::Text& label(ew::SceneObject& parent, const std::string& name, ew::Vec2 anchor, ew::Vec2 pos, ew::Vec2 size,
                       float font, ew::TextAlign align = ew::TextAlign::MiddleCenter) {
  auto& t = ew::addWidget<ew::Text>(parent, name, anchor, pos, size);
  t.fontSize = font;
  t.align = align;
  return t;
}

inline ew::Button& button(ew::SceneObject& parent, const std::string& name, const char* caption, ew::Vec2 anchor,
                          ew::Vec2 pos, ew::Vec2 size) {
  auto& b = ew::addWidget<ew::Button>(parent, name, anchor, pos, size);
  b.color = theme::kEmber;
  b.label = caption;
  b.labelFontSize = 24.f;
  b.labelBold = true;
  return b;
}

// A row's plain background, `width` wide, its top-left corner at `origin` within the parent.
inline ew::Image& rowBackground(ew::SceneObject& row, ew::Vec2 origin, float width) {
  auto& bg = row.add<ew::Image>();
  bg.anchorAt({0.f, 0.f});
  bg.anchoredPosition = origin;
  bg.size = {width, kRowHeight};
  bg.color = kRowPlain;
  return bg;
}

}  // namespace emberwing::board
