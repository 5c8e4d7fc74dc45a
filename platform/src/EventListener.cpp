// Listener base: keeps its event types and leaves every service on deletion.
#include "EventListener.h"

#include "AccelerometerMPI.h"
#include "StandInState.h"

namespace Quendrix {
namespace Tavu {

IEventListener::IEventListener(const tEventType* p_pTypes, U32 p_uiCount) : m_aTypes(), m_uiCount(0)
{
    if (!p_pTypes) return;
    if (p_uiCount > kMaxListenerTypes) {
        standin::detail::Log("[platform] listener keeps %u of %u event types", kMaxListenerTypes, (unsigned)p_uiCount);
        p_uiCount = kMaxListenerTypes;
    }
    for (U32 i = 0; i < p_uiCount; ++i) m_aTypes[i] = p_pTypes[i];
    m_uiCount = p_uiCount;
}

IEventListener::~IEventListener()
{
    standin::detail::ForgetListener(this);
}

bool IEventListener::WantsEvent(tEventType p_uiType) const
{
    for (U32 i = 0; i < m_uiCount; ++i) {
        tEventType t = m_aTypes[i];
        if (t == p_uiType) return true;
        if ((t & kAllEventsOfGroup) == kAllEventsOfGroup && (t & kEventGroupMask) == (p_uiType & kEventGroupMask))
            return true;
        // The accelerometer's "all events" type sets the low 11 bits only.
        if (t == kAllAccelerometerEvents && (p_uiType & kEventGroupMask) == kGroupAccelerometer) return true;
    }
    return false;
}

}  // namespace Tavu
}  // namespace Quendrix
