#include "gfx/common/GFX_RenderQueue.h"

namespace gfx {

RenderQueue* RenderQueue::m_pActive = nullptr;
bool RenderQueue::m_bIsRendering = false;
ECommonTechnique RenderQueue::m_eCurrentTechnique = CT_SHADING;

}  // namespace gfx
