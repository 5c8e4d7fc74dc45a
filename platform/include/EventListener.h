#pragma once
// Event messages and listeners. A listener names the event types it wants;
// the platform calls its Notify for each matching event, on the game thread,
// when the host dispatches the frame's events.
#include "PlatformTypes.h"

namespace Quendrix {
namespace Tavu {

typedef U32 tEventType;
typedef int tEventStatus;
const tEventStatus kEventStatusOK = 0;
const tEventStatus kEventStatusOKConsumed = 1;

// Event groups: the upper bits name the group, the low 12 bits the event.
// A listener type whose low 12 bits are all set (kAllEventsOfGroup) takes
// every event of its group.
const tEventType kEventGroupMask = 0xFFFFF000u;
const tEventType kAllEventsOfGroup = 0x00000FFFu;
const tEventType kGroupButton = 0x10000000u;
const tEventType kGroupAudio = 0x20000000u;
const tEventType kGroupTouch = 0x30000000u;
const tEventType kAllButtonEvents = kGroupButton | kAllEventsOfGroup;
const tEventType kButtonStateChanged = kGroupButton | 1;
const tEventType kAudioCompletedEvent = kGroupAudio | 1;
const tEventType kAllTouchEvents = kGroupTouch | kAllEventsOfGroup;
const tEventType kTouchStateChanged = kGroupTouch | 1;

class IEventMessage {
public:
    explicit IEventMessage(tEventType p_uiType) : m_uiType(p_uiType) {}
    virtual ~IEventMessage() {}
    tEventType GetEventType() const { return m_uiType; }

private:
    tEventType m_uiType;
};

const unsigned kMaxListenerTypes = 16;

class IEventListener {
public:
    // Copies at most kMaxListenerTypes entries of the list.
    IEventListener(const tEventType* p_pTypes, U32 p_uiCount);
    // Leaves every service the listener was registered with and drops any
    // pending event addressed to it.
    virtual ~IEventListener();

    virtual tEventStatus Notify(const IEventMessage& p_msg) = 0;

    bool WantsEvent(tEventType p_uiType) const;

private:
    IEventListener(const IEventListener&) = delete;
    IEventListener& operator=(const IEventListener&) = delete;

    tEventType m_aTypes[kMaxListenerTypes];
    U32 m_uiCount;
};

}  // namespace Tavu
}  // namespace Quendrix
