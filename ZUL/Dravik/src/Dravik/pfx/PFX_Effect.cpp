// Effects: construction, cloning, the emitter list and the frame.
#include "pfx/PFX_Effect.h"

#include <vector>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_Affector.h"
#include "pfx/PFX_Emitter.h"
#include "scene/SCN_Actor.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace pfx {

// Holds the emitters and shared affectors of one particle effect and drives them through their
// life. An effect is filled either by parsing a file or by cloning the cached prototype of that
// file, and in both cases its links end up within this effect. In a frame Update advances the
// emitters and joins their bounds, and GenerateMeshes then culls by those bounds. The effect owns
// both lists, while its emitters merely refer to the shared affectors, so the emitters are
// destroyed first.
Effect::Effect() : m_lEmitters(mem::g_pCurrentHeap, nullptr, 16), m_lSharedAffectors(mem::g_pCurrentHeap, nullptr, 16)
{
    InitDefaults(nullptr);
}

// Takes the cached prototype when there is one, otherwise parses the given bytes or the file. A
// null name leaves an empty, uncached effect. When the file cannot be opened nothing is cached
// either, so the next effect of that name tries the file again.
Effect::Effect(const char* p_szFile, char* p_pBuffer, int p_iSize, scene::Scene3D* p_pScene)
    : m_lEmitters(mem::g_pCurrentHeap, nullptr, 16), m_lSharedAffectors(mem::g_pCurrentHeap, nullptr, 16)
{
    InitDefaults(p_pScene);
    if (!p_szFile) return;
    LoadedEffect* pEntry = FindLoadedEffect(p_szFile);
    if (pEntry) {
        // Clone does not copy m_pLoadedEffect, so the reference is taken here by hand; the
        // destructor gives it back.
        Clone(pEntry->m_pPrototype);
        m_pLoadedEffect = pEntry;
        ++pEntry->m_iRefCount;
        return;
    }
    // Set before Load, because RegisterPrototype uses the file name as the cache key and does
    // nothing without one.
    m_sFileName = str::dup(p_szFile);
    xml::Document* pDoc = nullptr;
    if (p_pBuffer && p_iSize > 0) {
        pDoc = new xml::Document(p_pBuffer, p_iSize);
    } else {
        io::File* pFile = io::File::Open(p_szFile, io::File::FM_READ_BINARY, false);
        if (!pFile) {
            dravik::Logger::LogError("Unable to find PFX %s", p_szFile);
            return;
        }
        pDoc = new xml::Document(pFile);
    }
    SetName(p_szFile);
    const xml::Element* pRoot = pDoc->GetRoot();
    const xml::Element* pEffect = pRoot ? pRoot->FindChild("effect") : nullptr;
    if (!pEffect) dravik::Logger::LogError("PFX %s has no effect element", p_szFile);
    // Without an effect element the effect stays empty, and is cached as
    // such so that the file is not parsed again for every instance.
    Load(pEffect);
    delete pDoc;
}

void Effect::InitDefaults(scene::Scene3D* p_pScene)
{
    m_sFileName = nullptr;
    m_b2D = false;
    m_bFlipHorizontal = false;
    m_vPos = math::Vec3D();
    m_iEmitterCounter = 0;
    m_bRunning = false;
    m_vScale = math::Vec3D::ONE;
    m_bUseCulling = true;
    m_bAttachToBone = false;
    m_bHasBoneMatrix = false;
    m_mBone.SetIdentity();
    m_sBoneName = nullptr;
    m_pFollowActor = nullptr;
    m_mWorld.SetIdentity();
    m_bUseWorldMatrix = false;
    m_pLoadedEffect = nullptr;
    SetEmptyBounds(m_Bounds);
    m_pScene = p_pScene;
    m_pParentNode = nullptr;
    m_bHasParentNode = false;
}

Effect::~Effect()
{
    delete[] m_sBoneName;
    m_sBoneName = nullptr;
    // Emitters go before the shared affectors, since an emitter's destructor still reads m_bShared
    // of each affector in its list.
    DeleteEmitters();
    DeleteSharedAffectors();
    // Looks the entry up by m_sFileName, so the name is freed only afterwards.
    ReleaseCacheReference();
    delete[] m_sFileName;
}

void Effect::DeleteEmitters()
{
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) delete static_cast<Emitter*>(*it);
    m_lEmitters.Clear();
}

