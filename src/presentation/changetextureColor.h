#pragma once
// Blinks its object's texture: element 0 half a second after start, then element 1 and 0 in turn
// every 1.5 s of game time.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace emberwing {

class changetextureColor : public ew::Component {
 public:
  static constexpr float kFirst = 0.5f, kPeriod = 1.5f;
  std::array<std::shared_ptr<const ew::Texture>, 2> m_MainTexture;
  ew::Ref<ew::MeshRenderer> m_Renderer;

  void start() override;
  void one();
  void two();

 private:
  void set(int i);
};

}  // namespace emberwing
