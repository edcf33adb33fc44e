#pragma once
// Procedural meshes for the game's content: primitives, extruded outlines, and a builder that
// merges parts (each with its own transform and colour) into one mesh, e.g. a low-poly dragon.
// Pure CPU work; all sizes in world units, all primitives centred unless noted.
// A primitive asked for with the same arguments is the same shared mesh while anyone holds it, so
// objects made from it are drawn together in one instanced call.
#include <vector>

#include "engine/render/Mesh.h"

namespace ew::meshes {

MeshPtr box(const Vec3& size);  // centred, one flat normal per face
MeshPtr sphere(float radius, int segments = 16, int rings = 12);
MeshPtr cylinder(float radius, float height, int segments = 16);  // along y, centred, capped
MeshPtr cone(float radius, float height, int segments = 16);      // base at y=0, tip at +height
// A ring in the xy plane around the origin: something to fly through along z.
MeshPtr torus(float majorRadius, float minorRadius, int segments = 24, int sides = 12);
MeshPtr capsule(float radius, float height, int segments = 16);  // along y, centred, total height
// A flat rectangle in the xz plane facing +y (ground, water), split into divisions x divisions cells.
MeshPtr plane(const Vec2& size, int divisions = 1);
// A simple polygon (either winding, may be concave) in the xy plane extruded along z, centred
// in depth: walls with gaps, wings, fins. Fewer than 3 points or no area gives an empty mesh.
MeshPtr extrude(const std::vector<Vec2>& outline, float depth);

// Triangulates a simple polygon by ear clipping; three indices into `outline` per triangle,
// each triangle counter-clockwise in the xy plane. Empty when the outline has no area.
std::vector<uint32_t> triangulate(const std::vector<Vec2>& outline);

class Builder {
 public:
  // Appends `part` moved by `transform`, its vertex colours multiplied by `color`.
  // A mirroring transform (negative determinant) keeps the faces pointing outward.
  Builder& add(const Mesh& part, const Mat4& transform = Mat4(1.f), const Vec4& color = Vec4(1.f));
  Builder& add(const MeshPtr& part, const Vec3& position, const Quat& rotation = Quat(1.f, 0.f, 0.f, 0.f),
               const Vec3& scale = Vec3(1.f), const Vec4& color = Vec4(1.f));
  size_t vertexCount() const { return mesh_.vertices.size(); }
  MeshPtr build() const;

 private:
  Mesh mesh_;
};

}  // namespace ew::meshes
