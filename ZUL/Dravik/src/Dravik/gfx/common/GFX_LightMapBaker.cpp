// The light-map baker: a pool of square render targets, one bound per baked
// object while the render queue draws with the baking technique.
#include <cstdint>

#include "ZUL_DebugPrintf.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_RenderTarget.h"
#include "gfx/common/GFX_State.h"
#include "memory/MEM_sys.h"

namespace gfx {

namespace {

const Texture::Format kBakeColourFormat = Texture::FORMAT_RGBA8888;
const Texture::Format kBakeDepthFormat = static_cast<Texture::Format>(14);

RenderTarget* CreateBakeTarget(uint32_t p_uSize)
{
    const int iSize = static_cast<int>(p_uSize);
    return RenderTarget::Create(iSize, iSize, 1, kBakeColourFormat, kBakeDepthFormat, true, 0);
}

}  // namespace

// Fills the pool up front, so p_uCount objects can be baked before a further target has to be
// created.
LightMapBaker::LightMapBaker(unsigned p_uSize, unsigned p_uCount)
    : free(64, mem::g_pCurrentHeap), current(nullptr), size(p_uSize), unused(0)
{
    for (unsigned i = 0; i < p_uCount; ++i) free.Add(CreateBakeTarget(size));
}

// Destroys the targets in the free list. One handed out by EndSingleObject is the caller's until
// RecycleRenderTarget takes it back.
LightMapBaker::~LightMapBaker()
{
    for (uint32_t i = 0; i < free.GetCount(); ++i) RenderTarget::Destroy(free[i]);
    free.Clear();
}

void LightMapBaker::BeginSingleObject()
{
    // Takes the last free target; with none left it creates one, and the pool grows by it once it
    // is recycled.
    const uint32_t uCount = free.GetCount();
    if (uCount > 0) {
        current = free[uCount - 1];
        free.RemoveAt(uCount - 1, true);
    } else {
        current = CreateBakeTarget(size);
    }
    if (State* pState = State::m_pInstance) {
        pState->SetRenderTarget(current, false);
        pState->SetClearColor(math::Fixed(), math::Fixed(), math::Fixed(), math::Fixed());
        pState->ClearFramebuffer(false, false);
    }
    RenderQueue::m_eCurrentTechnique = CT_BAKING;
}

// Hands over the bound target and clears current, so the caller must return it through
// RecycleRenderTarget for reuse. The technique goes back to CT_SHADING whatever it was before
// BeginSingleObject.
RenderTarget* LightMapBaker::EndSingleObject()
{
    RenderQueue::m_eCurrentTechnique = CT_SHADING;
    if (State::m_pInstance != nullptr) State::m_pInstance->SetRenderTarget(nullptr, false);
    RenderTarget* pTarget = current;
    current = nullptr;
    return pTarget;
}

void LightMapBaker::RecycleRenderTarget(RenderTarget* p_pTarget)
{
    // The address's low 32 bits, as the 32-bit device printed it.
    DebugPrintf("Recycling %x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p_pTarget)));
    // A target must come back once: listed twice, it could be bound for two objects at the same
    // time.
    free.Add(p_pTarget);
}

}  // namespace gfx
