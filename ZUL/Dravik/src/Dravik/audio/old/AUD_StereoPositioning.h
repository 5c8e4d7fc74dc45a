#pragma once
// Looping sound sources on a 2D plane around a hearing position: each source's
// volume and pan follow its place in a hearing square.
#include "ZUL_List.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace old_audio {

class StereoPositioning {
public:
    struct tSource {
        int m_iSlot;
        math::Fixed m_fX;
        math::Fixed m_fY;
        bool m_bRemoved;
        char* m_szName;
        math::Fixed m_fRadius;
        // The slot's take count when this source started in it: the manager
        // may free the slot (StopAllSounds at a state change) and give it away.
        uint32_t m_uiTake;
    };

    // The hearing square is centred on the origin until SetHearingPos moves it.
    StereoPositioning(math::Fixed p_fFalloff, math::Fixed p_fHalfSize);
    ~StereoPositioning();
    StereoPositioning(const StereoPositioning&) = delete;
    StereoPositioning& operator=(const StereoPositioning&) = delete;

    int AddSource(const char* p_szName, const math::Vec2D& p_vPos);
    void MoveSource(int p_iIndex, const math::Vec2D& p_vPos);
    void RemoveSource(int p_iIndex);
    void SetHearingPos(const math::Vec2D& p_vPos);
    void UpdateSource(int p_iIndex);
    void PlayFrom(const char* p_szFile, const math::Vec2D& p_vPos, math::Fixed p_fRadius);

    const tSource* GetSource(int p_iIndex) const;

    math::Fixed m_fFalloff;
    math::Fixed m_fHalfSize;
    ZUL::ExpList<tSource> m_lSources;
    math::Fixed m_fLeft;
    math::Fixed m_fTop;
    math::Fixed m_fRight;
    math::Fixed m_fBottom;

private:
    bool Inside(math::Fixed p_fX, math::Fixed p_fY, math::Fixed p_fRadius) const;
    math::Fixed VolumeAt(math::Fixed p_fX, math::Fixed p_fY, math::Fixed p_fRadius) const;
    math::Fixed PanAt(math::Fixed p_fX) const;
    bool ValidIndex(int p_iIndex) const;
    // Forgets a slot the manager has freed since the source started in it, so
    // that the source never stops or sets the volume of the sound that took it.
    void DropLostSlot(tSource& p_rSource);
};

}  // namespace old_audio
