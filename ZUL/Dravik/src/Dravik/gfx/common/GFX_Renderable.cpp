/*
 * Files a renderable with the active queue or draws it directly, and holds its vertex definition
 * and material instance.
 */
#include "gfx/common/GFX_Renderable.h"

#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace gfx {

Renderable::Renderable()
    : m_pVertexDefinition(nullptr),
      m_uiNumPrimitives(0),
      m_ePrimitiveType(PRIM_NONE),
      m_uiFirstVertex(0),
      m_mWorld(math::Matrix4::IDENTITY)
{
}

Renderable::~Renderable()
{
    // The renderable owns its vertex definition, so one definition must not be given to two
    // renderables.
    delete m_pVertexDefinition;
    m_pVertexDefinition = nullptr;
    m_spMatInstance.Release();
}

void Renderable::Render()
{
    RenderQueue* pQueue = RenderQueue::m_pActive;
    // The queue's own drawing calls Render() too; without the m_bIsRendering test, objects would
    // be queued again instead of drawn.
    if (pQueue == nullptr || RenderQueue::m_bIsRendering) {
        InvokeDrawCall();
        return;
    }
    pQueue->Add(this);
}

ZUL::sptr<MaterialInstance> Renderable::GetMaterial() const
{
    return m_spMatInstance;
}

void Renderable::SetMaterial(const ZUL::sptr<MaterialInstance>& p_spInstance)
{
    if (&p_spInstance == &m_spMatInstance) return;
    m_spMatInstance = p_spInstance;
}

void Renderable::SetMaterial(const ZUL::sptr<Material>& p_spMaterial)
{
    // A null material clears the instance.
    MaterialInstance* pInstance = p_spMaterial ? p_spMaterial->GetDefaultInstance() : nullptr;
    m_spMatInstance = ZUL::sptr<MaterialInstance>(pInstance);
}

}  // namespace gfx
