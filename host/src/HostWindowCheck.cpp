/*
 * Opens a connection to the X11 display and closes it at once, as a test only.
 */
#include "HostWindowCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace zoqhost {

bool CanOpenWindow(std::string& p_rError)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        // Null when DISPLAY is unset; a string cannot be built from that.
        const char* name = std::getenv("DISPLAY");
        p_rError = std::string("--window: cannot reach the X11 display '") + (name ? name : "") +
                   "'; run without --window for headless";
        return false;
    }
    XCloseDisplay(display);
    return true;
}

}  // namespace zoqhost
