#include "menu/changetexture.h"

#include "engine/core/Engine.h"
#include "state/Names.h"
#include "state/Prefs.h"

namespace emberwing {

const std::array<changetexture::Op, changetexture::kPaints>& changetexture::operations() {
  // Order is the contract: stored value 0 runs one and 19 runs twenty. Raising kPaints without
  // adding entries would leave null pointers at the end.
  static const std::array<Op, kPaints> ops = {
      &changetexture::one,      &changetexture::two,       &changetexture::three,    &changetexture::four,
      &changetexture::five,     &changetexture::six,       &changetexture::seven,    &changetexture::eight,
      &changetexture::nine,     &changetexture::ten,       &changetexture::eleven,   &changetexture::twelve,
      &changetexture::thirteen, &changetexture::forteen,   &changetexture::fifteen,  &changetexture::sixteen,
      &changetexture::seventeen, &changetexture::eighteen, &changetexture::ninteen,  &changetexture::twenty};
  return ops;
}

void changetexture::start() { m_Renderer = ew::ref(object().get<ew::MeshRenderer>()); }

void changetexture::update() {
  const ew::Scene* s = engine().activeScene();
  if (!s) return;
  if (s->name() == scene::CarSelection) applyStored(prefkey::carselected);
  if (s->name() == scene::Levels) applyStored(prefkey::carselectednow);
}

// The key the screen repaints from every frame, or none where a paint simply stays.
const char* changetexture::screenKey() const {
  const ew::Scene* s = engine().activeScene();
  if (!s) return nullptr;
  if (s->name() == scene::CarSelection) return prefkey::carselected;
  if (s->name() == scene::Levels) return prefkey::carselectednow;
  return nullptr;
}

// A pressed paint is stored where the screen reads it back, so the next frame keeps it.
void changetexture::choose(int entry) {
  if (const char* key = screenKey()) setPrefInt(engine(), key, entry);
  paint(entry);
}

void changetexture::applyStored(const char* key) {
  const int v = prefInt(engine(), key);
  // A value outside the table, such as -1 or 20, is ignored and the current texture stays.
  if (v >= 0 && v < kPaints) (this->*operations()[size_t(v)])();
}

// The renderer's own material, so other objects of the same model keep their paint.
void changetexture::paint(int entry) {
  if (ew::MeshRenderer* r = m_Renderer.get()) r->material.mainTexture = m_MainTexture[size_t(entry)];
  for (const ew::Ref<ew::MeshRenderer>& part : alsoPainted)
    if (ew::MeshRenderer* r = part.get()) r->material.mainTexture = m_MainTexture[size_t(entry)];
}

}  // namespace emberwing
