#ifndef GLO_ENGINEHOOKS_H
#define GLO_ENGINEHOOKS_H

#include "math/MATH_Fixed.h"

namespace dravik {

// Entry points of the subsystems that sit above the shell (atlases and front-end fades). The shell sequences them at
// start-up, every frame and at shutdown; each subsystem fills its own slots when it is linked into the program. A null
// slot is skipped, so the shell runs with whatever subsystems exist.
struct EngineHooks {
    // GUI: deletes the atlas registry when it exists.
    void (*pfnDeleteAtlas)();

    // Front end: index of the top modal controller (-1 when none), the fade
    // and controller update, and their 2D quads.
    int (*pfnGetCurrentModal)();
    void (*pfnUpdateFrontEnd)(math::Fixed p_fDt);
    void (*pfnRenderFrontEnd2D)();
};

// All slots null until a subsystem fills them.
extern EngineHooks g_engineHooks;

}  // namespace dravik

#endif
