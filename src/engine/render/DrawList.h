#pragma once
// What the 2D layer (UI widgets and the immediate-mode GUI) asks the renderer to draw this frame.
// Pixel coordinates, origin at the top left of the window, drawn in order (later on top).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace ew {

struct Texture;  // engine/render/Texture.h

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct DrawCommand {
  enum class Kind { Rect, Text } kind = Kind::Rect;
  Rect rect;
  Vec4 color{1.f};
  std::shared_ptr<const Texture> texture;  // Rect: optional image
  std::string text;                        // Text
  float fontSize = 16.f;                   // Text, in pixels
  TextAlign align = TextAlign::UpperLeft;  // Text, within rect
  bool bold = false;                       // Text: the bold face (engine/render/Font.h)
};

class DrawList {
 public:
  void rect(const Rect& r, const Vec4& color, std::shared_ptr<const Texture> tex = nullptr) {
    commands_.push_back({DrawCommand::Kind::Rect, r, color, std::move(tex), {}, 0.f, TextAlign::UpperLeft, false});
  }
  void text(const Rect& r, std::string s, float size, const Vec4& color, TextAlign align, bool bold = false) {
    commands_.push_back({DrawCommand::Kind::Text, r, color, nullptr, std::move(s), size, align, bold});
  }
  void append(const DrawList& other) { commands_.insert(commands_.end(), other.commands_.begin(), other.commands_.end()); }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  void clear() { commands_.clear(); }

 private:
  std::vector<DrawCommand> commands_;
};

}  // namespace ew