void Effect::DeleteSharedAffectors()
{
    for (ZUL::ListIterator it = m_lSharedAffectors.First(); !it.IsEnd(); ++it) delete static_cast<Affector*>(*it);
    m_lSharedAffectors.Clear();
}

void Effect::Serialize(ent::PropertyStream* p_pStream)
{
    ent::Entity::Serialize(p_pStream);
    p_pStream->Serialize(ent::PT_VEC3D, "Pos", &m_vPos, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_VEC3D, "Scale", &m_vScale, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_BOOL, "2D", &m_b2D, nullptr, true, nullptr);
}

// ---- cloning ---------------------------------------------------------------------------

void Effect::Clone(Effect* p_pSource)
{
    // The emitter and affector lists are appended to, not replaced, so the target is expected to
    // be freshly built. The scene, the name and the cache reference are not copied.
    m_b2D = p_pSource->m_b2D;
    m_vPos = p_pSource->m_vPos;
    m_iEmitterCounter = p_pSource->m_iEmitterCounter;
    m_bRunning = p_pSource->m_bRunning;
    m_vScale = p_pSource->m_vScale;
    m_bAttachToBone = p_pSource->m_bAttachToBone;
    m_bHasBoneMatrix = p_pSource->m_bHasBoneMatrix;
    m_mBone = p_pSource->m_mBone;
    delete[] m_sBoneName;
    m_sBoneName = p_pSource->m_sBoneName ? str::dup(p_pSource->m_sBoneName) : nullptr;
    m_pFollowActor = p_pSource->m_pFollowActor;
    m_pParentNode = p_pSource->m_pParentNode;
    m_bHasParentNode = m_pParentNode != nullptr;
    delete[] m_sFileName;
    m_sFileName = p_pSource->m_sFileName ? str::dup(p_pSource->m_sFileName) : nullptr;

    for (ZUL::ListIterator it = p_pSource->m_lEmitters.First(); !it.IsEnd(); ++it) {
        Emitter* pCopy = new Emitter(static_cast<Emitter*>(*it));
        pCopy->m_pEffect = this;
        m_lEmitters.PushBack(pCopy);
    }
    for (ZUL::ListIterator it = p_pSource->m_lSharedAffectors.First(); !it.IsEnd(); ++it) {
        Affector* pCopy = static_cast<Affector*>(*it)->Clone(this);
        if (pCopy) m_lSharedAffectors.PushBack(pCopy);
    }

    // Links still point into the source: re-bind them by name, once no
    // copy points into the source any more.
    std::vector<const char*> followed;
    // Collects all names and clears all links before the first re-binding, because the cycle check
    // in SetFollowingEmitterByName walks these links and must meet only emitters of this effect.
    // If the second emitter follows the first, named A, followed becomes null, A.
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) {
        Emitter* pEmitter = static_cast<Emitter*>(*it);
        followed.push_back(pEmitter->m_pFollowing ? pEmitter->m_pFollowing->m_szName : nullptr);
        pEmitter->m_pFollowing = nullptr;
    }
    size_t uIndex = 0;
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it, ++uIndex) {
        Emitter* pEmitter = static_cast<Emitter*>(*it);
        if (followed[uIndex]) pEmitter->SetFollowingEmitterByName(followed[uIndex]);
        // Walks the nodes by hand and takes the next one first, since the current node may be
        // removed.
        for (ZUL::LinkedListNode* pNode = pEmitter->m_lAffectors.First().m_pNode; pNode;) {
            ZUL::LinkedListNode* pNext = pNode->m_pNext;
            Affector* pAffector = static_cast<Affector*>(pNode->m_pData);
            if (pAffector->m_bShared) {
                // The copied emitter still lists the source's shared affector. The one of the same
                // name in this effect takes its place in the same node, which keeps the affector
                // order; without a match the entry is dropped.
                Affector* pOwn = FindSharedAffector(pAffector->m_szName);
                if (pOwn)
                    pNode->m_pData = pOwn;
                else
                    pEmitter->m_lAffectors.Remove(ZUL::ListIterator(pNode));
            } else {
                pAffector->m_pEffect = this;
            }
            pNode = pNext;
        }
        // The cached velocity affector may be a shared one that was just swapped, so it is looked
        // for again.
        pEmitter->RefreshVelocityAffector();
    }
}

