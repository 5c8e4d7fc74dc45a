// View layout: sizes inherited from ancestors, the available area,
// alignment with margins, percentages and the screen-space measures.
#include <cstdint>
#include <cstdio>
#include <string>

#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "ZUL_String.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewHelpers.h"

namespace gui {

namespace {

// Whole pixel, rounded toward minus infinity.
math::Fixed Floor(math::Fixed p_f)
{
    // The low 16 bits of the raw value are the fraction. Clearing them rounds down for negatives
    // too: -1.25 is raw -81920, which becomes -131072, or -2.
    return math::Fixed::FromRaw(p_f.Raw() & ~0xFFFF);
}

// The value "%f" reads from the token [p_p, p_pEnd) when the token is an
// optional sign and one to seven decimal digits (every such integer is a
// float, so the value is exact); false for any other token.
bool ReadPlainIntegerToken(const char* p_p, const char* p_pEnd, float& p_fOut)
{
    // The sign is noted before it is skipped, as the digit loop no longer sees it.
    const bool bNegative = p_p < p_pEnd && *p_p == '-';
    if (p_p < p_pEnd && (*p_p == '-' || *p_p == '+')) ++p_p;
    // Rejects an empty token and a lone sign. Seven digits also keep the sum below well inside 32
    // bits.
    if (p_p == p_pEnd || p_pEnd - p_p > 7) return false;
    int32_t iValue = 0;
    for (; p_p < p_pEnd; ++p_p) {
        // A token such as "12.5" fails at the point and is left to the scanner.
        if (*p_p < '0' || *p_p > '9') return false;
        iValue = iValue * 10 + (*p_p - '0');
    }
    // The float is negated, not the integer, so "-0" gives negative zero, as the scanner would.
    p_fOut = bNegative ? -static_cast<float>(iValue) : static_cast<float>(iValue);
    return true;
}

// The percent sign counts as a separator like the comma, so "50%,25%" splits into "50" and "25".
bool IsPercentSeparator(char p_c)
{
    return p_c == '%' || p_c == ',' || p_c == ' ' || p_c == '\t';
}

}  // namespace

// The view's own width if it is not zero, else that of the nearest ancestor that has one. Scale
// applies to the own width alone; an inherited width comes back unscaled even when p_bScaled is
// set.
math::Fixed View::GetWidth(bool p_bScaled) const
{
    if (m_vSize.x != math::Fixed()) return p_bScaled ? m_vSize.x * m_vScale.x : m_vSize.x;
    for (const View* a = m_pParent; a != nullptr; a = a->m_pParent)
        if (a->m_vSize.x != math::Fixed()) return a->m_vSize.x;
    return math::Fixed();
}

// Searches apart from GetWidth, so the two measures may come from different ancestors.
math::Fixed View::GetHeight(bool p_bScaled) const
{
    if (m_vSize.y != math::Fixed()) return p_bScaled ? m_vSize.y * m_vScale.y : m_vSize.y;
    for (const View* a = m_pParent; a != nullptr; a = a->m_pParent)
        if (a->m_vSize.y != math::Fixed()) return a->m_vSize.y;
    return math::Fixed();
}

// Treats the size as a pair: with (100, 0) the own size is returned, zero height included, whereas
// GetHeight would go on to the ancestors. Only when both are zero is an ancestor's pair taken,
// unscaled.
math::Vec2D View::GetSize(bool p_bScaled) const
{
    const math::Fixed zero;
    if (m_vSize.x != zero || m_vSize.y != zero || m_pParent == nullptr) {
        if (!p_bScaled) return m_vSize;
        return math::Vec2D(m_vSize.x * m_vScale.x, m_vSize.y * m_vScale.y);
    }
    // The walk stops at the root even if its size is zero as well, so the result can be (0, 0).
    const View* a = m_pParent;
    while (a->m_vSize.x == zero && a->m_vSize.y == zero && a->m_pParent != nullptr) a = a->m_pParent;
    return a->m_vSize;
}

// The area a view is aligned in: its parent's unscaled size, inherited if need be, or the platform
// screen for a view without a parent.
math::Vec2D View::GetMaxScreenSize() const
{
    if (m_pParent != nullptr) return m_pParent->GetSize(false);
    return PlatformScreenSize();
}

// Multiplies the scales up to the root and pays no heed to m_bInheritScale, unlike GetTotalScale.
math::Fixed View::GetScreenScaleX() const
{
    return m_pParent == nullptr ? m_vScale.x : m_pParent->GetScreenScaleX() * m_vScale.x;
}

math::Fixed View::GetScreenScaleY() const
{
    return m_pParent == nullptr ? m_vScale.y : m_pParent->GetScreenScaleY() * m_vScale.y;
}

math::Vec2D View::GetScreenScale() const
{
    return math::Vec2D(GetScreenScaleX(), GetScreenScaleY());
}

// Uses the view's own size without inheritance, so a view that takes its width from an ancestor
// measures 0 here.
math::Fixed View::GetScreenWidth() const
{
    math::Fixed w = m_vScale.x * m_vSize.x;
    return m_pParent == nullptr ? w : w * m_pParent->GetScreenScaleX();
}

math::Fixed View::GetScreenHeight() const
{
    math::Fixed h = m_vScale.y * m_vSize.y;
    return m_pParent == nullptr ? h : h * m_pParent->GetScreenScaleY();
}

math::Vec2D View::GetScreenSize() const
{
    return math::Vec2D(GetScreenWidth(), GetScreenHeight());
}

// The product stops at the first view that does not inherit scale. With a root of 2, a
// non-inheriting child of 3 and its child of 0.5, the last has a total scale of 1.5 but a screen
// scale of 3.
math::Vec2D View::GetTotalScale() const
{
    if (!m_bInheritScale || m_pParent == nullptr) return m_vScale;
    math::Vec2D p = m_pParent->GetTotalScale();
    return math::Vec2D(p.x * m_vScale.x, p.y * m_vScale.y);
}

// Sets the size without updating m_vSizePercent, and marks bits 5 and 6, which the vector overload
// does not do itself.
void View::SetSize(math::Fixed p_fW, math::Fixed p_fH)
{
    m_vSize = math::Vec2D(p_fW, p_fH);
    SizeChanged();
    SetABM(5, true);
    SetABM(6, true);
}

// A zero available size records a fraction of 0 (the quotient by zero is 0).
void View::SetSize(const math::Vec2D& p_vSize)
{
    m_vSize = p_vSize;
    m_vSizePercent = math::Vec2D(p_vSize.x / GetMaxScreenWidth(), p_vSize.y / GetMaxScreenHeight());
    SizeChanged();
}

void View::SetPos(const math::Vec2D& p_vPos)
{
    // The depth is reset to 0, so a z read by ParsePositionZ does not survive this call.
    m_vPos = math::Vec3D(p_vPos.x, p_vPos.y, math::Fixed());
    PositionChanged(false);
}

void View::SetMarginX(math::Fixed p_fMargin)
{
    // The margin has to be stored first, since SetRelativePositionX adds the stored value.
    m_vMargin.x = p_fMargin;
    SetRelativePositionX();
    // A position given as a percentage keeps its fraction in step with the new margin.
    if (m_bPosXPercent) m_vPosPercent.x = p_fMargin / GetMaxScreenWidth();
    // The alignment step has already reported a position, but one without the margin, so the final
    // one is reported again.
    PositionChanged(false);
}

void View::SetMarginY(math::Fixed p_fMargin)
{
    m_vMargin.y = p_fMargin;
    SetRelativePositionY();
    if (m_bPosYPercent) m_vPosPercent.y = p_fMargin / GetMaxScreenHeight();
    PositionChanged(false);
}

// Computes x afresh from the available and the scaled own width, dropping any margin. With 320
// available and a width of 75, right gives 245 and centre 122.5, floored to 122.
void View::SetHorizontalAlignment(eHorizontalAlignment p_eAlign)
{
    SetABM(11, true);
    math::Fixed W = GetMaxScreenSize().x;
    math::Fixed w = GetWidth(true);
    math::Fixed x = m_vPos.x;
    if (p_eAlign == HA_LEFT)
        x = math::Fixed();
    else if (p_eAlign == HA_CENTER)
        x = math::Fixed::FromRaw((W - w).Raw() >> 1);
    else if (p_eAlign == HA_RIGHT)
        x = W - w;
    m_vPos.x = Floor(x);
    m_eHorizontalAlignment = p_eAlign;
    PositionChanged(true);
}

void View::SetVerticalAlignment(eVerticalAlignment p_eAlign)
{
    SetABM(12, true);
    math::Fixed H = GetMaxScreenSize().y;
    math::Fixed h = GetHeight(true);
    math::Fixed y = m_vPos.y;
    if (p_eAlign == VA_TOP)
        y = math::Fixed();
    else if (p_eAlign == VA_CENTER)
        y = math::Fixed::FromRaw((H - h).Raw() >> 1);
    else if (p_eAlign == VA_BOTTOM)
        y = H - h;
    m_vPos.y = Floor(y);
    m_eVerticalAlignment = p_eAlign;
    PositionChanged(true);
}

void View::SetAlignment(eHorizontalAlignment p_eH, eVerticalAlignment p_eV)
{
    SetHorizontalAlignment(p_eH);
    SetVerticalAlignment(p_eV);
}

// Aligns first and then adds the margin. For left, centre and right the alignment starts from
// scratch, so repeated calls do not add the margin up: right aligned at 245 with a margin of -10
// gives 235 each time.
void View::SetRelativePositionX()
{
    SetHorizontalAlignment(m_eHorizontalAlignment);
    m_vPos.x += m_vMargin.x;
}

void View::SetRelativePositionY()
{
    SetVerticalAlignment(m_eVerticalAlignment);
    m_vPos.y += m_vMargin.y;
}

// Places this view and then its whole subtree, margins included.
void View::RefreshRelativePositions()
{
    SetRelativePositionX();
    SetRelativePositionY();
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it) {
        View* c = static_cast<View*>(*it);
        c->SetRelativePositionX();
        c->SetRelativePositionY();
        c->RefreshRelativePositions();
    }
}

