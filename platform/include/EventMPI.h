#pragma once
// Event service and the touch queue it fills.
#include <vector>
#include "EventListener.h"

namespace Quendrix {
namespace Tavu {

typedef U32 tEventPriority;

// One touch record, as the queue hands it over.
struct tTouchData {
    U16 touchState;  // nonzero while the screen is touched
    U16 x;           // screen pixels
    U16 y;
    U16 pressure;
    U32 timeSec;  // platform clock at the event
    U32 timeUsec;
};
static_assert(sizeof(tTouchData) == 16, "touch records are 16 bytes");

class CTouchMessage : public IEventMessage {
public:
    explicit CTouchMessage(const tTouchData& p_data) : IEventMessage(kTouchStateChanged), m_data(p_data) {}
    tTouchData GetTouchState() const { return m_data; }

private:
    tTouchData m_data;
};

class CEventMPI {
public:
    CEventMPI();
    ~CEventMPI();
    // The priority is accepted and not used: listeners are called in
    // registration order.
    tErrType RegisterEventListener(const IEventListener* p_pListener, tEventPriority p_uiPriority = 0);
    tErrType UnregisterEventListener(const IEventListener* p_pListener);
};

// Collects touch records once registered with CEventMPI.
class CTouchEventQueue : public IEventListener {
public:
    CTouchEventQueue();
    ~CTouchEventQueue() override;

    tEventStatus Notify(const IEventMessage& p_msg) override;

    // The records that arrived since the previous call, in arrival order. The
    // vector belongs to the queue and stays valid until the next call.
    std::vector<tTouchData>* GetQueue();

private:
    std::vector<tTouchData> m_vPending;
    std::vector<tTouchData> m_vHandedOver;
};

}  // namespace Tavu
}  // namespace Quendrix
