// What a loaded or running screen shows, read from its view tree: whether a
// view takes touches and where it lies on the screen.
#pragma once

#include <algorithm>

#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "vornak/VNK_Sprite.h"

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

// Where a sprite draws its frame now: the box of its quads. False for a
// sprite hidden or without a frame.
inline bool SpriteRect(vornak::Sprite* p_pSprite, ViewRect& p_rOut)
{
    if (p_pSprite == nullptr || !p_pSprite->m_bVisible) return false;
    p_pSprite->ForceUpdateNodes();
    const gfx::Box& b = p_pSprite->m_box;
    if (b.maxX <= b.minX || b.maxY <= b.minY) return false;
    const double x0 = b.minX.Raw() / 65536.0, y0 = b.minY.Raw() / 65536.0;
    p_rOut = {x0, y0, b.maxX.Raw() / 65536.0 - x0, b.maxY.Raw() / 65536.0 - y0};
    return true;
}

// The smallest rectangle holding both.
inline ViewRect Union(const ViewRect& p_a, const ViewRect& p_b)
{
    const double x0 = std::min(p_a.x, p_b.x), y0 = std::min(p_a.y, p_b.y);
    return {x0, y0, std::max(p_a.x + p_a.w, p_b.x + p_b.w) - x0, std::max(p_a.y + p_a.h, p_b.y + p_b.h) - y0};
}

}  // namespace zoq_test
