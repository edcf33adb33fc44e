#include "menu/MenuWidgets.h"

#include <algorithm>

#include "theme/Theme.h"

namespace emberwing::menuui {

using ew::Vec4;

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
  out.rect({px.x + inset, px.y + inset, (px.w - 2 * inset) * f, px.h - 2 * inset}, theme::kEmber);
}

}  // namespace emberwing::menuui
