#ifndef GFX_RENDERQUEUE_H
#define GFX_RENDERQUEUE_H

#include "gfx/common/GFX_MaterialTechnique.h"

namespace gfx {

// The frame's draw list. So far only its engine-wide settings exist: the
// active queue, whether a queue is drawing, and the material technique the
// queues draw with (shading normally, baking while a light map is baked).
class RenderQueue {
public:
    static RenderQueue* m_pActive;
    static bool m_bIsRendering;
    static ECommonTechnique m_eCurrentTechnique;
};

}  // namespace gfx

#endif
