/*
 * Turns the platform's button events into bit sets in the game's own numbering. Init registers one
 * listener with the button service, and Notify then translates each changed button through
 * s_aGameBits into s_uiUpdate, the buttons held, and s_uiUpdatePressed, the presses collected.
 * Notify never removes a collected press; ClearAllKeys empties these two sets together with the
 * query pair.
 */
#include "input/IO_Input.h"

namespace io {

Quendrix::Tavu::CButtonMPI Input::s_pManager;
ZULBtnEventListener* Input::s_pListener = nullptr;
uint32_t Input::s_uiUpdate = 0;
uint32_t Input::s_uiUpdatePressed = 0;
uint32_t Input::s_uiQuery = 0;
uint32_t Input::s_uiQueryPressed = 0;
bool Input::s_bPointerDown = false;
bool Input::s_bPointerJustDown = false;
int Input::s_iPointerX = 0;
int Input::s_iPointerY = 0;
bool Input::s_bHideInput = false;

namespace {

// Platform bits 0x001..0x400, in order, and the game bit each becomes.
const uint32_t s_aGameBits[11] = {
    Input::BUTTON_UP,   Input::BUTTON_DOWN, Input::BUTTON_RIGHT,  Input::BUTTON_LEFT,
    Input::BUTTON_A,    Input::BUTTON_B,    Input::BUTTON_EXTRA1, Input::BUTTON_EXTRA2,
    Input::BUTTON_HOME, Input::BUTTON_HINT, Input::BUTTON_EXTRA3,
};

}  // namespace

void Input::Init()
{
    if (s_pListener) return;
    s_pListener = new ZULBtnEventListener();
    s_pManager.RegisterEventListener(s_pListener);
}

void Input::Close()
{
    if (!s_pListener) return;
    // Unregistered before it is deleted, so the service is not left with a pointer to a freed
    // listener.
    s_pManager.UnregisterEventListener(s_pListener);
    delete s_pListener;
    s_pListener = nullptr;
}

void Input::ClearAllKeys()
{
    s_uiUpdate = 0;
    s_uiUpdatePressed = 0;
    s_uiQuery = 0;
    s_uiQueryPressed = 0;
}

}  // namespace io

namespace {
const Quendrix::Tavu::tEventType s_aButtonEvents[1] = {0x10000FFF};
}

ZULBtnEventListener::ZULBtnEventListener() : Quendrix::Tavu::IEventListener(s_aButtonEvents, 1) {}

ZULBtnEventListener::~ZULBtnEventListener() {}

int ZULBtnEventListener::Notify(const Quendrix::Tavu::IEventMessage& p_msg)
{
    const Quendrix::Tavu::CButtonMessage& msg = static_cast<const Quendrix::Tavu::CButtonMessage&>(p_msg);
    const Quendrix::Tavu::tButtonData state = msg.GetButtonState();
    uint32_t held = io::Input::s_uiUpdate;
    uint32_t pressed = io::Input::s_uiUpdatePressed;
    for (int i = 0; i < 11; ++i) {
        const uint32_t platformBit = 1u << i;
        // Buttons that did not change in this event keep their game bits. For a changed one the
        // table gives the new bit: i = 2 is platform bit 0x004 and becomes BUTTON_RIGHT, 0x002.
        if (!(state.buttonTransition & platformBit)) continue;
        const uint32_t gameBit = io::s_aGameBits[i];
        if (state.buttonState & platformBit) {
            held |= gameBit;
            pressed |= gameBit;
        } else {
            // A release clears the held bit only: a press and release within one
            // frame stays visible to the game as a press.
            held &= ~gameBit;
        }
    }
    io::Input::s_uiUpdate = held;
    io::Input::s_uiUpdatePressed = pressed;
    return 1;
}
