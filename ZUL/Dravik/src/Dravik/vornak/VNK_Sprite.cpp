// Sprite instance: construction, destruction, playback, node overrides,
// destroy listeners and the controller's defaults.
#include "vornak/VNK_Sprite.h"

#include <new>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Loading.h"

namespace vornak {

using math::Fixed;

namespace {

constexpr int32_t kMaxStepRaw = 19661;  // 0.3 s: the longest time step one update takes

// One frame in 16.16 seconds: 2^32 / fps, or 0 when fps is not above 0.
int64_t FrameDuration(Fixed p_fFPS)
{
    // A rate of 0 or less gives 0, which callers read as "no frame length" and must test before
    // they divide by it or loop on it.
    if (p_fFPS.Raw() <= 0) return 0;
    // Both values are raw 16.16, so 2^32 over the raw rate is again raw 16.16. At 24 fps the raw
    // rate is 1572864 and the result 2730, rounded down from 2730.67. The type is 64 bits wide
    // because a raw rate of 1 yields 2^32, which does not fit an int32_t.
    return static_cast<int64_t>((static_cast<uint64_t>(1) << 32) / static_cast<uint64_t>(p_fFPS.Raw()));
}

}  // namespace

// ---- Controller defaults ----

void Sprite::Controller::VornakAnimFinished(const char*) {}
void Sprite::Controller::VornakAnimLooped(const char*) {}
bool Sprite::Controller::VornakShouldAnimLoop(const char*)
{
    // Together with VornakShouldAnimToggle below, this makes a controller that does not override
    // the questions behave like having no controller: loops and toggles go on.
    return true;
}
void Sprite::Controller::VornakAnimToggled(const char*) {}
bool Sprite::Controller::VornakShouldAnimToggle(const char*)
{
    return true;
}
void Sprite::Controller::VornakPlaySound(const char* p_szSound)
{
    // Sends the sound down the same path that EnterFrame takes when no controller is set.
    Sprite::PlaySoundInternal(p_szSound);
}
void Sprite::Controller::VornakFrameOnEnter(const char*, Param*, int) {}
void Sprite::Controller::VornakFrameOnLeave(const char*, Param*, int) {}

void Sprite::PlaySoundInternal(const char*) {}

// ---- Construction ----

Sprite::Sprite(const char* p_szFile, const char* p_szVariant)
    : m_currAnim{nullptr, nullptr, nullptr},
      m_uNumNPAnims(0),
      m_pNPAnims(nullptr),
      m_iFrame(0),
      m_iDirection(1),
      m_fRotation(0),
      m_fTime(0),
      m_fSpeed(1),
      m_fFPS(24),
      m_vPos(0, 0),
      m_vScale(1, 1),
      m_replacementQuads(mem::g_pCurrentHeap),
      m_replacementOffsets(mem::g_pCurrentHeap),
      m_replacementRotations(mem::g_pCurrentHeap),
      m_replacementPivots(mem::g_pCurrentHeap),
      m_hiddenNodes(mem::g_pCurrentHeap),
      m_nodeColors(mem::g_pCurrentHeap),
      m_nodeMaterials(mem::g_pCurrentHeap),
      m_bVisible(1),
      m_bFinished(0),
      m_bPaused(0),
      m_bFlipX(0),
      m_bFlipY(0),
      m_bCullToView(0),
      m_pController(nullptr),
      m_pQuads(nullptr),
      m_frameNodes(64, nullptr),
      m_pDefaultMaterials(nullptr),
      m_ppEffects(nullptr),
      m_ppBatchedEffects(nullptr),
      m_iNumActiveEffects(0),
      m_iNumBatchedEffects(0),
      m_color{255, 255, 255, 255},
      m_bTint(0),
      m_pFile(nullptr),
      m_bClip(0),
      m_clipX(0),
      m_clipY(0),
      m_clipW(0),
      m_clipH(0),
      m_bFlushAroundEffects(1),
      m_box{},
      m_bBoxDirty(0),
      m_bNodesValid(0),
      m_bHotspotOverride(0),
      m_vHotspotOverride(0, 0),
      m_destroyListeners{},
      m_bEnterPending(0),
      m_bDrawBox(0),
      m_bLinearFilter(0),
      m_iNumQuads(0)
{
    // The inverted box lets the first GrowBox call replace all four limits.
    MakeEmptyBox(m_box);
    SetClip(false, 0, 0, 0, 0);
    GetPathPrefix(p_szFile);

    LoadedFile* file = nullptr;
    // The variant name is the first choice of key, then the file name, then an empty text. The
    // table pointer can still be null here, so it is tested first.
    if (m_loadedFiles) m_loadedFiles->TryGetValue(p_szVariant ? p_szVariant : (p_szFile ? p_szFile : ""), file);
    // An unknown variant falls back to the plain file. With no file name either, the sprite stays
    // empty.
    if (!file && p_szFile) {
        LoadedFile* existing = GetPreloadedFile(p_szFile);
        file = existing ? existing : Load(p_szFile, false);
        // The destructor gives back one reference whichever way the file was found. A file that
        // was already loaded is counted here, while one coming from Load is relied on to carry
        // this sprite's reference already.
        if (existing) ++existing->m_iRefCount;
    } else if (file) {
        ++file->m_iRefCount;
    }
    // An empty sprite is a valid state: m_pFile stays null, the quad count stays 0, and the other
    // methods test for it.
    if (!file) return;
    m_pFile = file;

    m_iNumQuads = file->m_iNumQuadSlots;
    if (m_iNumQuads > 0) {
        // Raw storage, because the quads are built in place with constructor arguments below. The
        // destructor must therefore destroy them one by one and release the block with the
        // matching operator delete[].
        m_pQuads = static_cast<gfx::Quad2D*>(::operator new[](sizeof(gfx::Quad2D) * size_t(m_iNumQuads)));
        m_pDefaultMaterials = new ZUL::sptr<gfx::MaterialInstance>[size_t(m_iNumQuads)];
        for (int i = 0; i < m_iNumQuads; ++i) {
            new (&m_pQuads[i]) gfx::Quad2D(static_cast<const char*>(nullptr), gfx::Texture::FORMAT_FROM_FILE);
            m_pDefaultMaterials[i] = m_pQuads[i].GetMaterial();
        }
    }
    // The trailing parentheses null the slots. SetAnim tests and deletes slot pointers, so they
    // must not start out undefined.
    if (file->m_iNumEffectSlots > 0) m_ppEffects = new pfx::Effect*[size_t(file->m_iNumEffectSlots)]();
    // Node trees belong to the sprite and not to the shared file. They must exist before SetAnim
    // below, which passes m_pNPAnims on to build the animation view.
    if (!file->m_bPacked) file->GenerateAnims(m_uNumNPAnims, m_pNPAnims);

    const char* first = file->GetAnim(0);
    if (first) {
        SetAnim(first, false);
        m_fFPS = m_currAnim.GetFPS();
    }
    m_ppBatchedEffects = file->BatchEffects(m_iNumBatchedEffects);
}

Sprite::~Sprite()
{
    // Listeners run first, in slot order, while the quads, effects and file of the sprite are
    // still there to be read.
    for (int i = 0; i < kMaxDestroyListeners; ++i) {
        if (m_destroyListeners[i].m_pCallback) m_destroyListeners[i].m_pCallback(this, m_destroyListeners[i].m_pData);
    }
    const int effectSlots = m_pFile ? m_pFile->m_iNumEffectSlots : 0;

    // Counterpart of the placement construction: explicit destructor calls, then the raw block is
    // released.
    for (int i = 0; i < m_iNumQuads; ++i) m_pQuads[i].~Quad2D();
    ::operator delete[](m_pQuads);
    delete[] m_pDefaultMaterials;
    for (int i = 0; i < m_iNumBatchedEffects; ++i) delete m_ppBatchedEffects[i];
    delete[] m_ppBatchedEffects;
    for (int i = 0; i < effectSlots; ++i) delete m_ppEffects[i];
    delete[] m_ppEffects;
    for (uint32_t a = 0; a < m_uNumNPAnims; ++a) {
        // DestroyChildren deals with what hangs below a root. The roots themselves are one array
        // and go with the delete[] that follows.
        for (uint32_t r = 0; r < m_pNPAnims[a].m_uNumRoots; ++r) m_pNPAnims[a].m_pRoots[r].DestroyChildren();
        delete[] m_pNPAnims[a].m_pRoots;
    }
    delete[] m_pNPAnims;
    // These instances were created from the file's materials, so they are dropped before the file
    // may be deleted.
    m_nodeMaterials.Clear();

    // The last sprite or other holder to let go deletes the file. UnregisterFile receives the file
    // itself, so it has to be called while the file still exists.
    if (m_pFile && --m_pFile->m_iRefCount <= 0) {
        UnregisterFile(m_pFile);
        delete m_pFile;
    }
}

// ---- Playback ----

void Sprite::DeleteSlotEffects()
{
    if (!m_pFile || !m_ppEffects) return;
    for (int i = 0; i < m_pFile->m_iNumEffectSlots; ++i) {
        delete m_ppEffects[i];
        // Nulling matters because the slots are reused: SetAnim fills as many as the new animation
        // has effect nodes, and the update loops skip the empty rest.
        m_ppEffects[i] = nullptr;
    }
}

// Switches to another animation and rebuilds what depends on it: node materials and slot effects.
// An unknown name or an empty sprite logs a warning and leaves the current animation untouched.
// The pause flag, the speed and the time already gathered in m_fTime carry over.
void Sprite::SetAnim(const char* p_szName, bool p_bReverse)
{
    if (!m_pFile) {
        dravik::Logger::LogWarning("Trying to play an anim in a NULL sprite");
        return;
    }
    if (!p_szName || !m_pFile->HasKey(p_szName)) {
        dravik::Logger::LogWarning("Trying to play an anim that doesn't exist - %s", p_szName ? p_szName : "");
        return;
    }
    m_currAnim = m_pFile->GetAnim(p_szName, m_pNPAnims);
    // Update steps by this copy, so a rate written to m_fFPS by hand lasts until the next SetAnim.
    m_fFPS = m_currAnim.GetFPS();
    const int n = m_currAnim.GetNumFrames();
    if (!p_bReverse) {
        m_iFrame = 0;
        m_iDirection = 1;
    } else {
        m_iDirection = -1;
        // Reverse play of 10 frames starts at frame 9. An animation without frames starts at 0
        // instead of -1.
        m_iFrame = n > 0 ? n - 1 : 0;
    }
    m_bFinished = 0;
    m_bNodesValid = 0;

    // The table is keyed by node name, so entries of the previous animation would otherwise apply
    // to nodes of the same name in the new one.
    m_nodeMaterials.Clear();
    const bool pointSampling = (m_pFile->m_uHeaderFlags & rec::kHeaderPointSampling) != 0;
    for (int i = 0; i < m_iNumQuads; ++i) {
        m_pQuads[i].UseDefaultMaterial();
        if (pointSampling) {
            ZUL::sptr<gfx::MaterialInstance> inst = m_pQuads[i].GetMaterial();
            if (inst) {
                inst->samplers[0].minFilter = 0;
                inst->samplers[0].magFilter = 0;
            }
        }
    }
    // Must come before the nodes are visited, since the visit creates effects in these slots.
    DeleteSlotEffects();

    if (n > 0) {
        const int slots = m_pFile->m_iNumEffectSlots;
        const uint32_t materials = m_pFile->m_lMaterials.GetCount();
        int effect = 0;
        // Shared by both file kinds, so packed and keyframed nodes get effects and materials by
        // the same rules.
        auto visit = [&](const char* p_szNode, uint32_t p_uFlags, const char* p_szEffect, bool p_bEffect) {
            if (p_bEffect) {
                // The n-th effect node in record order gets slot n. The counter also advances for
                // nodes beyond the slot count, which get no effect.
                const int slot = effect++;
                if (slot < slots) {
                    if (m_ppEffects[slot]) {
                        dravik::Logger::LogWarning("Duplicated PFX Slot. File = %s. Node = %s", m_pFile->m_sName,
                                                   p_szEffect ? p_szEffect : "");
                        delete m_ppEffects[slot];
                    }
                    m_ppEffects[slot] = new pfx::Effect(p_szEffect ? p_szEffect : "", nullptr, 0, nullptr);
                }
            }
            const uint32_t index = MaterialIndex(p_uFlags);
            // A node gets its own material instance when it is a quad and its index is set and
            // lies inside the file's list. Nodes that share a name share one entry, and the last
            // one visited wins.
            if ((p_uFlags & kNodeQuad) && index != kNoMaterial && index < materials) {
                gfx::Material* material = m_pFile->m_lMaterials[index].get();
                if (material && p_szNode) {
                    gfx::MaterialInstance* inst = material->CreateInstance();
                    if (inst) m_nodeMaterials[p_szNode] = ZUL::sptr<gfx::MaterialInstance>(inst);
                }
            }
        };
        // For a packed animation, the nodes of frame 0 decide effects and materials for the whole
        // animation, in reverse play too. A keyframed animation has one node list for all its
        // frames.
        if (VNKBFrame* frame = m_currAnim.GetFrame(0)) {
            VNKBNode* nodes = frame->nodes.Get();
            for (uint32_t i = 0; i < frame->nodeCount; ++i) {
                visit(nodes[i].GetName(), nodes[i].flags, nodes[i].GetResourceName(), nodes[i].IsEffect());
            }
        } else if (NPAnimBody* body = m_currAnim.GetBody()) {
            NPNodeData* nodes = body->nodes.Get();
            for (uint32_t i = 0; i < body->nodeCount; ++i) {
                visit(nodes[i].GetName(), nodes[i].flags, nodes[i].resource.Get(), (nodes[i].flags & kNodeEffect) != 0);
            }
        }
    }
    // The start frame's sound and enter event wait for the next Update or SetFrame. The
    // constructor calls SetAnim while m_pController is still null, so firing here would lose them
    // for a controller attached afterwards.
    m_bEnterPending = 1;
}

// Plays the frame's sound, then reports its enter event. A frame outside the animation is ignored
// on purpose: Update calls this right after stepping, before the end rule has brought the frame
// back into range.
void Sprite::EnterFrame(int p_iFrame)
{
    const int n = m_currAnim.GetNumFrames();
    if (p_iFrame < 0 || p_iFrame >= n) return;
    if (const char* sound = m_currAnim.GetSFX(p_iFrame)) {
        if (m_pController) {
            m_pController->VornakPlaySound(sound);
        } else {
            PlaySoundInternal(sound);
        }
    }
    if (!m_pController) return;
    if (VNKBEvent* ev = m_currAnim.GetOnEnter(p_iFrame)) {
        m_pController->VornakFrameOnEnter(ev->name.Get(), ev->params.Get(), static_cast<int>(ev->paramCount));
    }
}

// Leaving has no sound, so without a controller nothing happens.
void Sprite::LeaveFrame(int p_iFrame)
{
    if (!m_pController) return;
    if (VNKBEvent* ev = m_currAnim.GetOnLeave(p_iFrame)) {
        m_pController->VornakFrameOnLeave(ev->name.Get(), ev->params.Get(), static_cast<int>(ev->paramCount));
    }
}

// Decides what follows once Update has run into an end of the animation: start over, turn round or
// finish. The controller may refuse the first two, which finishes the animation on its last frame.
void Sprite::ApplyEndRule()
{
    const int n = m_currAnim.GetNumFrames();
    const char* name = m_currAnim.GetName();
    switch (m_currAnim.GetAnimType()) {
        case 1:
            if (m_pController && !m_pController->VornakShouldAnimLoop(name)) {
                m_bFinished = 1;
                m_iFrame = n - 1;
            } else {
                m_iFrame = 0;
                // On a forward wrap, Update's EnterFrame call was one past the end and did
                // nothing, so the first frame's sound is started here. Its enter event is not sent
                // on a wrap.
                if (const char* sound = m_currAnim.GetSFX(0)) {
                    if (m_pController) {
                        m_pController->VornakPlaySound(sound);
                    } else {
                        PlaySoundInternal(sound);
                    }
                }
            }
            // Reported after either answer.
            if (m_pController) m_pController->VornakAnimLooped(name);
            break;
        case 2:
            if (m_pController && !m_pController->VornakShouldAnimToggle(name)) {
                m_bFinished = 1;
                m_iFrame = n - 1;
            } else {
                m_iDirection = -m_iDirection;
                // The end frame has just been shown, so turning back skips it. With 5 frames, the
                // step to 5 turns into frame 3, and the order runs 0 1 2 3 4 3 2 1 0 1. A single
                // frame stays at 0.
                m_iFrame = m_iDirection > 0 ? 0 : (n <= 1 ? 0 : n - 2);
            }
            // Reported after either answer.
            if (m_pController) m_pController->VornakAnimToggled(name);
            break;
        default: {
            // Play once; other type values end the same way instead of running
            // past the last frame.
            const bool wasFinished = m_bFinished != 0;
            // Update may have time left for more steps after the end is reached and then comes
            // here again. The earlier flag value keeps the finish from being reported twice.
            m_bFinished = 1;
            m_iFrame = m_iDirection > 0 ? n - 1 : 0;
            if (!wasFinished && m_pController) m_pController->VornakAnimFinished(name);
            break;
        }
    }
}

// Advances playback by a time step: gathers scaled time, spends it one frame length at a time
// while firing leave and enter events, then moves the effects on. One call can step over several
// frames, and each pass fires their events.
void Sprite::Update(Fixed p_fDeltaTime)
{
    if (!m_pFile || m_currAnim.GetNumFrames() == 0) return;
    // Limits the catch-up after a long pause. At 24 fps and speed 1 a full step of 19661 covers 7
    // frames of 2730 and leaves 551 over. Negative steps pass unchanged.
    Fixed dt = p_fDeltaTime.Raw() > kMaxStepRaw ? Fixed::FromRaw(kMaxStepRaw) : p_fDeltaTime;
    // Effects keep running on a paused or finished sprite. No animation time is gathered
    // meanwhile, and a pending enter event stays pending.
    if (m_bFinished || m_bPaused) {
        UpdatePFX(dt);
        return;
    }
    if (m_bEnterPending) {
        EnterFrame(m_iFrame);
        m_bEnterPending = 0;
    }
    // The speed scales the animation alone; effects get the unscaled step. With a negative speed
    // the sum drops below the frame length and the frame holds.
    m_fTime += dt * m_fSpeed;
    bool stepped = false;
    // The duration is taken again on every pass: a callback may have started
    // another animation with another rate. Without a positive frame rate the
    // frame holds: a duration of 0 or less would never end the loop.
    for (;;) {
        const int64_t duration = FrameDuration(m_fFPS);
        if (duration <= 0 || static_cast<int64_t>(m_fTime.Raw()) < duration) break;
        // The remainder is kept for the next pass or call, so the rate does not drift with the
        // size of the steps. The cast fits because the duration is not above the 32-bit time here.
        m_fTime = Fixed::FromRaw(static_cast<int32_t>(m_fTime.Raw() - duration));
        stepped = true;
        LeaveFrame(m_iFrame);
        m_iFrame += m_iDirection;
        EnterFrame(m_iFrame);
        // Read after the callbacks, which may have switched to an animation of another length.
        const int n = m_currAnim.GetNumFrames();
        // The two ends differ. Forward, the last frame is shown for its full time and the end
        // comes one step later, at frame n. Backward, arriving at frame 0 is already the end.
        if ((m_iFrame >= n && m_iDirection > 0) || (m_iFrame <= 0 && m_iDirection < 0)) {
            ApplyEndRule();
        } else if (m_iFrame < 0 && m_iDirection >= 0 && m_currAnim.GetAnimType() == 2) {
            const char* name = m_currAnim.GetName();
            if (m_pController && !m_pController->VornakShouldAnimToggle(name)) {
                m_iFrame = 0;
                m_bFinished = 1;
            } else {
                m_iDirection = -m_iDirection;
                m_iFrame = n <= 1 ? 0 : 1;
                if (m_pController) m_pController->VornakAnimToggled(name);
            }
        } else if (m_iFrame < 0 || m_iFrame >= n) {
            // Only a direction of 0 or a hand-set frame gets here: keep the frame in range.
            m_iFrame = m_iFrame < 0 ? 0 : n - 1;
        }
    }
    // Any step counts, even when a loop led back to the same frame.
    if (stepped) m_bNodesValid = 0;
    UpdatePFX(dt);
}

// Jumps to a frame and fires its leave and enter events. The time gathered within the frame stays
// as it is; SetAnimTime sets it separately.
void Sprite::SetFrame(int p_iFrame, bool p_bFirePastEvents)
{
    const int n = m_currAnim.GetNumFrames();
    if (n <= 0) return;
    // Frames outside the animation are brought to its first or last frame.
    if (p_iFrame < 0) p_iFrame = 0;
    if (p_iFrame >= n) p_iFrame = n - 1;
    // Asking for the current frame does nothing, unless its enter event is still owed after
    // SetAnim; then the call goes through and delivers it.
    if (!m_bEnterPending && p_iFrame == m_iFrame) return;
    // Has to run before m_iFrame changes, because the skipped range starts from the old frame.
    if (p_bFirePastEvents) FirePastEventsToFrame(p_iFrame);
    LeaveFrame(m_iFrame);
    m_bNodesValid = 0;
    m_iFrame = p_iFrame;
    EnterFrame(m_iFrame);
    m_bEnterPending = 0;
}

// Fires the events of the frames strictly between the current one and the target: from 2 to 5
// these are 3 and 4. A jump backwards or to the next frame fires none.
void Sprite::FirePastEventsToFrame(int p_iFrame)
{
    const int n = m_currAnim.GetNumFrames();
    for (int i = m_iFrame + 1; i < p_iFrame; ++i) {
        // m_iFrame is public and may have been set below -1.
        if (i < 0) continue;
        if (i < n) {
            if (const char* sound = m_currAnim.GetSFX(i)) {
                if (m_pController) {
                    m_pController->VornakPlaySound(sound);
                } else {
                    PlaySoundInternal(sound);
                }
            }
        }
        LeaveFrame(i);
        if (m_pController && i < n) {
            if (VNKBEvent* ev = m_currAnim.GetOnEnter(i)) {
                m_pController->VornakFrameOnEnter(ev->name.Get(), ev->params.Get(), static_cast<int>(ev->paramCount));
            }
        }
    }
}

// Moves to the frame shown at a given time, using the animation's own rate and not m_fFPS.
void Sprite::SetAnimTime(Fixed p_fTime)
{
    const int64_t d = FrameDuration(m_currAnim.GetFPS());
    if (d <= 0) {
        // Without a usable rate no frame can be worked out, so the first one is taken and the time
        // is stored whole.
        SetFrame(0, false);
        m_fTime = p_fTime;
        return;
    }
    // The product needs 64 bits. Half a second at 24 fps is raw 32768; divided by 2730 this gives
    // frame 12.
    int64_t frame = ((static_cast<int64_t>(p_fTime.Raw()) * 65536) / d) >> 16;
    const int n = m_currAnim.GetNumFrames();
    if (frame < 0) frame = 0;
    if (frame >= n) frame = n > 0 ? n - 1 : 0;
    SetFrame(static_cast<int>(frame), false);
    // Keeps the part of the time inside the frame: 32768 less 12 * 2730 leaves 8. If the frame was
    // limited to the last one, more than a frame length can remain, and the next Update then runs
    // on into the end rule.
    m_fTime = Fixed::FromRaw(static_cast<int32_t>(static_cast<int64_t>(p_fTime.Raw()) - frame * d));
}

// Pauses the frames and keeps frame and time, so Start resumes at the same point.
void Sprite::Stop()
{
    m_bPaused = 1;
}

// Lifts a pause but not the finished state; a finished animation needs Restart or SetAnim to move
// again.
void Sprite::Start()
{
    m_bPaused = 0;
}

// Goes back to frame 0 of the current animation and resets its effects. Direction, speed and
// gathered time are kept, and no enter event is queued for frame 0.
void Sprite::Restart()
{
    m_bFinished = 0;
    m_bPaused = 0;
    m_iFrame = 0;
    m_bNodesValid = 0;
    if (m_pFile && m_ppEffects) {
        for (int i = 0; i < m_pFile->m_iNumEffectSlots; ++i) {
            if (m_ppEffects[i]) m_ppEffects[i]->Reset();
        }
    }
}

// Advances the slot effects; the batched ones are not touched. The slot array is null when the
// file has no effect slots.
void Sprite::UpdatePFX(Fixed p_fDeltaTime)
{
    if (!m_pFile || !m_ppEffects) return;
    for (int i = 0; i < m_pFile->m_iNumEffectSlots; ++i) {
        if (m_ppEffects[i]) m_ppEffects[i]->Update(p_fDeltaTime);
    }
}

// ---- Node overrides ----

void Sprite::HideNode(const char* p_szName)
{
    if (p_szName) m_hiddenNodes[p_szName] = true;
}

void Sprite::ShowNode(const char* p_szName)
{
    // The entry is removed, not set to false, so the table holds just the nodes that are hidden.
    m_hiddenNodes.Remove(p_szName);
}

void Sprite::SetNodeColor(const char* p_szName, const gfx::Color4b& p_color)
{
    if (p_szName) m_nodeColors[p_szName] = p_color;
}

void Sprite::RemoveNodeColor(const char* p_szName)
{
    m_nodeColors.Remove(p_szName);
}

// Shows another quad in place of a node, with its own offset, rotation and pivot. The sprite
// stores the pointer and its destructor does not delete the quad, so the caller must keep it alive
// while the replacement stands. A second call for the same name overwrites the first.
void Sprite::ReplaceNode(const char* p_szName, gfx::Quad2D* p_pQuad, const math::Vec2D& p_vOffset, Fixed p_fRotation,
                         const math::Vec2D& p_vPivot)
{
    if (!p_szName) return;
    if (!p_pQuad) {
        // A refused null quad leaves an earlier replacement of that node in place.
        dravik::Logger::LogError("Adding a NULL quad named %s to Vornak %s", p_szName, m_pFile ? m_pFile->m_sName : "");
        return;
    }
    // The four tables share the node name as key and are filled together, so a change to one
    // belongs in all of them.
    m_replacementQuads[p_szName] = p_pQuad;
    m_replacementOffsets[p_szName] = p_vOffset;
    m_replacementRotations[p_szName] = p_fRotation;
    m_replacementPivots[p_szName] = p_vPivot;
    m_bNodesValid = 0;
}

// Stores the rectangle as given, even when clipping is switched off; nothing is checked or limited
// here.
void Sprite::SetClip(bool p_bOn, int p_x, int p_y, int p_w, int p_h)
{
    m_bClip = p_bOn ? 1 : 0;
    m_clipX = p_x;
    m_clipY = p_y;
    m_clipW = p_w;
    m_clipH = p_h;
}

// ---- Queries ----

bool Sprite::HasAnim(const char* p_szName) const
{
    if (!m_pFile) {
        dravik::Logger::LogWarning("Trying to get an anim in a NULL sprite");
        return false;
    }
    return p_szName && m_pFile->HasKey(p_szName);
}

bool Sprite::AnimExists(const char* p_szName) const
{
    return HasAnim(p_szName);
}

const char* Sprite::GetAnim(int p_iIndex) const
{
    if (!m_pFile) {
        dravik::Logger::LogWarning("Trying to play an anim in a NULL sprite");
        return nullptr;
    }
    return m_pFile->GetAnim(p_iIndex);
}

// Walks the animations in index order and tests the first frame of each, so a volume that appears
// later in an animation is not found. The walk ends at the null name past the last index.
const char* Sprite::GetFirstAnimWithBoundingVolume(const char* p_szVolume) const
{
    if (!m_pFile) return nullptr;
    for (int i = 0;; ++i) {
        const char* name = m_pFile->GetAnim(i);
        if (!name) return nullptr;
        AnimWrapper w = m_pFile->GetAnim(name, m_pNPAnims);
        if (w.HasBoundingVolume(0, p_szVolume)) return name;
    }
}

const math::Vec2D& Sprite::GetFrameHotSpot() const
{
    // Covers an empty sprite as well as an animation without frames. m_vHotspotOverride plays no
    // part in this answer.
    if (m_currAnim.GetNumFrames() == 0) return math::Vec2D::ZERO;
    return m_currAnim.GetHotspot(m_iFrame);
}

// ---- Destroy listeners ----

void Sprite::AddDestroyListener(DestroyCallback p_pCallback, void* p_pData)
{
    // Takes the first free slot, where a null callback means free. The same pair added twice is
    // called twice. Once all 4 slots are taken, a further listener is logged and dropped.
    for (int i = 0; i < kMaxDestroyListeners; ++i) {
        if (!m_destroyListeners[i].m_pCallback) {
            m_destroyListeners[i].m_pCallback = p_pCallback;
            m_destroyListeners[i].m_pData = p_pData;
            return;
        }
    }
    dravik::Logger::LogError("Too many destroy listeners set on vornak sprite");
}

// Clears every slot in which both callback and data match, so one callback can serve several
// owners. The freed slot is reused by the next add, which means listeners are not necessarily
// called in the order they were added.
void Sprite::RemoveDestroyListener(DestroyCallback p_pCallback, void* p_pData)
{
    for (int i = 0; i < kMaxDestroyListeners; ++i) {
        if (m_destroyListeners[i].m_pCallback == p_pCallback && m_destroyListeners[i].m_pData == p_pData) {
            m_destroyListeners[i].m_pCallback = nullptr;
            m_destroyListeners[i].m_pData = nullptr;
        }
    }
}

Fixed WholeFrame(int p_iFrame)
{
    // The shift is done unsigned to stay well defined for negative frames: 3 becomes raw 196608
    // and -1 becomes -65536. Frames outside -32768 to 32767 wrap.
    return Fixed::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(p_iFrame) << 16));
}

// ---- Boxes ----

void MakeEmptyBox(gfx::Box& p_box)
{
    // Minimum above maximum marks the box as empty, and any real coordinate then moves both
    // limits.
    p_box.minX = Fixed::FromRaw(2147483647);
    p_box.minY = Fixed::FromRaw(2147483647);
    p_box.maxX = Fixed::FromRaw(-2147483647);
    p_box.maxY = Fixed::FromRaw(-2147483647);
}

// Tests both values of an axis against both limits, so a box whose minimum and maximum are
// swapped, as after a flip, still counts correctly. The other box must not be an empty one: its
// extreme values would stretch this box over the whole range.
void GrowBox(gfx::Box& p_box, const gfx::Box& p_other)
{
    const Fixed xs[2] = {p_other.minX, p_other.maxX};
    const Fixed ys[2] = {p_other.minY, p_other.maxY};
    for (int i = 0; i < 2; ++i) {
        if (xs[i] < p_box.minX) p_box.minX = xs[i];
        if (xs[i] > p_box.maxX) p_box.maxX = xs[i];
        if (ys[i] < p_box.minY) p_box.minY = ys[i];
        if (ys[i] > p_box.maxY) p_box.maxY = ys[i];
    }
}

}  // namespace vornak
