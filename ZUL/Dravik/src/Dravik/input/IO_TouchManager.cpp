/*
 * Turns queued touch records into one current touch and publishes it through Input's static
 * pointer fields. The constructor registers the queue, Update folds its records into the stored
 * state, and the getters answer from that state, ignoring their id or index argument.
 */
#include "input/IO_TouchManager.h"

#include "ZUL_LinkedList.h"
#include "input/IO_Input.h"
#include "memory/MEM_sys.h"

namespace io {

TouchManager* TouchManager::m_pInstance = nullptr;

TouchManager::TouchManager()
    : m_bTouching(false),
      m_fX(0),
      m_fY(0),
      m_plTouches(new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 16)),
      m_plStarted(new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 16)),
      m_plEnded(new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 16))
{
    Quendrix::Tavu::CEventMPI eventMPI;
    eventMPI.RegisterEventListener(&m_cQueue, 0);
}

TouchManager::~TouchManager()
{
    // The queue leaves the event service in its own destructor.
    delete m_plTouches;
    delete m_plStarted;
    delete m_plEnded;
}

void TouchManager::Update(math::Fixed /*p_fDt*/)
{
    const std::vector<Quendrix::Tavu::tTouchData>* records = m_cQueue.GetQueue();
    const size_t count = records ? records->size() : 0;
    // Each record overwrites the last, so a press and release in one batch count only as a
    // release.
    for (size_t i = 0; i < count; ++i) {
        const Quendrix::Tavu::tTouchData& rec = (*records)[i];
        m_bTouching = rec.touchState != 0;
        m_fX = math::Fixed(static_cast<int>(rec.x));
        m_fY = math::Fixed(static_cast<int>(rec.y));
    }
    if (count > 0) {
        Input::s_bPointerJustDown = false;
        if (m_bTouching) {
            // Tests the old state before the next line overwrites it, so only a change from up to
            // down sets the flag.
            if (!Input::s_bPointerDown) Input::s_bPointerJustDown = true;
            Input::s_bPointerDown = true;
        } else {
            Input::s_bPointerDown = false;
        }
        Input::s_iPointerX = m_fX.ToInt();
        Input::s_iPointerY = m_fY.ToInt();
    } else {
        Input::s_bPointerJustDown = false;
        // With no records a held pointer stays down, unless input is hidden, which releases it.
        Input::s_bPointerDown = Input::s_bPointerDown && !Input::s_bHideInput;
    }
}

math::Vec2D TouchManager::GetTouchPosition(unsigned) const
{
    return math::Vec2D(m_fX, m_fY);
}

math::Vec2D TouchManager::GetTouchPositionEx(unsigned) const
{
    return math::Vec2D(m_fX, m_fY);
}

bool TouchManager::IsStillTouching(unsigned) const
{
    return m_bTouching;
}

int TouchManager::GetIdForTouch(int) const
{
    // The single touch has id 0; -1 means none.
    return m_bTouching ? 0 : -1;
}

}  // namespace io
