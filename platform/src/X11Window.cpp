// Window mode: an X11 window whose keys and mouse become the device's buttons
// and touch screen.
#include "X11Window.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "ButtonMPI.h"
#include "StandInState.h"

namespace standin {
namespace detail {

namespace {
// Non-null exactly while the connection is open; the functions below use it as their test for an
// open window.
Display* g_pDisplay = nullptr;
Window g_window = 0;
Atom g_deleteAtom = 0;
// Raised by the window manager's close request and kept until ResetWindowState, so the host can
// poll it at any time.
bool g_bCloseRequested = false;

// Returns 0 for a key without a button, which HandleEvent takes as nothing to inject.
uint32_t ButtonOfKey(KeySym p_key)
{
    switch (p_key) {
        case XK_Up:
            return Quendrix::Tavu::kButtonUp;
        case XK_Down:
            return Quendrix::Tavu::kButtonDown;
        case XK_Left:
            return Quendrix::Tavu::kButtonLeft;
        case XK_Right:
            return Quendrix::Tavu::kButtonRight;
        case XK_z:
        case XK_Z:
        case XK_Return:
            return Quendrix::Tavu::kButtonA;
        case XK_x:
        case XK_X:
        case XK_BackSpace:
            return Quendrix::Tavu::kButtonB;
        case XK_Escape:
        case XK_Home:
            return Quendrix::Tavu::kButtonMenu;
        case XK_p:
        case XK_P:
            return Quendrix::Tavu::kButtonPause;
        case XK_h:
        case XK_H:
            return Quendrix::Tavu::kButtonHint;
        case XK_q:
        case XK_Q:
            return Quendrix::Tavu::kButtonLeftShoulder;
        case XK_w:
        case XK_W:
            return Quendrix::Tavu::kButtonRightShoulder;
        default:
            return 0;
    }
}

void HandleEvent(const XEvent& p_ev)
{
    switch (p_ev.type) {
        case KeyPress:
        case KeyRelease: {
            // XLookupKeysym wants a non-const event, hence the copy.
            XKeyEvent key = p_ev.xkey;
            // Index 0 asks for the key without modifiers, so pressing or letting go of Shift while
            // a key is held cannot make its release map to another button than its press.
            uint32_t bit = ButtonOfKey(XLookupKeysym(&key, 0));
            if (bit && p_ev.type == KeyPress)
                InjectButtonDown(bit);
            else if (bit)
                InjectButtonUp(bit);
            break;
        }
        case ButtonPress:
            // The window is created at the size of the device's screen, so window coordinates pass
            // as touch coordinates without scaling.
            if (p_ev.xbutton.button == Button1) InjectTouchDown(p_ev.xbutton.x, p_ev.xbutton.y);
            break;
        case ButtonRelease:
            if (p_ev.xbutton.button == Button1) InjectTouchUp(p_ev.xbutton.x, p_ev.xbutton.y);
            break;
        case MotionNotify:
            // Motion is also reported while no button is held; only a drag with the first button
            // counts as a moving touch.
            if (p_ev.xmotion.state & Button1Mask) InjectTouchMove(p_ev.xmotion.x, p_ev.xmotion.y);
            break;
        case ClientMessage:
            // The request only raises the flag. The window stays open until CloseX11Window is
            // called.
            if ((Atom)p_ev.xclient.data.l[0] == g_deleteAtom) g_bCloseRequested = true;
            break;
        default:
            break;
    }
}
}  // namespace

bool OpenX11Window(int p_iWidth, int p_iHeight, void*& p_pDisplay, void*& p_pWindow)
{
    if (g_pDisplay) {
        Log("[platform] the screen's window is already open");
        return false;  // one screen: a second context would pull it from the first
    }
    g_pDisplay = XOpenDisplay(nullptr);
    if (!g_pDisplay) return false;
    int screen = DefaultScreen(g_pDisplay);
    g_window =
        XCreateSimpleWindow(g_pDisplay, RootWindow(g_pDisplay, screen), 0, 0, (unsigned)p_iWidth, (unsigned)p_iHeight,
                            0, BlackPixel(g_pDisplay, screen), BlackPixel(g_pDisplay, screen));
    XSelectInput(
        g_pDisplay, g_window,
        KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask);
    // A fixed-size window: the screen of the device does not resize.
    XSizeHints hints = {};
    // Equal minimum and maximum sizes ask the window manager not to offer resizing.
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = p_iWidth;
    hints.min_height = hints.max_height = p_iHeight;
    XSetWMNormalHints(g_pDisplay, g_window, &hints);
    XStoreName(g_pDisplay, g_window, "Zoq");
    g_deleteAtom = XInternAtom(g_pDisplay, "WM_DELETE_WINDOW", False);
    // Having joined this protocol, the window gets a message when the user closes it, instead of
    // the connection being cut.
    XSetWMProtocols(g_pDisplay, g_window, &g_deleteAtom, 1);
    // A held key would otherwise arrive as release and press pairs, and the button would flicker.
    // Now only presses repeat, and the release comes once, at the end.
    XkbSetDetectableAutoRepeat(g_pDisplay, True, nullptr);
    XMapWindow(g_pDisplay, g_window);
    // Xlib buffers its requests, so without the flush the window might not appear until a later
    // call sends them.
    XFlush(g_pDisplay);
    p_pDisplay = g_pDisplay;
    // A Window is a number, not an address. It travels as a pointer only to fit the out value, and
    // X11WindowIs casts it back.
    p_pWindow = (void*)g_window;
    return true;
}

// May be called with nothing open. Clearing the globals is what allows OpenX11Window to succeed
// again.
void CloseX11Window()
{
    if (!g_pDisplay) return;
    if (g_window) XDestroyWindow(g_pDisplay, g_window);
    XCloseDisplay(g_pDisplay);
    g_pDisplay = nullptr;
    g_window = 0;
}

void PumpWindowEvents()
{
    if (!g_pDisplay) return;
    // XNextEvent blocks on an empty queue, so it is called only while events are pending.
    while (XPending(g_pDisplay) > 0) {
        XEvent ev;
        XNextEvent(g_pDisplay, &ev);
        HandleEvent(ev);
    }
}

bool X11WindowIs(void* p_pWindow)
{
    return g_pDisplay && p_pWindow && (Window)p_pWindow == g_window;
}
bool WindowCloseRequested()
{
    return g_bCloseRequested;
}
void ResetWindowState()
{
    g_bCloseRequested = false;
}

}  // namespace detail
}  // namespace standin
