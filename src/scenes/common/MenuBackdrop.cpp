/*
 * Puts the sky and light on one root object and the scenery on another, so the scenery can be
 * hidden while the sky stays. Every mesh goes through one helper that places a child and gives it
 * a material. Peaks, lava and rocks are spread round the centre by loop index, and a hash of that
 * index varies peaks and rocks, so the layout repeats on each run.
 */
#include "scenes/common/MenuBackdrop.h"

#include <cmath>

#include "engine/render/Environment.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SurfaceTextures.h"
#include "engine/render/Texture.h"
#include "presentation/changetextureColor.h"

namespace emberwing {

using ew::Vec3;
using ew::Vec4;

namespace {

ew::SceneObject& prop(ew::SceneObject& parent, const char* name, const ew::MeshPtr& mesh, const Vec3& pos, ew::Material mat,
                      const Vec3& euler = Vec3(0.f), const Vec3& scale = Vec3(1.f)) {
  ew::SceneObject& o = parent.addChild(name);
  o.transform().setLocalPosition(pos);
  o.transform().setLocalRotation(ew::euler(euler));
  o.transform().setLocalScale(scale);
  o.add<ew::MeshRenderer>(mesh, std::move(mat));
  return o;
}

// A surface laid on in world space, so big and small props keep the same grain.
ew::Material stone(Vec4 color, ew::Surface surface = ew::Surface::Rock, float uvScale = 0.08f) {
  ew::Material m;
  m.color = color;
  m.mainTexture = ew::surfaceTexture(surface);
  m.worldUvScale = uvScale;
  return m;
}

ew::Material glow(Vec3 color) {
  ew::Material m;
  m.color = Vec4(color, 1.f);
  m.emission = color * 0.9f;
  return m;
}

// A cheap repeatable random number in 0..1 for placing scenery.
float hash01(int i) {
  const float s = std::sin(float(i) * 12.9898f) * 43758.547f;
  // Subtracting the floor rather than truncating keeps negative values in range: -2.3 gives 0.7.
  return s - std::floor(s);
}

void buildPeaks(ew::SceneObject& root) {
  const ew::Material rock = stone({0.42f, 0.3f, 0.26f, 1.f}, ew::Surface::Strata, 0.02f);
  for (int i = 0; i < 18; ++i) {
    // The jitter of at most 0.2 radians is smaller than the step of about 0.35, so peaks keep
    // their order round the ring and never share a bearing.
    const float a = float(i) / 18.f * 6.2831853f + hash01(i) * 0.2f;
    const float r = 260.f + hash01(i + 50) * 160.f;
    const float h = 90.f + hash01(i + 100) * 160.f;
    // The cone is made one unit high and scaled to h, and the crater, as its child, is placed in
    // those units: 0.97 becomes 97 when h is 100.
    auto& peak = prop(root, "Peak", ew::meshes::cone(1.f, 1.f, 7), {std::cos(a) * r, -5.f, std::sin(a) * r}, rock, {0.f, hash01(i) * 90.f, 0.f},
                      {h * 0.55f, h, h * 0.5f});
    // Every third peak smoulders at its top.
    if (i % 3 == 0) prop(peak, "Crater", ew::meshes::sphere(0.12f, 10, 6), {0.f, 0.97f, 0.f}, glow({1.f, 0.4f, 0.1f}));
  }
}

void buildLava(ew::SceneObject& root) {
  auto hot = ew::surfaceTexture(ew::Surface::Lava);
  auto cool = ew::makeNoiseTexture(64, {0.7f, 0.22f, 0.05f, 1.f}, {1.f, 0.6f, 0.2f, 1.f}, 7, 6);
  for (int i = 0; i < 4; ++i) {
    ew::Material m = glow({1.f, 0.45f, 0.12f});
    m.mainTexture = hot;
    m.worldUvScale = 0.03f;
    const float a = float(i) * 1.5708f + 0.4f;
    // The strip lies 0.1 above the ground at -1, so the two surfaces do not fight for the same
    // depth. The yaw is -a in degrees, which holds all four at the same angle to the centre.
    auto& river = prop(root, "LavaChannel", ew::meshes::plane({24.f, 420.f}), {std::cos(a) * 230.f, -0.9f, std::sin(a) * 230.f}, m,
                       {0.f, -a * 57.29578f, 0.f});
    auto& blink = river.add<changetextureColor>();
    blink.m_MainTexture = {hot, cool};
  }
}

void buildFloatingRocks(ew::SceneObject& root) {
  const ew::Material rock = stone({0.45f, 0.34f, 0.3f, 1.f});
  for (int i = 0; i < 14; ++i) {
    const float a = float(i) / 14.f * 6.2831853f + 0.2f;
    const float r = 70.f + hash01(i + 7) * 110.f;
    const float s = 4.f + hash01(i + 9) * 9.f;
    auto& rockObj = prop(root, "FloatingRock", ew::meshes::sphere(1.f, 7, 5), {std::cos(a) * r, 25.f + hash01(i + 3) * 45.f, std::sin(a) * r},
                         rock, {hash01(i) * 40.f, hash01(i + 1) * 180.f, 0.f}, {s * 1.4f, s * 0.7f, s});
    prop(rockObj, "Crystal", ew::meshes::cone(0.3f, 1.1f, 5), {0.f, 0.5f, 0.f}, glow({0.95f, 0.55f, 0.2f}));
  }
}

}  // namespace

void buildPlinth(ew::SceneObject& parent, float radius) {
  const ew::Material base = stone({0.5f, 0.42f, 0.38f, 1.f}, ew::Surface::Stone, 0.4f);
  // The base reaches from -1.2 up to 0, so the parent's origin marks the standing surface. The
  // stage top is set 1.2 below kStageTop to receive it.
  prop(parent, "PlinthBase", ew::meshes::cylinder(radius * 1.2f, 1.2f, 24), {0.f, -0.6f, 0.f}, base);
  prop(parent, "PlinthTop", ew::meshes::cylinder(radius, 0.6f, 24), {0.f, 0.3f - 0.6f, 0.f}, base);
  prop(parent, "PlinthRim", ew::meshes::torus(radius * 1.2f, 0.12f, 32, 6), {0.f, -0.05f, 0.f}, glow({1.f, 0.5f, 0.15f}), {90.f, 0.f, 0.f});
}

ew::SceneObject& buildMenuBackdrop(ew::Scene& scene, int sky) {
  auto& env = scene.create("Environment").add<ew::Environment>();
  // Applied first because the ambient and sun lines below adjust what the sky sets: an ambient of
  // (0.3, 0.5, 0.2) is raised to (0.42, 0.5, 0.42).
  env.applySky(ew::skies::preset(sky));
  // A showroom light on top of the sky's: the dragons keep their colours under a dark ember sky.
  env.ambient = glm::max(env.ambient, Vec3(0.42f, 0.4f, 0.42f));
  env.sunColor = glm::mix(env.sunColor, Vec3(1.f, 0.95f, 0.9f), 0.4f);
  env.fogStart = 150.f;
  // Seen from near the middle, the fog is complete before the ground's edge at 1000, which hides
  // where the plane stops.
  env.fogEnd = 900.f;

  ew::SceneObject& root = scene.create("Enviro");
  prop(root, "Ground", ew::meshes::plane({2000.f, 2000.f}, 8), {0.f, -1.f, 0.f}, stone({0.34f, 0.24f, 0.2f, 1.f}, ew::Surface::Rock, 0.04f));
  // The central stage the dragons stand on.
  prop(root, "Stage", ew::meshes::cylinder(9.f, 6.f, 9), {0.f, kStageTop - 3.f - 1.2f, 0.f}, stone({0.42f, 0.32f, 0.28f, 1.f}, ew::Surface::Stone, 0.15f));
  buildLava(root);
  buildPeaks(root);
  buildFloatingRocks(root);
  root.setActive(false);  // the menu shows it as it starts
  return root;
}

}  // namespace emberwing
