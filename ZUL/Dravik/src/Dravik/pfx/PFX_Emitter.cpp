// Emitter construction, settings and life cycle.
#include "pfx/PFX_Emitter.h"

#include <vector>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_AddVelocityAffector.h"
#include "pfx/PFX_Affector.h"
#include "pfx/PFX_Effect.h"
#include "pfx/PFX_EmitterBatch.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_Scene3D.h"

namespace pfx {

namespace {

// Builds, copies, configures and destroys particle emitters, each with a fixed pool of particles
// threaded into a free list and a live list. Init gives both constructors the same defaults;
// Serialize applies settings and, when the particle count changes, calls ResizePool, which limits
// the count before AllocatePool builds the array. A static counter shared by the emitters bounds
// the particles of all pools together. An emitter owns its pool and its private affectors, but
// only refers to shared affectors and to the emitter it follows. Start arms the emitter from its
// stored start values, and Reset empties the live list.
ent::FloatRange Float(math::Fixed p_f)
{
    return ent::FloatRange{false, p_f, p_f};
}

ent::IntRange Int(int p_i)
{
    return ent::IntRange{false, p_i, p_i};
}

ent::Vec3DRange Vec(const math::Vec3D& p_v)
{
    return ent::Vec3DRange{false, p_v, p_v, false};
}

}  // namespace

// The minimum starts at the largest value and the maximum at the smallest, so the first point
// given to GrowBounds replaces both: after (1, 2, 3) alone, min and max are both (1, 2, 3).
void SetEmptyBounds(math::AxisAlignedBox& p_box)
{
    const math::Fixed fMax = math::Fixed::FromRaw(INT32_MAX);
    const math::Fixed fMin = math::Fixed::FromRaw(INT32_MIN);
    p_box.min = math::Vec3D(fMax, fMax, fMax);
    p_box.max = math::Vec3D(fMin, fMin, fMin);
}

// Checking x is enough, because the box is emptied on all axes together and the first point moves
// x as well.
bool IsEmptyBounds(const math::AxisAlignedBox& p_box)
{
    return p_box.min.x.Raw() == INT32_MAX && p_box.max.x.Raw() == INT32_MIN;
}

void GrowBounds(math::AxisAlignedBox& p_box, const math::Vec3D& p_v)
{
    if (p_v.x < p_box.min.x) p_box.min.x = p_v.x;
    if (p_v.y < p_box.min.y) p_box.min.y = p_v.y;
    if (p_v.z < p_box.min.z) p_box.min.z = p_v.z;
    // Tested apart from the minimum, not as an else, since the first point has to set both ends.
    if (p_v.x > p_box.max.x) p_box.max.x = p_v.x;
    if (p_v.y > p_box.max.y) p_box.max.y = p_v.y;
    if (p_v.z > p_box.max.z) p_box.max.z = p_v.z;
}

Emitter::Emitter(Effect* p_pEffect) : m_lAffectors(mem::g_pCurrentHeap, nullptr, 16)
{
    Init(p_pEffect);
}

// Leaves the emitter without particles, affectors or links. The pool pointer and the count must be
// cleared before AllocatePool runs, as it begins by destroying the old pool with them.
void Emitter::Init(Effect* p_pEffect)
{
    m_b2D = p_pEffect ? p_pEffect->m_b2D : false;
    m_bSortByEmitterIndex = true;
    m_bFlipHorizontal = false;
    m_bEmitting = false;
    m_pEffect = p_pEffect;
    m_rDuration = Float(math::Fixed());
    m_fElapsed = m_fTimeSinceStart = m_fDelay = math::Fixed();
    m_rBirthRate = Float(math::Fixed(1));
    m_rAlpha = Float(math::Fixed(1));
    m_rLifetime = Float(math::Fixed(-1));
    m_rRotation = Float(math::Fixed());
    m_rRadius = Float(math::Fixed(1));
    m_rPosition = Vec(math::Vec3D());
    m_rVelocity = ent::Vec3DRange{false, math::Vec3D(math::Fixed(-0.1f), math::Fixed(), math::Fixed(-0.1f)),
                                  math::Vec3D(math::Fixed(0.1f), math::Fixed(0.1f), math::Fixed(0.1f)), false};
    m_rColor = ent::Color3bRange{false, {255, 255, 255}, {255, 255, 255}, false};
    m_rSize = Vec(math::Vec3D::ONE);
    m_fEmitAccumulator = math::Fixed();
    m_bFollowEmitter = false;
    m_pParticles = nullptr;
    m_iNumParticles = 0;
    m_pLiveHead = m_pLiveTail = m_pFreeHead = nullptr;
    m_pFollowing = nullptr;
    m_sFollowingName = nullptr;
    m_pMeshActor = nullptr;
    m_szMeshActor[0] = 0;
    m_eType = m_eStartType = ET_CONTINUOUS;
    m_eDistribution = DT_BOX;
    m_eViewMode = VM_BILLBOARD;
    m_eTransformOrdering = TO_NORMAL;
    m_bLoop = true;
    m_rNumBurstParticles = Int(1);
    m_rNumBursts = Int(-1);
    m_rTimeBetweenBursts = Float(math::Fixed(5));
    m_fNextBurst = math::Fixed(5);
    // HasFinished takes exactly 0 as spent, so this default does not count as finished.
    m_iBurstsLeft = -1;
    SetEmptyBounds(m_Bounds);
    m_iNumTriangles = 0;
    m_bStartLoop = false;
    m_iPolyIdMin = 10;
    m_iPolyIdMax = 53;
    m_pVelocityAffector = nullptr;
    m_iNumLive = 0;
    m_bBurstFromSingleSpot = false;
    m_bReduceOverlapping = false;
    // The renderable draws triangles from the batch's vertex definition.
    m_ePrimitiveType = gfx::PRIM_TRIANGLES;
    m_uiNumPrimitives = 0;
    UseBatchDefinition();
    if (gfx::MaterialManager::m_pInstance) {
        m_spMaterial = gfx::MaterialManager::m_pInstance->LoadSingleMaterial(MaterialRef::kDefaultKey, false);
        // An emitter built this way gets its own instance of the default material; a copied
        // emitter shares its source's instance instead.
        if (m_spMaterial) UseMaterialInstance(ZUL::sptr<gfx::MaterialInstance>(m_spMaterial->CreateInstance()));
    }
}

void Emitter::UseMaterialInstance(const ZUL::sptr<gfx::MaterialInstance>& p_spInstance)
{
    // Use this method rather than setting m_spMaterialInstance alone, or the renderable would keep
    // the previous material.
    m_spMaterialInstance = p_spInstance;
    SetMaterial(m_spMaterialInstance);
}

void Emitter::UseBatchDefinition()
{
    m_pVertexDefinition = EmitterBatch::m_pInstance ? EmitterBatch::m_pInstance->GetVertexDefinition() : nullptr;
}

// Copies settings and timing but no particles: the new pool is requested at the source's size and
// starts with all its particles free. Pointers to the effect, the followed emitter and shared
// affectors still refer to the source's side; Effect::Clone moves them over to the new effect.
Emitter::Emitter(Emitter* p_pSource) : m_lAffectors(mem::g_pCurrentHeap, nullptr, 16)
{
    Init(p_pSource->m_pEffect);
    SetName(p_pSource->m_szName);
    m_bVisible = p_pSource->m_bVisible;
    m_bEnabled = p_pSource->m_bEnabled;
    m_b2D = p_pSource->m_b2D;
    m_bSortByEmitterIndex = p_pSource->m_bSortByEmitterIndex;
    m_bFlipHorizontal = p_pSource->m_bFlipHorizontal;
    m_bEmitting = p_pSource->m_bEmitting;
    m_rDuration = p_pSource->m_rDuration;
    m_fElapsed = p_pSource->m_fElapsed;
    m_fTimeSinceStart = p_pSource->m_fTimeSinceStart;
    m_fDelay = p_pSource->m_fDelay;
    m_rBirthRate = p_pSource->m_rBirthRate;
    m_rAlpha = p_pSource->m_rAlpha;
    m_rLifetime = p_pSource->m_rLifetime;
    m_rRotation = p_pSource->m_rRotation;
    m_rRadius = p_pSource->m_rRadius;
    m_rPosition = p_pSource->m_rPosition;
    m_rVelocity = p_pSource->m_rVelocity;
    m_rColor = p_pSource->m_rColor;
    m_rSize = p_pSource->m_rSize;
    m_bFollowEmitter = p_pSource->m_bFollowEmitter;
    m_Material = p_pSource->m_Material;
    m_spMaterial = p_pSource->m_spMaterial;
    UseMaterialInstance(p_pSource->m_spMaterialInstance);
    m_pFollowing = p_pSource->m_pFollowing;
    if (p_pSource->m_sFollowingName) m_sFollowingName = str::dup(p_pSource->m_sFollowingName);
    // Only the name is taken over; the actor itself stays with the source, and m_pMeshActor is
    // null here.
    str::cpy(m_szMeshActor, sizeof(m_szMeshActor), p_pSource->m_szMeshActor);
    m_eType = p_pSource->m_eType;
    m_eStartType = p_pSource->m_eStartType;
    m_eDistribution = p_pSource->m_eDistribution;
    m_eViewMode = p_pSource->m_eViewMode;
    m_eTransformOrdering = p_pSource->m_eTransformOrdering;
    m_bLoop = p_pSource->m_bLoop;
    m_rNumBurstParticles = p_pSource->m_rNumBurstParticles;
    m_rNumBursts = p_pSource->m_rNumBursts;
    m_rTimeBetweenBursts = p_pSource->m_rTimeBetweenBursts;
    m_fNextBurst = p_pSource->m_fNextBurst;
    m_iBurstsLeft = p_pSource->m_iBurstsLeft;
    m_bStartLoop = p_pSource->m_bStartLoop;
    m_iPolyIdMin = p_pSource->m_iPolyIdMin;
    m_iPolyIdMax = p_pSource->m_iPolyIdMax;
    m_bBurstFromSingleSpot = p_pSource->m_bBurstFromSingleSpot;
    m_bReduceOverlapping = p_pSource->m_bReduceOverlapping;
    // The source's pool is within its effect's budget already; that effect
    // still counts the source, so the budget is not checked again here.
    AllocatePool(p_pSource->m_iNumParticles);
    for (ZUL::ListIterator it = p_pSource->m_lAffectors.First(); !it.IsEnd(); ++it) {
        Affector* pAffector = static_cast<Affector*>(*it);
        // A shared affector is listed by pointer, a private one is duplicated, because the
        // destructor of each emitter deletes its private ones.
        Affector* pCopy = pAffector->m_bShared ? pAffector : pAffector->Clone(m_pEffect);
        if (pCopy) m_lAffectors.PushBack(pCopy);
    }
    RefreshVelocityAffector();
}

Emitter::~Emitter()
{
    m_pFollowing = nullptr;
    DestroyParticleActors();
    if (m_pMeshActor != nullptr) {
        if (scene::Scene3D* pOwner = m_pMeshActor->GetScene()) pOwner->DestroyNode(m_pMeshActor, false);
        m_pMeshActor = nullptr;
    }
    for (ZUL::ListIterator it = m_lAffectors.First(); !it.IsEnd(); ++it) {
        Affector* pAffector = static_cast<Affector*>(*it);
        // Shared affectors belong to the effect, and must still exist here for m_bShared to be
        // read.
        if (!pAffector->m_bShared) delete pAffector;
    }
    m_lAffectors.Clear();
    DestroyPool();
    delete[] m_sFollowingName;
    // The batch owns the vertex definition the renderable points at.
    m_pVertexDefinition = nullptr;
    m_spMatInstance.Release();
    m_spMaterialInstance.Release();
    m_spMaterial.Release();
}

// ---- the pool -------------------------------------------------------------------

void Emitter::DestroyParticleActors()
{
    // Scans the whole pool rather than the live list and clears the pointers it finds, so a second
    // call has nothing left to destroy.
    for (int i = 0; i < m_iNumParticles && m_pParticles != nullptr; ++i) {
        scene::Actor*& a = m_pParticles[i].m_pActor;
        if (a == nullptr) continue;
        if (scene::Scene3D* pScene = a->GetScene()) pScene->DestroyNode(a, false);
        a = nullptr;
    }
}

// The sum of m_iNumParticles over all emitters. AllocatePool adds and DestroyPool subtracts, so
// the size and this counter must change together.
int Emitter::s_iPooledParticles = 0;

void Emitter::DestroyPool()
{
    DestroyParticleActors();
    s_iPooledParticles -= m_iNumParticles;
    delete[] m_pParticles;
    m_pParticles = nullptr;
    m_iNumParticles = 0;
    m_pLiveHead = m_pLiveTail = m_pFreeHead = nullptr;
    m_iNumLive = 0;
}

// Three limits apply in turn: the one per emitter, what the other emitters of the effect leave,
// and in AllocatePool what all pools together leave. If the others leave 30 and 50 are asked for,
// at most 30 are made. Changing the size discards all live particles with the old array.
void Emitter::ResizePool(int p_iCount)
{
    if (p_iCount < 0) p_iCount = 0;
    if (p_iCount > kMaxParticles) {
        dravik::Logger::LogWarning("Emitter %s asks for %d particles; limited to %d", m_szName, p_iCount,
                                   kMaxParticles);
        p_iCount = kMaxParticles;
    }
    if (m_pEffect != nullptr) {
        int iOthers = 0;
        for (ZUL::ListIterator it = m_pEffect->m_lEmitters.First(); !it.IsEnd(); ++it) {
            const Emitter* pOther = static_cast<const Emitter*>(*it);
            if (pOther != this) iOthers += pOther->m_iNumParticles;
        }
        const int iLeft = iOthers < kMaxEffectParticles ? kMaxEffectParticles - iOthers : 0;
        if (p_iCount > iLeft) {
            dravik::Logger::LogWarning("Effect %s asks for more than %d particles; emitter %s limited to %d",
                                       m_pEffect->m_sFileName ? m_pEffect->m_sFileName : "", kMaxEffectParticles,
                                       m_szName, iLeft);
            p_iCount = iLeft;
        }
    }
    AllocatePool(p_iCount);
}

void Emitter::AllocatePool(int p_iCount)
{
    // Done first so that this emitter's old particles are back in the budget before the remainder
    // is measured.
    DestroyPool();
    const int iLeft = kMaxPooledParticles - s_iPooledParticles;
    if (p_iCount > iLeft) {
        dravik::Logger::LogWarning("Particle pools hold %d particles already; emitter %s limited to %d",
                                   s_iPooledParticles, m_szName, iLeft > 0 ? iLeft : 0);
        p_iCount = iLeft > 0 ? iLeft : 0;
    }
    if (p_iCount <= 0) return;
    m_pParticles = new Particle[p_iCount]();
    s_iPooledParticles += p_iCount;
    for (int i = 0; i < p_iCount; ++i) {
        Particle& p = m_pParticles[i];
        p.m_vColor = math::Vec3D::ONE;
        p.m_vSize = math::Vec3D::ONE;
        p.m_fInvLifetime = math::Fixed(-1);
    }
    m_iNumParticles = p_iCount;
    InitLists();
}

// Puts the whole array on the free list in index order. With three particles the links run 0, 1,
// 2, with no previous for 0 and no next for 2. The live list is dropped as a whole, not killed one
// by one.
void Emitter::InitLists()
{
    for (int i = 0; i < m_iNumParticles; ++i) {
        Particle& p = m_pParticles[i];
        p.m_pPrev = i > 0 ? &m_pParticles[i - 1] : nullptr;
        p.m_pNext = i + 1 < m_iNumParticles ? &m_pParticles[i + 1] : nullptr;
        p.m_pAffectors = nullptr;
    }
    m_pFreeHead = m_iNumParticles > 0 ? m_pParticles : nullptr;
    m_pLiveHead = m_pLiveTail = nullptr;
    m_iNumLive = 0;
}

// ---- affectors and links ---------------------------------------------------------

Affector* Emitter::GetAffector(int p_iIndex) const
{
    if (p_iIndex < 0) return nullptr;
    int i = 0;
    for (ZUL::ListIterator it = m_lAffectors.First(); !it.IsEnd(); ++it, ++i) {
        if (i == p_iIndex) return static_cast<Affector*>(*it);
    }
    return nullptr;
}

void Emitter::RemoveAffector(Affector* p_pAffector)
{
    if (!p_pAffector) return;
    ZUL::ListIterator it = m_lAffectors.Find(m_lAffectors.First(), m_lAffectors.End(), p_pAffector);
    if (it.IsEnd()) return;
    m_lAffectors.Remove(it);
    if (!p_pAffector->m_bShared) delete p_pAffector;
    RefreshVelocityAffector();
}

// Caches the first AddVelocityAffector in list order, or null. Call it after each change to
// m_lAffectors, or the pointer may refer to a deleted affector.
void Emitter::RefreshVelocityAffector()
{
    m_pVelocityAffector = nullptr;
    for (ZUL::ListIterator it = m_lAffectors.First(); !it.IsEnd(); ++it) {
        m_pVelocityAffector = dynamic_cast<AddVelocityAffector*>(static_cast<Affector*>(*it));
        if (m_pVelocityAffector) return;
    }
}

// Walks from the target along the links and reports a cycle when it reaches this emitter. If A
// follows B and B asks to follow A, the walk goes A, B and stops with true; an emitter asked to
// follow itself is caught at the first step.
bool Emitter::WouldFormCycle(const Emitter* p_pTarget) const
{
    // A chain without a cycle among 3 emitters has at most 3 members, so 4 steps are enough to run
    // off its end.
    const int iSteps = m_pEffect ? m_pEffect->GetNumEmitters() + 1 : 2;
    const Emitter* p = p_pTarget;
    for (int i = 0; p && i < iSteps; ++i, p = p->m_pFollowing) {
        if (p == this) return true;
    }
    // A walk that did not end has met a cycle of other emitters.
    return p != nullptr;
}

// A null name clears the link; a name that is not found, or one that would close a cycle, leaves
// the old link as it is. Only the first emitter of that name is considered.
void Emitter::SetFollowingEmitterByName(const char* p_szName)
{
    if (!p_szName) {
        m_pFollowing = nullptr;
        return;
    }
    if (!m_pEffect) return;
    // One walk of the list: an index lookup per emitter would make loading
    // an effect of many emitters take the cube of their number.
    for (ZUL::ListIterator it = m_pEffect->m_lEmitters.First(); !it.IsEnd(); ++it) {
        Emitter* pEmitter = static_cast<Emitter*>(*it);
        if (str::cmp(pEmitter->m_szName, p_szName) != 0) continue;
        if (WouldFormCycle(pEmitter)) {
            dravik::Logger::LogWarning("Emitter %s cannot follow %s: the emitters would follow each other in a circle",
                                       m_szName, p_szName);
            return;
        }
        m_pFollowing = pEmitter;
        return;
    }
}

void Emitter::SetActor(scene::Scene3D* p_pScene, const char* p_szDefinition)
{
    // A mesh actor of another definition goes through its scene; one of the
    // same definition stays.
    if (m_pMeshActor != nullptr) {
        if (p_szDefinition != nullptr && str::cmp(m_pMeshActor->m_sDefinitionName, p_szDefinition) == 0) return;
        if (scene::Scene3D* pOwner = m_pMeshActor->GetScene()) pOwner->DestroyNode(m_pMeshActor, false);
        m_pMeshActor = nullptr;
    }
    // Without a scene no actor is made, and the name is emptied with it; SerializeMeshActor writes
    // the name back afterwards.
    str::cpy(m_szMeshActor, sizeof(m_szMeshActor), p_szDefinition && p_pScene ? p_szDefinition : "");
    if (p_szDefinition != nullptr && p_pScene != nullptr) {
        m_pMeshActor = p_pScene->CreateActor(p_szDefinition, nullptr, math::Vec3D(), math::Vec3D());
        m_pMeshActor->m_bVisible = 0;
    }
    // Live particles change to the new actor (or lose theirs).
    DestroyParticleActors();
    for (Particle* p = m_pLiveHead; p != nullptr && m_pMeshActor != nullptr; p = p->m_pNext)
        p->m_pActor = p_pScene->CreateActor(p_szDefinition, nullptr, math::Vec3D(), math::Vec3D());
}

// Gives a sort value from the list position, not a measured distance: of 3 emitters the first gets
// 3 and the last 1. It is 0 when sorting by index is off or there is no effect.
math::Fixed Emitter::GetDistanceToCamera() const
{
    if (!m_bSortByEmitterIndex || !m_pEffect) return math::Fixed();
    return math::Fixed(m_pEffect->GetNumEmitters() - m_pEffect->GetEmitterIdx(this));
}

// ---- life cycle --------------------------------------------------------------------

void Emitter::Start()
{
    // Effect::Stop overwrites the type and the loop flag, so both are restored from the start
    // values.
    m_eType = m_eStartType;
    m_bLoop = m_bStartLoop;
    m_bEmitting = true;
    m_iBurstsLeft = RandInt(m_rNumBursts);
    m_fTimeSinceStart = math::Fixed();
    m_fNextBurst = math::Fixed();
}

// Returns the emitter's clocks to zero and kills particles from the head until the live list is
// empty, which relies on ParticleKilled unlinking the one it is given. Start is still needed to
// arm an emitter that was stopped.
void Emitter::Reset()
{
    m_fNextBurst = m_fElapsed = m_fEmitAccumulator = m_fTimeSinceStart = math::Fixed();
    m_iBurstsLeft = RandInt(m_rNumBursts);
    while (m_pLiveHead) ParticleKilled(m_pLiveHead);
    m_iNumLive = 0;
}

bool Emitter::HasFinished() const
{
    if (m_bLoop) return false;
    const math::Fixed fDuration =
        m_rDuration.random ? (m_rDuration.minimum + m_rDuration.maximum) / math::Fixed(2) : m_rDuration.minimum;
    // A duration of 0 sets no time limit here. A random range of 2 to 4 counts as 3, so the
    // emitter is done once more than 3 has elapsed and no particle is alive.
    if (fDuration != math::Fixed() && m_fElapsed > fDuration && !m_pLiveHead) return true;
    // Apart from the duration, only a burst emitter can finish: its bursts are used up, the delay
    // is over and its last particle is gone.
    return m_eType == ET_BURST && m_iBurstsLeft == 0 && m_fTimeSinceStart > m_fDelay && !m_pLiveHead;
}

// ---- settings ------------------------------------------------------------------------

void Emitter::SerializeDuration(ent::PropertyStream* p_pStream)
{
    const ent::FloatRange before = m_rDuration;
    ent::Property* pStored =
        p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY ? p_pStream->GetProperty("duration") : nullptr;
    if (pStored && pStored->GetType() == ent::PT_FLOAT) {
        // Older files hold a plain number.
        const math::Fixed f = pStored->GetFloat();
        m_rDuration = ent::FloatRange{false, f, f};
    } else {
        p_pStream->Serialize(ent::PT_FLOAT_RANGE, "duration", &m_rDuration, nullptr, true, nullptr);
    }
    // The elapsed time restarts only on a real change, so applying the same settings again does
    // not prolong a running emitter.
    if (before.random != m_rDuration.random || before.minimum != m_rDuration.minimum ||
        before.maximum != m_rDuration.maximum)
        m_fElapsed = math::Fixed();
}

void Emitter::SerializeMeshActor(ent::PropertyStream* p_pStream)
{
    char szName[ent::Entity::kNameSize];
    str::cpy(szName, sizeof(szName), m_szMeshActor);
    const ent::Property::Params params = ent::Property::Params::File(ent::Entity::kNameSize, "*.xml", 0);
    p_pStream->Serialize(ent::PT_FILE, "Mesh Actor", szName, &params, true, nullptr);
    if (p_pStream->m_iMode != ent::PropertyStream::MODE_APPLY || str::cmp(szName, m_szMeshActor) == 0) return;
    scene::Scene3D* pScene = m_pEffect ? m_pEffect->m_pScene : nullptr;
    if (szName[0])
        SetActor(pScene, szName);
    else
        SetActor(nullptr, nullptr);
    // The name is kept for the file even while there is no scene to make
    // the actor in.
    str::cpy(m_szMeshActor, sizeof(m_szMeshActor), szName);
}

// The literals: "<None>", then every other emitter whose following chain
// does not lead back to this one.
void Emitter::SerializeFollowing(ent::PropertyStream* p_pStream)
{
    std::vector<const char*> literals;
    std::vector<Emitter*> targets;
    literals.push_back("<None>");
    targets.push_back(nullptr);
    for (ZUL::ListIterator it = m_pEffect ? m_pEffect->m_lEmitters.First() : ZUL::ListIterator(); !it.IsEnd(); ++it) {
        Emitter* pEmitter = static_cast<Emitter*>(*it);
        if (pEmitter == this || WouldFormCycle(pEmitter)) continue;
        literals.push_back(pEmitter->m_szName);
        targets.push_back(pEmitter);
    }
    // Closes the literal list, which is why literals has one entry more than targets; the indices
    // of the two agree.
    literals.push_back(nullptr);
    int iIndex = 0;
    for (size_t i = 1; i < targets.size(); ++i) {
        if (targets[i] == m_pFollowing) iIndex = static_cast<int>(i);
    }
    const ent::Property::Params params = ent::Property::Params::Literals(literals.data());
    p_pStream->Serialize(ent::PT_ENUM, "Following Emitter", &iIndex, &params, true, nullptr);
    if (p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY && iIndex > 0 &&
        iIndex < static_cast<int>(targets.size()))
        m_pFollowing = targets[static_cast<size_t>(iIndex)];
}

// Order matters: the type, distribution and view mode are handled first, because they decide which
// of the later properties take part. A burst emitter has no birth rate here, and a box
// distribution uses position instead of radius.
void Emitter::Serialize(ent::PropertyStream* p_pStream)
{
    const bool bApply = p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY;
    ent::Entity::Serialize(p_pStream);
    p_pStream->Serialize(ent::PT_BOOL, "Follow Emitter", &m_bFollowEmitter, nullptr, true, nullptr);
    SerializeDuration(p_pStream);
    bool bRefresh = SerializeEnum(p_pStream, "Emitter Type", &m_eType, g_aEmitterTypeNames, ET_COUNT);
    // Start restores the type from this field, so without this line the applied type would be lost
    // at the next Start.
    if (bApply) m_eStartType = m_eType;
    bRefresh |= SerializeEnum(p_pStream, "Distribution Type", &m_eDistribution, g_aDistributionTypeNames, DT_COUNT);
    // The set of properties depends on both choices, so a change makes the list itself out of
    // date.
    if (bRefresh) SetPropertiesNeedRefreshed(true);
    SerializeEnum(p_pStream, "View Mode", &m_eViewMode, g_aViewModeNames, VM_COUNT);
    if (m_eViewMode == VM_BILLBOARD_CHAIN)
        p_pStream->Serialize(ent::PT_BOOL, "Reduce overlapping", &m_bReduceOverlapping, nullptr, true, nullptr);
    SerializeEnum(p_pStream, "Transform Ordering", &m_eTransformOrdering, g_aTransformOrderingNames, TO_COUNT);
    if (m_eType == ET_CONTINUOUS)
        p_pStream->Serialize(ent::PT_FLOAT_RANGE, "birth rate", &m_rBirthRate, nullptr, true, nullptr);
    if (m_eType == ET_BURST) {
        p_pStream->Serialize(ent::PT_BOOL, "Loop", &m_bLoop, nullptr, true, nullptr);
        if (bApply) m_bStartLoop = m_bLoop;
        p_pStream->Serialize(ent::PT_INT_RANGE, "Num Burst Particles", &m_rNumBurstParticles, nullptr, true, nullptr);
        p_pStream->Serialize(ent::PT_FLOAT_RANGE, "Time Between Bursts", &m_rTimeBetweenBursts, nullptr, true, nullptr);
        p_pStream->Serialize(ent::PT_INT_RANGE, "Num Bursts", &m_rNumBursts, nullptr, true, nullptr);
        p_pStream->Serialize(ent::PT_BOOL, "BurstFromSingleSpot", &m_bBurstFromSingleSpot, nullptr, true, nullptr);
    }
    if (m_eDistribution == DT_BOX)
        p_pStream->Serialize(ent::PT_VEC3D_RANGE, "position", &m_rPosition, nullptr, true, nullptr);
    else
        p_pStream->Serialize(ent::PT_FLOAT_RANGE, "radius", &m_rRadius, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_VEC3D_RANGE, "velocity", &m_rVelocity, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_COLOR3B_RANGE, "color", &m_rColor, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_VEC3D_RANGE, "size", &m_rSize, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_FLOAT_RANGE, "alpha", &m_rAlpha, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_FLOAT_RANGE, "lifetime", &m_rLifetime, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_FLOAT, "delay", &m_fDelay, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_FLOAT_RANGE, "rotation", &m_rRotation, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_BOOL, "sort by emitter index", &m_bSortByEmitterIndex, nullptr, true, nullptr);
    SerializeMeshActor(p_pStream);
    SerializeFollowing(p_pStream);
    p_pStream->Serialize(ent::PT_INT, "[DS] Poly ID Min", &m_iPolyIdMin, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_INT, "[DS] Poly ID Max", &m_iPolyIdMax, nullptr, true, nullptr);
    // The count goes through a local, because m_iNumParticles must match the array until
    // ResizePool replaces it. An unchanged count is skipped, as resizing would discard the live
    // particles.
    int iNumParticles = m_iNumParticles;
    p_pStream->Serialize(ent::PT_INT, "Num Particles", &iNumParticles, nullptr, true, nullptr);
    if (bApply && iNumParticles != m_iNumParticles) ResizePool(iNumParticles);
    if (m_eType == ET_BURST) {
        m_iBurstsLeft = RandInt(m_rNumBursts);
        const math::Fixed fMax = m_rTimeBetweenBursts.maximum;
        // A wait longer than the range allows is drawn again: with Init's 5 and a range of 1 to 2,
        // 5 is above 2. A shorter wait is kept.
        if (m_fNextBurst > fMax) m_fNextBurst = RandFloat(m_rTimeBetweenBursts);
    }
}

}  // namespace pfx