// Aligns the leaves of the subtree; a child that has children of its own is passed through without
// being aligned. SetAlignment leaves margins out, unlike RefreshRelativePositions.
void View::RefreshChildren()
{
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it) {
        View* c = static_cast<View*>(*it);
        if (c->m_lChildren.GetCount() > 0)
            c->RefreshChildren();
        else
            c->SetAlignment(c->m_eHorizontalAlignment, c->m_eVerticalAlignment);
    }
}

// Reads a percentage of the available width, the words "width" or "-width" for the view's own
// unscaled width, or a plain number. The size must be set beforehand for the two words to mean
// anything. Position listeners are not told here.
void View::ParsePositionX(const char* p_szText, bool p_bAdd)
{
    if (p_szText == nullptr) return;
    math::Fixed offset;
    if (str::sub(p_szText, "%") != nullptr) {
        m_bPosXPercent = true;
        // With 320 available, "25%" stores the fraction 0.25 and gives an offset of 80.
        m_vPosPercent.x = str::toFlt(p_szText) / math::Fixed(100);
        offset = m_vPosPercent.x * GetMaxScreenWidth();
    } else if (str::icmp(p_szText, "-width") == 0) {
        offset = -m_vSize.x;
    } else if (str::icmp(p_szText, "width") == 0) {
        offset = m_vSize.x;
    } else {
        offset = str::toFlt(p_szText);
    }
    // The offset also becomes the margin, so that a later realignment adds it again instead of
    // losing it. With p_bAdd the margin is still the offset alone, not the sum.
    m_vMargin.x = offset;
    m_vPos.x = p_bAdd ? m_vPos.x + offset : offset;
    SetABM(11, true);
}

