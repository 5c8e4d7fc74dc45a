/*
 * Keeps two lists of particle effects and runs the same update, draw and delete helpers on either.
 * Add builds an effect and hands it to one list, which owns it until ClearPFX or the destructor
 * deletes it. Particles are drawn during the render call itself, so their place among the layers
 * depends on when the caller makes that call.
 */
#include "flight/ZOQ_PFXManager.h"

#include "memory/MEM_sys.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "pfx/PFX_Effect.h"

namespace zoq {

namespace {

void UpdateList(const ZUL::LinkedList& p_list, math::Fixed p_fDt)
{
    for (ZUL::ListIterator it = p_list.First(); !it.IsEnd(); ++it) static_cast<pfx::Effect*>(*it)->Update(p_fDt);
}

bool RenderList(const ZUL::LinkedList& p_list)
{
    // An empty list returns before the queue is touched, so it does not force an early draw.
    if (p_list.GetCount() == 0) return false;
    for (ZUL::ListIterator it = p_list.First(); !it.IsEnd(); ++it) static_cast<pfx::Effect*>(*it)->Render();
    // The particles are drawn now, between the layers queued before and after.
    if (gfx::RenderQueue::m_pActive) gfx::RenderQueue::m_pActive->Render3D(true);
    return true;
}

void DeleteAll(ZUL::LinkedList& p_list)
{
    // The list holds plain pointers, so each effect is deleted through a cast to its real type;
    // Clear then drops the dangling pointers and leaves the list ready for reuse.
    for (ZUL::ListIterator it = p_list.First(); !it.IsEnd(); ++it) delete static_cast<pfx::Effect*>(*it);
    p_list.Clear();
}

}  // namespace

ZOQ_PFXManager::ZOQ_PFXManager()
    : m_lBehind(mem::g_pCurrentHeap, nullptr, 16), m_lInFront(mem::g_pCurrentHeap, nullptr, 16)
{
}

ZOQ_PFXManager::~ZOQ_PFXManager()
{
    ClearPFX();
}

pfx::Effect* ZOQ_PFXManager::Add(const char* p_szPfxFile, bool p_bInFront)
{
    pfx::Effect* effect = new pfx::Effect(p_szPfxFile, nullptr, 0, nullptr);
    effect->Set2D(true);
    ZUL::LinkedList& list = p_bInFront ? m_lInFront : m_lBehind;
    // After a failed append no list owns the effect, so it is deleted here.
    if (!list.PushBack(effect)) {
        delete effect;
        return nullptr;
    }
    return effect;
}

void ZOQ_PFXManager::Update(math::Fixed p_fDt)
{
    UpdateList(m_lBehind, p_fDt);
}

void ZOQ_PFXManager::UpdateInFront(math::Fixed p_fDt)
{
    UpdateList(m_lInFront, p_fDt);
}

bool ZOQ_PFXManager::Render()
{
    return RenderList(m_lBehind);
}

bool ZOQ_PFXManager::RenderInFront()
{
    return RenderList(m_lInFront);
}

void ZOQ_PFXManager::ClearPFX()
{
    DeleteAll(m_lBehind);
    DeleteAll(m_lInFront);
}

}  // namespace zoq