// ---- emitters ----------------------------------------------------------------------------

Emitter* Effect::GetEmitter(int p_iIndex) const
{
    if (p_iIndex < 0) return nullptr;
    int i = 0;
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it, ++i) {
        if (i == p_iIndex) return static_cast<Emitter*>(*it);
    }
    return nullptr;
}

// DeleteEmitter does not lower the counter, so numbers are not given out twice: after Emitter0 and
// Emitter1, deleting Emitter1 still makes the next one Emitter2. The new emitter has no particle
// pool until ResizePool gives it one.
Emitter* Effect::AddEmitter()
{
    Emitter* pEmitter = new Emitter(this);
    char szName[ent::Entity::kNameSize];
    str::print(szName, sizeof(szName), "Emitter%d", m_iEmitterCounter++);
    pEmitter->SetName(szName);
    m_lEmitters.PushBack(pEmitter);
    return pEmitter;
}

void Effect::DeleteEmitter(Emitter* p_pEmitter)
{
    if (!p_pEmitter) return;
    ZUL::ListIterator found = m_lEmitters.Find(m_lEmitters.First(), m_lEmitters.End(), p_pEmitter);
    if (found.IsEnd()) return;
    // Followers hold a plain pointer to the emitter, which would dangle once it is deleted.
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) {
        Emitter* pEmitter = static_cast<Emitter*>(*it);
        if (pEmitter->m_pFollowing == p_pEmitter) pEmitter->m_pFollowing = nullptr;
    }
    m_lEmitters.Remove(found);
    delete p_pEmitter;
}

// Puts p_pEmitter directly in front of p_pBefore: with A, B, C, moving C before A gives C, A, B.
// Both must be in the list, or nothing changes. The order matters to GetDistanceToCamera, which
// derives its value from the index.
void Effect::MoveEmitter(Emitter* p_pEmitter, const Emitter* p_pBefore)
{
    if (!p_pEmitter || p_pEmitter == p_pBefore) return;
    ZUL::ListIterator itEmitter = m_lEmitters.Find(m_lEmitters.First(), m_lEmitters.End(), p_pEmitter);
    ZUL::ListIterator itBefore =
        m_lEmitters.Find(m_lEmitters.First(), m_lEmitters.End(), const_cast<Emitter*>(p_pBefore));
    if (itEmitter.IsEnd() || itBefore.IsEnd()) return;
    m_lEmitters.Remove(itEmitter);
    itBefore = m_lEmitters.Find(m_lEmitters.First(), m_lEmitters.End(), const_cast<Emitter*>(p_pBefore));
    m_lEmitters.InsertBefore(itBefore, p_pEmitter);
}

int Effect::GetEmitterIdx(const Emitter* p_pEmitter) const
{
    int i = 0;
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it, ++i) {
        if (*it == p_pEmitter) return i;
    }
    return -1;
}

Affector* Effect::FindSharedAffector(const char* p_szName) const
{
    if (!p_szName) return nullptr;
    for (ZUL::ListIterator it = m_lSharedAffectors.First(); !it.IsEnd(); ++it) {
        Affector* pAffector = static_cast<Affector*>(*it);
        if (str::cmp(pAffector->m_szName, p_szName) == 0) return pAffector;
    }
    return nullptr;
}

// ---- control ---------------------------------------------------------------------------------

void Effect::Start()
{
    m_bRunning = true;
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) static_cast<Emitter*>(*it)->Start();
}

void Effect::Stop()
{
    m_bRunning = false;
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) {
        Emitter* pEmitter = static_cast<Emitter*>(*it);
        // A burst emitter with no bursts left counts as finished once its delay is over and its
        // last particle is gone, so turning the emitters into such ones lets live particles run
        // out instead of vanishing. Emitter::Start brings the type and loop flag back from the
        // start values.
        pEmitter->m_iBurstsLeft = 0;
        pEmitter->m_bEmitting = false;
        pEmitter->m_bLoop = false;
        pEmitter->m_eType = ET_BURST;
    }
}

void Effect::Reset()
{
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) static_cast<Emitter*>(*it)->Reset();
}

bool Effect::HasFinished() const
{
    // One looping emitter keeps the whole effect unfinished, while an effect without emitters is
    // finished at once.
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) {
        if (!static_cast<Emitter*>(*it)->HasFinished()) return false;
    }
    return true;
}

