#pragma once
// A desk's controls as the device's: keys and gamepads held as its buttons,
// and the tilt they give as its accelerometer's samples. Window mode only.
#include <SDL.h>

#include <cstdint>

namespace standin {
namespace detail {

// The device button a key stands for, 0 for none.
uint32_t ButtonOfKey(SDL_Keycode p_key);
// The device button a gamepad button stands for (the standard mapping), 0 for none.
uint32_t ButtonOfPadButton(int p_iButton);

// Takes a key or gamepad event (others are ignored) and injects the device
// buttons it presses or lets go; gamepads are opened as they are plugged in
// and closed, their buttons let go, as they go.
void DeskInputEvent(const SDL_Event& p_event);
// Once a frame: injects one accelerometer sample of the tilt held now, as the
// device sends them steadily.
void DeskInputFrame();
// Closes every gamepad and lets every button go.
void DeskInputClose();
// Forgets the keys and gamepad buttons held now without letting them go:
// the next app hears nothing of them, not even their releases. The gamepads
// stay open.
void DeskInputForget();

// The tilt sample: a device held upright (gravity along -y), turned by Up or
// Down (keys, d-pad) or the left stick; x grows as the nose should climb.
const int kDeskGravity = 64;
const int kDeskTiltFull = 10;

}  // namespace detail
}  // namespace standin
