/*
 * Moves a playback cursor over a span of frames and reports what happens on the way through
 * registered callbacks. Update turns elapsed time into a 16.16 step, has LimitStep bound it, and
 * passes it to the forward or backward advance, chosen by the order of start and end. Finished,
 * looped and toggled callbacks fire inside the advance, and frame events follow once the cursor
 * has its new value. Callbacks may change the record list during a firing, so m_iFiring counts the
 * nesting and DeleteRemovedRecords sweeps marked records when it is back at 0.
 */
#include "scene/SCN_Animation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ZUL_String.h"
#include "memory/MEM_sys.h"

namespace scene {

namespace {

// Expects p_lo <= p_hi, so a span that runs backward has to be passed with its end as the lower
// bound.
math::Fixed Clamp(math::Fixed p_v, math::Fixed p_lo, math::Fixed p_hi)
{
    if (p_v > p_hi) return p_hi;
    if (p_v < p_lo) return p_lo;
    return p_v;
}

Animation::CallbackRecord* RecordAt(const ZUL::ListIterator& p_it)
{
    return static_cast<Animation::CallbackRecord*>(*p_it);
}

}  // namespace

// Playback begins at the start frame in loop mode; the descriptor's own play mode is not applied
// here. The names are duplicated, while the descriptor is kept as a plain pointer that the
// destructor leaves alone.
Animation::Animation(AnimationDescriptor* p_pDescriptor, const char* p_sResourceName)
    : m_fCursor(p_pDescriptor ? p_pDescriptor->m_fStart : math::Fixed()),
      m_fStart(p_pDescriptor ? p_pDescriptor->m_fStart : math::Fixed()),
      m_fEnd(p_pDescriptor ? p_pDescriptor->m_fEnd : math::Fixed()),
      m_fSpeed(1),
      m_fDirection(1),
      m_bFinished(0),
      m_sName(str::dup(p_pDescriptor ? p_pDescriptor->m_szName : nullptr)),
      m_lCallbacks(mem::g_pCurrentHeap, nullptr, 16),
      m_bPaused(0),
      m_iMode(MODE_LOOP),
      m_iCurrentEventFrame(0),
      m_sResourceName(p_sResourceName ? str::dup(p_sResourceName) : nullptr),
      m_pDescriptor(p_pDescriptor),
      m_iFiring(0),
      m_bRemovedWhileFiring(false)
{
}

Animation::~Animation()
{
    delete[] m_sName;
    // The list holds plain pointers, so the records are deleted through it before its entries are
    // cleared.
    for (ZUL::ListIterator it = m_lCallbacks.First(); !it.IsEnd(); ++it) delete RecordAt(it);
    m_lCallbacks.Clear();
    delete[] m_sResourceName;
}

void Animation::AddCallback(void* p_pUser, CallbackFunction p_fnCallback, CallbackType p_eType, unsigned int p_uKey)
{
    for (ZUL::ListIterator it = m_lCallbacks.First(); !it.IsEnd(); ++it) {
        const CallbackRecord* r = RecordAt(it);
        if (r->m_pUser == p_pUser && r->m_fnCallback == p_fnCallback && r->m_uKey == p_uKey && r->m_eType == p_eType)
            return;
    }
    CallbackRecord* record = new CallbackRecord{p_pUser, p_fnCallback, p_eType, p_uKey};
    if (!m_lCallbacks.PushBack(record)) delete record;
}

void Animation::RemoveCallback(void* p_pUser, CallbackFunction p_fnCallback, CallbackType p_eType, unsigned int p_uKey)
{
    // A record marked during a firing has a null function, so a null argument could otherwise
    // match one that is already removed.
    if (!p_fnCallback) return;
    for (ZUL::ListIterator it = m_lCallbacks.First(); !it.IsEnd(); ++it) {
        CallbackRecord* r = RecordAt(it);
        if (r->m_pUser == p_pUser && r->m_fnCallback == p_fnCallback && r->m_uKey == p_uKey && r->m_eType == p_eType) {
            if (m_iFiring > 0) {
                // Unlinking here could pull the entry from under a loop that is still walking the
                // list. The null function makes the loops skip it, and adding the same callback
                // again creates a new record.
                r->m_fnCallback = nullptr;
                m_bRemovedWhileFiring = true;
            } else {
                m_lCallbacks.Remove(it);
                delete r;
            }
            return;
        }
    }
}

void Animation::DeleteRemovedRecords()
{
    // An inner firing returns here, because an outer loop may still stand on a marked record.
    if (m_iFiring > 0 || !m_bRemovedWhileFiring) return;
    m_bRemovedWhileFiring = false;
    ZUL::ListIterator it = m_lCallbacks.First();
    while (!it.IsEnd()) {
        // The successor is fetched first, so stepping on does not depend on an entry that has just
        // been removed.
        ZUL::ListIterator next = it;
        ++next;
        CallbackRecord* r = RecordAt(it);
        if (!r->m_fnCallback) {
            m_lCallbacks.Remove(it);
            delete r;
        }
        it = next;
    }
}

void Animation::FireCallbacks(CallbackType p_eType)
{
    ++m_iFiring;
    for (ZUL::ListIterator it = m_lCallbacks.First(); !it.IsEnd(); ++it) {
        const CallbackRecord* r = RecordAt(it);
        if (r->m_eType != p_eType || !r->m_fnCallback) continue;
        // For the other types the key does not filter, yet it still counts when a record is added
        // or removed.
        if (p_eType == CALLBACK_FRAME_EVENT && r->m_uKey != static_cast<unsigned int>(m_iCurrentEventFrame)) continue;
        r->m_fnCallback(r->m_pUser, p_eType, this);
    }
    --m_iFiring;
    DeleteRemovedRecords();
}

void Animation::Update(math::Fixed p_fDt)
{
    if (m_bPaused) return;
    // With speed 1, a raw time of 2185 gives 2185 * 65536 / 2185 = 65536, one frame. The product
    // needs 64 bits: half a second already gives 32768 * 65536 = 2^31.
    const int64_t frames = static_cast<int64_t>((m_fSpeed * p_fDt).Raw()) * 65536 / kFrameRaw;
    const math::Fixed step = math::Fixed::FromRaw(LimitStep(frames));
    const math::Fixed old = m_fCursor;
    const bool bForward = m_fEnd >= m_fStart;
    if (bForward) {
        AdvanceForward(step);
    } else {
        AdvanceBackward(step);
    }
    FireFrameEvents(old, m_fCursor, bForward);
}

// A step longer than twice the span ends where a step of twice the span
// ends (on the end frame, or clamped into the span after a wrap); a toggle
// runs its span back and forth, so its step repeats after twice the span.
// A long step therefore never wraps the 16.16 cursor.
int32_t Animation::LimitStep(int64_t p_iFrames) const
{
    const int64_t span = std::llabs(static_cast<int64_t>(m_fEnd.Raw()) - m_fStart.Raw());
    const int64_t limit = std::min<int64_t>(2 * span, INT32_MAX / 2);
    if (p_iFrames > limit || p_iFrames < -limit) {
        // With a span of 10 frames, a step of 25 becomes 5 for a toggle and 20 otherwise. An empty
        // span has limit 0, which must not reach the modulo and yields step 0 in the other branch.
        if (m_iMode == MODE_TOGGLE && limit > 0)
            p_iFrames %= limit;
        else
            p_iFrames = p_iFrames > 0 ? limit : -limit;
    }
    // The cursor lies in its 16.16 range; the step keeps it there.
    const int64_t room = INT32_MAX - std::llabs(static_cast<int64_t>(m_fCursor.Raw())) - 1;
    // With the cursor on frame 32000, the room is just under 768 frames in either direction.
    return static_cast<int32_t>(std::clamp<int64_t>(p_iFrames, -room, room));
}

void Animation::AdvanceForward(math::Fixed p_fStep)
{
    switch (m_iMode) {
        case MODE_PLAY_ONCE:
            m_fCursor += p_fStep;
            if (m_fCursor >= m_fEnd) {
                // The callback runs before the flag is set and the cursor pinned, so a cursor it
                // sets is overwritten by the end frame. The flag keeps later updates from
                // reporting the finish again.
                if (!m_bFinished) FireCallbacks(CALLBACK_FINISHED);
                m_bFinished = 1;
                m_fCursor = m_fEnd;
            }
            break;
        case MODE_LOOP:
            m_fCursor += p_fStep;
            if (m_fCursor >= m_fEnd) {
                // The overshoot carries over: on a span 0 to 10, 8 + 3.5 = 11.5 becomes 1.5. After
                // a limited step, 8 + 20 = 28 becomes 18, which the clamp brings to 10.
                m_fCursor -= m_fEnd - m_fStart;
                m_fCursor = Clamp(m_fCursor, m_fStart, m_fEnd);
                FireCallbacks(CALLBACK_LOOPED);
            }
            break;
        case MODE_TOGGLE:
            m_fCursor += p_fStep * m_fDirection;
            if (m_fDirection > math::Fixed() && m_fCursor >= m_fEnd) {
                // Mirrors the overshoot at the end: on a span 0 to 10, 9 + 3 = 12 becomes 8. The
                // direction flips before the callback, which therefore sees the new heading.
                m_fCursor = m_fEnd + m_fEnd - m_fCursor;
                m_fDirection = math::Fixed(-1);
                FireCallbacks(CALLBACK_TOGGLED);
            } else if (m_fDirection < math::Fixed() && m_fCursor <= m_fStart) {
                m_fCursor = m_fStart + m_fStart - m_fCursor;
                m_fDirection = math::Fixed(1);
                FireCallbacks(CALLBACK_TOGGLED);
            }
            break;
        default:
            break;
    }
}

// Here the start lies above the end, so a positive step is subtracted and the comparisons are
// reversed. Direction 1 still means heading for the end.
void Animation::AdvanceBackward(math::Fixed p_fStep)
{
    switch (m_iMode) {
        case MODE_PLAY_ONCE:
            m_fCursor -= p_fStep;
            if (m_fCursor <= m_fEnd) {
                if (!m_bFinished) FireCallbacks(CALLBACK_FINISHED);
                m_bFinished = 1;
                m_fCursor = m_fEnd;
            }
            break;
        case MODE_LOOP:
            m_fCursor -= p_fStep;
            if (m_fCursor <= m_fEnd) {
                // On a span from 10 down to 0, 2 - 3 = -1 wraps to 9.
                m_fCursor += m_fStart - m_fEnd;
                m_fCursor = Clamp(m_fCursor, m_fEnd, m_fStart);
                FireCallbacks(CALLBACK_LOOPED);
            }
            break;
        case MODE_TOGGLE:
            m_fCursor -= p_fStep * m_fDirection;
            if (m_fDirection > math::Fixed() && m_fCursor <= m_fEnd) {
                m_fCursor = m_fEnd + m_fEnd - m_fCursor;
                m_fDirection = math::Fixed(-1);
                FireCallbacks(CALLBACK_TOGGLED);
            } else if (m_fDirection < math::Fixed() && m_fCursor >= m_fStart) {
                m_fCursor = m_fStart + m_fStart - m_fCursor;
                m_fDirection = math::Fixed(1);
                FireCallbacks(CALLBACK_TOGGLED);
            }
            break;
        default:
            break;
    }
}

// Frames between the old and the new cursor, both included. The frame of a
// record is its key in 16.16, compared in 64 bits: a key past the 16.16
// range names no reachable frame instead of wrapping onto one.
void Animation::FireFrameEvents(math::Fixed p_fFrom, math::Fixed p_fTo, bool p_bForward)
{
    const int64_t from = p_fFrom.Raw();
    const int64_t to = p_fTo.Raw();
    // Holding the count across the whole loop stops the nested FireCallbacks from deleting the
    // record this iterator stands on.
    ++m_iFiring;
    for (ZUL::ListIterator it = m_lCallbacks.First(); !it.IsEnd(); ++it) {
        const CallbackRecord* r = RecordAt(it);
        if (r->m_eType != CALLBACK_FRAME_EVENT || !r->m_fnCallback) continue;
        // Key 65536 gives 2^32 here; in 32 bits it would wrap to frame 0.
        const int64_t frame = static_cast<int64_t>(r->m_uKey) * 65536;
        const bool bInside = p_bForward ? (from <= frame && frame <= to) : (from >= frame && frame >= to);
        if (!bInside) continue;
        // FireCallbacks picks frame records by this value, so it has to be set before the call.
        m_iCurrentEventFrame = static_cast<int>(r->m_uKey);
        FireCallbacks(CALLBACK_FRAME_EVENT);
    }
    --m_iFiring;
    DeleteRemovedRecords();
}

}  // namespace scene
