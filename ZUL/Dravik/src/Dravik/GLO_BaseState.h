#ifndef GLO_BASESTATE_H
#define GLO_BASESTATE_H

#include "math/MATH_Fixed.h"

namespace msg {

// Only passed by pointer; nothing looks into a message.
class Message;

// Anything that can receive a message.
class Recipient {
public:
    virtual ~Recipient() {}
    virtual bool ReceiveMessage(const Message* p_pMessage) = 0;
};

}  // namespace msg

namespace dravik {

// One state of the game's state machine, made and deleted by the state manager.
class BaseState : public msg::Recipient {
public:
    BaseState() : m_hState(0), m_uSerial(0) {}
    ~BaseState() override {}
    bool ReceiveMessage(const msg::Message*) override { return true; }
    virtual void Update(math::Fixed p_fDt) = 0;
    virtual void Render() = 0;
    // Called on the current state just before another is pushed over it.
    virtual void OnPushed() {}
    // Called when the state above this one has been popped.
    virtual void OnReentered() {}

    // Hash of the name the state was registered under; the state manager
    // writes it right after the state's creator returns.
    unsigned m_hState;
    // The state's place among the states the state manager has made (1 for
    // the first); 0 for one made outside it. The old state is deleted before
    // the new one is made, so the new one often takes the old one's address:
    // whoever holds a state's pointer tells it from a later state by this.
    unsigned m_uSerial;
};

}  // namespace dravik

#endif
