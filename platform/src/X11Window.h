#pragma once
// The X11 window of window mode. Kept apart so that X11's macros stay out of
// the other sources.

namespace standin {
namespace detail {

// Opens the display and a window of the given size; the out values are the
// Display* and the Window (as EGL's native handles). False when the display
// cannot be opened or the window is already open.
bool OpenX11Window(int p_iWidth, int p_iHeight, void*& p_pDisplay, void*& p_pWindow);
void CloseX11Window();
// True while p_pWindow is the open window.
bool X11WindowIs(void* p_pWindow);

}  // namespace detail
}  // namespace standin
