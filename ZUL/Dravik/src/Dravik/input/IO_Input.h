#pragma once
// Buttons and the single touch pointer, as the game reads them once per frame.
#include <cstdint>

#include "EventListener.h"
#include "ButtonMPI.h"

class ZULBtnEventListener;

namespace io {

// Game button bits, in the game's own numbering (not the platform's).
class Input {
public:
    enum Button : uint32_t {
        BUTTON_LEFT = 0x001,
        BUTTON_RIGHT = 0x002,
        BUTTON_UP = 0x004,
        BUTTON_DOWN = 0x008,
        BUTTON_HOME = 0x010,
        BUTTON_A = 0x020,
        BUTTON_B = 0x040,
        BUTTON_EXTRA1 = 0x080,
        BUTTON_EXTRA2 = 0x100,
        BUTTON_HINT = 0x200,
        BUTTON_EXTRA3 = 0x400,
    };

    // Registers the button listener with the platform's button service.
    static void Init();
    // Unregisters and deletes the listener.
    static void Close();
    // Forgets every held and pending press, on both the event and the frame side.
    static void ClearAllKeys();

    static Quendrix::Tavu::CButtonMPI s_pManager;
    static ZULBtnEventListener* s_pListener;

    static uint32_t s_uiUpdate;
    static uint32_t s_uiUpdatePressed;
    static uint32_t s_uiQuery;
    static uint32_t s_uiQueryPressed;

    static bool s_bPointerDown;
    static bool s_bPointerJustDown;
    static int s_iPointerX;
    static int s_iPointerY;
    static bool s_bHideInput;
};

}  // namespace io

// Receives the platform's button events and folds them into io::Input's sets.
class ZULBtnEventListener : public Quendrix::Tavu::IEventListener {
public:
    ZULBtnEventListener();
    ~ZULBtnEventListener() override;
    int Notify(const Quendrix::Tavu::IEventMessage& p_msg) override;
};
