#ifndef ZOQHOST_HOSTWINDOWCHECK_H
#define ZOQHOST_HOSTWINDOWCHECK_H

#include <string>

namespace zoqhost {

// True when an X11 display server can be reached, so window mode can open
// its window; false with the reason otherwise.
bool CanOpenWindow(std::string& p_rError);

}  // namespace zoqhost

#endif
