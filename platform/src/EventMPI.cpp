// Event service and touch queue.
#include "EventMPI.h"

#include "StandInState.h"

namespace Quendrix {
namespace Tavu {

// Registers event listeners and collects touch changes for a reader that polls. Notify appends
// each touch state to a pending buffer, and GetQueue hands over what has gathered since the call
// before.
CEventMPI::CEventMPI() {}
CEventMPI::~CEventMPI() {}

tErrType CEventMPI::RegisterEventListener(const IEventListener* p_pListener, tEventPriority)
{
    if (!p_pListener) return kInvalidParamErr;
    standin::detail::RegisterListener(p_pListener);
    return kNoErr;
}

tErrType CEventMPI::UnregisterEventListener(const IEventListener* p_pListener)
{
    standin::detail::UnregisterListener(p_pListener);
    return kNoErr;
}

static const tEventType s_aTouchTypes[] = {kAllTouchEvents};

CTouchEventQueue::CTouchEventQueue() : IEventListener(s_aTouchTypes, 1)
{
    m_vPending.reserve(64);
    m_vHandedOver.reserve(64);
}

CTouchEventQueue::~CTouchEventQueue() {}

tEventStatus CTouchEventQueue::Notify(const IEventMessage& p_msg)
{
    // The cast below is valid only for touch state messages, so other types leave here unconsumed.
    if (p_msg.GetEventType() != kTouchStateChanged) return kEventStatusOK;
    m_vPending.push_back(static_cast<const CTouchMessage&>(p_msg).GetTouchState());
    return kEventStatusOKConsumed;
}

std::vector<tTouchData>* CTouchEventQueue::GetQueue()
{
    // Swap so both buffers keep their capacity from frame to frame.
    m_vHandedOver.clear();
    // The queue keeps ownership of the vector it returns, and the next GetQueue call clears the
    // contents, so a reader must finish with them before then.
    m_vHandedOver.swap(m_vPending);
    return &m_vHandedOver;
}

}  // namespace Tavu
}  // namespace Quendrix
