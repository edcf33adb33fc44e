#include "presentation/DragonModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "presentation/DragonSway.h"

namespace emberwing {

using ew::Quat;
using ew::Vec2;
using ew::Vec3;
using ew::Vec4;
namespace meshes = ew::meshes;

namespace {

const std::array<DragonLook, kDragonCount>& looks() {
  static const std::array<DragonLook, kDragonCount> all = {{
      // 1, the free dragon: red with a golden membrane, balanced proportions.
      {"Ember", {0.78f, 0.16f, 0.10f}, {0.95f, 0.70f, 0.35f}, {0.98f, 0.62f, 0.18f}, {0.45f, 0.08f, 0.05f},
       {0.95f, 0.90f, 0.75f}, {1.0f, 0.95f, 0.2f}, 3.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 4.5f, 5.2f, 2.2f, 7, TailTip::Spade, 0.f, 0.1f},
      // 2: ice blue, slender, with a long neck and wide wings.
      {"Frost", {0.35f, 0.62f, 0.90f}, {0.88f, 0.95f, 1.0f}, {0.70f, 0.88f, 1.0f}, {0.18f, 0.32f, 0.55f},
       {0.92f, 0.97f, 1.0f}, {0.3f, 1.0f, 1.0f}, 2.8f, 0.85f, 2.8f, 0.9f, 1.25f, 1.3f, 5.2f, 6.2f, 2.0f, 9, TailTip::Fin, 1.f, -0.05f},
      // 3: moss green, stocky, short neck and big curled horns.
      {"Venom", {0.22f, 0.55f, 0.18f}, {0.80f, 0.85f, 0.40f}, {0.55f, 0.78f, 0.25f}, {0.10f, 0.30f, 0.08f},
       {0.35f, 0.25f, 0.15f}, {1.0f, 0.35f, 0.1f}, 3.2f, 1.25f, 1.4f, 1.2f, 0.8f, 1.6f, 3.8f, 4.8f, 2.5f, 5, TailTip::Club, 0.f, 0.15f},
      // 4: night purple, long whip tail, narrow swept wings.
      {"Shadow", {0.30f, 0.16f, 0.42f}, {0.62f, 0.45f, 0.70f}, {0.55f, 0.22f, 0.60f}, {0.12f, 0.05f, 0.18f},
       {0.85f, 0.80f, 0.90f}, {0.9f, 0.2f, 1.0f}, 3.1f, 0.95f, 2.2f, 1.0f, 1.15f, 1.2f, 6.2f, 5.8f, 1.7f, 11, TailTip::Barbs, 0.f, 0.6f},
  }};
  return all;
}

Vec4 rgba(const Vec3& c) { return Vec4(c, 1.f); }

const ew::MeshPtr& unitSphere() {
  static const ew::MeshPtr m = meshes::sphere(1.f, 10, 7);
  return m;
}

// A rotation that turns the y axis (the axis of cylinders and cones) onto `dir`.
Quat yAxisTo(const Vec3& dir) { return ew::lookRotation(dir, std::fabs(dir.y) > 0.95f ? ew::kForward : ew::kUp) * ew::euler(90.f, 0.f, 0.f); }

// A smooth limb or trunk: ellipsoids along a polyline, each stretched over its segment.
void chain(meshes::Builder& b, const std::vector<Vec3>& pts, const std::vector<float>& radii, const Vec3& color, float flatten = 1.f) {
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec3 d = pts[i + 1] - pts[i];
    const float len = glm::length(d);
    const float r = (radii[i] + radii[i + 1]) * 0.5f;
    const Quat q = ew::lookRotation(d, ew::kUp);
    b.add(unitSphere(), (pts[i] + pts[i + 1]) * 0.5f, q, Vec3(r, r * flatten, len * 0.75f + r * 0.2f), rgba(color));
  }
  // Joints filled so the trunk reads as one smooth body, not a string of beads.
  for (size_t i = 1; i + 1 < pts.size(); ++i) b.add(unitSphere(), pts[i], Quat(1, 0, 0, 0), Vec3(radii[i], radii[i] * flatten, radii[i]), rgba(color));
}

void bone(meshes::Builder& b, const Vec3& from, const Vec3& to, float radius, const Vec3& color) {
  static const ew::MeshPtr cyl = meshes::cylinder(1.f, 1.f, 6);
  const Vec3 d = to - from;
  b.add(cyl, (from + to) * 0.5f, yAxisTo(d), Vec3(radius, glm::length(d), radius), rgba(color));
}

void spike(meshes::Builder& b, const Vec3& at, const Vec3& dir, float radius, float height, const Vec3& color) {
  static const ew::MeshPtr cone = meshes::cone(1.f, 1.f, 6);
  b.add(cone, at, yAxisTo(dir), Vec3(radius, height, radius), rgba(color));
}

// The spine from tail tip to the back of the head, with its radius at each point.
void spine(const DragonLook& l, std::vector<Vec3>& pts, std::vector<float>& radii) {
  const float g = l.girth, hb = l.bodyLength * 0.5f;
  const int tailSegs = 7;
  for (int i = tailSegs; i >= 1; --i) {  // tail, from the tip forward
    const float t = float(i) / float(tailSegs);
    pts.push_back({0.f, 0.15f * g * std::sin(t * 3.1f) - 0.25f * t * t, -hb - l.tailLength * t});
    radii.push_back(g * (0.08f + 0.42f * (1.f - t) * (1.f - t * 0.4f)));
  }
  const float bodyR[] = {0.5f, 0.68f, 0.75f, 0.7f, 0.55f};
  for (int i = 0; i < 5; ++i) {  // torso
    pts.push_back({0.f, 0.05f * g, -hb + l.bodyLength * float(i) / 4.f});
    radii.push_back(g * bodyR[i]);
  }
  const int neckSegs = 4;
  for (int i = 1; i <= neckSegs; ++i) {  // neck, rising forward
    const float t = float(i) / float(neckSegs);
    pts.push_back({0.f, 0.05f * g + l.neckLength * 0.5f * std::sin(t * 1.3f), hb + l.neckLength * t * 0.85f});
    radii.push_back(g * (0.45f - 0.17f * t));
  }
}

void addHead(meshes::Builder& b, const DragonLook& l, const Vec3& neckEnd) {
  const float s = l.headSize;
  const Vec3 head = neckEnd + Vec3(0.f, 0.12f * s, 0.35f * s);
  b.add(unitSphere(), head, Quat(1, 0, 0, 0), Vec3(0.42f, 0.36f, 0.55f) * s, rgba(l.body));  // skull
  // Snout and lower jaw, tapering forward.
  const Vec3 snoutTip = head + Vec3(0.f, -0.08f * s, (0.55f + 0.6f * l.snout) * s);
  chain(b, {head + Vec3(0, 0, 0.2f * s), snoutTip}, {0.3f * s, 0.16f * s}, l.body, 0.8f);
  chain(b, {head + Vec3(0, -0.22f * s, 0.1f * s), snoutTip + Vec3(0, -0.16f * s, -0.1f * s)}, {0.22f * s, 0.1f * s}, l.belly, 0.6f);
  for (float side : {-1.f, 1.f}) {
    b.add(unitSphere(), head + Vec3(side * 0.3f * s, 0.1f * s, 0.25f * s), Quat(1, 0, 0, 0), Vec3(0.1f * s), rgba(l.eye));  // eye
    b.add(unitSphere(), snoutTip + Vec3(side * 0.07f * s, 0.08f * s, -0.05f * s), Quat(1, 0, 0, 0), Vec3(0.04f * s), rgba(l.bone));  // nostril
    // Horns sweep back, up and out; a smaller pair below them.
    const Vec3 root = head + Vec3(side * 0.22f * s, 0.25f * s, -0.2f * s);
    spike(b, root, glm::normalize(Vec3(side * 0.35f, 0.55f, -1.f)), 0.11f * s, 1.0f * l.hornLength * s, l.horn);
    spike(b, root + Vec3(side * 0.12f * s, -0.2f * s, 0.f), glm::normalize(Vec3(side * 0.8f, 0.1f, -1.f)), 0.07f * s, 0.5f * l.hornLength * s, l.horn);
  }
}

void addLegs(meshes::Builder& b, const DragonLook& l) {
  const float g = l.girth, hb = l.bodyLength * 0.5f;
  for (float side : {-1.f, 1.f}) {
    // Hind legs tucked back under the body, fore legs folded forward.
    const Vec3 hip{side * 0.5f * g, -0.3f * g, -hb * 0.55f};
    const Vec3 knee = hip + Vec3(side * 0.15f, -0.45f * g, -0.35f);
    const Vec3 foot = knee + Vec3(0.f, -0.1f, -0.7f);
    chain(b, {hip, knee, foot}, {0.3f * g, 0.18f * g, 0.1f * g}, l.body);
    const Vec3 shoulder{side * 0.45f * g, -0.3f * g, hb * 0.55f};
    const Vec3 elbow = shoulder + Vec3(side * 0.1f, -0.35f * g, -0.1f);
    const Vec3 hand = elbow + Vec3(0.f, -0.05f, 0.45f);
    chain(b, {shoulder, elbow, hand}, {0.2f * g, 0.12f * g, 0.08f * g}, l.body);
    for (float c : {-0.06f, 0.06f}) spike(b, foot + Vec3(c, -0.02f, -0.05f), {0, -0.3f, -1}, 0.04f, 0.18f, l.horn);
  }
}

// The spine's points, by index: the tail from its tip (0) to its root (kTorsoFirst - 1), the torso,
// then the neck to the back of the head.
constexpr size_t kTailMid = 3;     // where the tail's tip part hinges on its root part
constexpr size_t kTorsoFirst = 7;  // the tail's root hinges here, at the back of the torso
constexpr size_t kTorsoLast = 11;  // the neck hinges here, at the front of the torso

std::vector<Vec3> shifted(const std::vector<Vec3>& pts, size_t from, size_t to, const Vec3& origin) {
  std::vector<Vec3> out;
  for (size_t i = from; i <= to; ++i) out.push_back(pts[i] - origin);
  return out;
}

std::vector<float> slice(const std::vector<float>& v, size_t from, size_t to) { return {v.begin() + long(from), v.begin() + long(to) + 1}; }

void backSpikes(meshes::Builder& b, const DragonLook& l, const std::vector<Vec3>& pts, const std::vector<float>& radii, size_t from, size_t to,
                const Vec3& origin) {
  // Spikes along the back, shrinking toward the tail; each part carries the spikes on its stretch.
  for (int i = 0; i < l.spikes; ++i) {
    const float t = float(i) / float(std::max(1, l.spikes - 1));
    const size_t at = size_t(std::round(t * float(pts.size() - 3)));
    if (at < from || at > to) continue;
    spike(b, pts[at] - origin + Vec3(0.f, radii[at] * 0.85f, 0.f), glm::normalize(Vec3(0.f, 1.f, -0.6f)), radii[at] * 0.3f + 0.05f,
          radii[at] * 0.7f + 0.15f, l.horn);
  }
}

// What ends the tail: its silhouette tells the dragons apart from behind.
void addTailTip(meshes::Builder& b, const DragonLook& l, const Vec3& tip) {
  const float g = l.girth;
  switch (l.tailTip) {
    case TailTip::Spade:
      b.add(meshes::extrude({{0.f, 0.f}, {0.45f, -0.3f}, {0.f, -0.9f}, {-0.45f, -0.3f}}, 0.06f), tip, ew::euler(90.f, 0.f, 0.f), Vec3(g),
            rgba(l.membrane));
      break;
    case TailTip::Fin:  // an upright fan of ice-blue membrane
      b.add(meshes::extrude({{0.f, 0.1f}, {0.f, 0.9f}, {-0.5f, 1.1f}, {-1.2f, 0.55f}, {-1.3f, 0.f}}, 0.05f), tip, ew::euler(0.f, 90.f, 0.f),
            Vec3(g), rgba(l.membrane));
      break;
    case TailTip::Club:  // a spiked knob
      b.add(unitSphere(), tip, Quat(1, 0, 0, 0), Vec3(0.36f * g), rgba(l.bone));
      for (const Vec3 d : {Vec3(1, 0.3f, 0), Vec3(-1, 0.3f, 0), Vec3(0, 1, 0), Vec3(0, -0.6f, -1), Vec3(0, 0.2f, -1)})
        spike(b, tip + glm::normalize(d) * 0.25f * g, glm::normalize(d), 0.1f * g, 0.45f * g, l.horn);
      break;
    case TailTip::Barbs:  // two swept blades, a whip's fork
      for (float side : {-1.f, 1.f}) spike(b, tip, glm::normalize(Vec3(side * 0.7f, 0.15f, -1.f)), 0.09f * g, 1.1f * g, l.horn);
      break;
  }
}

// A frill behind the skull (Frost) or none.
void addCrest(meshes::Builder& b, const DragonLook& l, const Vec3& neckEnd) {
  if (l.crest <= 0.f) return;
  const float s = l.headSize * l.crest;
  for (float side : {-1.f, 1.f})
    b.add(meshes::extrude({{0.f, 0.f}, {0.9f, 0.35f}, {0.75f, -0.1f}, {1.1f, -0.45f}, {0.2f, -0.4f}}, 0.04f),
          neckEnd + Vec3(side * 0.25f * l.headSize, 0.15f * l.headSize, -0.05f), ew::euler(0.f, side * -80.f, side * 25.f), Vec3(s),
          rgba(l.membrane));
}

DragonParts buildParts(const DragonLook& l) {
  std::vector<Vec3> pts;
  std::vector<float> radii;
  spine(l, pts, radii);
  DragonParts out;
  out.tailRootAt = pts[kTorsoFirst];
  out.tailTipAt = pts[kTailMid] - pts[kTorsoFirst];
  out.neckAt = pts[kTorsoLast];
  {  // torso, belly, legs
    meshes::Builder b;
    chain(b, shifted(pts, kTorsoFirst - 1, kTorsoLast, Vec3(0.f)), slice(radii, kTorsoFirst - 1, kTorsoLast), l.body);
    std::vector<Vec3> belly;
    std::vector<float> bellyR;
    for (size_t i = kTorsoFirst - 2; i < pts.size(); ++i) {
      belly.push_back(pts[i] + Vec3(0.f, -radii[i] * 0.32f, 0.02f));
      bellyR.push_back(radii[i] * 0.8f);
    }
    chain(b, shifted(belly, 0, kTorsoLast - (kTorsoFirst - 2), Vec3(0.f)), slice(bellyR, 0, kTorsoLast - (kTorsoFirst - 2)), l.belly, 0.75f);
    addLegs(b, l);
    backSpikes(b, l, pts, radii, kTorsoFirst, kTorsoLast - 1, Vec3(0.f));
    out.body = b.build();
    // The neck's belly goes with the neck.
    meshes::Builder n;
    chain(n, shifted(pts, kTorsoLast, pts.size() - 1, out.neckAt), slice(radii, kTorsoLast, pts.size() - 1), l.body);
    const size_t bellyNeck = kTorsoLast - (kTorsoFirst - 2);
    chain(n, shifted(belly, bellyNeck, belly.size() - 1, out.neckAt), slice(bellyR, bellyNeck, belly.size() - 1), l.belly, 0.75f);
    addHead(n, l, pts.back() - out.neckAt);
    addCrest(n, l, pts.back() - out.neckAt);
    backSpikes(n, l, pts, radii, kTorsoLast, pts.size() - 1, out.neckAt);
    out.neck = n.build();
  }
  {  // the tail's root half, hinged at the back of the torso, and its tip half
    meshes::Builder b;
    chain(b, shifted(pts, kTailMid, kTorsoFirst, out.tailRootAt), slice(radii, kTailMid, kTorsoFirst), l.body);
    backSpikes(b, l, pts, radii, kTailMid, kTorsoFirst - 1, out.tailRootAt);
    out.tail = b.build();
    const Vec3 mid = pts[kTailMid];
    meshes::Builder t;
    chain(t, shifted(pts, 0, kTailMid, mid), slice(radii, 0, kTailMid), l.body);
    backSpikes(t, l, pts, radii, 0, kTailMid - 1, mid);
    addTailTip(t, l, pts.front() - mid);
    out.tailTip = t.build();
  }
  return out;
}

// The right wing, hinged at its local origin, reaching out along +x, leading edge toward +z.
ew::MeshPtr buildWing(const DragonLook& l) {
  const float s = l.wingSpan, c = l.wingChord;
  // Swept wings carry their outer points back, toward a scythe.
  auto at = [&](float x, float z) { return Vec2(x * s, (z - l.sweep * x * x) * c); };
  const std::vector<Vec2> outline = {at(0.f, 0.45f),  at(0.45f, 0.62f), at(0.72f, 0.4f),  at(1.f, -0.2f),
                                     at(0.8f, -0.3f), at(0.86f, -0.78f), at(0.64f, -0.58f), at(0.58f, -1.f),
                                     at(0.42f, -0.66f), at(0.28f, -0.86f), at(0.15f, -0.55f), at(0.f, -0.5f)};
  meshes::Builder b;
  // The outline lies in the xy plane; turning it 90 degrees about x lays it flat, y becoming z.
  b.add(meshes::extrude(outline, 0.05f), Vec3(0.f), ew::euler(90.f, 0.f, 0.f), Vec3(1.f), rgba(l.membrane));
  auto p3 = [&](float x, float z) { return Vec3(x * s, 0.03f, (z - l.sweep * x * x) * c); };
  const Vec3 shoulder = p3(0.f, 0.45f), elbow = p3(0.45f, 0.62f), wrist = p3(0.72f, 0.4f);
  const float r = 0.07f * c;
  bone(b, shoulder, elbow, r * 1.4f, l.bone);
  bone(b, elbow, wrist, r * 1.2f, l.bone);
  for (Vec3 fingerTip : {p3(1.f, -0.2f), p3(0.86f, -0.78f), p3(0.58f, -1.f), p3(0.28f, -0.86f)}) bone(b, wrist, fingerTip, r * 0.7f, l.bone);
  spike(b, wrist, {0.3f, 0.2f, 1.f}, r * 1.2f, 0.35f * c, l.horn);  // the wrist claw
  return b.build();
}

ew::MeshPtr mirrored(const ew::MeshPtr& m) {
  meshes::Builder b;
  b.add(*m, glm::scale(ew::Mat4(1.f), Vec3(-1.f, 1.f, 1.f)));
  return b.build();
}

// The dark shell drawn round a part: the part pushed out along its normals and turned inside out,
// so only its rim shows past the part. A dragon keeps its outline over a floor of its own colour.
constexpr float kOutlineWidth = 0.07f;
constexpr Vec4 kOutlineColor{0.04f, 0.03f, 0.03f, 1.f};

ew::MeshPtr outlineOf(const ew::MeshPtr& m) {
  auto hull = std::make_shared<ew::Mesh>(*m);
  for (ew::Vertex& v : hull->vertices) {
    v.position += v.normal * kOutlineWidth;
    v.normal = -v.normal;
    v.color = Vec4(1.f);
  }
  for (size_t i = 0; i + 2 < hull->indices.size(); i += 3) std::swap(hull->indices[i + 1], hull->indices[i + 2]);
  hull->lowDetail = nullptr;
  hull->recomputeBounds();
  return hull;
}

struct DragonMeshes {
  DragonParts parts;
  ew::MeshPtr wingRight, wingLeft;
  ew::MeshPtr outlineBody, outlineNeck, outlineTail, outlineTailTip, outlineWingRight, outlineWingLeft;
};

const DragonMeshes& meshesFor(int index) {
  static std::array<DragonMeshes, kDragonCount> cache;
  DragonMeshes& m = cache[size_t(index)];
  if (!m.parts.body) {
    const DragonLook& l = looks()[size_t(index)];
    m.parts = buildParts(l);
    m.wingRight = buildWing(l);
    m.wingLeft = mirrored(m.wingRight);
    m.outlineBody = outlineOf(m.parts.body);
    m.outlineNeck = outlineOf(m.parts.neck);
    m.outlineTail = outlineOf(m.parts.tail);
    m.outlineTailTip = outlineOf(m.parts.tailTip);
    m.outlineWingRight = outlineOf(m.wingRight);
    m.outlineWingLeft = outlineOf(m.wingLeft);
  }
  return m;
}

int wrapIndex(int number) { return ((number - 1) % kDragonCount + kDragonCount) % kDragonCount; }

ew::SceneObject& addPart(ew::SceneObject& parent, const char* name, const ew::MeshPtr& mesh, const ew::MeshPtr& outline, const Vec3& pos) {
  ew::SceneObject& part = parent.addChild(name);
  part.transform().setLocalPosition(pos);
  part.add<ew::MeshRenderer>(mesh, ew::Material{});
  ew::Material dark;
  dark.color = kOutlineColor;
  dark.unlit = true;
  part.addChild(kDragonOutline).add<ew::MeshRenderer>(outline, dark);
  return part;
}

}  // namespace

