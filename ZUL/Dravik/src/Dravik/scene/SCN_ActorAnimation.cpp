// The animation side of scene::Actor: tracks, skeleton blending, animation
// events, bone queries and the cameras stored in a model's skeleton.
#include <cmath>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "fe/FE_Manager.h"
#include "gfx/3D/GFX_Animation.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/GFX_SkinnedSubMesh.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "memory/MEM_sys.h"
#include "scene/SCN_Actor.h"
#include "scene/SCN_AnimationTrack.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_RenderableNode.h"
#include "scene/SCN_Scene3D.h"

namespace scene {

namespace {

// Tracks at or below this weight (16.16, about 0.0001) do not blend.
const int32_t kMinTrackWeightRaw = 6;

// The numerator is widened to 64 bits and scaled by 65536 before the division, so the fraction
// survives. Dividing 128 by 255 gives raw 32896, about 0.502.
math::Fixed Divide(math::Fixed p_a, math::Fixed p_b)
{
    // A zero divisor yields zero, so callers need no test of their own.
    if (p_b.Raw() == 0) return math::Fixed();
    // Scaled by multiplying: a left shift of a negative number is undefined.
    int64_t q = int64_t(p_a.Raw()) * 65536 / p_b.Raw();
    // A tiny divisor can push the quotient past 32 bits: 1.0 divided by raw 1 is 65536 * 65536,
    // which is held at 0x7fffffff instead of wrapping.
    if (q > 0x7fffffff) q = 0x7fffffff;
    if (q < -0x7fffffffLL - 1) q = -0x7fffffffLL - 1;
    return math::Fixed::FromRaw(int32_t(q));
}

}  // namespace

// Tracks are updated first because UpdateSkeleton reads the cursors and weights of their
// animations; Node::Update comes last.
void Actor::Update(math::Fixed p_fDt)
{
    for (uint32_t t = 0; t < m_lTracks.GetCount(); ++t)
        if (m_lTracks[t]) m_lTracks[t]->Update(p_fDt);
    if (m_pDefinition != nullptr) {
        // The skeletons of all LOD levels are blended, not just those of the selected one. They
        // hang on the definition's meshes, not on the actor.
        for (uint32_t b = 0; b < m_pDefinition->m_lBaseMeshes.GetCount(); ++b) {
            BaseMeshDefinition* base = m_pDefinition->m_lBaseMeshes[b];
            for (uint32_t j = 0; j < base->m_lMeshes.GetCount(); ++j) {
                gfx::Mesh* mesh = base->m_lMeshes[j].get();
                if (mesh && mesh->m_pSkeleton) UpdateSkeleton(mesh->m_pSkeleton);
            }
        }
    }
    Node::Update(p_fDt);
}

// Blends the main and next animation of each track into one pose. Each gets the factor w / sum,
// where sum already includes w, so the weights need not add up to one. Weights 1, 1 and 2 give the
// factors 1, 1/2 and 1/2: the first counts in full, each later one by its share of the total so
// far.
void Actor::UpdateSkeleton(gfx::Skeleton* p_pSkeleton)
{
    if (p_pSkeleton == nullptr) return;
    // With direct sampling and at most one track there is nothing to mix, and the skeleton's blend
    // data stays untouched.
    if (m_bDirectSampling && m_lTracks.GetCount() <= 1) return;
    // The factors assume an empty start: sum begins at zero, so the first contribution is always
    // blended with factor 1.
    p_pSkeleton->ClearBlendData();
    math::Fixed sum;
    auto blend = [&](Animation* a, math::Fixed w) {
        // Dropping weights of zero or less also keeps sum positive, so Divide never sees a zero
        // divisor here.
        if (a == nullptr || w.Raw() <= 0) return;
        sum += w;
        const math::Fixed factor = Divide(w, sum);
        // Holding a shared pointer keeps the resource alive during the blend. An animation with no
        // resource, or with an empty one, goes through BlendTransforms with its cursor alone.
        const ZUL::sptr<gfx::Animation> r =
            m_pDefinition ? m_pDefinition->GetResource(a->m_sName) : ZUL::sptr<gfx::Animation>();
        if (r)
            p_pSkeleton->BlendTransformsFromAnim(r, factor, a->m_fCursor, false, -1, -1);
        else
            p_pSkeleton->BlendTransforms(factor, a->m_fCursor, false, -1, -1);
    };
    for (uint32_t t = 0; t < m_lTracks.GetCount(); ++t) {
        AnimationTrack* track = m_lTracks[t];
        if (track == nullptr) continue;
        // Track 0 is exempt from the threshold, though the lambda still drops weights of zero or
        // less.
        if (t != 0 && track->m_fWeight.Raw() <= kMinTrackWeightRaw) continue;
        blend(track->m_pMain, track->GetMainAnimWeight());
        blend(track->m_pNext, track->GetNextAnimWeight());
    }
}

Animation* Actor::GetAnimation(const char* p_sName)
{
    Animation* a = nullptr;
    if (p_sName) m_animations.TryGetValue(p_sName, a);
    return a;
}

// Counts occupied slots up to the index, so the order is that of the hash table, not that of
// adding. An index past the last animation gives an empty string, not null.
const char* Actor::GetAnimationName(unsigned p_uIndex)
{
    unsigned i = 0;
    for (uint32_t s = m_animations.FirstSlot(); s < m_animations.EndSlot(); s = m_animations.NextSlot(int(s)), ++i)
        if (i == p_uIndex) return m_animations.KeyAt(s);
    return "";
}

void Actor::SetAnim(Animation* p_pAnim, math::Fixed p_fBlend, int p_iTrack, bool p_bForce, math::Fixed p_fStartFrame)
{
    // The cast turns a negative track into a huge number, so one comparison refuses both ends. A
    // null slot is refused too; SetAnimTrackWeight is what fills such a slot.
    if (unsigned(p_iTrack) >= m_lTracks.GetCount() || m_lTracks[unsigned(p_iTrack)] == nullptr) return;
    m_lTracks[unsigned(p_iTrack)]->Change(p_pAnim, p_fBlend, p_bForce, p_fStartFrame);
}

// An unknown name leaves the track as it is, whereas a null animation given to the other overload
// is passed on to the track.
void Actor::SetAnim(const char* p_sAnim, math::Fixed p_fBlend, int p_iTrack, bool p_bForce, math::Fixed p_fStartFrame)
{
    Animation* a = GetAnimation(p_sAnim);
    if (a != nullptr) SetAnim(a, p_fBlend, p_iTrack, p_bForce, p_fStartFrame);
}

void Actor::SetAnimTrackWeight(int p_iTrack, math::Fixed p_fWeight, math::Fixed p_fDuration)
{
    if (p_iTrack < 0) return;
    // Slots are opened only up to a bound: a huge index would allocate
    // gigabytes of empty slots.
    static const int kMaxTracks = 64;
    // Valid tracks are 0 to 63; a refused call changes nothing.
    if (p_iTrack >= kMaxTracks) {
        dravik::Logger::LogWarning("Actor %s: animation track %d is past the %d tracks an actor has", m_sDefinitionName,
                                   p_iTrack, kMaxTracks);
        return;
    }
    if (p_fWeight < math::Fixed()) p_fWeight = math::Fixed();
    if (p_fWeight > math::Fixed(1)) p_fWeight = math::Fixed(1);
    while (m_lTracks.GetCount() <= unsigned(p_iTrack)) m_lTracks.Add(nullptr);
    // The reference is taken only after the list has grown, since growing may move its elements.
    AnimationTrack*& slot = m_lTracks[unsigned(p_iTrack)];
    // Only the requested slot gets a track. Asking for track 3 when one track exists opens slots 1
    // to 3 but leaves 1 and 2 null, so code that walks m_lTracks must test each entry.
    if (slot == nullptr) slot = new AnimationTrack(nullptr, math::Fixed());
    slot->SetWeight(p_fWeight, p_fDuration);
}

void Actor::RemoveAnimTrack(int p_iTrack)
{
    // Track 0 stays for the actor's life as far as this method goes, and a negative index fails
    // the unsigned comparison. Deleting a null slot does nothing.
    if (p_iTrack == 0 || unsigned(p_iTrack) >= m_lTracks.GetCount()) return;
    delete m_lTracks[unsigned(p_iTrack)];
    m_lTracks.RemoveAt(unsigned(p_iTrack), true);
}

// Adds a whole resource as one looping animation, keyed by its path cut to 63 characters. The
// resource and descriptor go into the definition, the Animation object into this actor's own
// table.
void Actor::AddAnimationResource(const char* p_sPath)
{
    if (p_sPath == nullptr || m_pDefinition == nullptr || !IsContentPathSafe(p_sPath)) return;
    ZUL::sptr<gfx::Animation> r;
    if (gfx::AnimationManager::m_pInstance != nullptr) r = gfx::AnimationManager::m_pInstance->CreateAnimation(p_sPath);
    char szName[64];
    str::cpy(szName, sizeof(szName), p_sPath);
    // A second call with the same path replaces the resource. A failed load stores an empty
    // pointer, which UpdateSkeleton handles like a missing resource.
    m_pDefinition->m_resources[szName] = r;
    // A descriptor already there stays: live animations of other actors
    // point at it. Its range follows the (new) resource.
    Animation::AnimationDescriptor*& d = m_pDefinition->m_descriptors[szName];
    if (d == nullptr) {
        d = new Animation::AnimationDescriptor();
        str::cpy(d->m_szName, sizeof(d->m_szName), p_sPath);
        d->m_iEventCount = 0;
        d->m_pEvents = nullptr;
    }
    // The range is reset first, so a descriptor that was already there does not keep its old range
    // when the new resource has no frames to offer.
    d->m_fStart = math::Fixed();
    d->m_fEnd = math::Fixed();
    if (r && r->GetPOD() != nullptr) {
        d->m_fStart = math::Fixed(1);
        // A resource of 30 frames plays from 1 to 29, and the end is stored as raw 29 * 65536 =
        // 1900544.
        const double end = double(r->GetPOD()->frameCount) - 1.0;
        d->m_fEnd = math::Fixed::FromRaw(int32_t(std::lround(end * 65536.0)));
    }
    d->m_iPlayMode = Animation::MODE_LOOP;
    // An animation the actor already has keeps its object, so tracks that point at it stay valid.
    if (GetAnimation(d->m_szName) == nullptr) {
        Animation* a = new Animation(d, p_sPath);
        a->m_iMode = Animation::MODE_LOOP;
        m_animations[d->m_szName] = a;
    }
}

// p_pUser must be the Actor pointer itself: a cast from void* neither checks nor adjusts it.
void Actor::_AnimReachedCallback(void* p_pUser, Animation::CallbackType p_eType, Animation* p_pAnim)
{
    if (p_pUser) static_cast<Actor*>(p_pUser)->AnimReachedCallback(p_eType, p_pAnim);
}

void Actor::AnimReachedCallback(Animation::CallbackType, Animation* p_pAnim)
{
    if (p_pAnim != nullptr) RunEvents(p_pAnim);
}

// Runs the fades whose frame equals the animation's m_iCurrentEventFrame, which must be set before
// the callback. Several events on one frame run in array order, and a skipped one does not stop
// the rest.
void Actor::RunEvents(Animation* p_pAnim)
{
    const Animation::AnimationDescriptor* d = m_pDefinition ? m_pDefinition->GetDescriptor(p_pAnim->m_sName) : nullptr;
    if (d == nullptr) return;
    for (int e = 0; e < d->m_iEventCount; ++e) {
        const Animation::EventDescriptor& ev = d->m_pEvents[e];
        if (ev.m_iFrame != p_pAnim->m_iCurrentEventFrame || ev.m_sCommand == nullptr) continue;
        const bool bOut = str::cmp(ev.m_sCommand, "fade_out") == 0;
        const bool bIn = str::cmp(ev.m_sCommand, "fade_in") == 0;
        if (!bOut && !bIn) continue;
        // The arguments a fade reads must be there and be numbers.
        const int iNeeded = bOut ? 4 : 1;
        // The count and the pointer are tested before the loop reads an argument. A fade_out with
        // three numbers fails here, since it needs four.
        bool bNumbers = ev.m_iArgumentCount >= iNeeded && ev.m_pArguments != nullptr;
        for (int a = 0; bNumbers && a < iNeeded; ++a) bNumbers = ev.m_pArguments[a].m_iKind == 0;
        if (!bNumbers) {
            dravik::Logger::LogWarning("Animation %s: %s at frame %d needs %d numbers and is skipped", p_pAnim->m_sName,
                                       ev.m_sCommand, ev.m_iFrame, iNeeded);
            continue;
        }
        // The last three fade_out numbers are scaled from 0..255 to 0..1, so 255 becomes 1.0; the
        // first is passed on unchanged.
        const math::Fixed k255(255);
        if (bOut)
            fe::Manager::FadeOut(ev.m_pArguments[0].m_fNumber, Divide(ev.m_pArguments[1].m_fNumber, k255),
                                 Divide(ev.m_pArguments[2].m_fNumber, k255), Divide(ev.m_pArguments[3].m_fNumber, k255),
                                 false);
        else
            fe::Manager::FadeIn(ev.m_pArguments[0].m_fNumber, false);
    }
}

// The first renderable below the actor that knows the bone decides. Without a match the output is
// reset to a default matrix, so nothing a failed attempt wrote remains.
void Actor::GetBoneMatrix(math::Matrix4* p_pOut, const char* p_sBone)
{
    if (p_pOut == nullptr) return;
    *p_pOut = math::Matrix4();
    // The walk covers every branch below the actor (a walk rooted at its
    // first child would see that child's subtree only).
    for (DescendantIterator it(this, NODE_TYPE_RENDERABLE); *it; ++it) {
        // The node's result is multiplied from the left by the actor's own transform, which
        // therefore applies after it.
        if (static_cast<RenderableNode*>(*it)->GetBoneMatrix(p_pOut, p_sBone, true)) {
            *p_pOut = m_mTransform * *p_pOut;
            return;
        }
    }
    *p_pOut = math::Matrix4();
}

void Actor::GetBoneNames(ZUL::ExpList<const char*>& p_out)
{
    if (m_pDefinition == nullptr) return;
    for (uint32_t b = 0; b < m_pDefinition->m_lBaseMeshes.GetCount(); ++b) {
        BaseMeshDefinition* base = m_pDefinition->m_lBaseMeshes[b];
        // A base mesh without a mesh for the selected level adds nothing.
        if (m_iSelectedLOD < 0 || uint32_t(m_iSelectedLOD) >= base->m_lMeshes.GetCount()) continue;
        gfx::Mesh* mesh = base->m_lMeshes[uint32_t(m_iSelectedLOD)].get();
        if (mesh == nullptr || mesh->m_pSkeleton == nullptr) continue;
        // The table drops duplicates within one base mesh only; a bone name that two base meshes
        // share is added twice.
        ZUL::HashTable<const char*> names(mem::g_pCurrentHeap);
        for (uint32_t i = 0; i < mesh->m_uSubMeshCount; ++i) {
            gfx::SubMesh* sub = mesh->GetSubMeshWithIndex(i);
            if (sub == nullptr || !sub->IsSkinned()) continue;
            const ZUL::HashTable<unsigned int>& bones = mesh->m_pSkeleton->m_boneIndices;
            for (uint32_t s = bones.FirstSlot(); s < bones.EndSlot(); s = bones.NextSlot(int(s)))
                names[bones.KeyAt(s)] = bones.KeyAt(s);
        }
        // The values are handed out because they point at the names in the skeleton's table, while
        // this local table ends with the loop pass. The caller gets borrowed pointers.
        for (uint32_t s = names.FirstSlot(); s < names.EndSlot(); s = names.NextSlot(int(s)))
            p_out.Add(names.ValueAt(s));
    }
}

// The arguments play no part in the choice, so a lookup by name and a read by index land on the
// same skeleton.
gfx::Skeleton* Actor::CameraSkeleton(int, bool, const char*, int*)
{
    // Camera indices are only meaningful within one skeleton: the name
    // search and the data read both use the first skeleton that has cameras.
    if (m_pDefinition == nullptr) return nullptr;
    for (uint32_t b = 0; b < m_pDefinition->m_lBaseMeshes.GetCount(); ++b) {
        BaseMeshDefinition* base = m_pDefinition->m_lBaseMeshes[b];
        for (uint32_t j = 0; j < base->m_lMeshes.GetCount(); ++j) {
            gfx::Mesh* mesh = base->m_lMeshes[j].get();
            gfx::Skeleton* k = mesh ? mesh->m_pSkeleton : nullptr;
            if (k && k->m_pPOD && k->m_pPOD->cameraCount > 0) return k;
        }
    }
    return nullptr;
}

int Actor::GetAttatchedCameraIndexByName(const char* p_sName)
{
    gfx::Skeleton* k = CameraSkeleton(-1, false, p_sName, nullptr);
    return k ? k->GetCameraIndexByName(p_sName) : -1;
}

bool Actor::GetAttatchedCameraData(math::Vec3D* p_pFrom, math::Vec3D* p_pTo, math::Vec3D* p_pUp, math::Fixed* p_pFov,
                                   int p_iCamera)
{
    gfx::Skeleton* k = CameraSkeleton(p_iCamera, true, nullptr, nullptr);
    if (k == nullptr || p_pFrom == nullptr || p_pTo == nullptr || p_pUp == nullptr || p_pFov == nullptr) return false;
    if (!k->GetCamera(p_pFrom, p_pTo, p_pUp, p_pFov, p_iCamera)) return false;
    const math::Matrix4& m = GetTransform();
    *p_pFrom = m * *p_pFrom;
    *p_pTo = m * *p_pTo;
    // Up is a direction, so only the 3x3 part applies and the translation is left out. For an
    // unrotated actor at (5, 0, 0), from (0, 0, 10) becomes (5, 0, 10) while up (0, 1, 0) stays.
    const math::Vec3D u = *p_pUp;
    *p_pUp = math::Vec3D(m[0] * u.x + m[4] * u.y + m[8] * u.z, m[1] * u.x + m[5] * u.y + m[9] * u.z,
                         m[2] * u.x + m[6] * u.y + m[10] * u.z);
    return true;
}

// Looks for a camera node of that name below the actor, then for a camera in the model, and
// creates a node for the latter on first request. Null means that neither exists.
Camera3D* Actor::GetCameraNode(const char* p_sName)
{
    if (p_sName == nullptr) return nullptr;
    Node* found = FindDescendant(p_sName);
    // A descendant of that name that is not a camera does not end the search; the model's cameras
    // are still tried.
    if (found != nullptr && found->GetType() == NODE_TYPE_CAMERA) return static_cast<Camera3D*>(found);
    const int index = GetAttatchedCameraIndexByName(p_sName);
    if (index < 0) return nullptr;
    // The camera made earlier may carry a numbered name (its own was taken
    // in the scene): it is found by its model camera, so one is made once.
    for (Node* c = m_pFirstChild; c; c = c->GetNextSibling()) {
        if (c->GetType() != NODE_TYPE_CAMERA) continue;
        AttatchedCamera3D* a = dynamic_cast<AttatchedCamera3D*>(c);
        if (a != nullptr && a->m_pActor == this && a->m_iCameraIndex == index) return a;
    }
    math::Vec3D from, to, up;
    math::Fixed fov;
    if (!GetAttatchedCameraData(&from, &to, &up, &fov, index)) return nullptr;
    AttatchedCamera3D* cam = new AttatchedCamera3D(m_pScene);
    cam->SetPos(from);
    cam->SetOrientation(math::Quaternion());
    if (m_pScene != nullptr) {
        m_pScene->m_registry.Add(cam, p_sName);
    } else {
        cam->SetNameInternal(p_sName);
    }
    // The index and the actor are what the search above compares, so both must be set for a later
    // call to find this node again.
    cam->m_iCameraIndex = index;
    cam->m_pActor = this;
    // The view comes whole from the look-at matrix, which is why the orientation above is left at
    // its default.
    cam->m_mGivenView.LookAtMatrixRHS(from, to, up);
    cam->m_bUseGivenView = true;
    cam->SetFovDegreesHorizonal(fov);
    AddChild(cam);
    return cam;
}

}  // namespace scene
