/*
 * Plays frame animations on a textured quad. Update adds scaled time, steps the frame index for as
 * long as frame durations are used up and fires callbacks on the way; SwitchFrame then puts the
 * frame it ended on, with its texture, rectangle and hotspot, on the quad. SetAnim restarts at
 * frame 0 and goes through the same SwitchFrame. Two hotspots are kept: the base m_vHotSpot, and
 * m_vCurrHotSpot, which follows the frame and is lent to Quad2D while vertices are rebuilt.
 * Callback records belong to the sprite; the description is only pointed to.
 */
#include "gfx/2D/GFX_Sprite.h"

#include <cstring>

#include "ZUL_Hash.h"
#include "ZUL_String.h"

namespace gfx {

using math::Fixed;

Sprite::Sprite(SpriteInfo* p_pInfo)
    : Quad2D(nullptr, Texture::FORMAT_FROM_FILE),
      m_pCurrAnim(nullptr),
      m_pSpriteInfo(p_pInfo),
      m_iCurrFrame(0),
      m_ePlayMode(LOOP),
      m_iDirection(1),
      m_fSpeed(Fixed(1)),
      m_sId(nullptr),
      m_lCallbacks(16, nullptr),
      m_lFrameCallbacks(16, nullptr),
      m_bFinished(false),
      m_bVisible(true)
{
    // Without a description m_pCurrAnim stays null, which SwitchFrame and Update check before they
    // touch a frame.
    if (!p_pInfo) return;
    // A description without animations, or whose first animation has no
    // frames, leaves the white quad.
    if (p_pInfo->m_iNumAnims > 0) m_pCurrAnim = &p_pInfo->m_pAnims[0];
    if (m_pCurrAnim && m_pCurrAnim->m_iNumFrames > 0) {
        const ZUL::sptr<Texture>& tex = m_pCurrAnim->m_pFrames[0].m_pTexture;
        SetTexture(tex, false);
        if (tex) SetSize(Fixed(int(tex->GetWidth())), Fixed(int(tex->GetHeight())));
    }
    // Both hotspots are set before SwitchFrame, which falls back on the base one for a frame that
    // has none of its own.
    m_vHotSpot = p_pInfo->m_vHotSpot;
    m_vCurrHotSpot = p_pInfo->m_vHotSpot;
    m_bDirty = true;
    SwitchFrame();
}

Sprite::~Sprite()
{
    // The sprite frees its id and its callback records, but neither the description nor the users'
    // pointers held in the records.
    delete[] m_sId;
    for (uint32_t i = 0; i < m_lCallbacks.GetCount(); ++i) delete m_lCallbacks[i];
    for (uint32_t i = 0; i < m_lFrameCallbacks.GetCount(); ++i) delete m_lFrameCallbacks[i];
}

void Sprite::SetId(const char* p_szId)
{
    // The sprite keeps its own copy of the text; null just clears the id.
    delete[] m_sId;
    m_sId = nullptr;
    if (!p_szId) return;
    const size_t n = std::strlen(p_szId);
    m_sId = new char[n + 1];
    std::memcpy(m_sId, p_szId, n + 1);
}

void Sprite::Render()
{
    // Hiding stops the drawing only: Update still advances the frames and fires callbacks.
    if (m_bVisible) Quad2D::Render();
}

void Sprite::SetHotSpot(const math::Vec2D& p_v)
{
    SetHotSpot(p_v.x, p_v.y);
}

void Sprite::SetHotSpot(Fixed p_x, Fixed p_y)
{
    m_vCurrHotSpot = math::Vec2D(p_x, p_y);
    if (m_vHotSpot.x == p_x && m_vHotSpot.y == p_y) return;
    m_vHotSpot = math::Vec2D(p_x, p_y);
    m_bDirty = true;
}

void Sprite::RecalculateVerts()
{
    // Quad2D builds its vertices from m_vHotSpot, so the frame's hotspot stands in for it during
    // the call and the base is put back afterwards. Otherwise the frame's offset would be taken
    // off again at the next SwitchFrame.
    const math::Vec2D base = m_vHotSpot;
    m_vHotSpot = m_vCurrHotSpot;
    Quad2D::RecalculateVerts();
    m_vHotSpot = base;
}

void Sprite::SwitchFrame()
{
    // An index outside the animation leaves the quad showing what it showed before.
    if (!m_pCurrAnim || m_iCurrFrame < 0 || m_iCurrFrame >= m_pCurrAnim->m_iNumFrames) return;
    const FrameInfo& f = m_pCurrAnim->m_pFrames[m_iCurrFrame];
    SetTexture(f.m_pTexture, false);
    UseSubImage(f.m_aRect[0].ToInt(), f.m_aRect[1].ToInt(), f.m_aRect[2].ToInt(), f.m_aRect[3].ToInt(), true);
    const math::Vec2D hot = f.m_bHasHotSpot ? f.m_vHotSpot : m_vHotSpot;
    if (f.m_vOffset.x.Raw() != 0 || f.m_vOffset.y.Raw() != 0) m_bFlipHotSpot = true;
    // The frame's offset is taken off the hotspot: hotspot (10, 20) with offset (3, -2) gives (7,
    // 22). The vertices are marked for a rebuild only when this differs from the current value.
    const math::Vec2D curr(hot.x - f.m_vOffset.x, hot.y - f.m_vOffset.y);
    if (!(curr.x == m_vCurrHotSpot.x && curr.y == m_vCurrHotSpot.y)) {
        m_vCurrHotSpot = curr;
        m_bDirty = true;
    }
}

bool Sprite::SetAnim(const char* p_szName)
{
    if (!m_pSpriteInfo || !p_szName) return false;
    const uint32_t h = ZUL::StringToHash(p_szName, 0);
    AnimInfo* found = nullptr;
    // The hash sorts out most names cheaply and the string comparison settles a collision. The
    // first match wins, and when there is none the sprite goes on playing as it was.
    for (int i = 0; i < m_pSpriteInfo->m_iNumAnims && !found; ++i)
        if (m_pSpriteInfo->m_pAnims[i].m_hName == h && str::cmp(m_pSpriteInfo->m_pAnims[i].m_sName, p_szName) == 0)
            found = &m_pSpriteInfo->m_pAnims[i];
    if (!found) return false;
    // Playback starts over even when the animation found is the one already playing.
    m_fFrameTime = Fixed();
    m_iCurrFrame = 0;
    m_pCurrAnim = found;
    if (found->m_iNumFrames > 0 && found->m_pFrames[0].m_bHasHotSpot) m_vCurrHotSpot = found->m_pFrames[0].m_vHotSpot;
    SwitchFrame();
    m_bFinished = false;
    if (m_bFlipHorizontal != found->m_bFlip) {
        m_bFlipHorizontal = found->m_bFlip;
        m_bDirty = true;
    }
    // KEEP is never stored here: it leaves the mode that was in force before.
    if (found->m_ePlayMode != KEEP) m_ePlayMode = found->m_ePlayMode;
    return true;
}

void Sprite::Update(Fixed p_fDt)
{
    // The flag speaks for the latest Update only, so it has to be read before the next one.
    m_bFinished = false;
    m_fFrameTime = m_fFrameTime + p_fDt * m_fSpeed;
    if (!m_pCurrAnim || m_pCurrAnim->m_iNumFrames <= 0) return;
    const int count = m_pCurrAnim->m_iNumFrames;
    if (m_iCurrFrame < 0 || m_iCurrFrame >= count) m_iCurrFrame = 0;
    // Time still fits in the current frame, so the quad needs no change.
    if (m_fFrameTime < m_pCurrAnim->m_pFrames[m_iCurrFrame].m_fDuration) return;
    // Frame times of a few raw units under a large time step or speed would
    // take billions of steps: past kMaxStepsPerUpdate the rest of the time
    // is dropped.
    int steps = 0;
    // Uses up whole frames and carries the remainder over. With durations of 2, a step of 5 at
    // speed 1 from frame 0 leaves 3 at frame 1, then 1 at frame 2, and stops there.
    while (m_fFrameTime >= m_pCurrAnim->m_pFrames[m_iCurrFrame].m_fDuration) {
        if (++steps > kMaxStepsPerUpdate) {
            m_fFrameTime = Fixed();
            break;
        }
        // Copied before any callback runs, because the test at the end of the loop is about the
        // frame just left, whatever animation is current by then.
        const Fixed duration = m_pCurrAnim->m_pFrames[m_iCurrFrame].m_fDuration;
        // These modes run forward only; this undoes a direction of -1 left by an earlier TOGGLE.
        if (m_ePlayMode == PLAY_ONCE || m_ePlayMode == LOOP) m_iDirection = 1;
        m_fFrameTime = m_fFrameTime - duration;
        m_iCurrFrame += m_iDirection;
        if ((m_iDirection > 0 && m_iCurrFrame >= count) || (m_iDirection < 0 && m_iCurrFrame < 0)) {
            if (m_ePlayMode == TOGGLE) {
                FireCallbacks(TOGGLED);
                // The end frame is not shown twice when turning. With 4 frames, index 4 becomes 2
                // and the run goes back 2, 1, 0; then -1 becomes 1.
                m_iCurrFrame = m_iDirection > 0 ? count - 2 : 1;
                m_iDirection = -m_iDirection;
            } else if (m_ePlayMode == PLAY_ONCE) {
                FireCallbacks(FINISHED);
                m_iCurrFrame = count - 1;
                m_bFinished = true;
            } else {
                FireCallbacks(LOOPED);
                m_iCurrFrame = 0;
            }
            // A toggle over a single frame stays on it.
            if (m_iCurrFrame < 0 || m_iCurrFrame >= count) m_iCurrFrame = 0;
        }
        // Called for each frame stepped onto, after any wrap, so a long time step does not skip a
        // listener's frame.
        if (m_lFrameCallbacks.GetCount()) FireFrameReachedCallbacks(m_iCurrFrame);
        // A callback may have switched the animation.
        if (!m_pCurrAnim || m_pCurrAnim->m_iNumFrames <= 0) return;
        if (m_iCurrFrame >= m_pCurrAnim->m_iNumFrames) m_iCurrFrame = 0;
        // A frame time of zero or less would never be used up: the step
        // ends here with nothing left over.
        if (duration.Raw() <= 0) {
            m_fFrameTime = Fixed();
            break;
        }
    }
    // Only the frame the loop ended on reaches the quad; those passed on the way had their
    // callbacks and nothing more.
    SwitchFrame();
}

void Sprite::AddAnimCallback(CallbackFunc p_pfn, int p_iType, void* p_pUser, int p_iKey)
{
    // A registration equal in all four values is ignored, whichever list holds it.
    for (ZUL::ExpList<CallbackInfo*>* l : {&m_lCallbacks, &m_lFrameCallbacks})
        for (uint32_t i = 0; i < l->GetCount(); ++i) {
            const CallbackInfo* c = (*l)[i];
            if (c->m_pfn == p_pfn && c->m_iType == p_iType && c->m_pUser == p_pUser && c->m_iKey == p_iKey) return;
        }
    // The FRAME_REACHED bit decides the list. Types without it may be combined: 6 hears both
    // FINISHED and LOOPED.
    CallbackInfo* c = new CallbackInfo{p_pfn, p_iType, p_pUser, p_iKey};
    ((p_iType & FRAME_REACHED) ? m_lFrameCallbacks : m_lCallbacks).Add(c);
}

void Sprite::RemoveAnimCallback(CallbackFunc p_pfn, int p_iType, void* p_pUser, int p_iKey)
{
    for (ZUL::ExpList<CallbackInfo*>* l : {&m_lCallbacks, &m_lFrameCallbacks})
        for (uint32_t i = l->GetCount(); i > 0; --i) {
            CallbackInfo* c = (*l)[i - 1];
            if (c->m_pfn == p_pfn && c->m_iType == p_iType && c->m_pUser == p_pUser && c->m_iKey == p_iKey) {
                l->RemoveAt(i - 1, true);
                delete c;
            }
        }
}

void Sprite::Fire(Sprite* p_pSprite, ZUL::ExpList<CallbackInfo*>& p_list, CallbackType p_eType, int p_iFrame)
{
    uint32_t i = 0;
    while (i < p_list.GetCount()) {
        CallbackInfo* c = p_list[i];
        // Frame listeners are matched by their key, the frame index; the others by the event's bit
        // in their type, with the key ignored.
        const bool call = p_eType == FRAME_REACHED ? c->m_iKey == p_iFrame : (c->m_iType & p_eType) != 0;
        if (call) c->m_pfn(p_pSprite, p_eType, c->m_pUser);
        // A callback may remove its own registration: move on only when the
        // record is still in its place.
        if (i < p_list.GetCount() && p_list[i] == c) ++i;
    }
}

void Sprite::FireCallbacks(CallbackType p_eType)
{
    // The -1 is a filler, as the frame is compared only for FRAME_REACHED.
    Fire(this, m_lCallbacks, p_eType, -1);
}

void Sprite::FireFrameReachedCallbacks(int p_iFrame)
{
    Fire(this, m_lFrameCallbacks, FRAME_REACHED, p_iFrame);
}

int Sprite::GetAnimIndex(const char* p_szName) const
{
    if (!m_pSpriteInfo || !p_szName) return -1;
    // Searches from the end, so of several matching names the last index is returned, whereas
    // SetAnim takes the first.
    for (int i = m_pSpriteInfo->m_iNumAnims - 1; i >= 0; --i) {
        const char* n = m_pSpriteInfo->m_pAnims[i].m_sName;
        if (n && str::icmp(n, p_szName) == 0) return i;
    }
    return -1;
}

int Sprite::GetVRAMFootprint() const
{
    if (!m_pSpriteInfo) return 0;
    int sum = 0;
    for (int a = 0; a < m_pSpriteInfo->m_iNumAnims; ++a) {
        const AnimInfo& anim = m_pSpriteInfo->m_pAnims[a];
        for (int f = 0; f < anim.m_iNumFrames; ++f) {
            Texture* t = anim.m_pFrames[f].m_pTexture.get();
            if (!t) continue;
            bool seen = false;
            for (int a2 = 0; a2 <= a && !seen; ++a2) {
                const AnimInfo& other = m_pSpriteInfo->m_pAnims[a2];
                // Earlier animations are searched whole, the current one only up to this frame, so
                // a shared texture counts once, at its first use. Frames using textures of 4, 4
                // (the same one) and 2 bytes add up to 6.
                const int end = a2 == a ? f : other.m_iNumFrames;
                for (int f2 = 0; f2 < end && !seen; ++f2) seen = other.m_pFrames[f2].m_pTexture.get() == t;
            }
            if (!seen) sum += int(t->GetVRAMFootprint());
        }
    }
    return sum;
}

}  // namespace gfx
