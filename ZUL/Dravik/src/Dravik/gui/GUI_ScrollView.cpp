// The scroll view: per-axis dragging of the content with edge resistance,
// eased snaps, paging and flicks.
#include "gui/GUI_ScrollView.h"

#include "GLO_Platform.h"
#include "ZUL_String.h"
#include "gui/GUI_Content.h"
#include "input/IO_TouchManager.h"
#include "xml/XML_Element.h"

namespace gui {

// The finger's travel, divided by the view's scale, that a press must exceed to become a drag.
math::Fixed ScrollView::s_fMinScroll = math::Fixed(16);
// The values given raw are 16.16, so 65536 is 1: this one is about 0.3, the snap duration 0.5, the
// easing control 0.95 and the deceleration 0.25.
math::Fixed ScrollView::s_fVelocityUpdateTimeout = math::Fixed::FromRaw(19661);
math::Fixed ScrollView::s_fSnapDuration = math::Fixed::FromRaw(32768);
math::Fixed ScrollView::s_fSnapEasingControl = math::Fixed::FromRaw(62259);
// A factor on the screen width, not a speed in pixels; RunAxis multiplies the two.
math::Fixed ScrollView::s_fFlickThresholdSpeed = math::Fixed(1);
math::Fixed ScrollView::s_fDecelerationConstant = math::Fixed::FromRaw(16384);
const char* const ScrollView::s_strEvtOnScroll = "OnScroll";
const char* const ScrollView::s_strScrollPolicyNever = "never";
const char* const ScrollView::s_strScrollPolicyIfLarger = "if_content_larger";
const char* const ScrollView::s_strScrollPolicyAlways = "always";

namespace {

math::Fixed Abs(math::Fixed p_f)
{
    return p_f < math::Fixed() ? -p_f : p_f;
}

math::Fixed Min(math::Fixed a, math::Fixed b)
{
    return a < b ? a : b;
}

math::Fixed Max(math::Fixed a, math::Fixed b)
{
    return a > b ? a : b;
}

// The order is the bit order: index i is bit 37 + i, so "paged_x" is 37 and "scroll_policy_y" is
// 42.
const char* const kScrollBitNames[6] = {"paged_x",     "paged_y",         "page_size_x",
                                        "page_size_y", "scroll_policy_x", "scroll_policy_y"};

}  // namespace

// Index 0 is x and index 1 is y in all the per-axis arrays. Both constructors must call this
// before anything reads them. A page size of 0 is a valid start, as GetTypicalPageSize then uses
// the view's size.
void ScrollView::SetAxisDefaults()
{
    for (int a = 0; a < 2; ++a) {
        m_aePolicy[a] = POLICY_IF_CONTENT_LARGER;
        m_aiState[a] = STATE_IDLE;
        m_afLastTouch[a] = m_afVelocity[a] = m_afVelocityTime[a] = math::Fixed();
        m_afSnapStart[a] = m_afSnapTarget[a] = m_afSnapTime[a] = math::Fixed();
        m_afPageSizePixels[a] = m_afPageSizeFraction[a] = math::Fixed();
        m_aePageSizeUnit[a] = PAGE_UNIT_PIXELS;
        m_aiPageAtDragStart[a] = 0;
        m_abPaged[a] = false;
    }
}

// Makes a view that has a content child from the start, a fifth larger than the view on both axes.
// Clone starts from it.
ScrollView::ScrollView() : View(static_cast<const char*>(nullptr), nullptr), m_pContent(nullptr)
{
    SetAxisDefaults();
    View* c = new View("content", this);
    const math::Vec2D s = GetSize(false);
    c->m_vSize = math::Vec2D(s.x * math::Fixed(1.2), s.y * math::Fixed(1.2));
    c->m_eStretch = 0;
    AddSubview(c);
    m_pContent = c;
}

ScrollView::ScrollView(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
    : View(p_pElement, p_pParent, true, p_pSetter), m_pContent(nullptr)
{
    // The defaults must come before ParseXml, which writes only the axes whose attributes are
    // present. ParseXml also searches the child list, so the base constructor has to have run by
    // then.
    SetAxisDefaults();
    ScrollView::ParseXml(p_pElement);
}

View* ScrollView::CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    return new ScrollView(p_pElement, p_pParent, p_pSetter);
}

void ScrollView::ParseXml(const xml::Element* p_pElement)
{
    const char* v;
    const char* const kPolicy[2] = {"scroll_policy_x", "scroll_policy_y"};
    const char* const kPaged[2] = {"paged_x", "paged_y"};
    const char* const kPageSize[2] = {"page_size_x", "page_size_y"};
    for (int a = 0; p_pElement != nullptr && a < 2; ++a) {
        if ((v = p_pElement->GetAttribute(kPolicy[a])) != nullptr) m_aePolicy[a] = GetScrollPolicyForString(v);
        if ((v = p_pElement->GetAttribute(kPaged[a])) != nullptr) m_abPaged[a] = IsTrueWord(v);
        if ((v = p_pElement->GetAttribute(kPageSize[a])) != nullptr) {
            // A percent sign selects the unit: "50%" is stored as the fraction 0.5 of the view,
            // while "50" is 50 pixels.
            if (str::sub(v, "%") != nullptr)
                SetCustomPageSize(static_cast<eScrollDirection>(a), PAGE_UNIT_FRACTION,
                                  str::toFlt(v) / math::Fixed(100));
            else
                SetCustomPageSize(static_cast<eScrollDirection>(a), PAGE_UNIT_PIXELS, str::toFlt(v));
        }
    }
    // The content is the first direct child named "content", in exactly that case. Without one, an
    // empty child is made, so m_pContent is set when this returns.
    m_pContent = nullptr;
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it) {
        View* c = static_cast<View*>(*it);
        if (c->GetName() != nullptr && str::cmp(c->GetName(), "content") == 0) {
            m_pContent = c;
            break;
        }
    }
    if (m_pContent == nullptr) {
        View* c = new View("content", this);
        const char* szSize = p_pElement != nullptr ? p_pElement->GetAttribute("content_size") : nullptr;
        // Without "content_size" the content has no size, which counts as one page.
        c->m_vSize = szSize != nullptr ? str::toVec2D(szSize) : math::Vec2D();
        AddSubview(c);
        m_pContent = c;
    }
    m_pContent->m_eStretch = 0;
}

