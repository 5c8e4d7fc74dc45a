#pragma once
// The desktop window of window mode, through SDL: it shows the screen's frame
// scaled up, and its keys, mouse, gamepads and state become the device's
// input and sleep.

namespace standin {
namespace detail {

// Opens the window for a screen of the given size, sized to fit the desktop
// (or at the scale the host set), or takes the window held open from the app
// before (HoldWindow). False when no window can be opened or the screen's
// window is already in use; p_pWindow is then left as it was.
bool OpenSdlWindow(int p_iWidth, int p_iHeight, void*& p_pWindow);
void CloseSdlWindow();
// The app's GL configuration ends: the window closes, its GL first, unless
// it is held, when only the app's GL goes and the window waits for the next.
void EndSdlWindowUse();
// True while p_pWindow is the open window.
bool SdlWindowIs(void* p_pWindow);

}  // namespace detail
}  // namespace standin
