#ifndef GFX_MATERIALFIRSTPASS_H
#define GFX_MATERIALFIRSTPASS_H

#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialTechnique.h"

namespace gfx {

// The first pass the render queues draw with: the current technique's current
// pass, else its first; null without a material or a technique.
inline MaterialPass* FirstPassOf(const Material* p_pMaterial)
{
    const MaterialTechnique* t = p_pMaterial ? p_pMaterial->GetCurrentTechnique() : nullptr;
    if (t == nullptr) return nullptr;
    return t->currentPass ? t->currentPass : t->firstPass;
}

}  // namespace gfx

#endif
