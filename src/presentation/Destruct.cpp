/*
 * Hands the component's own object to the engine for destruction when called.
 */
#include "presentation/Destruct.h"

#include "engine/core/Engine.h"

namespace emberwing {

void Destruct::DestroyCurrentPanel() { engine().destroy(object()); }

}  // namespace emberwing
