#pragma once
// What the tests do with the windows on an X server: find a top-level window
// by its name, and send it what a mouse's left button does. It includes
// Xlib, whose macros (None, Bool, Status) would break headers included after
// it: include it last.
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zoq_test {

// The top-level window named p_sName, or whose name starts with it when
// p_bStartsWith (0 for none).
inline Window FindTopWindow(Display* p_pDisplay, const std::string& p_sName, bool p_bStartsWith)
{
    Window root = DefaultRootWindow(p_pDisplay), parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (XQueryTree(p_pDisplay, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(p_pDisplay, children[i], &name) && name) {
                const std::string named(name);
                if (p_bStartsWith ? named.compare(0, p_sName.size(), p_sName) == 0 : named == p_sName)
                    found = children[i];
            }
            if (name) XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// Sends the window, at a point, the pointer coming over it (MotionNotify,
// with p_uMotionState: Button1Mask while the button is held) or the left
// button's press (ButtonPress) or release (ButtonRelease).
inline void SendPointer(Display* p_pDisplay, Window p_window, int p_iType, int p_iX, int p_iY, unsigned p_uMotionState)
{
    XEvent ev = {};
    ev.type = p_iType;
    if (p_iType == MotionNotify) {
        ev.xmotion.window = p_window;
        ev.xmotion.x = p_iX;
        ev.xmotion.y = p_iY;
        ev.xmotion.state = p_uMotionState;
        ev.xmotion.same_screen = True;
        XSendEvent(p_pDisplay, p_window, True, PointerMotionMask, &ev);
        return;
    }
    ev.xbutton.window = p_window;
    ev.xbutton.button = Button1;
    ev.xbutton.x = p_iX;
    ev.xbutton.y = p_iY;
    ev.xbutton.same_screen = True;
    XSendEvent(p_pDisplay, p_window, True, p_iType == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
}

}  // namespace zoq_test