// Only the value of the chosen unit is written; the other keeps its old number, which is ignored
// as long as the unit stays.
void ScrollView::SetCustomPageSize(eScrollDirection p_eAxis, ePageSizeUnit p_eUnit, math::Fixed p_fValue)
{
    const int a = p_eAxis == SCROLL_Y ? 1 : 0;
    m_aePageSizeUnit[a] = p_eUnit;
    if (p_eUnit == PAGE_UNIT_FRACTION)
        m_afPageSizeFraction[a] = p_fValue;
    else
        m_afPageSizePixels[a] = p_fValue;
}

math::Fixed ScrollView::ViewSize(int p_iAxis) const
{
    return p_iAxis == 0 ? GetWidth(false) : GetHeight(false);
}

math::Fixed ScrollView::ContentSize(int p_iAxis) const
{
    if (m_pContent == nullptr) return math::Fixed();
    return p_iAxis == 0 ? m_pContent->GetWidth(false) : m_pContent->GetHeight(false);
}

math::Fixed ScrollView::ContentPos(int p_iAxis) const
{
    if (m_pContent == nullptr) return math::Fixed();
    return p_iAxis == 0 ? m_pContent->m_vPos.x : m_pContent->m_vPos.y;
}

// Position and margin along the axis get the same value, so that the two agree after each move. No
// bound is checked here; a drag relies on that to pull the content past its edge.
void ScrollView::MoveContent(int p_iAxis, math::Fixed p_fPos)
{
    if (m_pContent == nullptr) return;
    if (p_iAxis == 0)
        m_pContent->m_vPos.x = p_fPos;
    else
        m_pContent->m_vPos.y = p_fPos;
    m_pContent->PositionChanged(false);
    if (p_iAxis == 0)
        m_pContent->SetMarginX(p_fPos);
    else
        m_pContent->SetMarginY(p_fPos);
}

