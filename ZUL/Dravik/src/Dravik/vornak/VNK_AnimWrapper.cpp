// The view of one animation of a file: names, rates, frames, hotspots, sounds
// and events in both layouts.
#include <climits>

#include "vornak/VNK_Sprite.h"

namespace vornak {

namespace {

// Views two neighbouring Fixed fields of a file record as one vector, without a copy. The y value
// must directly follow p_x in the record, and the reference is good only as long as the record's
// memory.
const math::Vec2D& AsVec2D(const math::Fixed& p_x)
{
    static_assert(sizeof(math::Vec2D) == 2 * sizeof(math::Fixed), "a Vec2D is two Fixed values");
    return *reinterpret_cast<const math::Vec2D*>(&p_x);
}

}  // namespace

const char* Sprite::AnimWrapper::GetName() const
{
    if (m_pNPAnimData) return m_pNPAnimData->name.Get();
    if (m_pVNKBAnim) return m_pVNKBAnim->name.Get();
    return nullptr;
}

math::Fixed Sprite::AnimWrapper::GetFPS() const
{
    if (m_pNPAnimData) return m_pNPAnimData->fps;
    if (m_pVNKBAnim) return m_pVNKBAnim->fps;
    return math::Fixed();
}

int Sprite::AnimWrapper::GetAnimType() const
{
    if (m_pNPAnimData) return static_cast<int>(m_pNPAnimData->type);
    if (m_pVNKBAnim) return static_cast<int>(m_pVNKBAnim->type);
    return 0;
}

// The keyframed layout stores the index of its last frame and the packed one a count: a lastFrame
// of 11 gives 12 frames, and 0x7fffffff is held at INT_MAX.
int Sprite::AnimWrapper::GetNumFrames() const
{
    if (m_pNPAnimData) {
        // A last frame of 0xffffffff would wrap to 0 frames; keep the count an int.
        const uint64_t n = static_cast<uint64_t>(m_pNPAnimData->lastFrame) + 1;
        return n > INT_MAX ? INT_MAX : static_cast<int>(n);
    }
    if (m_pVNKBAnim) return static_cast<int>(m_pVNKBAnim->frameCount);
    return 0;
}

Sprite::VNKBFrame* Sprite::AnimWrapper::GetFrame(int p_iFrame) const
{
    // Frame records exist only in the packed layout, so null also tells callers to try the
    // keyframed data.
    if (m_pNPAnimData || !m_pVNKBAnim) return nullptr;
    // The negative test comes first, because the cast would turn -1 into a huge unsigned index.
    if (p_iFrame < 0 || static_cast<uint32_t>(p_iFrame) >= m_pVNKBAnim->frameCount) return nullptr;
    return m_pVNKBAnim->frames.Get() + p_iFrame;
}

Sprite::NPAnimBody* Sprite::AnimWrapper::GetBody() const
{
    return m_pNPAnimData ? m_pNPAnimData->body.Get() : nullptr;
}

// A keyframed animation has one hotspot for its whole length, so p_iFrame matters only for packed
// ones. A packed frame out of range gives ZERO.
const math::Vec2D& Sprite::AnimWrapper::GetHotspot(int p_iFrame) const
{
    if (NPAnimBody* body = GetBody()) return AsVec2D(body->hotspotX);
    if (VNKBFrame* frame = GetFrame(p_iFrame)) return AsVec2D(frame->hotspotX);
    return math::Vec2D::ZERO;
}

// Keyframed sounds sit in a table of (frame, sound) entries, searched from the start, so the first
// entry for a frame wins. A packed frame carries its own sound link.
const char* Sprite::AnimWrapper::GetSFX(int p_iFrame) const
{
    if (NPAnimBody* body = GetBody()) {
        NPSoundEntry* sounds = body->sounds.Get();
        if (!sounds) return nullptr;
        for (uint32_t i = 0; i < body->soundCount; ++i) {
            if (sounds[i].frame == p_iFrame) return sounds[i].sound.Get();
        }
        return nullptr;
    }
    VNKBFrame* frame = GetFrame(p_iFrame);
    return frame ? frame->sound.Get() : nullptr;
}

// Returns the address of the event inside its table entry, not a copy; when two entries name the
// same frame, the first is taken.
static Sprite::VNKBEvent* FindEntry(Sprite::NPEventEntry* p_pTable, uint32_t p_uCount, int p_iFrame)
{
    if (!p_pTable) return nullptr;
    for (uint32_t i = 0; i < p_uCount; ++i) {
        if (p_pTable[i].frame == p_iFrame) return &p_pTable[i].event;
    }
    return nullptr;
}

// Both layouts end in the same VNKBEvent record, so the caller need not know which one the file
// uses. Null means that the frame has no event.
Sprite::VNKBEvent* Sprite::AnimWrapper::GetOnEnter(int p_iFrame) const
{
    if (NPAnimBody* body = GetBody()) return FindEntry(body->onEnter.Get(), body->onEnterCount, p_iFrame);
    VNKBFrame* frame = GetFrame(p_iFrame);
    return frame ? frame->onEnter.Get() : nullptr;
}

Sprite::VNKBEvent* Sprite::AnimWrapper::GetOnLeave(int p_iFrame) const
{
    if (NPAnimBody* body = GetBody()) return FindEntry(body->onLeave.Get(), body->onLeaveCount, p_iFrame);
    VNKBFrame* frame = GetFrame(p_iFrame);
    return frame ? frame->onLeave.Get() : nullptr;
}

}  // namespace vornak
