#pragma once
// Button service: registered listeners receive a CButtonMessage for every
// change of the buttons, with the buttons down now and the buttons changed.
#include "EventListener.h"

namespace Quendrix {
namespace Tavu {

// Button bits of the two sets.
const U32 kButtonUp = 0x001;
const U32 kButtonDown = 0x002;
const U32 kButtonRight = 0x004;
const U32 kButtonLeft = 0x008;
const U32 kButtonA = 0x010;
const U32 kButtonB = 0x020;
const U32 kButtonLeftShoulder = 0x040;
const U32 kButtonRightShoulder = 0x080;
const U32 kButtonMenu = 0x100;  // home
const U32 kButtonHint = 0x200;
const U32 kButtonPause = 0x400;
const U32 kButtonBrightness = 0x800;
const U32 kButtonVolumeDown = 0x1000;
const U32 kButtonVolumeUp = 0x2000;
const U32 kAllButtons = 0x3FFF;

struct tButtonData {
    U32 buttonState;       // buttons down now
    U32 buttonTransition;  // buttons whose state changed
};
static_assert(sizeof(tButtonData) == 8, "two 32-bit sets");

class CButtonMessage : public IEventMessage {
public:
    explicit CButtonMessage(const tButtonData& p_data) : IEventMessage(kButtonStateChanged), m_data(p_data) {}
    tButtonData GetButtonState() const { return m_data; }

private:
    tButtonData m_data;
};

class CButtonMPI {
public:
    CButtonMPI();
    ~CButtonMPI();
    tErrType RegisterEventListener(const IEventListener* p_pListener);
    tErrType UnregisterEventListener(const IEventListener* p_pListener);
    // The buttons down now.
    tButtonData GetButtonState() const;
};

}  // namespace Tavu
}  // namespace Quendrix
