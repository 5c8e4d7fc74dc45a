#pragma once
// The touch screen: one touch at a time, read from the platform's touch queue
// and published as io::Input's pointer.
#include "EventMPI.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace ZUL {
class LinkedList;
}

namespace io {

class TouchManager {
public:
    TouchManager();
    ~TouchManager();
    TouchManager(const TouchManager&) = delete;
    TouchManager& operator=(const TouchManager&) = delete;

    // Takes the records that arrived since the last call; the last one wins.
    void Update(math::Fixed p_fDt);

    math::Vec2D GetTouchPosition(unsigned p_uiId) const;
    math::Vec2D GetTouchPositionEx(unsigned p_uiId) const;
    bool IsStillTouching(unsigned p_uiId) const;
    int GetIdForTouch(int p_iIndex) const;
    bool IsTouchDoubleTap(unsigned) const { return false; }
    bool IsDoubleTap() const { return false; }
    bool IsTouchFirstFrame(unsigned) const { return false; }

    static TouchManager* m_pInstance;

private:
    Quendrix::Tavu::CTouchEventQueue m_cQueue;
    bool m_bTouching;
    math::Fixed m_fX;
    math::Fixed m_fY;
    // Kept for the record layout of multi-touch platforms; unused with one touch.
    ZUL::LinkedList* m_plTouches;
    ZUL::LinkedList* m_plStarted;
    ZUL::LinkedList* m_plEnded;
};

}  // namespace io