// Gives the range the content's position may take, not a scroll distance. View 300 and content 500
// give -200 to 0. With content 200 the range is 0 to 0 under the default policy, but 0 to 100
// under "always". Equal bounds mean that the axis cannot be dragged.
ScrollView::eScrollPolicy ScrollView::GetContentScrollBounds(eScrollDirection p_eAxis, math::Fixed& p_fMin,
                                                             math::Fixed& p_fMax) const
{
    const int a = p_eAxis == SCROLL_Y ? 1 : 0;
    const math::Fixed diff = ViewSize(a) - ContentSize(a);
    p_fMin = p_fMax = math::Fixed();
    switch (m_aePolicy[a]) {
        case POLICY_NEVER:
            break;
        case POLICY_ALWAYS:
            p_fMin = Min(diff, math::Fixed());
            p_fMax = Max(diff, math::Fixed());
            break;
        default:
            if (diff < math::Fixed()) p_fMin = diff;
            break;
    }
    return m_aePolicy[a];
}

// A page of size 0 or less (a view without size anywhere) is taken as one
// pixel, so the page arithmetic never divides by zero.
math::Fixed ScrollView::GetTypicalPageSize(eScrollDirection p_eAxis) const
{
    const int a = p_eAxis == SCROLL_Y ? 1 : 0;
    // A fraction is worked out from the view's present size at each call, so it follows a resize.
    math::Fixed page =
        m_aePageSizeUnit[a] == PAGE_UNIT_FRACTION ? m_afPageSizeFraction[a] * ViewSize(a) : m_afPageSizePixels[a];
    if (page <= math::Fixed()) page = ViewSize(a);
    if (page <= math::Fixed()) page = math::Fixed(1);
    return page;
}

int ScrollView::GetNumberOfPages(eScrollDirection p_eAxis) const
{
    const int a = p_eAxis == SCROLL_Y ? 1 : 0;
    const math::Fixed page = GetTypicalPageSize(p_eAxis);
    const math::Fixed content = ContentSize(a);
    if (content <= math::Fixed()) return 1;
    int n = (content / page).ToInt();
    // A remainder makes one more page: content 1000 with pages of 300 gives 3, and as 900 is less
    // than 1000 the result is 4. The products are formed in 64 bits because page times count can
    // leave the 32-bit raw range.
    if (static_cast<int64_t>(page.Raw()) * n < static_cast<int64_t>(content.Raw())) ++n;
    return n < 1 ? 1 : n;
}

math::Fixed ScrollView::GetPositionForPage(eScrollDirection p_eAxis, int p_iPage) const
{
    const int a = p_eAxis == SCROLL_Y ? 1 : 0;
    const int n = GetNumberOfPages(p_eAxis);
    if (n <= 1) return math::Fixed();
    if (p_iPage < n - 1) return -(GetTypicalPageSize(p_eAxis) * math::Fixed(p_iPage < 0 ? 0 : p_iPage));
    // The last page is aligned to the end of the content, so it can overlap the one before. With
    // view 300, content 1000 and pages of 300, page 2 lies at -600 and page 3 at -700, not -900.
    // Page numbers past the end land here too.
    return ViewSize(a) - ContentSize(a);
}

