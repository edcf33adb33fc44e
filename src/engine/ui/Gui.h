#pragma once
// The immediate-mode GUI, called from Component::onGui(). Pixel coordinates, origin top-left.
// Any number of calls from any number of components per frame; each draws in call order on top
// of the widgets. The commands reach the renderer through UiSystem::drawList().
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"

namespace ew {

struct Texture;

class Gui : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Interface; }
  struct Style {
    TextAlign alignment = TextAlign::UpperLeft;
    int fontSize = 16;  // pixels
    Vec4 textColor{1.f};
  };
  struct Skin {
    Style label;
    Style button{TextAlign::MiddleCenter, 16, Vec4(1.f)};
    Vec4 buttonColor{0.25f, 0.25f, 0.3f, 0.85f};
    Vec4 buttonPressedColor{0.4f, 0.4f, 0.5f, 0.95f};
  } skin;

  explicit Gui(Engine& engine);  // registers itself
  ~Gui() override;
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;
  static Gui* of(Engine& engine) { return engine.system<Gui>(); }

  void label(const Rect& r, const std::string& text) { label(r, text, skin.label); }
  void label(const Rect& r, const std::string& text, const Style& s);
  // True in the frame the pointer is released over it after being pressed on it (once per frame).
  bool button(const Rect& r, const std::string& text);
  void drawTexture(const Rect& r, std::shared_ptr<const Texture> t, const Vec4& tint = Vec4(1.f));
  void box(const Rect& r, const Vec4& color);
  Vec2 screenSize() const;

  // This frame's GUI commands (empty until something is drawn this frame).
  const DrawList& drawList() const;

 private:
  void freshFrame();
  uint64_t idOf(const Rect& r, const std::string& text) const;

  Engine* engine_;
  mutable DrawList list_;
  mutable int64_t listFrame_ = -1;
  std::unordered_map<int, uint64_t> active_;  // touch id -> the button it pressed
  std::unordered_map<uint64_t, bool> releasedThisFrame_;
};

}  // namespace ew
