// Keys and gamepads become the device's buttons and tilt.
#include "DeskInput.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ButtonMPI.h"
#include "StandInState.h"

using namespace Quendrix::Tavu;

namespace standin {
namespace detail {

namespace {

// The stick reads as the d-pad past half way, and lets go below a quarter so
// that a stick resting near the threshold does not chatter.
const int kStickPress = 16384;
const int kStickRelease = 8192;
// Below this the stick rests: no tilt from wear or drift.
const int kStickDeadZone = 4000;

struct Pad {
    SDL_GameController* pController;
    SDL_JoystickID id;
    uint32_t uiButtons;  // gamepad buttons held, as device buttons
    uint32_t uiStick;    // d-pad directions the left stick holds
    int iStickX;
    int iStickY;
};

// Keys held at once that stand for buttons; more are not kept.
const int kMaxHeldKeys = 16;

struct Desk {
    // The keys held that stand for a button: a button is down while any of
    // its keys is (Z and Enter are both A), so each key is kept, not its bit.
    SDL_Keycode aKeys[kMaxHeldKeys] = {};
    int iKeys = 0;
    uint32_t uiDelivered = 0;  // the held set as last injected
    std::vector<Pad> lPads;
};

Desk& TheDesk()
{
    // Never destroyed, as the stand-in's other state.
    static Desk* s_desk = new Desk();
    return *s_desk;
}

Pad* FindPad(SDL_JoystickID p_id)
{
    for (Pad& pad : TheDesk().lPads)
        if (pad.id == p_id) return &pad;
    return nullptr;
}

void AddPad(int p_iDeviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(p_iDeviceIndex);
    if (!controller) {
        Log("[platform] cannot open gamepad %d: %s", p_iDeviceIndex, SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (FindPad(id)) {
        SDL_GameControllerClose(controller);  // already open: SDL counts the opens
        return;
    }
    TheDesk().lPads.push_back(Pad{controller, id, 0, 0, 0, 0});
    const char* name = SDL_GameControllerName(controller);
    Log("[platform] gamepad plugged in: %s", name ? name : "unnamed");
}

void RemovePad(SDL_JoystickID p_id)
{
    std::vector<Pad>& pads = TheDesk().lPads;
    for (size_t i = 0; i < pads.size(); ++i) {
        if (pads[i].id != p_id) continue;
        SDL_GameControllerClose(pads[i].pController);
        pads.erase(pads.begin() + (long)i);
        Log("[platform] gamepad unplugged");
        return;
    }
}

// The d-pad direction bit of one stick axis, with hysteresis.
uint32_t StickBits(uint32_t p_uiHeld, int p_iValue, uint32_t p_uiLow, uint32_t p_uiHigh)
{
    if (std::abs(p_iValue) < kStickRelease) return 0;
    if (p_iValue <= -kStickPress) return p_uiLow;
    if (p_iValue >= kStickPress) return p_uiHigh;
    // Between the thresholds: held as it was on the side the stick is.
    return p_uiHeld & (p_iValue < 0 ? p_uiLow : p_uiHigh);
}

void MoveStick(Pad& p_pad, int p_iAxis, int p_iValue)
{
    if (p_iAxis == SDL_CONTROLLER_AXIS_LEFTX)
        p_pad.iStickX = p_iValue;
    else if (p_iAxis == SDL_CONTROLLER_AXIS_LEFTY)
        p_pad.iStickY = p_iValue;
    else
        return;
    p_pad.uiStick = StickBits(p_pad.uiStick, p_pad.iStickX, kButtonLeft, kButtonRight) |
                    StickBits(p_pad.uiStick, p_pad.iStickY, kButtonUp, kButtonDown);
}

void PressKey(Desk& p_desk, SDL_Keycode p_key)
{
    if (!ButtonOfKey(p_key)) return;
    // Typing a name, the letters are letters.
    if (TextInputOn() && p_key >= SDLK_a && p_key <= SDLK_z) return;
    for (int i = 0; i < p_desk.iKeys; ++i)
        if (p_desk.aKeys[i] == p_key) return;
    if (p_desk.iKeys < kMaxHeldKeys) p_desk.aKeys[p_desk.iKeys++] = p_key;
}

void ReleaseKey(Desk& p_desk, SDL_Keycode p_key)
{
    for (int i = 0; i < p_desk.iKeys; ++i) {
        if (p_desk.aKeys[i] != p_key) continue;
        p_desk.aKeys[i] = p_desk.aKeys[--p_desk.iKeys];
        return;
    }
}

uint32_t HeldNow()
{
    const Desk& desk = TheDesk();
    uint32_t held = 0;
    for (int i = 0; i < desk.iKeys; ++i) held |= ButtonOfKey(desk.aKeys[i]);
    for (const Pad& pad : desk.lPads) held |= pad.uiButtons | pad.uiStick;
    return held;
}

// The tilt in 1/32768 of full: the stick furthest from rest, else the d-pad.
int TiltNow(uint32_t p_uiHeld)
{
    int tilt = 0;
    for (const Pad& pad : TheDesk().lPads) {
        const int up = -std::max(pad.iStickY, -32767);  // the stick's y grows downwards
        if (std::abs(up) > kStickDeadZone && std::abs(up) > std::abs(tilt)) tilt = up;
    }
    if (tilt != 0) return tilt;
    if (p_uiHeld & kButtonUp) tilt += 32767;
    if (p_uiHeld & kButtonDown) tilt -= 32767;
    return tilt;
}

// Injects what changed in the held set, at once: a tap shorter than a frame
// is still a press and a release. A button held by two controls at once is
// one press on the device.
void SyncButtons()
{
    Desk& desk = TheDesk();
    const uint32_t held = HeldNow();
    const uint32_t pressed = held & ~desk.uiDelivered;
    const uint32_t released = desk.uiDelivered & ~held;
    if (released) InjectButtonUp(released);
    if (pressed) InjectButtonDown(pressed);
    desk.uiDelivered = held;
}

}  // namespace

uint32_t ButtonOfKey(SDL_Keycode p_key)
{
    switch (p_key) {
        case SDLK_UP:
            return kButtonUp;
        case SDLK_DOWN:
            return kButtonDown;
        case SDLK_LEFT:
            return kButtonLeft;
        case SDLK_RIGHT:
            return kButtonRight;
        case SDLK_z:
        case SDLK_RETURN:
            return kButtonA;
        case SDLK_x:
        case SDLK_BACKSPACE:
            return kButtonB;
        case SDLK_ESCAPE:
        case SDLK_HOME:
            return kButtonMenu;
        case SDLK_p:
            return kButtonPause;
        case SDLK_h:
            return kButtonHint;
        case SDLK_q:
            return kButtonLeftShoulder;
        case SDLK_w:
            return kButtonRightShoulder;
        default:
            return 0;
    }
}

uint32_t ButtonOfPadButton(int p_iButton)
{
    switch (p_iButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return kButtonUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return kButtonDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return kButtonLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return kButtonRight;
        case SDL_CONTROLLER_BUTTON_A:
            return kButtonA;
        case SDL_CONTROLLER_BUTTON_B:
            return kButtonB;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return kButtonLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return kButtonRightShoulder;
        case SDL_CONTROLLER_BUTTON_START:
            return kButtonPause;
        // The device's home and hint buttons, so a gamepad alone can leave
        // the game and ask for help.
        case SDL_CONTROLLER_BUTTON_BACK:
            return kButtonMenu;
        case SDL_CONTROLLER_BUTTON_Y:
            return kButtonHint;
        default:
            return 0;
    }
}

void DeskInputEvent(const SDL_Event& p_event)
{
    Desk& desk = TheDesk();
    switch (p_event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (p_event.type == SDL_KEYDOWN)
                PressKey(desk, p_event.key.keysym.sym);
            else
                ReleaseKey(desk, p_event.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            if (TextInputOn()) InjectText(p_event.text.text);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            AddPad(p_event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemovePad(p_event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = FindPad(p_event.cbutton.which);
            if (!pad) break;
            const uint32_t bit = ButtonOfPadButton(p_event.cbutton.button);
            if (p_event.type == SDL_CONTROLLERBUTTONDOWN)
                pad->uiButtons |= bit;
            else
                pad->uiButtons &= ~bit;
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* pad = FindPad(p_event.caxis.which)) MoveStick(*pad, p_event.caxis.axis, p_event.caxis.value);
            break;
        default:
            return;
    }
    SyncButtons();
}

void DeskInputFrame()
{
    const int x = (int)((int64_t)TiltNow(HeldNow()) * kDeskTiltFull / 32767);
    InjectAccelerometer(x, -kDeskGravity, 0);
}

void DeskInputForget()
{
    Desk& desk = TheDesk();
    desk.iKeys = 0;
    for (Pad& pad : desk.lPads) pad.uiButtons = 0;
    desk.uiDelivered = 0;
}

void DeskInputClose()
{
    Desk& desk = TheDesk();
    for (Pad& pad : desk.lPads) SDL_GameControllerClose(pad.pController);
    desk.lPads.clear();
    desk.iKeys = 0;
    if (desk.uiDelivered) InjectButtonUp(desk.uiDelivered);
    desk.uiDelivered = 0;
}

}  // namespace detail
}  // namespace standin
