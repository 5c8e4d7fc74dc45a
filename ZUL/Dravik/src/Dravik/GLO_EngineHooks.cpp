#include "GLO_EngineHooks.h"

namespace dravik {

EngineHooks g_engineHooks = {};

}  // namespace dravik