int ScrollView::GetPageForPosition(eScrollDirection p_eAxis, math::Fixed p_fPos) const
{
    math::Fixed lo, hi;
    GetContentScrollBounds(p_eAxis, lo, hi);
    const int n = GetNumberOfPages(p_eAxis);
    // A position beyond a bound, as during a drag past the edge, belongs to the first or last page
    // without any division.
    if (p_fPos > hi) return 0;
    if (p_fPos < lo) return n - 1;
    const math::Fixed q = (-p_fPos) / GetTypicalPageSize(p_eAxis);
    // Nearest whole page, halves away from zero; in 64 bits, since a tiny
    // page size can leave the quotient at the edge of the 32-bit range.
    const int64_t raw = q.Raw();
    const int64_t whole = raw >= 0 ? (raw + 32768) >> 16 : -((-raw + 32768) >> 16);
    int page = whole < 0 ? 0 : whole > n - 1 ? n - 1 : static_cast<int>(whole);
    // With a page smaller than the view, the last page but one may lie past the end. View 300,
    // content 400 and pages of 150 put page 1 at -150 but the last at -100. SnapToPosition would
    // refuse -150, so the last page is taken instead.
    if (n >= 2 && page == n - 2 && Abs(GetPositionForPage(p_eAxis, n - 1)) < Abs(GetPositionForPage(p_eAxis, n - 2)))
        page = n - 1;
    return page;
}

int ScrollView::GetCurrentPage(eScrollDirection p_eAxis) const
{
    return GetPageForPosition(p_eAxis, ContentPos(p_eAxis == SCROLL_Y ? 1 : 0));
}

void ScrollView::SnapToPosition(eScrollDirection p_eAxis, math::Fixed p_fTarget)
{
    const int a = p_eAxis == SCROLL_Y ? 1 : 0;
    math::Fixed lo, hi;
    GetContentScrollBounds(p_eAxis, lo, hi);
    // A target outside the bounds is dropped and a running movement goes on unchanged; nothing is
    // clamped here.
    if (p_fTarget < lo || p_fTarget > hi) return;
    m_aiState[a] = STATE_SNAPPING;
    // The snap starts from where the content is now, so a new target given during a snap continues
    // without a jump.
    m_afSnapStart[a] = ContentPos(a);
    m_afSnapTarget[a] = p_fTarget;
    m_afSnapTime[a] = math::Fixed();
}

void ScrollView::SnapToPage(eScrollDirection p_eAxis, int p_iPage)
{
    SnapToPosition(p_eAxis, GetPositionForPage(p_eAxis, p_iPage));
}

// Both differences are divided when they are not zero; a content that fits
// the view exactly, or a view without size, reads 0.
math::Vec2D ScrollView::ScrollPercentage() const
{
    // The result is a fraction and not a number up to 100: content 500, view 300 and position -50
    // give 50 / 200 = 0.25. Content pulled past an edge reads below 0 or above 1.
    math::Vec2D r;
    const math::Fixed dx = ContentSize(0) - ViewSize(0), dy = ContentSize(1) - ViewSize(1);
    if (dx != math::Fixed()) r.x = (-ContentPos(0)) / dx;
    if (dy != math::Fixed()) r.y = (-ContentPos(1)) / dy;
    return r;
}

const char* ScrollView::GetStringForScrollPolicy(eScrollPolicy p_ePolicy)
{
    if (p_ePolicy == POLICY_NEVER) return s_strScrollPolicyNever;
    if (p_ePolicy == POLICY_ALWAYS) return s_strScrollPolicyAlways;
    return s_strScrollPolicyIfLarger;
}

// Words are compared without regard to case. Null and unknown words give the default policy.
ScrollView::eScrollPolicy ScrollView::GetScrollPolicyForString(const char* p_szText)
{
    if (p_szText == nullptr) return POLICY_IF_CONTENT_LARGER;
    if (str::icmp(p_szText, s_strScrollPolicyNever) == 0) return POLICY_NEVER;
    if (str::icmp(p_szText, s_strScrollPolicyAlways) == 0) return POLICY_ALWAYS;
    return POLICY_IF_CONTENT_LARGER;
}

void ScrollView::CancelScroll()
{
    // The finger then counts as lifted for the next Process, so a drag ends as on release, with a
    // snap or by coasting, and does not stop dead.
    m_bDownFired = false;
}

// The position must already be known to lie outside: whatever is not above the maximum is taken as
// below the minimum.
void ScrollView::SnapFromOutside(int p_iAxis, math::Fixed p_fPos, math::Fixed p_fMin, math::Fixed p_fMax)
{
    SnapToPosition(static_cast<eScrollDirection>(p_iAxis), p_fPos > p_fMax ? p_fMax : p_fMin);
}

