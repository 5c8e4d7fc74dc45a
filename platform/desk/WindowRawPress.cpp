// The window system's events through SDL. Compiled on its own, outside the
// platform's batches: SDL_syswm.h brings in Xlib, whose macros (None, Bool,
// Status...) would reach the sources beside it.
#include "WindowRawPress.h"

#include <SDL_syswm.h>

namespace standin {
namespace detail {

void HearRawPresses(bool p_bOn)
{
    // This switch is SDL's, not one window's: while on, system events of every window reach the
    // queue.
    SDL_EventState(SDL_SYSWMEVENT, p_bOn ? SDL_ENABLE : SDL_DISABLE);
}

bool IsRawLeftPress(const SDL_Event& p_event, int& p_rX, int& p_rY)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // The union's syswm member holds a message only for this event type; for another type its
    // bytes would be read as a pointer.
    const SDL_SysWMmsg* msg = p_event.type == SDL_SYSWMEVENT ? p_event.syswm.msg : nullptr;
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& event = msg->msg.x11.event;
    // On false, p_rX and p_rY keep what the caller had in them.
    if (event.type != ButtonPress || event.xbutton.button != Button1) return false;
    p_rX = event.xbutton.x;
    p_rY = event.xbutton.y;
    return true;
#else
    (void)p_event;
    (void)p_rX;
    (void)p_rY;
    return false;
#endif
}

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
Display* X11Display(SDL_Window* p_pWindow)
{
    SDL_SysWMinfo info;
    // SDL reads the version before filling the struct and fails the call if it is left unset.
    SDL_VERSION(&info.version);
    if (p_pWindow == nullptr || !SDL_GetWindowWMInfo(p_pWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}
#endif

}  // namespace

int WindowConnectionFd(SDL_Window* p_pWindow)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = X11Display(p_pWindow);
    return display != nullptr ? ConnectionNumber(display) : -1;
#else
    (void)p_pWindow;
    return -1;
#endif
}

bool WindowEventsQueued(SDL_Window* p_pWindow)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = X11Display(p_pWindow);
    // QueuedAlready neither reads the connection nor flushes it; events counted here no longer
    // make the descriptor readable, so a wait on that alone could sleep past them.
    return display != nullptr && XEventsQueued(display, QueuedAlready) > 0;
#else
    (void)p_pWindow;
    return false;
#endif
}

unsigned long WindowNextRequest(SDL_Window* p_pWindow)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = X11Display(p_pWindow);
    // Reads Xlib's own counter, sending nothing: 120 before and 121 after means one request was
    // made between.
    return display != nullptr ? NextRequest(display) : 0;
#else
    (void)p_pWindow;
    return 0;
#endif
}

}  // namespace detail
}  // namespace standin
