/*
 * Plays positioned sounds for a listener who hears a square area around a point. Adding or moving
 * a source, or moving the listener, leads to UpdateSource, which starts a steady loop when the
 * source is inside the square, stops it when outside, and otherwise refreshes volume and pan.
 * SoundManager reuses its slots, so a source keeps the take count along with the slot index, and
 * DropLostSlot checks both before the index is used. Removed sources keep their place in the list,
 * so the other indices stay valid.
 */
#include "audio/old/AUD_StereoPositioning.h"

#include "ZUL_String.h"
#include "audio/old/AUD_SoundManager.h"
#include "memory/MEM_sys.h"

namespace old_audio {

namespace {
const int SOURCE_LIST_STEP = 8;

math::Fixed Smaller(math::Fixed p_a, math::Fixed p_b)
{
    return p_b < p_a ? p_b : p_a;
}
}  // namespace

// Until SetHearingPos is called, the square is centred on the origin.
StereoPositioning::StereoPositioning(math::Fixed p_fFalloff, math::Fixed p_fHalfSize)
    : m_fFalloff(p_fFalloff),
      m_fHalfSize(p_fHalfSize),
      m_lSources(SOURCE_LIST_STEP, mem::g_pCurrentHeap),
      m_fLeft(-p_fHalfSize),
      m_fTop(-p_fHalfSize),
      m_fRight(p_fHalfSize),
      m_fBottom(p_fHalfSize)
{
}

StereoPositioning::~StereoPositioning()
{
    for (unsigned i = 0; i < m_lSources.GetCount(); ++i) {
        if (!m_lSources[i].m_bRemoved) RemoveSource(static_cast<int>(i));
    }
}

bool StereoPositioning::ValidIndex(int p_iIndex) const
{
    return p_iIndex >= 0 && static_cast<unsigned>(p_iIndex) < m_lSources.GetCount() && !m_lSources[p_iIndex].m_bRemoved;
}

// The pointer leads into the list: after the source is removed, AddSource may fill the same entry
// with another source.
const StereoPositioning::tSource* StereoPositioning::GetSource(int p_iIndex) const
{
    return ValidIndex(p_iIndex) ? &m_lSources[p_iIndex] : nullptr;
}

// Reuses the first removed entry before growing the list, and returns -1 if the list does not
// grow. The sound may start within this call when the position can be heard.
int StereoPositioning::AddSource(const char* p_szName, const math::Vec2D& p_vPos)
{
    int index = -1;
    for (unsigned i = 0; i < m_lSources.GetCount(); ++i) {
        if (m_lSources[i].m_bRemoved) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        const unsigned before = m_lSources.GetCount();
        m_lSources.Add(tSource());
        if (m_lSources.GetCount() == before) return -1;
        index = static_cast<int>(before);
    }
    tSource& src = m_lSources[index];
    src.m_szName = str::dup(p_szName);
    src.m_fX = p_vPos.x;
    src.m_fY = p_vPos.y;
    // Must be -1 before UpdateSource runs, or a reused entry could pass for one that is already
    // playing.
    src.m_iSlot = -1;
    src.m_fRadius = math::Fixed(0);
    src.m_uiTake = 0;
    src.m_bRemoved = false;
    UpdateSource(index);
    return index;
}

void StereoPositioning::MoveSource(int p_iIndex, const math::Vec2D& p_vPos)
{
    if (!ValidIndex(p_iIndex)) return;
    m_lSources[p_iIndex].m_fX = p_vPos.x;
    m_lSources[p_iIndex].m_fY = p_vPos.y;
    UpdateSource(p_iIndex);
}

void StereoPositioning::DropLostSlot(tSource& p_rSource)
{
    if (p_rSource.m_iSlot == -1) return;
    const SoundManager::tSoundInfo* info = SoundManager::GetSlot(p_rSource.m_iSlot);
    // Say the source took slot 3 at count 5: if another sound has since taken it, the count is 6
    // and the index is dropped. Without this, stopping or panning the source would hit that other
    // sound.
    if (!info || info->m_bStopped || info->m_uiTakes != p_rSource.m_uiTake) p_rSource.m_iSlot = -1;
}

void StereoPositioning::RemoveSource(int p_iIndex)
{
    if (!ValidIndex(p_iIndex)) return;
    tSource& src = m_lSources[p_iIndex];
    // Done first so that Stop reaches only a sound this source still has.
    DropLostSlot(src);
    if (src.m_iSlot != -1) {
        SoundManager::Stop(src.m_iSlot, false);
        src.m_iSlot = -1;
    }
    src.m_bRemoved = true;
    delete[] src.m_szName;
    src.m_szName = nullptr;
}

void StereoPositioning::SetHearingPos(const math::Vec2D& p_vPos)
{
    m_fLeft = p_vPos.x - m_fHalfSize;
    m_fRight = p_vPos.x + m_fHalfSize;
    m_fTop = p_vPos.y - m_fHalfSize;
    m_fBottom = p_vPos.y + m_fHalfSize;
    // The edges moved for all sources at once, so each live one may now have to start, stop or
    // change its volume.
    for (unsigned i = 0; i < m_lSources.GetCount(); ++i) {
        if (!m_lSources[i].m_bRemoved) UpdateSource(static_cast<int>(i));
    }
}

bool StereoPositioning::Inside(math::Fixed p_fX, math::Fixed p_fY, math::Fixed p_fRadius) const
{
    // The radius widens the square on every side. The comparisons are strict, so a source exactly
    // on the edge, where the volume would be 0, counts as outside.
    return m_fLeft - p_fRadius < p_fX && p_fX < m_fRight + p_fRadius && m_fTop - p_fRadius < p_fY &&
           p_fY < m_fBottom + p_fRadius;
}

// Full volume one falloff inside the (widened) square, falling linearly to 0 at
// its edge. A zero falloff gives 0 rather than trapping.
math::Fixed StereoPositioning::VolumeAt(math::Fixed p_fX, math::Fixed p_fY, math::Fixed p_fRadius) const
{
    math::Fixed v = math::FIXED_ONE;
    // The nearest edge decides. With edges at -10 and 10, falloff 4, no radius and a source at x
    // 8, y 0, the right edge gives 2 / 4 = 0.5 and the others stay above 1, so the volume is 0.5.
    v = Smaller(v, (p_fX - (m_fLeft - p_fRadius)) / m_fFalloff);
    v = Smaller(v, ((m_fRight + p_fRadius) - p_fX) / m_fFalloff);
    v = Smaller(v, (p_fY - (m_fTop - p_fRadius)) / m_fFalloff);
    v = Smaller(v, ((m_fBottom + p_fRadius) - p_fY) / m_fFalloff);
    return v;
}

math::Fixed StereoPositioning::PanAt(math::Fixed p_fX) const
{
    // Distance from the centre in half sizes: with edges at 10 and 30, x 25 gives 5 / 10 = 0.5, to
    // the right. A radius lets x lie beyond an edge and the result pass 1, which PlatformPan
    // clamps.
    return (p_fX - (m_fLeft + m_fRight) / math::Fixed(2)) / m_fHalfSize;
}

void StereoPositioning::UpdateSource(int p_iIndex)
{
    if (!ValidIndex(p_iIndex)) return;
    tSource& src = m_lSources[p_iIndex];
    DropLostSlot(src);
    const bool inside = Inside(src.m_fX, src.m_fY, src.m_fRadius);
    if (!inside) {
        if (src.m_iSlot != -1) {
            SoundManager::Stop(src.m_iSlot, false);
            src.m_iSlot = -1;
        }
        return;
    }
    if (src.m_iSlot == -1) {
        src.m_iSlot = SoundManager::PlaySteadyLoop(src.m_szName, SoundManager::PRESET_1);
        // The slot stays -1 after a failed start, so the next update tries again.
        if (src.m_iSlot == -1) return;
        // Noted right after the start, as DropLostSlot compares it to tell whether the slot is
        // still this source's.
        src.m_uiTake = SoundManager::GetSlot(src.m_iSlot)->m_uiTakes;
    }
    SoundManager::SetVolume(src.m_iSlot, VolumeAt(src.m_fX, src.m_fY, src.m_fRadius));
    SoundManager::SetPan(src.m_iSlot, PanAt(src.m_fX));
}

// Volume and pan are set once from the current hearing position. The slot index is not kept, so
// later moves of the listener do not adjust this sound, and one out of earshot is not started at
// all.
void StereoPositioning::PlayFrom(const char* p_szFile, const math::Vec2D& p_vPos, math::Fixed p_fRadius)
{
    if (!Inside(p_vPos.x, p_vPos.y, p_fRadius)) return;
    const int slot = SoundManager::PlayChangingLoop(p_szFile, p_szFile, SoundManager::PRESET_1, false, true);
    if (slot == -1) return;
    SoundManager::SetVolume(slot, VolumeAt(p_vPos.x, p_vPos.y, p_fRadius));
    SoundManager::SetPan(slot, PanAt(p_vPos.x));
    SoundManager::ChangeLoop(slot, p_szFile, p_szFile, false, true);
}

}  // namespace old_audio