// Advances one axis by one frame. Touch t is in screen pixels and s turns it into the view's
// units; pos is the content's position at the start of the frame. False means that an event
// handler destroyed this view, and the caller must then leave without touching a member.
bool ScrollView::RunAxis(int a, bool p_bDown, math::Fixed t, math::Fixed pos, math::Fixed s, math::Fixed p_fDt)
{
    const eScrollDirection axis = static_cast<eScrollDirection>(a);
    math::Fixed lo, hi;
    GetContentScrollBounds(axis, lo, hi);
    const bool bOutside = pos > hi || pos < lo;
    switch (m_aiState[a]) {
        case STATE_IDLE:
            // Equal bounds keep the axis idle, so content that fits cannot be pressed or dragged.
            if (p_bDown && hi > lo) {
                m_afLastTouch[a] = t;
                m_aiState[a] = STATE_PRESSED;
            }
            break;
        case STATE_PRESSED:
            if (p_bDown) {
                // At scale 2 a finger that travelled 40 pixels counts as 20, which is more than 16
                // and starts the drag. The last touch stays at the press point, so the first
                // dragging frame also makes up this distance.
                const math::Fixed d = (t - m_afLastTouch[a]) / s;
                if (Abs(d) > s_fMinScroll) {
                    m_aiState[a] = STATE_DRAGGING;
                    // The handler of the scroll event may delete this view, so the guard is asked
                    // before any member is used again.
                    WalkGuard guard(this);
                    TriggerEvent(s_strEvtOnScroll, false, 1, -1);
                    if (!guard.m_bAlive) return false;
                    // The finger now scrolls, so the content gives up the touch it had taken.
                    if (m_pContent != nullptr) m_pContent->CancelCurrentTouchedEvent(true);
                    if (m_abPaged[a]) m_aiPageAtDragStart[a] = GetCurrentPage(axis);
                }
            } else if (bOutside) {
                // A press can have stopped a snap or coasting midway. When it ends without a drag,
                // the content still has to be brought to a bound or a page; only free content
                // inside its bounds may rest where it is.
                SnapFromOutside(a, pos, lo, hi);
            } else if (m_abPaged[a]) {
                SnapToPage(axis, GetPageForPosition(axis, pos));
            } else {
                m_aiState[a] = STATE_IDLE;
            }
            break;
        case STATE_DRAGGING:
            if (p_bDown) {
                m_afVelocityTime[a] = m_afVelocityTime[a] + p_fDt;
                math::Fixed d = (t - m_afLastTouch[a]) / s;
                // Past an edge the content follows at half the finger's way: 20 units of travel
                // move it by 10.
                if (bOutside) d = math::Fixed::FromRaw(d.Raw() / 2);
                if (d != math::Fixed()) {
                    MoveContent(a, pos + d);
                    // A frame without time gives no speed to measure.
                    if (m_afVelocityTime[a] > math::Fixed()) m_afVelocity[a] = d / m_afVelocityTime[a];
                    m_afVelocityTime[a] = math::Fixed();
                    m_afLastTouch[a] = t;
                } else if (m_afVelocityTime[a] > s_fVelocityUpdateTimeout) {
                    // A finger held still longer than the timeout loses its speed, so lifting it
                    // afterwards neither coasts nor flicks.
                    m_afVelocity[a] = m_afVelocityTime[a] = math::Fixed();
                    m_afLastTouch[a] = t;
                }
            } else if (bOutside) {
                SnapFromOutside(a, pos, lo, hi);
            } else if (!m_abPaged[a]) {
                // Coasting goes on with the speed of the last measured movement.
                m_aiState[a] = STATE_COASTING;
                m_afVelocityTime[a] = math::Fixed();
            } else {
                const int iScreenW =
                    dravik::Platform::m_pPlatform != nullptr ? dravik::Platform::m_pPlatform->GetScreenWidth(0) : 0;
                // The limit is one screen width per unit of time on both axes. Without a platform
                // it is 0, and any speed at all counts as a flick.
                const math::Fixed threshold = s_fFlickThresholdSpeed * math::Fixed(iScreenW);
                const int n = GetNumberOfPages(axis);
                int page = GetCurrentPage(axis);
                // A flick turns the page only if the drag itself has not: when the nearest page
                // already differs from the one at the start, that page is taken, so one gesture
                // does not skip a page. Negative speed moves the content back and so leads to the
                // next page.
                if (Abs(m_afVelocity[a]) > threshold && page == m_aiPageAtDragStart[a]) {
                    if (m_afVelocity[a] < math::Fixed())
                        page = page + 1 > n - 1 ? n - 1 : page + 1;
                    else
                        page = page - 1 < 0 ? 0 : page - 1;
                }
                SnapToPage(axis, page);
            }
            break;
        case STATE_SNAPPING:
            if (p_bDown) {
                // Touching the content during a snap holds it in place; the press case decides
                // what follows.
                m_afLastTouch[a] = t;
                m_aiState[a] = STATE_PRESSED;
            } else {
                m_afSnapTime[a] = m_afSnapTime[a] + p_fDt;
                // A duration of 0 skips the division and goes straight to the target.
                if (m_afSnapTime[a] < s_fSnapDuration && s_fSnapDuration > math::Fixed()) {
                    const math::Fixed u = m_afSnapTime[a] / s_fSnapDuration;
                    const math::Fixed one(1);
                    // A quadratic curve from 0 to 1 that starts fast and slows down. At half the
                    // time, with control 0.95, it gives 2 * 0.95 * 0.5 * 0.5 + 0.25 = 0.725 of the
                    // way.
                    const math::Fixed f = math::Fixed(2) * s_fSnapEasingControl * u * (one - u) + u * u;
                    MoveContent(a, m_afSnapStart[a] + f * (m_afSnapTarget[a] - m_afSnapStart[a]));
                } else {
                    // The target is set as it is, so that no rounding of the curve remains.
                    MoveContent(a, m_afSnapTarget[a]);
                    m_aiState[a] = STATE_IDLE;
                }
            }
            break;
        case STATE_COASTING:
            if (p_bDown) {
                m_afLastTouch[a] = t;
                m_aiState[a] = STATE_PRESSED;
            } else if (Abs(m_afVelocity[a]) <= math::Fixed(2)) {
                m_afVelocity[a] = math::Fixed();
                m_aiState[a] = STATE_IDLE;
            } else {
                // The speed falls by the deceleration constant each frame;
                // the content stops at a bound.
                math::Fixed next = pos + m_afVelocity[a] * p_fDt;
                // The test must come before the clamp, after which a reached bound could no longer
                // be seen. With the speed at 0 the next frame goes idle.
                if (next < lo || next > hi) m_afVelocity[a] = math::Fixed();
                next = Max(lo, Min(hi, next));
                MoveContent(a, next);
                // With 0.25 a speed of 400 becomes 300, then 225, whatever the length of the
                // frames.
                m_afVelocity[a] = m_afVelocity[a] - m_afVelocity[a] * s_fDecelerationConstant;
            }
            break;
        default:
            m_aiState[a] = STATE_IDLE;
            break;
    }
    return true;
}

