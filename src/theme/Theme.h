#pragma once
// The game's look, shared by every screen, panel and read-out: one set of colours, so the menus,
// the gameplay panels, the HUD and the leaderboard agree on what ember, gold or glass is. A piece
// that needs another transparency takes the colour withAlpha() rather than a near copy.
#include "engine/math/Math.h"

namespace emberwing::theme {

inline constexpr ew::Vec4 kEmber{1.f, 0.55f, 0.15f, 0.92f};  // the game's own colour: buttons, bands
inline constexpr ew::Vec4 kGold{1.f, 0.8f, 0.25f, 0.95f};    // coins, rewards, a completed level
inline constexpr ew::Vec4 kStone{0.86f, 0.8f, 0.74f, 0.9f};  // secondary buttons and captions
inline constexpr ew::Vec4 kTeal{0.25f, 0.8f, 0.75f, 0.92f};  // the sound and page controls
inline constexpr ew::Vec4 kRed{0.9f, 0.25f, 0.2f, 0.92f};    // failure, exit, locked
inline constexpr ew::Vec4 kGlass{0.06f, 0.04f, 0.05f, 0.62f};  // dark glass behind a group of controls
inline constexpr ew::Vec4 kTitle{1.f, 0.78f, 0.35f, 1.f};    // big screen titles

constexpr ew::Vec4 withAlpha(const ew::Vec4& colour, float alpha) { return {colour.x, colour.y, colour.z, alpha}; }

}  // namespace emberwing::theme
