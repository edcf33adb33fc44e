#pragma once
// Rock faces over the course's colliders: a collider box (or upright cylinder) drawn as a surface
// carved into it by a fixed noise of the world position, so a face reads as stone and not as a
// slab, and the same place looks the same in every race and on every machine.
//
// The carving stays in a thin shell round the collider: no drawn point sinks more than
// kReliefInset into it or stands more than kReliefOutset out of it. A player therefore never flies
// through drawn rock nor meets an unseen one more than a hand's breadth before the stone. Faces
// are cut on one grid per axis and each point is moved by a function of where it lies on the
// collider alone, so faces (and stretches of one face built apart) meet without a crack.
#include <cstdint>
#include <functional>

#include "engine/render/Mesh.h"

namespace emberwing {

inline constexpr float kReliefInset = 28.f;  // deepest a drawn face sinks into its collider
inline constexpr float kReliefOutset = 6.f;  // furthest it stands out of it

// How a setting's stone is carved.
enum class ReliefStyle {
  Rough,    // broken rock
  Layered,  // strata: ledges that run level along the face
  Blocks,   // cut stone, weathered: shallow, chipped at the edges
  Ice,      // broad smooth facets
  Dunes,    // sand: long ripples across the course
  Calm,     // water: nearly flat
};

// Value noise in [0, 1], smooth, from a hash of the lattice (the same on every machine).
float valueNoise(const ew::Vec3& p, uint32_t seed);
// Three octaves of it, in [0, 1].
float fractalNoise(const ew::Vec3& p, uint32_t seed);

// How far a point at `p` on a face sinks, as a share of the relief's depth: -0.2 (standing out)
// to 1 (the deepest). `outward` is the face's outward normal (on an edge, the mean of both).
float reliefAt(ReliefStyle style, const ew::Vec3& p, const ew::Vec3& outward, uint32_t seed);

struct ReliefRecipe {
  ReliefStyle style = ReliefStyle::Rough;
  float depth = 20.f;    // at most kReliefInset
  ew::Vec3 cell{80.f};   // spacing of the grid the faces are cut on, per axis
  uint32_t seed = 0;
  ew::Vec4 color{1.f};   // vertex colour before the shading baked into it
  float floor = 0.f;     // height of the course floor: stone near it lies in the shade
  float outset = kReliefOutset;  // how far it may stand out of the collider (at most kReliefOutset)
  // How free a point on the collider is to move, 0 (stays on the collider: where it meets
  // another solid) to 1. Null: free everywhere.
  std::function<float(const ew::Vec3&)> freedom;
};

// Which faces of a box to draw: bits of kFaceXMinus... (all six by default).
inline constexpr unsigned kFaceXMinus = 1, kFaceXPlus = 2, kFaceYMinus = 4, kFaceYPlus = 8, kFaceZMinus = 16, kFaceZPlus = 32;
inline constexpr unsigned kAllFaces = 63;

// The faces of the collider box `lo`..`hi` that lie in `region` (a part of the box: a stretch of a
// long wall), carved, flat-shaded, in coordinates relative to `origin`. Where a face is carved
// deep its vertex colour darkens (the light that reaches into a crack), and near the floor too.
ew::Mesh carvedBox(const ew::Vec3& lo, const ew::Vec3& hi, const ew::Vec3& regionLo, const ew::Vec3& regionHi, unsigned faces,
                   const ReliefRecipe& recipe, const ew::Vec3& origin);

// An upright cylinder collider (centre, radius, height) carved the same way, its foot reaching
// `below` under its base so that a carved floor never shows a slit under it.
ew::Mesh carvedCylinder(const ew::Vec3& center, float radius, float height, float below, const ReliefRecipe& recipe);

}  // namespace emberwing
