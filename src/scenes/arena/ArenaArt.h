#pragma once
// The arena's painted art, drawn in code: the logo of the pause and game-over screens and the
// weapon icons of the combat HUD. Each is painted once and shared.
#include <memory>

namespace ew {
struct Texture;
}

namespace emberwing {

// An ember badge between two spread wings, 320 x 150.
std::shared_ptr<const ew::Texture> arenaLogo();
// A fireball with its flame tail, 64 x 64.
std::shared_ptr<const ew::Texture> fireballIcon();
// Three bright bolts, 64 x 64.
std::shared_ptr<const ew::Texture> boltIcon();

}  // namespace emberwing
