#pragma once
// Tileable procedural surfaces, to lay on in world space (Material::worldUvScale) under a
// material's colour: mostly light greys, so the material tints them, with the grain that makes a
// wall or the ground read as rock, sand or ice when it streams past. Each is made once per run and
// shared; the same kind always gives the same image.
#include <memory>

#include "engine/render/Texture.h"

namespace ew {

enum class Surface { Rock, Strata, Sand, Ice, Lava, Moss, Stone, Clouds };

std::shared_ptr<const Texture> surfaceTexture(Surface kind);

// Periodic fractal value noise in 0..1 at (u, v) in 0..1, repeating every 1 in both directions.
float tileableNoise(float u, float v, int cells, int octaves, uint32_t seed);

}  // namespace ew