// The vertical twin of ParsePositionX, with "height" and "-height" as its words and bit 12 as its
// mark.
void View::ParsePositionY(const char* p_szText, bool p_bAdd)
{
    if (p_szText == nullptr) return;
    math::Fixed offset;
    if (str::sub(p_szText, "%") != nullptr) {
        m_bPosYPercent = true;
        m_vPosPercent.y = str::toFlt(p_szText) / math::Fixed(100);
        offset = m_vPosPercent.y * GetMaxScreenHeight();
    } else if (str::icmp(p_szText, "-height") == 0) {
        offset = -m_vSize.y;
    } else if (str::icmp(p_szText, "height") == 0) {
        offset = m_vSize.y;
    } else {
        offset = str::toFlt(p_szText);
    }
    m_vMargin.y = offset;
    m_vPos.y = p_bAdd ? m_vPos.y + offset : offset;
    SetABM(12, true);
}

void View::ParsePositionZ(const char* p_szText)
{
    if (p_szText == nullptr) return;
    m_vPos.z = str::toFlt(p_szText);
    SetABM(13, true);
}

// Reads up to two percentages as fractions: "50%,25%" gives (0.5, 0.25). A missing value stays 0
// and tokens after the second are ignored.
math::Vec2D View::ParseVec2DPercentage(const char* p_szText)
{
    math::Fixed aValues[2];
    if (p_szText == nullptr) return math::Vec2D();
    int iToken = 0;
    const char* p = p_szText;
    while (*p != '\0' && iToken < 2) {
        while (IsPercentSeparator(*p)) ++p;
        // Reached when nothing but separators was left, as after the final percent sign.
        if (*p == '\0') break;
        const char* start = p;
        while (*p != '\0' && !IsPercentSeparator(*p)) ++p;
        // Plain integers, the usual form, are read here; any other token
        // goes to the scanner on a copy of its own.
        float f = 0.0f;
        if (!ReadPlainIntegerToken(start, p, f)) {
            std::string sToken(start, p);
            if (std::sscanf(sToken.c_str(), "%f", &f) != 1) {
                dravik::Logger::LogError("Incorrect number of parameters in View::ParseVec2DPercentage");
                // A token that is no number still takes its place as 0, so the next one does not
                // slide into the wrong axis.
                f = 0.0f;
            }
        }
        // The value is rounded to fixed point before the division, which is done in float. Another
        // order could change the last bits of the result.
        math::Fixed v(f);
        aValues[iToken++] = math::Fixed(static_cast<float>(v) / 100.0f);
    }
    return math::Vec2D(aValues[0], aValues[1]);
}

void View::NotifyScreenSizeChanged(int, int)
{
    if (m_plAllViews == nullptr) return;
    for (ZUL::ListIterator it = m_plAllViews->First(); !it.IsEnd(); ++it) {
        View* v = static_cast<View*>(*it);
        // The sizes passed in are not used. Views without a parent are picked because theirs is
        // the area that GetMaxScreenSize takes from the platform screen.
        if (v->m_pParent == nullptr) v->ResolvePositionAndSize();
    }
}

void View::SetCulling(bool p_bOn, bool p_bRecurse)
{
    m_bCulling = p_bOn;
    if (!p_bRecurse) return;
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        static_cast<View*>(*it)->SetCulling(p_bOn, true);
}

void View::Use2DCamera(bool p_bOn, bool p_bRecurse)
{
    m_bUse2DCamera = p_bOn;
    if (!p_bRecurse) return;
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        static_cast<View*>(*it)->Use2DCamera(p_bOn, true);
}

}  // namespace gui
