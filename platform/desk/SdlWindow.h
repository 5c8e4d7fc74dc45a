#pragma once
// The desktop window of window mode, through SDL: it shows the screen's frame
// scaled up, and its keys, mouse, gamepads and state become the device's
// input and sleep.

namespace standin {
namespace detail {

// Opens the window for a screen of the given size, sized to fit the desktop
// (or at the scale the host set). False when no window can be opened or the
// screen's window is already open; p_pWindow is then left as it was.
bool OpenSdlWindow(int p_iWidth, int p_iHeight, void*& p_pWindow);
void CloseSdlWindow();
// True while p_pWindow is the open window.
bool SdlWindowIs(void* p_pWindow);

}  // namespace detail
}  // namespace standin
