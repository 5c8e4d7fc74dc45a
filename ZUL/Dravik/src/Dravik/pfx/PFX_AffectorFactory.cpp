/*
 * Creates affectors from their type strings and publishes a table of the types on offer. Creation
 * goes through a chain of name tests, not through the table, so a new type needs a branch in Make
 * as well as a table row and a higher kNumTypes.
 */
#include "pfx/PFX_AffectorFactory.h"

#include "ZUL_String.h"
#include "pfx/PFX_AddGravityAffector.h"
#include "pfx/PFX_AddVelocityAffector.h"
#include "pfx/PFX_CollisionAffector.h"
#include "pfx/PFX_ColorAffector.h"
#include "pfx/PFX_FadeAffector.h"
#include "pfx/PFX_GrowAffector.h"
#include "pfx/PFX_OrbitAffector.h"
#include "pfx/PFX_RotateAffector.h"

namespace pfx {

namespace {

// The plain "affector" and the alias "fade_out_affector" can be created but are not listed. If
// kNumTypes grew without a new row, the last entry would hold null pointers.
AffectorFactory::TypeDescriptor s_aTypes[AffectorFactory::kNumTypes] = {
    {"Velocity", "add_velocity_affector"},
    {"Gravity", "add_gravity_affector"},
    {"Fade", "fade_affector"},
    {"Grow", "grow_affector"},
    {"Rotate", "rotate_affector"},
    {"Color", "color_affector"},
    {"Orbit", "orbit_affector"},
    {"Collision", "collision_affector"},
};

bool Is(const char* p_szType, const char* p_szName)
{
    return str::cmp(p_szType, p_szName) == 0;
}

Affector* Make(const char* p_szType)
{
    if (Is(p_szType, "affector")) return new Affector();
    if (Is(p_szType, "add_velocity_affector")) return new AddVelocityAffector();
    if (Is(p_szType, "add_gravity_affector")) return new AddGravityAffector();
    if (Is(p_szType, "fade_out_affector") || Is(p_szType, "fade_affector")) return new FadeAffector();
    if (Is(p_szType, "grow_affector")) return new GrowAffector();
    if (Is(p_szType, "rotate_affector")) return new RotateAffector();
    if (Is(p_szType, "color_affector")) return new ColorAffector();
    if (Is(p_szType, "orbit_affector")) return new OrbitAffector();
    if (Is(p_szType, "collision_affector")) return new CollisionAffector();
    return nullptr;
}

}  // namespace

// The result is a new object that the caller takes over. Flag and effect are set after
// construction, so an affector's constructor cannot rely on either.
Affector* AffectorFactory::CreateAffector(const char* p_szType, bool p_bShared, Effect* p_pEffect)
{
    if (!p_szType) return nullptr;
    Affector* pAffector = Make(p_szType);
    if (!pAffector) return nullptr;
    pAffector->m_bShared = p_bShared;
    pAffector->m_pEffect = p_pEffect;
    return pAffector;
}

// The table is static, so the caller must not free it. A bare nullptr fits both overloads equally
// and does not compile; to get only the count, pass a null pointer of one of the two types.
int AffectorFactory::GetSupportedTypes(TypeDescriptor** p_ppOut)
{
    if (p_ppOut) *p_ppOut = s_aTypes;
    return kNumTypes;
}

int AffectorFactory::GetSupportedTypes(const TypeDescriptor** p_ppOut)
{
    if (p_ppOut) *p_ppOut = s_aTypes;
    return kNumTypes;
}

}  // namespace pfx
