#include "app/App.h"

namespace emberwing {

int runApp(int, char**) { return 0; }

}  // namespace emberwing
