#ifndef GLO_ENGINEHOOKS_H
#define GLO_ENGINEHOOKS_H

#include "math/MATH_Fixed.h"

namespace dravik {

// Entry points of the subsystems that sit above the shell (atlases). The shell sequences them at
// start-up, every frame and at shutdown; each subsystem fills its own slots when it is linked into the program. A null
// slot is skipped, so the shell runs with whatever subsystems exist.
struct EngineHooks {
    // GUI: deletes the atlas registry when it exists.
    void (*pfnDeleteAtlas)();
};

// All slots null until a subsystem fills them.
extern EngineHooks g_engineHooks;

}  // namespace dravik

#endif
