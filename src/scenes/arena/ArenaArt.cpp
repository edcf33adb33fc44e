#include "scenes/arena/ArenaArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Texture.h"

namespace emberwing {

using ew::Vec2;
using ew::Vec4;

namespace {

// Coverage of a shape edge: 1 inside (d < 0), 0 outside, one pixel of soft edge.
float cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

// Paints a w x h image pixel by pixel; `paint` returns straight (not premultiplied) RGBA.
std::shared_ptr<const ew::Texture> paint(int w, int h, const std::function<Vec4(Vec2)>& paint) {
  auto t = std::make_shared<ew::Texture>();
  t->width = w;
  t->height = h;
  t->repeat = false;
  t->rgba.resize(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->setPixel(x, y, glm::clamp(paint({float(x) + 0.5f, float(y) + 0.5f}), Vec4(0.f), Vec4(1.f)));
  return t;
}

// `top` over `bottom`, both straight alpha.
Vec4 over(const Vec4& top, const Vec4& bottom) {
  const float a = top.w + bottom.w * (1.f - top.w);
  if (a <= 1e-5f) return Vec4(0.f);
  const ew::Vec3 c = (ew::Vec3(top) * top.w + ew::Vec3(bottom) * bottom.w * (1.f - top.w)) / a;
  return {c, a};
}

// Signed distance to a flame: a circle at `c` of radius r drawn up into a point `tall` above it.
float flame(Vec2 p, Vec2 c, float r, float tall) {
  const Vec2 q = p - c;
  if (q.y >= 0.f) return glm::length(q) - r;  // the round bottom (y grows downward)
  const float share = std::min(-q.y / tall, 1.f);
  const float half = r * (1.f - share) * (1.f - 0.35f * std::sin(share * 3.1416f));
  return std::max(std::abs(q.x) - half, -q.y - tall);
}

// One wing on the side `side` (-1 left, +1 right) of the badge: a swept fan of three feathers.
float wing(Vec2 p, float side) {
  const Vec2 root{160.f + side * 48.f, 70.f};
  Vec2 q = p - root;
  q.x *= side;
  if (q.x < 0.f) return 1e3f;
  float d = 1e3f;
  for (int i = 0; i < 3; ++i) {
    const float lift = -30.f + float(i) * 22.f;  // each feather a little lower than the last
    const float len = 108.f - float(i) * 18.f;
    const float along = std::clamp(q.x / len, 0.f, 1.f);
    const float centre = lift * along - 8.f * std::sin(along * 3.1416f);
    const float thick = 11.f * (1.f - along) + 1.5f;
    d = std::min(d, std::max(std::abs(q.y - centre) - thick, q.x - len));
  }
  return d;
}

Vec4 logoPixel(Vec2 p) {
  const Vec2 c{160.f, 78.f};
  const float r = glm::length(p - c);
  Vec4 out(0.f);
  const float w = std::min(wing(p, -1.f), wing(p, 1.f));
  out = over({0.95f, 0.42f, 0.1f, cover(w)}, out);
  out = over({0.25f, 0.07f, 0.04f, cover(w + 2.5f) * 0.6f}, out);  // darker inner feathers
  const float glow = std::clamp(1.f - r / 62.f, 0.f, 1.f);
  out = over({0.18f + 0.5f * glow, 0.05f + 0.12f * glow, 0.05f, cover(r - 56.f)}, out);  // the badge
  out = over({1.f, 0.75f, 0.25f, cover(std::abs(r - 54.f) - 3.f)}, out);                 // its rim
  const float outer = flame(p, {160.f, 96.f}, 24.f, 56.f);
  const float inner = flame(p, {160.f, 102.f}, 13.f, 34.f);
  out = over({1.f, 0.5f, 0.08f, cover(outer)}, out);
  out = over({1.f, 0.92f, 0.5f, cover(inner)}, out);
  return out;
}

Vec4 fireballPixel(Vec2 p) {
  const Vec2 c{40.f, 36.f};
  Vec4 out(0.f);
  // The tail: a fading wedge trailing up and left.
  const Vec2 q = p - c;
  const Vec2 back = glm::normalize(Vec2(-1.f, -0.8f));
  const float along = glm::dot(q, back);
  const float across = std::abs(q.x * back.y - q.y * back.x);
  if (along > 0.f) {
    const float fade = std::clamp(1.f - along / 34.f, 0.f, 1.f);
    out = over({1.f, 0.45f, 0.1f, cover(across - 14.f * fade) * fade}, out);
  }
  const float r = glm::length(q);
  out = over({1.f, 0.55f + 0.3f * std::clamp(1.f - r / 16.f, 0.f, 1.f), 0.15f, cover(r - 16.f)}, out);
  out = over({1.f, 0.95f, 0.7f, cover(r - 7.f)}, out);
  return out;
}

Vec4 boltPixel(Vec2 p) {
  Vec4 out(0.f);
  for (int i = 0; i < 3; ++i) {
    const float y = 18.f + float(i) * 14.f;
    const float x0 = 10.f + float(i) * 6.f, x1 = 54.f - float(2 - i) * 6.f;
    const float dx = std::max({x0 - p.x, p.x - x1, 0.f});
    const float d = std::sqrt(dx * dx + (p.y - y) * (p.y - y));
    out = over({0.35f, 0.85f, 1.f, cover(d - 4.f)}, out);
    out = over({0.9f, 1.f, 1.f, cover(d - 1.5f)}, out);
  }
  return out;
}

}  // namespace

std::shared_ptr<const ew::Texture> arenaLogo() {
  static const std::shared_ptr<const ew::Texture> t = paint(320, 150, logoPixel);
  return t;
}

std::shared_ptr<const ew::Texture> fireballIcon() {
  static const std::shared_ptr<const ew::Texture> t = paint(64, 64, fireballPixel);
  return t;
}

std::shared_ptr<const ew::Texture> boltIcon() {
  static const std::shared_ptr<const ew::Texture> t = paint(64, 64, boltPixel);
  return t;
}

}  // namespace emberwing