void ScrollView::Process(math::Fixed p_fDt)
{
    WalkGuard guard(this);
    // The base may run handlers that delete this view, hence the guard around it.
    View::Process(p_fDt);
    if (!guard.m_bAlive) return;

    io::TouchManager* tm = io::TouchManager::m_pInstance;
    bool bDown = false;
    math::Vec2D touch;
    // The finger counts only while the view still holds its press and the touch manager still
    // knows that finger. Otherwise both axes see a release.
    if (m_bDownFired && m_iTouchId != -1 && tm != nullptr && tm->IsStillTouching(static_cast<unsigned>(m_iTouchId))) {
        bDown = true;
        touch = tm->GetTouchPositionEx(static_cast<unsigned>(m_iTouchId));
    }
    math::Vec2D scale = m_vScale;
    if (m_bInheritScale && m_pParent != nullptr) {
        const math::Vec2D p = m_pParent->GetTotalScale();
        scale = math::Vec2D(scale.x * p.x, scale.y * p.y);
    }
    // A zero scale would divide by zero: such a view moves its content by
    // the finger's pixels.
    if (scale.x == math::Fixed()) scale.x = math::Fixed(1);
    if (scale.y == math::Fixed()) scale.y = math::Fixed(1);

    // Both positions are read before the x axis runs, so the y axis works from the start of the
    // frame even if a scroll handler moved the content.
    const math::Fixed posX = ContentPos(0), posY = ContentPos(1);
    // After false the view is gone, so the y axis must not run. The second result needs no test as
    // nothing follows it.
    if (!RunAxis(0, bDown, touch.x, posX, scale.x, p_fDt)) return;
    RunAxis(1, bDown, touch.y, posY, scale.y, p_fDt);
}

