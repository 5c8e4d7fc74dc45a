// Emission, ageing and bounds of an emitter's particles.
#include <cstdint>
#include <cstdlib>

#include "math/MATH_Trig.h"
#include "pfx/PFX_AddVelocityAffector.h"
#include "pfx/PFX_Affector.h"
#include "pfx/PFX_Effect.h"
#include "pfx/PFX_Emitter.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_Node.h"
#include "scene/SCN_Scene3D.h"

namespace pfx {

namespace {

// (rand() mod 4096) steps of p_fSpan / 4096.
math::Fixed RandAngle(math::Fixed p_fSpan)
{
    const int64_t k = std::rand() % 4096;
    return math::Fixed::FromRaw(static_cast<int32_t>(k * p_fSpan.Raw() / 4096));
}

math::Vec3D Translation(const math::Matrix4& p_m)
{
    return math::Vec3D(p_m[12], p_m[13], p_m[14]);
}

}  // namespace

// ---- pool lists ----------------------------------------------------------------------

Particle* Emitter::GetFreeParticle()
{
    Particle* p = m_pFreeHead;
    if (p) {
        m_pFreeHead = p->m_pNext;
        if (m_pFreeHead) m_pFreeHead->m_pPrev = nullptr;
    } else {
        // A full pool gives its oldest live particle to be born again.
        p = m_pLiveTail;
        if (!p) return nullptr;
        m_pLiveTail = p->m_pPrev;
        if (m_pLiveTail)
            m_pLiveTail->m_pNext = nullptr;
        else
            m_pLiveHead = nullptr;
    }
    p->m_pPrev = p->m_pNext = nullptr;
    return p;
}

void Emitter::ParticleBorn(Particle* p_pParticle)
{
    p_pParticle->m_pPrev = nullptr;
    p_pParticle->m_pNext = m_pLiveHead;
    if (m_pLiveHead)
        m_pLiveHead->m_pPrev = p_pParticle;
    else
        m_pLiveTail = p_pParticle;
    m_pLiveHead = p_pParticle;
    // With a mesh actor each particle gets its own from the actor's scene,
    // made once and kept with the record.
    if (m_pMeshActor != nullptr) {
        scene::Scene3D* pScene = m_pMeshActor->GetScene();
        if (p_pParticle->m_pActor == nullptr && pScene != nullptr)
            p_pParticle->m_pActor =
                pScene->CreateActor(m_pMeshActor->m_sDefinitionName, nullptr, math::Vec3D(), math::Vec3D());
        if (p_pParticle->m_pActor != nullptr) p_pParticle->m_pActor->m_bVisible = 1;
    }
}

void Emitter::ParticleKilled(Particle* p_pParticle)
{
    if (p_pParticle->m_pActor != nullptr) p_pParticle->m_pActor->m_bVisible = 0;
    if (p_pParticle->m_pPrev)
        p_pParticle->m_pPrev->m_pNext = p_pParticle->m_pNext;
    else
        m_pLiveHead = p_pParticle->m_pNext;
    if (p_pParticle->m_pNext)
        p_pParticle->m_pNext->m_pPrev = p_pParticle->m_pPrev;
    else
        m_pLiveTail = p_pParticle->m_pPrev;
    p_pParticle->m_pAffectors = nullptr;
    p_pParticle->m_pPrev = nullptr;
    p_pParticle->m_pNext = m_pFreeHead;
    if (m_pFreeHead) m_pFreeHead->m_pPrev = p_pParticle;
    m_pFreeHead = p_pParticle;
}

// ---- emission ------------------------------------------------------------------------

math::Vec3D Emitter::DrawSpot()
{
    if (m_eDistribution == DT_BOX) return RandVec3(m_rPosition);
    const math::Fixed r = RandFloat(m_rRadius);
    if (m_pEffect && m_pEffect->m_b2D)
        return math::RotateZ(math::Vec3D(math::Fixed(), r, math::Fixed()), RandAngle(kPi * math::Fixed(2)));
    const math::Fixed theta = RandAngle(kPi);
    const math::Fixed phi = RandAngle(kPi * math::Fixed(2));
    const math::Fixed s = math::Sin(theta);
    return math::Vec3D(r * s * math::Cos(phi), r * s * math::Sin(phi), r * math::Cos(theta));
}

Particle* Emitter::EmitParticle(const math::Vec3D& p_vSpot)
{
    Particle* p = GetFreeParticle();
    if (!p) return nullptr;
    Effect* pEffect = m_pEffect;
    math::Vec3D vPos = m_eType == ET_BURST && m_bBurstFromSingleSpot ? p_vSpot : DrawSpot();
    scene::Node* pNode = pEffect ? pEffect->m_pParentNode : nullptr;
    math::Matrix33 R;
    if (pNode) {
        R = NodeRotation(pNode);
        vPos = Turn(R, vPos);
    }
    if (pEffect)
        vPos = math::Vec3D(vPos.x * pEffect->m_vScale.x, vPos.y * pEffect->m_vScale.y, vPos.z * pEffect->m_vScale.z);
    p->m_vOrigin = math::Vec3D();
    p->m_vVelocity = RandVec3(m_pVelocityAffector ? m_pVelocityAffector->m_rVelocity : m_rVelocity);
    p->m_vColor = RandColor(m_rColor);
    p->m_vSize = RandVec3(m_rSize);
    p->m_pEmitter = this;
    p->m_fAlpha = RandFloat(m_rAlpha);
    p->m_pAffectors = &m_lAffectors;
    p->m_fRotation = (RandFloat(m_rRotation) / math::Fixed(180)) * kPi;
    p->m_fRotSin = math::Sin(p->m_fRotation);
    p->m_fRotCos = math::Cos(p->m_fRotation);
    const math::Fixed fLifetime = RandFloat(m_rLifetime);
    // A reused record's age must not carry into an immortal life either.
    p->m_fLife = math::Fixed();
    p->m_fInvLifetime = fLifetime > math::Fixed() ? math::Reciprocal(fLifetime) : math::Fixed();
    p->m_iNumBounces = 0;
    p->m_fAge = math::Fixed();
    p->m_pNode = nullptr;
    if (pEffect && !m_bFollowEmitter) {
        if (pEffect->m_bAttachToBone) {
            if (pEffect->m_bHasBoneMatrix) {
                p->m_vOrigin = Translation(pEffect->m_mBone);
                p->m_vVelocity = pEffect->m_mBone.TransformNormal(p->m_vVelocity);
            }
        } else {
            p->m_vOrigin = pEffect->m_vPos;
        }
    }
    if (pNode) {
        if (!m_bFollowEmitter) {
            vPos = Turn(R, vPos);
            vPos += pEffect->m_vPos;
        }
        p->m_vVelocity = Turn(R, p->m_vVelocity);
        p->m_pNode = pNode;
    } else if (pEffect && pEffect->m_bUseWorldMatrix) {
        if (!m_bFollowEmitter) vPos = pEffect->m_mWorld * vPos;
        p->m_vVelocity = pEffect->m_mWorld.TransformNormal(p->m_vVelocity);
    }
    p->m_vPos = vPos;
    ParticleBorn(p);
    return p;
}

// Spawns p_iCount particles (or one per live particle of the followed
// emitter, p_iCount times, in the followed emitter's list order). Past a full
// pool every spawn takes the oldest record, so of more spawns than the pool
// holds only the last pool's worth are alive after the update: the ones
// before them are skipped rather than made and taken over again, which
// bounds the work of a count from a file by the pool.
int Emitter::Spawn(int p_iCount, const math::Vec3D& p_vSpot)
{
    if (p_iCount <= 0 || m_iNumParticles <= 0) return 0;
    int64_t iPerRound = 1;
    if (m_pFollowing) {
        iPerRound = 0;
        for (const Particle* q = m_pFollowing->m_pLiveHead; q; q = q->m_pNext) ++iPerRound;
        if (iPerRound == 0) return 0;
    }
    const int64_t iTotal = static_cast<int64_t>(p_iCount) * iPerRound;
    const int64_t iFirst = iTotal > m_iNumParticles ? iTotal - m_iNumParticles : 0;
    const Particle* q = nullptr;
    if (m_pFollowing) {
        q = m_pFollowing->m_pLiveHead;
        for (int64_t i = iFirst % iPerRound; i > 0; --i) q = q->m_pNext;
    }
    for (int64_t k = iFirst; k < iTotal; ++k) {
        Particle* p = EmitParticle(p_vSpot);
        if (!m_pFollowing) continue;
        if (p) p->m_vPos = q->m_vPos;
        q = q->m_pNext ? q->m_pNext : m_pFollowing->m_pLiveHead;
    }
    return static_cast<int>(iTotal - iFirst);
}

// ---- update ----------------------------------------------------------------------------

void Emitter::AgeParticles(math::Fixed p_fDeltaTime)
{
    const math::Fixed fTenth = math::Fixed::FromRaw(6554);
    m_iNumLive = 0;
    Particle* p = m_pLiveHead;
    while (p) {
        Particle* pNext = p->m_pNext;
        ++m_iNumLive;
        if (p->m_pNode) p->m_vOrigin = p->m_pNode->GetDerivedPos();
        p->m_fAge += p_fDeltaTime;
        bool bDies;
        if (p->m_fInvLifetime > math::Fixed()) {
            p->m_fLife += p_fDeltaTime * p->m_fInvLifetime;
            bDies = p->m_fLife > math::Fixed(1) || (p->m_fLife > fTenth && p->m_fAlpha <= math::Fixed());
        } else {
            bDies = p->m_fAlpha <= math::Fixed() || !m_bEmitting;
        }
        GrowBounds(m_Bounds, p->m_vPos);
        if (bDies) {
            ParticleKilled(p);
            --m_iNumLive;
        }
        p = pNext;
    }
}

math::Vec3D Emitter::EmitterOrigin() const
{
    const Effect* pEffect = m_pEffect;
    if (!pEffect) return math::Vec3D();
    if (pEffect->m_pParentNode) {
        math::Vec3D P = pEffect->m_vPos;
        P += pEffect->m_pParentNode->GetDerivedPos();
        return P;
    }
    if (pEffect->m_bAttachToBone) return Translation(pEffect->m_mBone);
    if (pEffect->m_bUseWorldMatrix) return Translation(pEffect->m_mWorld);
    return pEffect->m_vPos;
}

// Moves the box to the effect and grows it by the particle size. An empty
// box stays empty: moved, its extreme values would wrap into a huge box.
void Emitter::PlaceBounds()
{
    if (IsEmptyBounds(m_Bounds)) return;
    const Effect* pEffect = m_pEffect;
    if (pEffect && !(pEffect->m_bUseWorldMatrix && !m_bFollowEmitter)) {
        const math::Vec3D P = EmitterOrigin();
        m_Bounds.min += P;
        m_Bounds.max += P;
    }
    const math::Fixed gx = m_rSize.minimum.x > m_rSize.maximum.x ? m_rSize.minimum.x : m_rSize.maximum.x;
    const math::Fixed gy = m_rSize.minimum.y > m_rSize.maximum.y ? m_rSize.minimum.y : m_rSize.maximum.y;
    const math::Vec3D g(gx, gy, math::Fixed());
    m_Bounds.min -= g;
    m_Bounds.max += g;
}

void Emitter::Update(math::Fixed p_fDeltaTime)
{
    SetEmptyBounds(m_Bounds);
    m_iNumTriangles = 0;
    if (!m_bEnabled || m_iNumParticles == 0) return;
    m_fTimeSinceStart += p_fDeltaTime;
    if (m_fTimeSinceStart < m_fDelay) return;

    const math::Fixed fDuration =
        m_rDuration.random ? (m_rDuration.minimum + m_rDuration.maximum) / math::Fixed(2) : m_rDuration.minimum;
    int iCount = 0;
    if (m_bEmitting) {
        if (fDuration != math::Fixed()) m_fElapsed += p_fDeltaTime;
        m_fEmitAccumulator += p_fDeltaTime;
        const math::Fixed fRate = RandFloat(m_rBirthRate);
        if (fDuration != math::Fixed() && m_fElapsed >= fDuration) {
            if (m_eType == ET_BURST && m_bLoop) Reset();
        } else if (m_eType == ET_BURST) {
            if (m_fEmitAccumulator >= m_fNextBurst && (m_iBurstsLeft > 0 || m_iBurstsLeft == -1)) {
                m_fNextBurst = RandFloat(m_rTimeBetweenBursts);
                iCount = RandInt(m_rNumBurstParticles);
                if (m_iBurstsLeft != -1) --m_iBurstsLeft;
            }
        } else {
            // The fraction of a particle is dropped, not carried.
            iCount = (fRate * m_fEmitAccumulator).ToInt();
        }
    }
    // The single spot is drawn at every update, whether or not anything is
    // spawned, so the draws that follow come from the same place in rand's
    // sequence as with any other emitter of these settings.
    const math::Vec3D vSpot = m_bBurstFromSingleSpot ? DrawSpot() : math::Vec3D();
    if (iCount > 0) Spawn(iCount, vSpot);
    if (iCount != 0) m_fEmitAccumulator = math::Fixed();

    for (ZUL::ListIterator it = m_lAffectors.First(); !it.IsEnd(); ++it) {
        Affector* pAffector = static_cast<Affector*>(*it);
        if (pAffector->m_bEnabled) pAffector->Apply(m_pLiveHead, p_fDeltaTime);
    }
    AgeParticles(p_fDeltaTime);
    PlaceBounds();
}

}  // namespace pfx
