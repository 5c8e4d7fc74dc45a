// Touch processing: one frame of a view tree, the hit test against each
// view's touch box, and the events and notifications of a press.
#include "GLO_Platform.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewController.h"
#include "input/IO_Mouse.h"
#include "input/IO_TouchManager.h"

namespace gui {

namespace {

bool TouchPointerDown()
{
    // Without a touch manager there is no touch; a negative id for touch 0 means that no finger is
    // down.
    io::TouchManager* tm = io::TouchManager::m_pInstance;
    return tm != nullptr && tm->GetIdForTouch(0) >= 0;
}

// Whether the press that touched p_pView is still held.
bool PressStillDown(const View* p_pView)
{
    // The source noted by CalcBeingTouched at the last hit decides what is asked: a screen touch
    // is followed by its stored id, anything else by the left mouse button.
    if (p_pView->m_bTouchFromScreen != 0) {
        io::TouchManager* tm = io::TouchManager::m_pInstance;
        return tm != nullptr && p_pView->m_iTouchId >= 0 &&
               tm->IsStillTouching(static_cast<unsigned>(p_pView->m_iTouchId));
    }
    return io::Mouse::m_bLMB;
}

}  // namespace

math::Fixed View::GetTouchCollisionWidth() const
{
    // A width of 0 borrows the parent's: a view of width 0 in a parent 320 wide can be touched
    // across 320. Without a parent it stays 0.
    if (m_vSize.x != math::Fixed()) return m_vSize.x;
    return m_pParent != nullptr ? m_pParent->GetWidth(false) : math::Fixed();
}

math::Fixed View::GetTouchCollisionHeight() const
{
    if (m_vSize.y != math::Fixed()) return m_vSize.y;
    return m_pParent != nullptr ? m_pParent->GetHeight(false) : math::Fixed();
}

void View::Process(math::Fixed p_fDt)
{
    // An invisible view stops here with its whole subtree: no animation, no events, and for a root
    // no reset of the handled flag.
    if (!m_bVisible) return;
    // Cleared at the root before any child runs, so that what one view handles in this frame can
    // be seen by those processed after it.
    if (m_pParent == nullptr) m_bInputHandled = false;
    // The guard outlives every call below that may delete this view. Once m_bAlive is false no
    // member may be touched, so each such call is followed by a check and a return.
    WalkGuard guard(this);
    if (!RunAnimations(p_fDt)) return;

    // Children from the last to the first: the topmost drawn is tested first.
    // A child's events may delete or move views; the walk then looks the next
    // child up again and stops when it is gone or this view is.
    ZUL::ListIterator c = m_lChildren.Last();
    while (!c.IsEnd()) {
        View* pChild = static_cast<View*>(*c);
        ZUL::ListIterator prev = c;
        --prev;
        // The next child is remembered by address as well as by iterator, because the iterator may
        // no longer be valid after the child has run.
        View* pPrev = prev.IsEnd() ? nullptr : static_cast<View*>(*prev);
        uint32_t uEpoch = s_uListEpoch;
        pChild->Process(p_fDt);
        // Checked before the lookup, because m_lChildren belongs to this view.
        if (!guard.m_bAlive) return;
        // An unchanged epoch means the saved iterator still holds. Otherwise the remembered child
        // is searched for by address, and a failed search gives the end, which stops the loop.
        if (uEpoch != s_uListEpoch)
            prev =
                pPrev == nullptr ? m_lChildren.End() : m_lChildren.Find(m_lChildren.First(), m_lChildren.End(), pPrev);
        c = prev;
    }

    // An alpha of exactly 0 passes here but is refused by CalcBeingTouched, so a view that fades
    // out while touched still gets its leave or up.
    if (GetColor().a < math::Fixed()) return;
    // Must come before the new test: the old and new states together select the event, and
    // CalcBeingTouched itself reads m_bWasTouched.
    m_bWasTouched = m_bBeingTouched;
    if (m_bSkipInputWhenHandled && IsInputAlreadyHandled()) {
        m_bBeingTouched = false;
        return;
    }
    m_bBeingTouched = CalcBeingTouched(nullptr, false);

    // Every raise below may delete this view through a `call`; stop then.
    if (m_bBeingTouched) {
        // Repeated in each frame of a held touch, even though the return below raises no further
        // event.
        SetInputAlreadyHandled();
        if (m_bWasTouched) return;
        if (m_bTouchJustDown) {
            // Remembers that the press began on this view. Set before the event, since the view
            // may be gone afterwards.
            m_bDownFired = true;
            TriggerEvent(s_strEvtOnDown, false, 1, -1);
            if (!guard.m_bAlive) return;
            if (ViewController* vc = GetNearestController()) vc->ViewTouchDown(this);
            if (!guard.m_bAlive) return;
            ViewTouchDown();
        } else {
            // The press slid in from elsewhere. m_bDownFired is not set, so letting go here raises
            // up but no touch, unless this same press had gone down on the view earlier.
            TriggerEvent(s_strEvtOnEnter, false, 1, -1);
            if (!guard.m_bAlive) return;
            if (ViewController* vc = GetNearestController()) vc->ViewTouchEnter(this);
            if (!guard.m_bAlive) return;
            ViewTouchEnter();
        }
        return;
    }

    if (m_bWasTouched) {
        // Still held means the pointer slid off. m_bDownFired survives this, so sliding back and
        // releasing on the view completes the touch.
        if (PressStillDown(this)) {
            TriggerEvent(s_strEvtOnLeave, false, 1, -1);
            if (!guard.m_bAlive) return;
            if (ViewController* vc = GetNearestController()) vc->ViewTouchLeave(this);
            if (!guard.m_bAlive) return;
            ViewTouchLeave();
            return;
        }
        TriggerEvent(s_strEvtOnUp, false, 1, -1);
        if (!guard.m_bAlive) return;
        if (ViewController* vc = GetNearestController()) vc->ViewTouchUp(this);
        if (!guard.m_bAlive) return;
        ViewTouchUp();
        if (!guard.m_bAlive) return;
        // A touch is a down and an up on the same view. The mark is cleared before the event so
        // that it cannot count for a second release.
        if (m_bDownFired) {
            m_bDownFired = false;
            TriggerEvent(s_strEvtOnTouch, false, 1, -1);
            if (!guard.m_bAlive) return;
            if (ViewController* vc = GetNearestController()) vc->ViewTouched(this);
            if (!guard.m_bAlive) return;
            ViewTouched();
        }
        return;
    }

    // The press ended outside the view. Without this, a press that left and was released elsewhere
    // would turn a later release into a touch.
    if (!PressStillDown(this)) m_bDownFired = false;
    // Hovering exists only with a mouse and with its button up.
    if (!io::Mouse::Exists() || io::Mouse::m_bLMB) return;
    m_bDownFired = false;
    if (CalcBeingTouched(nullptr, true)) {
        // Enter is raised once, then hover in every frame, the first included. m_bMouseInside
        // changes only after the notifications, once the view is known to have survived them.
        if (!m_bMouseInside) {
            TriggerEvent(s_strEvtOnMouseEnter, false, 1, -1);
            if (!guard.m_bAlive) return;
            if (ViewController* vc = GetNearestController()) vc->ViewMouseEnter(this);
            if (!guard.m_bAlive) return;
            ViewMouseEnter();
            if (!guard.m_bAlive) return;
        }
        TriggerEvent(s_strEvtOnMouseHover, false, 1, -1);
        if (!guard.m_bAlive) return;
        if (ViewController* vc = GetNearestController()) vc->ViewMouseHover(this);
        if (!guard.m_bAlive) return;
        ViewMouseHover();
        if (!guard.m_bAlive) return;
        m_bMouseInside = true;
    } else if (m_bMouseInside) {
        TriggerEvent(s_strEvtOnMouseLeave, false, 1, -1);
        if (!guard.m_bAlive) return;
        if (ViewController* vc = GetNearestController()) vc->ViewMouseLeave(this);
        if (!guard.m_bAlive) return;
        ViewMouseLeave();
        if (!guard.m_bAlive) return;
        m_bMouseInside = false;
    }
}

// The clip rectangle is in screen pixels, as the touch point before the 2D
// camera; its edges count as inside, as the touch box's do.
bool View::InClipRect(math::Fixed p_fX, math::Fixed p_fY) const
{
    int x = 0, y = 0, w = 0, h = 0;
    GetClipRect(&x, &y, &w, &h);
    return p_fX >= math::Fixed(x) && p_fX <= math::Fixed(x + w) && p_fY >= math::Fixed(y) && p_fY <= math::Fixed(y + h);
}

bool View::CalcBeingTouched(const char* p_szName, bool p_bHover)
{
    // A hit leaves behind the touch id, source and just-down flag that Process and PressStillDown
    // use. The touch positions are updated even when the point misses.
    if (!m_bVisible || IsDisabled()) return false;
    const bool bMouse = io::Mouse::Exists();
    const bool bTouchDown = TouchPointerDown();
    if (bMouse) {
        if (!p_bHover && !io::Mouse::m_bLMB) return false;
    } else {
        // Without a mouse a finger must be down, and a hover can never succeed. This also ensures
        // that the touch manager exists when the point is taken from it below.
        if (!bTouchDown || p_bHover) return false;
    }
    if (GetColor().a <= math::Fixed()) return false;

    // Up to two points: the mouse (index -1) and touch 0.
    struct Point {
        int x, y, index;
    } aPoints[2];
    int iNumPoints = 0;
    io::TouchManager* tm = io::TouchManager::m_pInstance;
    if (p_bHover) {
        aPoints[iNumPoints++] = {io::Mouse::m_iX, io::Mouse::m_iY, -1};
    } else if (bMouse) {
        aPoints[iNumPoints++] = {io::Mouse::m_iX, io::Mouse::m_iY, -1};
        if (bTouchDown) {
            math::Vec2D t = tm->GetTouchPosition(0);
            aPoints[iNumPoints++] = {t.x.ToInt(), t.y.ToInt(), 0};
        }
    } else {
        math::Vec2D t = tm->GetTouchPosition(0);
        aPoints[iNumPoints++] = {t.x.ToInt(), t.y.ToInt(), 0};
    }

    const gfx::Camera2D* cam = gfx::State::m_pInstance != nullptr ? gfx::State::m_pInstance->GetCamera2D() : nullptr;
    for (int i = 0; i < iNumPoints; ++i) {
        const Point& pt = aPoints[i];
        // A point at exactly (0, 0) is treated as absent.
        if (pt.x == 0 && pt.y == 0) continue;
        math::Fixed x(pt.x), y(pt.y);
        if (m_bUse2DCamera && cam != nullptr && dravik::Platform::m_pPlatform != nullptr) {
            const math::Fixed W(dravik::Platform::m_pPlatform->GetScreenWidth(0));
            const math::Fixed H(dravik::Platform::m_pPlatform->GetScreenHeight(0));
            const math::Fixed z = cam->zoom;
            const math::Fixed two(2);
            // Undoes the camera's zoom about the screen centre, then adds its position. With a
            // width of 800, a zoom of 2 and the camera at 0, x = 400 gives 200 + 200 = 400, while
            // x = 0 gives 0 + 200 = 200.
            x = cam->pos.x + x / z + (W - W / z) / two;
            y = cam->pos.y + y / z + (H - H / z) / two;
        }
        // A new touch starts with equal positions, so the previous point is not left over from an
        // older touch.
        if (!m_bWasTouched) {
            m_vTouchPos = math::Vec2D(x, y);
            m_vPrevTouchPos = m_vTouchPos;
        }

        // The transform of the touch box: the pivot scaled by touch size over
        // size (unchanged for a size of 0, which has no ratio) and the
        // position moved by half the difference, then put back.
        const math::Fixed tw = GetTouchCollisionWidth(), th = GetTouchCollisionHeight();
        const math::Fixed w = GetWidth(false), h = GetHeight(false);
        const math::Vec2D savedPivot = m_vPivot;
        const math::Vec3D savedPos = m_vPos;
        if (w != math::Fixed()) m_vPivot.x = m_vPivot.x * (tw / w);
        if (h != math::Fixed()) m_vPivot.y = m_vPivot.y * (th / h);
        m_vPos.x -= math::Fixed::FromRaw((tw - w).Raw() / 2);
        m_vPos.y -= math::Fixed::FromRaw((th - h).Raw() / 2);
        math::Matrix4 inv;
        bool bInvertible = InvertedTransform(&inv);
        // Restored before any of the exits below, so no path leaves the view with the shifted
        // pivot or position.
        m_vPivot = savedPivot;
        m_vPos = savedPos;

        m_vPrevTouchPos = m_vTouchPos;
        m_vTouchPos = math::Vec2D(x, y);
        // A view flattened to scale 0 covers no point.
        if (!bInvertible) continue;
        // In local coordinates the touch box runs from 0 to tw and from 0 to th, so rotation and
        // scale need no further handling.
        math::Vec3D l = inv * math::Vec3D(x, y, math::Fixed());
        if (l.x < math::Fixed() || l.x > tw || l.y < math::Fixed() || l.y > th) continue;
        // A point the clip rectangle hides from drawing touches nothing there.
        if (ShouldClip() && !InClipRect(math::Fixed(pt.x), math::Fixed(pt.y))) continue;

        m_bTouchFromScreen = pt.index < 0 ? 0 : (bTouchDown ? 1 : 0);
        m_iTouchId = tm != nullptr ? tm->GetIdForTouch(pt.index) : -1;
        if (p_szName != nullptr && m_sName != nullptr && str::cmp(p_szName, m_sName) != 0) continue;
        // Only the mouse distinguishes a fresh press from a held one here; a finger or a hover
        // always counts as just down.
        m_bTouchJustDown = (p_bHover || pt.index >= 0) ? true : io::Mouse::m_bLMBFirst;
        return true;
    }
    return false;
}

bool View::BeingTouched(const char* p_szName)
{
    // A disabled view answers for its whole subtree; its children are not asked.
    if (m_bDisabled) return false;
    // Without a name the result stored by the last Process is returned. With one, this view and
    // then its children are tested afresh, which also updates their touch state.
    if (p_szName == nullptr) return m_bBeingTouched;
    if (CalcBeingTouched(p_szName, false)) return true;
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        if (static_cast<View*>(*it)->BeingTouched(p_szName)) return true;
    return false;
}

void View::CancelCurrentTouchedEvent(bool p_bRecurse)
{
    // Forgets the down, so the coming release still raises up but no touch.
    m_bDownFired = false;
    if (!p_bRecurse) return;
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        static_cast<View*>(*it)->CancelCurrentTouchedEvent(true);
}

}  // namespace gui
