#pragma once
// GLSL sources of the renderer's passes (OpenGL 3.3 core).

namespace ew::shaders {

extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The mesh sources have no version line: MeshPass puts one, and "#define TEXTURED", before them.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;  // no version line: see ParticlePass
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace ew::shaders
