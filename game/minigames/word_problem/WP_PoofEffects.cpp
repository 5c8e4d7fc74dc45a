/*
 * Forwards to a ZOQ_PFXManager when its header is found at compile time; otherwise the same five
 * functions do nothing or return null. Each call that takes a list accepts null, so callers can
 * use either set without checking.
 */
#include "WP_PoofEffects.h"

#if __has_include("flight/ZOQ_PFXManager.h")
#include "flight/ZOQ_PFXManager.h"
#define WP_HAVE_EFFECT_LIST 1
#endif

namespace zoq {

#ifdef WP_HAVE_EFFECT_LIST
ZOQ_PFXManager* WP_NewPoofEffects()
{
    return new ZOQ_PFXManager();
}

pfx::Effect* WP_AddPoof(ZOQ_PFXManager* p_pList, const char* p_szFile)
{
    return p_pList != nullptr ? p_pList->Add(p_szFile, false) : nullptr;
}

void WP_UpdatePoofEffects(ZOQ_PFXManager* p_pList, math::Fixed p_fDt)
{
    if (p_pList != nullptr) p_pList->Update(p_fDt);
}

void WP_RenderPoofEffects(ZOQ_PFXManager* p_pList)
{
    if (p_pList != nullptr) p_pList->Render();
}

void WP_DeletePoofEffects(ZOQ_PFXManager* p_pList)
{
    if (p_pList == nullptr) return;
    // The effects go before their list; the caller's pointer is dangling afterwards and must be
    // dropped.
    p_pList->ClearPFX();
    delete p_pList;
}
#else
// Until the effect list is built, the puff is left out.
ZOQ_PFXManager* WP_NewPoofEffects()
{
    return nullptr;
}
pfx::Effect* WP_AddPoof(ZOQ_PFXManager*, const char*)
{
    return nullptr;
}
void WP_UpdatePoofEffects(ZOQ_PFXManager*, math::Fixed) {}
void WP_RenderPoofEffects(ZOQ_PFXManager*) {}
void WP_DeletePoofEffects(ZOQ_PFXManager*) {}
#endif

}  // namespace zoq
