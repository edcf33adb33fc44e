#pragma once
// Paints a vehicle model with one of twenty textures. In "CarSelection" and "Levels" it applies,
// every frame, the paint that the stored vehicle number selects ("carselected", "carselectednow");
// a paint operation there stores its entry under that screen's key, so the choice is what the
// next frames apply and it stays chosen. Elsewhere a paint operation only paints.
//
// Scene configures m_MainTexture (twenty paints, entry 0 is paint one); the renderer is the one on
// the same object; alsoPainted (optional).
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace emberwing {

class changetexture : public ew::Component {
 public:
  static constexpr int kPaints = 20;
  std::array<std::shared_ptr<const ew::Texture>, kPaints> m_MainTexture;
  ew::Ref<ew::MeshRenderer> m_Renderer;
  // The model's other skin parts (neck, tail), painted along with it.
  std::vector<ew::Ref<ew::MeshRenderer>> alsoPainted;

  void start() override;
  void update() override;

  void one() { choose(0); }
  void two() { choose(1); }
  void three() { choose(2); }
  void four() { choose(3); }
  void five() { choose(4); }
  void six() { choose(5); }
  void seven() { choose(6); }
  void eight() { choose(7); }
  void nine() { choose(8); }
  void ten() { choose(9); }
  void eleven() { choose(10); }
  void twelve() { choose(11); }
  void thirteen() { choose(12); }
  void forteen() { choose(13); }
  void fifteen() { choose(14); }
  void sixteen() { choose(15); }
  void seventeen() { choose(16); }
  void eighteen() { choose(17); }
  void ninteen() { choose(18); }
  void twenty() { choose(19); }

  // The twenty operations in entry order (for binding paint buttons).
  using Op = void (changetexture::*)();
  static const std::array<Op, kPaints>& operations();

 private:
  void choose(int entry);
  void paint(int entry);
  const char* screenKey() const;
  void applyStored(const char* key);
};

}  // namespace emberwing
