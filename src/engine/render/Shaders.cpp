#include "engine/render/Shaders.h"

namespace ew::shaders {

// The sky's colour in a direction, without the sun disc. Distance fog fades toward this same
// colour, so far objects melt into the sky behind them. Whole powers are written as products and
// only one of the two gradient powers is taken: on a software rasteriser both sides of a choice
// run for every pixel, and pow is its dearest operation.
#define ATMOSPHERE                                                                             \
  "uniform vec3 uSkyTop, uSkyHorizon, uSkyBottom, uFogColor, uSunDir, uSunColor, uSunGlow;\n" \
  "vec3 atmosphere(vec3 dir) {\n"                                                            \
  "  float y = dir.y, a = min(abs(y), 1.0);\n"                                               \
  "  bool up = y >= 0.0;\n"                                                                  \
  "  vec3 c = mix(uSkyHorizon, up ? uSkyTop : uSkyBottom, pow(a, up ? 0.6 : 0.4));\n"        \
  "  c = mix(c, uFogColor, exp(-abs(y) * 10.0) * 0.85);\n"                                   \
  "  float s = max(dot(dir, uSunDir), 0.0);\n"                                               \
  "  float s6 = s * s * s; s6 *= s6;\n"                                                      \
  "  float s48 = s6 * s6; s48 *= s48; s48 *= s48;\n"                                         \
  "  c += uSunGlow * (s6 * 0.22 + s48 * 0.3);\n"                                             \
  "  return c;\n"                                                                            \
  "}\n"

const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Clouds lie on a flat layer overhead: the view ray's crossing of it picks the density, thinning
// toward the horizon where the layer is seen edge-on.
const char* const kSkyFragment = "#version 330 core\n" ATMOSPHERE R"(
uniform float uSunCos, uCloudCover;
uniform vec3 uCloudColor;
uniform sampler2D uClouds;
in vec3 vDir;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  vec3 c = atmosphere(dir);
  if (uCloudCover > 0.0 && dir.y > 0.02) {
    vec2 layer = dir.xz / (dir.y + 0.15) * 0.35;
    float density = texture(uClouds, layer).r * 0.7 + texture(uClouds, layer * 2.7 + 0.3).r * 0.3;
    float cloud = smoothstep(0.75 - uCloudCover, 1.05 - uCloudCover * 0.7, density) * smoothstep(0.02, 0.25, dir.y);
    vec3 lit = uCloudColor * (0.75 + 0.35 * max(dot(dir, uSunDir), 0.0)) + uSunGlow * 0.08;
    c = mix(c, mix(lit, uFogColor, 0.25), cloud * 0.9);
  }
  float d = dot(dir, uSunDir);
  float disc = smoothstep(uSunCos - 0.0008, uSunCos + 0.0004, d) * smoothstep(-0.02, 0.02, dir.y);
  c = mix(c, uSunGlow * 1.15 + 0.15, disc);
  fragColor = vec4(c, 1.0);
}
)";

// Lit and fogged per pixel: the software rasteriser shades pixels on all its threads but runs
// vertices on one, so the vertex stage stays light. The emission is the same over an instance,
// hence flat. Plain batches (no texture) leave the texture coordinates and the lookup out.
// Both sources follow a version line and an optional "#define TEXTURED" (see MeshPass).
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out vec4 vEmission;
#ifdef TEXTURED
uniform float uWorldUv;  // above 0: the texture is laid on in world space (see Material)
out vec2 vUv;
#endif
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  mat3 m = mat3(iModel);
  // The inverse transpose of rotation times scale, without inverting: divide by scale squared.
  vec3 invScale2 = vec3(1.0 / max(dot(m[0], m[0]), 1e-12), 1.0 / max(dot(m[1], m[1]), 1e-12), 1.0 / max(dot(m[2], m[2]), 1e-12));
  vNormal = m * (aNormal * invScale2);
  vWorld = world.xyz;
  vColor = aColor * iColor;
  vEmission = iEmission;
#ifdef TEXTURED
  if (uWorldUv > 0.0) {  // across the face's main plane; flat faces share one normal, so no seams on them
    vec3 an = abs(vNormal);
    vUv = (an.x >= an.y && an.x >= an.z ? world.zy : (an.y >= an.z ? world.xz : world.xy)) * uWorldUv;
  } else {
    vUv = aUv;
  }
#endif
  gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = ATMOSPHERE R"(
uniform int uUnlit;
uniform vec3 uEye, uAmbient;
uniform vec2 uFogRange;
uniform float uFogOn;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
flat in vec4 vEmission;
#ifdef TEXTURED
uniform sampler2D uTexture;
in vec2 vUv;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 base = texture(uTexture, vUv) * vColor;
#else
  vec4 base = vColor;
#endif
  vec3 toEye = uEye - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-5);
  vec3 c = base.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    float ndl = dot(n, uSunDir);
    float wrap = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);  // soft terminator
    vec3 hemi = mix(uSkyBottom, uSkyTop, n.y * 0.5 + 0.5);
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y) + hemi * 0.2;
    float r = 1.0 - max(dot(n, v), 0.0);
    r *= r;
    float rim = r * r * 0.25;
    float h8 = max(dot(n, normalize(uSunDir + v)), 0.0);  // raised to the 40th by products
    h8 *= h8, h8 *= h8, h8 *= h8;
    float h40 = h8 * h8;
    h40 *= h40, h40 *= h8;
    float highlight = h40 * 0.18 * step(0.0, ndl);
    c = base.rgb * (ambient + uSunColor * wrap * wrap) + uSunColor * highlight + uFogColor * rim;
  }
  c += vEmission.rgb;
  float fog = uFogOn * vEmission.w * smoothstep(uFogRange.x, uFogRange.y, dist);
  if (fog > 0.0) c = mix(c, atmosphere(-v), fog);
  fragColor = vec4(c, base.a);
}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight, uUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec3 world = aCenter + (uRight * aCorner.x + uUp * aCorner.y) * (aSize * 0.5);
  vCorner = aCorner;
  vColor = aColor;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// No version line: ParticlePass puts one, and "#define ADDITIVE" for glowing sprites, before it,
// so neither kind computes the other's colour.
const char* const kParticleFragment = ATMOSPHERE R"(
uniform vec3 uEye;
uniform vec2 uFogRange;
uniform float uFogOn;
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float a = 1.0 - smoothstep(0.2, 1.0, r);
  float fog = uFogOn * smoothstep(uFogRange.x, uFogRange.y, length(uEye - vWorld));
#ifdef ADDITIVE
  fragColor = vec4(vColor.rgb * (vColor.a * a * a * (1.0 - fog)), 1.0);
#else
  vec3 c = mix(vColor.rgb, atmosphere(normalize(vWorld - uEye)), fog);
  fragColor = vec4(c, vColor.a * a);
#endif
}
)";

const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

#undef ATMOSPHERE

}  // namespace ew::shaders