bool Effect::HasSomethingToRender() const
{
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) {
        const Emitter* pEmitter = static_cast<Emitter*>(*it);
        if (pEmitter->m_iNumParticles != 0 && pEmitter->m_pLiveHead) return true;
    }
    return false;
}

void Effect::Set2D(bool p_b2D)
{
    m_b2D = p_b2D;
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) static_cast<Emitter*>(*it)->m_b2D = p_b2D;
}

void Effect::SetFlipHorizontal(bool p_bFlip)
{
    m_bFlipHorizontal = p_bFlip;
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) {
        Emitter* pEmitter = static_cast<Emitter*>(*it);
        // Skipping emitters already in the wanted state keeps a repeated call from turning them
        // back. An x range of -1 to 3 becomes 1 to -3; the two ends are negated, not swapped.
        if (pEmitter->m_bFlipHorizontal == p_bFlip) continue;
        pEmitter->m_rVelocity.minimum.x = -pEmitter->m_rVelocity.minimum.x;
        pEmitter->m_rVelocity.maximum.x = -pEmitter->m_rVelocity.maximum.x;
        pEmitter->m_bFlipHorizontal = p_bFlip;
    }
}

// ---- the frame -----------------------------------------------------------------------------------

void Effect::Update(math::Fixed p_fDeltaTime)
{
    if (m_bEnabled) UpdateImpl(p_fDeltaTime);
}

void Effect::UpdateImpl(math::Fixed p_fDeltaTime)
{
    // A bone-attached effect follows the bone's world matrix (identity when
    // the actor has no such bone).
    if (m_bAttachToBone && m_pFollowActor != nullptr) {
        // Fetched before the emitters update, so the matrix is this frame's when they run.
        m_pFollowActor->GetBoneMatrix(&m_mBone, m_sBoneName);
        m_bHasBoneMatrix = true;
    }
    SetEmptyBounds(m_Bounds);
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) {
        Emitter* pEmitter = static_cast<Emitter*>(*it);
        pEmitter->Update(p_fDeltaTime);
        // The corners of an empty box are the extreme values, so growing by them would stretch the
        // bounds over the whole number range.
        if (IsEmptyBounds(pEmitter->m_Bounds)) continue;
        GrowBounds(m_Bounds, pEmitter->m_Bounds.min);
        GrowBounds(m_Bounds, pEmitter->m_Bounds.max);
    }
}

void Effect::Render()
{
    if (!m_bVisible) return;
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) static_cast<Emitter*>(*it)->Render();
}

void Effect::GenerateMeshes()
{
    const gfx::State* pState = gfx::State::m_pInstance;
    const gfx::Camera2D* pCamera = pState ? pState->GetCamera2D() : nullptr;
    CullBox box{};
    if (pCamera) box = CullBox{pCamera->viewBox[0], pCamera->viewBox[1], pCamera->viewBox[2], pCamera->viewBox[3]};
    // Without a render state or a 2D camera there is no box, so the camera test is skipped and
    // only the empty-bounds test remains.
    GenerateMeshes(pCamera ? &box : nullptr, pState ? pState->GetViewMatrix() : math::Matrix4::IDENTITY);
}

void Effect::GenerateMeshes(const CullBox* p_pCamera, const math::Matrix4& p_mView)
{
    if (m_bUseCulling) {
        if (IsEmptyBounds(m_Bounds)) return;
        if (p_pCamera) {
            // Full extents around the centre, not half extents.
            const math::Fixed w = m_Bounds.max.x - m_Bounds.min.x;
            const math::Fixed h = m_Bounds.max.y - m_Bounds.min.y;
            const math::Fixed cx = m_Bounds.min.x + w / math::Fixed(2);
            const math::Fixed cy = m_Bounds.min.y + h / math::Fixed(2);
            // For bounds from 0 to 10 in x, w is 10 and cx is 5, so -5 to 15 is tested: half a
            // width of margin on each side. A camera box starting at 12 still gets meshes, one
            // starting at 15 does not, since touching counts as outside.
            if (cx - w >= p_pCamera->m_fMaxX || p_pCamera->m_fMinX >= cx + w || cy - h >= p_pCamera->m_fMaxY ||
                p_pCamera->m_fMinY >= cy + h)
                return;
        }
    }
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it)
        static_cast<Emitter*>(*it)->GenerateMesh(p_mView);
}

}  // namespace pfx
