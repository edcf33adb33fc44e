/*
 * Opens the link at a zero-based index through the platform services, or does nothing where there
 * are none.
 */
#include "presentation/promoads.h"

#include "engine/core/Engine.h"
#include "engine/services/Platform.h"

namespace emberwing {

void promoads::open(int i) {
  if (auto* p = ew::PlatformServices::of(engine())) p->openUrl(links[size_t(i)]);
}

}  // namespace emberwing
