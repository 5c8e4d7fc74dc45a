#pragma once
// The window system's own report of a left button press, beside SDL's. SDL
// keeps the mouse buttons as its events last said; a press held when the
// window is hidden or minimised is released on another window, so SDL still
// holds it when the window comes back and drops the next press on the
// window as no change: only that click's release would arrive. While such
// a press may come, the window asks for the window system's events and
// takes the press from there. X11 only; elsewhere no press is found.
#include <SDL.h>

namespace standin {
namespace detail {

// Has SDL pass on the window system's events (SDL_SYSWMEVENT) while p_bOn.
void HearRawPresses(bool p_bOn);
// Whether p_event is the window system's report of a left button press,
// and where, in window pixels.
bool IsRawLeftPress(const SDL_Event& p_event, int& p_rX, int& p_rY);

// The window system's connection of p_pWindow, for a wait on it: the file
// descriptor its events come on (-1 where there is none to wait on), and
// whether events already read from it wait in its queue.
int WindowConnectionFd(SDL_Window* p_pWindow);
bool WindowEventsQueued(SDL_Window* p_pWindow);
// The serial the connection's next request will carry: while it stays the
// same no request was made, so no answer was waited for, during which the
// connection would have read the events come meanwhile into its queue.
unsigned long WindowNextRequest(SDL_Window* p_pWindow);

}  // namespace detail
}  // namespace standin
