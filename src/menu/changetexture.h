#pragma once
// Paints a vehicle model with one of twenty textures. In "CarSelection" and "Levels" it applies,
// every frame, the paint that the stored vehicle number selects ("carselected", "carselectednow");
// elsewhere a paint operation's choice stays.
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

  void one() { paint(0); }
  void two() { paint(1); }
  void three() { paint(2); }
  void four() { paint(3); }
  void five() { paint(4); }
  void six() { paint(5); }
  void seven() { paint(6); }
  void eight() { paint(7); }
  void nine() { paint(8); }
  void ten() { paint(9); }
  void eleven() { paint(10); }
  void twelve() { paint(11); }
  void thirteen() { paint(12); }
  void forteen() { paint(13); }
  void fifteen() { paint(14); }
  void sixteen() { paint(15); }
  void seventeen() { paint(16); }
  void eighteen() { paint(17); }
  void ninteen() { paint(18); }
  void twenty() { paint(19); }

  // The twenty operations in entry order (for binding paint buttons).
  using Op = void (changetexture::*)();
  static const std::array<Op, kPaints>& operations();

 private:
  void paint(int entry);
  void applyStored(const char* key);
};

}  // namespace emberwing
