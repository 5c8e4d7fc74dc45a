// What a loaded or running screen shows, read from its view tree: whether a
// view takes touches and where it lies on the screen.
#pragma once

#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"

namespace zoq_test {

struct ViewRect {
    double x, y, w, h;
};

// Whether one of the view's events answers a touch.
inline bool Touchable(gui::View* p_pView)
{
    for (int i = 0; i < p_pView->GetEventCount(); ++i) {
        gui::Event* e = p_pView->GetEvent(static_cast<unsigned>(i));
        if (e == nullptr) continue;
        for (const char* name :
             {gui::View::s_strEvtOnTouch, gui::View::s_strEvtOnSelfTouch, gui::View::s_strEvtOnFirstTouch,
              gui::View::s_strEvtOnDown, gui::View::s_strEvtOnSelfDown}) {
            if (e->Matches(name)) return true;
        }
    }
    return false;
}

// The view's rectangle in screen pixels.
inline ViewRect ScreenRect(gui::View* p_pView)
{
    const math::Vec3D p = p_pView->GetScreenPos();
    return {p.x.Raw() / 65536.0, p.y.Raw() / 65536.0, p_pView->GetScreenWidth().Raw() / 65536.0,
            p_pView->GetScreenHeight().Raw() / 65536.0};
}

}  // namespace zoq_test
