/*
 * Shows a soft dark disc at ground level under the owning object, fainter and wider the higher the
 * object is. The disc is a separate scene object made in onCreate, so lateUpdate has to place it
 * and the disable and destroy hooks have to hide and remove it.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace ew {

namespace {

// White with alpha falling from the middle to the rim: the material colour makes it dark.
std::shared_ptr<const Texture> softDisc() {
  // Built on the first call, then shared by every shadow.
  static const std::shared_ptr<const Texture> disc = [] {
    constexpr int n = 64;
    auto t = std::make_shared<Texture>();
    t->width = t->height = n;
    t->repeat = false;
    t->rgba.assign(size_t(n) * n * 4, 255);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Pixel centres map into -1..1: column 0 gives about -0.984 and column 63 about 0.984. In
        // the corners r exceeds 1 and the clamp makes them fully transparent.
        const float dx = (float(x) + 0.5f) / n * 2.f - 1.f, dy = (float(y) + 0.5f) / n * 2.f - 1.f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(1.f - r, 0.f, 1.f);
        // Smoothstep flattens the falloff at the middle and the rim; an a of 0.25 becomes about
        // 0.16.
        t->setPixel(x, y, Vec4(1.f, 1.f, 1.f, a * a * (3.f - 2.f * a)));
      }
    return t;
  }();
  return disc;
}

}  // namespace

void BlobShadow::onCreate() {
  // Its own root object, so it neither turns with the dragon nor counts as part of it.
  SceneObject& disc = object().scene().create(object().name() + "Shadow");
  Material m;
  m.color = Vec4(0.f, 0.f, 0.f, darkness);
  m.mainTexture = softDisc();
  m.unlit = true;
  renderer_ = ref(disc.add<MeshRenderer>(meshes::plane(Vec2(2.f)), m));
  renderer_->setEnabled(false);  // until the first placement
  disc_ = ref(disc);
}

void BlobShadow::onDisable() {
  if (MeshRenderer* r = renderer_.get()) r->setEnabled(false);
}

void BlobShadow::onDestroy() {
  if (SceneObject* disc = disc_.get()) engine().destroy(*disc);
}

float BlobShadow::alphaAt(float height) const {
  // Returning here also keeps a fadeHeight of zero out of the division below.
  if (height < 0.f || height >= fadeHeight) return 0.f;
  // Halfway to fadeHeight k is 0.5, leaving a quarter of the darkness.
  const float k = 1.f - height / fadeHeight;
  return darkness * k * k;
}

// Grows linearly to 2.5 times radius at fadeHeight; below the ground it stays at radius.
float BlobShadow::radiusAt(float height) const { return radius * (1.f + std::max(height, 0.f) / fadeHeight * 1.5f); }

void BlobShadow::lateUpdate() {
  SceneObject* disc = disc_.get();
  MeshRenderer* r = renderer_.get();
  if (!disc || !r) return;
  const Vec3 p = object().transform().position();
  const float height = p.y - groundHeight;
  const float alpha = alphaAt(height);
  r->setEnabled(alpha > 0.01f);
  r->material.color.w = alpha;
  disc->transform().setPosition(Vec3(p.x, groundHeight + 0.3f, p.z));
  disc->transform().setLocalScale(Vec3(radiusAt(height)));
}

}  // namespace ew