const DragonLook& dragonLook(int number) { return looks()[size_t(wrapIndex(number))]; }

std::shared_ptr<const ew::AnimationClip> wingBeatClip() {
  static const std::shared_ptr<const ew::AnimationClip> clip = [] {
    auto c = std::make_shared<ew::AnimationClip>();
    c->name = kWingBeatClip;
    c->length = 1.f;
    c->loop = true;
    ew::TransformTrack left{kDragonWingLeft, {}}, right{kDragonWingRight, {}};
    const int keys = 12;
    for (int i = 0; i <= keys; ++i) {
      const float t = float(i) / float(keys);
      // Up 38 degrees, down 28: a quick downstroke and a slower recovery, as a smooth cycle.
      const float angle = 5.f + 33.f * std::cos(t * 6.2831853f);
      right.keys.push_back({t, Vec3(0.f), ew::euler(0.f, 0.f, angle)});
      left.keys.push_back({t, Vec3(0.f), ew::euler(0.f, 0.f, -angle)});
    }
    c->tracks = {left, right};
    return std::shared_ptr<const ew::AnimationClip>(c);
  }();
  return clip;
}

ew::SceneObject& buildDragonModel(ew::SceneObject& parent, int number) {
  const int index = wrapIndex(number);
  const DragonLook& l = looks()[size_t(index)];
  const DragonMeshes& m = meshesFor(index);
  ew::SceneObject& model = parent.addChild("Model");
  ew::SceneObject& body = addPart(model, kDragonBodyPart, m.parts.body, m.outlineBody, Vec3(0.f));
  addPart(body, kDragonNeckPart, m.parts.neck, m.outlineNeck, m.parts.neckAt);
  ew::SceneObject& tail = addPart(body, kDragonTailPart, m.parts.tail, m.outlineTail, m.parts.tailRootAt);
  addPart(tail, kDragonTailTipPart, m.parts.tailTip, m.outlineTailTip, m.parts.tailTipAt);
  const Vec3 shoulder{0.4f * l.girth, 0.35f * l.girth, 0.35f * l.bodyLength * 0.5f};
  addPart(model, kDragonWingRight, m.wingRight, m.outlineWingRight, shoulder);
  addPart(model, kDragonWingLeft, m.wingLeft, m.outlineWingLeft, Vec3(-shoulder.x, shoulder.y, shoulder.z));
  auto& anim = model.add<ew::Animator>();
  anim.addClip(wingBeatClip());
  model.add<DragonSway>();
  return model;
}

std::vector<ew::SceneObject*> dragonSkinParts(ew::SceneObject& model) {
  std::vector<ew::SceneObject*> out;
  ew::SceneObject* body = model.findChild(kDragonBodyPart);
  if (!body) return out;
  out.push_back(body);
  if (ew::SceneObject* neck = body->findChild(kDragonNeckPart)) out.push_back(neck);
  if (ew::SceneObject* tail = body->findChild(kDragonTailPart)) {
    out.push_back(tail);
    if (ew::SceneObject* tip = tail->findChild(kDragonTailTipPart)) out.push_back(tip);
  }
  return out;
}

}  // namespace emberwing