View* ScrollView::Clone() const
{
    ScrollView* p = new ScrollView();
    Copy(p);
    return p;
}

void ScrollView::Copy(ScrollView* p_pTarget) const
{
    if (p_pTarget == nullptr || p_pTarget == this) return;
    View::Copy(p_pTarget);
    // The pointer must lead to the target's own child, not to the source's content, which the copy
    // does not own.
    if (View* c = p_pTarget->GetSubview("content")) p_pTarget->m_pContent = c;
    for (int a = 0; a < 2; ++a) {
        p_pTarget->m_aePolicy[a] = m_aePolicy[a];
        // State, speed and snap are copied too, so a copy taken during a movement goes on with it.
        p_pTarget->m_aiState[a] = m_aiState[a];
        p_pTarget->m_afLastTouch[a] = m_afLastTouch[a];
        p_pTarget->m_afVelocity[a] = m_afVelocity[a];
        p_pTarget->m_afVelocityTime[a] = m_afVelocityTime[a];
        p_pTarget->m_afSnapStart[a] = m_afSnapStart[a];
        p_pTarget->m_afSnapTarget[a] = m_afSnapTarget[a];
        p_pTarget->m_afSnapTime[a] = m_afSnapTime[a];
        p_pTarget->m_afPageSizePixels[a] = m_afPageSizePixels[a];
        p_pTarget->m_afPageSizeFraction[a] = m_afPageSizeFraction[a];
        p_pTarget->m_aePageSizeUnit[a] = m_aePageSizeUnit[a];
        p_pTarget->m_aiPageAtDragStart[a] = m_aiPageAtDragStart[a];
        p_pTarget->m_abPaged[a] = m_abPaged[a];
    }
}

bool ScrollView::SetABM(const char* p_szName, bool p_bOn)
{
    if (p_szName == nullptr) return false;
    for (int i = 0; i < 6; ++i)
        if (str::cmp(p_szName, kScrollBitNames[i]) == 0) return SetABM(37 + i, p_bOn);
    return View::SetABM(p_szName, p_bOn);
}

bool ScrollView::SetABM(int p_iBit, bool p_bOn)
{
    // Bits 37 to 42 are this class's six fields in the order of kScrollBitNames; the others go to
    // the base.
    if (p_iBit < 37 || p_iBit > 42) return View::SetABM(p_iBit, p_bOn);
    SetMaskBit(p_iBit, p_bOn);
    return true;
}

bool ScrollView::IsABMActive(const char* p_szName)
{
    if (p_szName == nullptr) return false;
    for (int i = 0; i < 6; ++i)
        if (str::cmp(p_szName, kScrollBitNames[i]) == 0) return IsABMActive(37 + i);
    return View::IsABMActive(p_szName);
}

bool ScrollView::IsABMActive(int p_iBit)
{
    if (p_iBit < 37 || p_iBit > 42) return View::IsABMActive(p_iBit);
    return IsMaskBitSet(p_iBit);
}

}  // namespace gui
