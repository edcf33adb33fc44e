/*
 * Keeps a slider's value inside its range and turns drags into values. Pointer input goes through
 * dragTo() to setValue(), which clamps and then notifies; drawing reads the value back as a
 * fraction.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace ew {

float Slider::clampToRange(float v) const {
  // The limits may be given in either order. NaN needs its own case because std::clamp would let
  // it through.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) return lo;
  return std::clamp(v, lo, hi);
}

void Slider::setValue(float v) {
  const float before = value();
  value_ = clampToRange(v);
  if (value_ != before && onValueChanged) onValueChanged(value_);
}

float Slider::normalizedValue() const {
  const float span = maxValue - minValue;
  return span == 0.f ? 0.f : (value() - minValue) / span;
}

void Slider::dragTo(const Touch& t, const Rect& px) {
  if (!interactable || px.w <= 0.f) return;
  const float f = std::clamp((t.position.x - px.x) / px.w, 0.f, 1.f);
  // With minValue 10 and maxValue 0, a quarter of the way along gives 7.5.
  setValue(minValue + f * (maxValue - minValue));
}

void Slider::draw(DrawList& out, const Rect& px, float /*scale*/) const {
  const float f = std::clamp(normalizedValue(), 0.f, 1.f);
  const float trackH = px.h * 0.4f;
  const Rect track{px.x, px.y + (px.h - trackH) * 0.5f, px.w, trackH};
  out.rect(track, trackColor);
  out.rect({track.x, track.y, track.w * f, track.h}, fillColor);
  const float handleW = std::max(px.h * 0.5f, 4.f);
  // The handle is centred on the value, so at either end half of it sticks out of the rect.
  out.rect({px.x + px.w * f - handleW * 0.5f, px.y, handleW, px.h}, handleColor);
}

}  // namespace ew
