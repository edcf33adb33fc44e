#pragma once
// A camera that draws only while another camera object is hidden: the menu's dragon camera stands
// in for the menu camera on the dragon panel and costs nothing the rest of the time.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "menu/MenuRefs.h"

namespace emberwing {

class FallbackCamera : public ew::Component {
 public:
  ObjRef primary;              // the camera object it stands in for
  ew::Ref<ew::Camera> camera;  // its own camera
  void lateUpdate() override;
};

}  // namespace emberwing
