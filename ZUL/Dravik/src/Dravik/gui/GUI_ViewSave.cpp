// View persistence: a view tree written back as a screen file, with only the
// attributes its mask records, and its hierarchy on the log.
#include <cstdint>
#include <cstdio>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gui/GUI_FixedText.h"
#include "gui/GUI_PropertyFields.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewHelpers.h"

namespace gui {

namespace {

// Attribute names are literals: the writer's element does not own them.
void Add(xml::Writer::Element* p_pElement, const char* p_szName, const char* p_szValue)
{
    // One name and one value go in per call, which keeps the two lists in step.
    p_pElement->m_lNames.Add(p_szName);
    p_pElement->AddValue(p_szValue);
}

void AddBool(xml::Writer::Element* p_pElement, const char* p_szName, bool p_bValue)
{
    Add(p_pElement, p_szName, p_bValue ? "true" : "false");
}

void AddInt(xml::Writer::Element* p_pElement, const char* p_szName, int p_iValue)
{
    // Sixteen bytes hold the longest int, "-2147483648", with its terminator (12 bytes).
    char sz[16];
    std::snprintf(sz, sizeof(sz), "%d", p_iValue);
    Add(p_pElement, p_szName, sz);
}

void AddToFlt(xml::Writer::Element* p_pElement, const char* p_szName, math::Fixed p_f)
{
    char sz[48];
    FormatFixedToFlt(p_f, sz, sizeof(sz));
    Add(p_pElement, p_szName, sz);
}

// A percentage text p% whose reading, toFlt(p) / 100, is the fraction.
void AddPercent(xml::Writer::Element* p_pElement, const char* p_szName, math::Fixed p_fFraction)
{
    char sz[48];
    // The raw value of the percentage itself, in 64 bits because a raw fraction times 100 can pass
    // the 32-bit range. For a fraction of 0.5 (raw 32768) the centre is 3276800, which is 50.0 in
    // 16.16. The search range of 100 raw to either side is one raw step of the fraction once the
    // reader divides by 100.
    const int64_t iCentre = static_cast<int64_t>(p_fFraction.Raw()) * 100;
    if (!FormatFixedToFltInRange(p_fFraction, Percent, nullptr, iCentre - 100, iCentre + 100, sz, sizeof(sz) - 1))
        FormatFixedToFltMapped(p_fFraction, Percent, nullptr, iCentre, 256, sz, sizeof(sz) - 1);
    // Both formatters were given one byte less than the buffer, so the sign still fits.
    str::cat(sz, sizeof(sz), "%");
    Add(p_pElement, p_szName, sz);
}

// A "size" of two percentages, each read by a float scan and divided by 100.
void AddSizePercent(xml::Writer::Element* p_pElement, const math::Vec2D& p_vFraction)
{
    char a[2][32], sz[72];
    // The fractions are formatted as the number whose division by 100 gives them back, x before y.
    // Two texts of up to 31 characters, two signs, a comma and the terminator need 66 bytes of the
    // 72.
    FormatFloatOver(p_vFraction.x, 100.0f, a[0], sizeof(a[0]));
    FormatFloatOver(p_vFraction.y, 100.0f, a[1], sizeof(a[1]));
    std::snprintf(sz, sizeof(sz), "%s%%,%s%%", a[0], a[1]);
    Add(p_pElement, "size", sz);
}

// Colours as the readers take them: components on the 0 to 255 scale.
void AddColor(xml::Writer::Element* p_pElement, const char* p_szName, const gfx::Color4& p_c)
{
    char a[4][32], sz[136];
    const math::Fixed c[4] = {p_c.r, p_c.g, p_c.b, p_c.a};
    // All four components are written, alpha included, so the default of 1 that ParseColor gives
    // to absent components does not come into play. Four texts of up to 31 characters with three
    // commas and a terminator need 128 bytes of the 136.
    for (int i = 0; i < 4; ++i) FormatColorComponent(c[i], a[i], sizeof(a[i]));
    std::snprintf(sz, sizeof(sz), "%s,%s,%s,%s", a[0], a[1], a[2], a[3]);
    Add(p_pElement, p_szName, sz);
}

// Pairs read by the float scan of the vector reader.
void AddFloatPair(xml::Writer::Element* p_pElement, const char* p_szName, const math::Vec2D& p_v)
{
    char a[2][32], sz[72];
    FormatFixedFloat(p_v.x, a[0], sizeof(a[0]));
    FormatFixedFloat(p_v.y, a[1], sizeof(a[1]));
    std::snprintf(sz, sizeof(sz), "%s,%s", a[0], a[1]);
    Add(p_pElement, p_szName, sz);
}

// The pivot name of any pivot off the grid: the last of the pivot names.
const int kCustomPivot = 9;

// Degrees from radians and back in 64-bit integers, rounded to the nearest
// raw value (pi is 205887 raw), so that a value read back is the one shown.
int32_t ClampedRoundedQuotient(int64_t p_iNum, int64_t p_iDen)
{
    // Integer division truncates towards zero, so half the divisor is first added away from zero:
    // 7 over 2 becomes 8 / 2 = 4, and -7 over 2 becomes -8 / 2 = -4. The divisor must be positive,
    // as it is in both callers.
    const int64_t q = (p_iNum >= 0 ? p_iNum + p_iDen / 2 : p_iNum - p_iDen / 2) / p_iDen;
    // Without the clamp a large angle would wrap to an unrelated one. Degrees are about 57.3 times
    // the radians, so angles beyond roughly 572 radians saturate at the end of the 16.16 range.
    return static_cast<int32_t>(q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : q);
}

math::Fixed ToDegrees(math::Fixed p_fRadians)
{
    // The raw value of pi, 205887, gives 180 * 65536 = 11796480, which is exactly 180.0. The cast
    // comes first so that the whole product is formed in 64 bits.
    return math::Fixed::FromRaw(ClampedRoundedQuotient(static_cast<int64_t>(p_fRadians.Raw()) * 180 * 65536, 205887));
}

math::Fixed ToRadians(math::Fixed p_fDegrees)
{
    // The inverse ratio of ToDegrees: 90 degrees is raw 5898240, which gives 102943.5 and rounds
    // to 102944.
    return math::Fixed::FromRaw(ClampedRoundedQuotient(static_cast<int64_t>(p_fDegrees.Raw()) * 205887, 180 * 65536));
}

}  // namespace

// One method serves both directions. Each value is handed to the stream by address, and what comes
// back is stored directly or passed through a setter. The order matters: size comes before pivot,
// because the pivot's grid is measured on the size, and on_top comes before overlay, because a
// changed overlay has the last word on the top state.
void View::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;

    char szName[64];
    str::cpy(szName, sizeof(szName), m_sName != nullptr ? m_sName : "");
    const ent::Property::Params nameParams = ent::Property::Params::MaxLength(sizeof(szName));
    s->Serialize(ent::PT_STRING, "name", szName, &nameParams, true, nullptr);
    // A null name is compared as an empty one, so an unnamed view whose text stays empty is not
    // given a name.
    if (str::cmp(szName, m_sName != nullptr ? m_sName : "") != 0) SetName(szName);

    int32_t iTag = m_iTag;
    s->Serialize(ent::PT_INT, "Id", &iTag, nullptr, true, nullptr);
    m_iTag = iTag;
    SerializeBool(s, "visible", m_bVisible);
    SerializeBool(s, "disabled", m_bDisabled);
    SerializeBool(s, "clip", m_bClip);

    s->Serialize(ent::PT_VEC2D, "size", &m_vSize, nullptr, true, nullptr);
    // Runs on each pass, changed or not, because the stream writes straight into m_vSize and
    // leaves no old value to compare with.
    SizeChanged();

    const ent::Property::Params hParams = ent::Property::Params::Literals(s_strHorizontalAligmentLiterals);
    int32_t iAlign = m_eHorizontalAlignment;
    s->Serialize(ent::PT_ENUM, "align_x", &iAlign, &hParams, true, nullptr);
    s->Serialize(ent::PT_FLOAT, "margin_x", &m_vMargin.x, nullptr, true, nullptr);
    // A new alignment drops the margin, even one the stream has just delivered: going from left to
    // right with a margin of 20 ends with a margin of 0. Values outside HA_LEFT to HA_RIGHT are
    // ignored, which leaves both the alignment and the margin as read.
    if (iAlign != m_eHorizontalAlignment && iAlign >= HA_LEFT && iAlign <= HA_RIGHT) {
        m_eHorizontalAlignment = static_cast<eHorizontalAlignment>(iAlign);
        m_vMargin.x = math::Fixed();
    }
    // Called only once alignment and margin are both settled.
    SetRelativePositionX();
    PositionChanged(false);
    const ent::Property::Params vParams = ent::Property::Params::Literals(s_strVerticalAligmentLiterals);
    // The same local now carries the vertical value, so it must be reloaded before the stream sees
    // it.
    iAlign = m_eVerticalAlignment;
    s->Serialize(ent::PT_ENUM, "align_y", &iAlign, &vParams, true, nullptr);
    s->Serialize(ent::PT_FLOAT, "margin_y", &m_vMargin.y, nullptr, true, nullptr);
    // The vertical axis follows the same rule: a changed alignment within range clears margin_y.
    if (iAlign != m_eVerticalAlignment && iAlign >= VA_TOP && iAlign <= VA_BOTTOM) {
        m_eVerticalAlignment = static_cast<eVerticalAlignment>(iAlign);
        m_vMargin.y = math::Fixed();
    }
    SetRelativePositionY();
    PositionChanged(false);

    s->Serialize(ent::PT_VEC2D, "scale", &m_vScale, nullptr, true, nullptr);
    // The stream sees degrees while the member holds radians.
    math::Fixed fDegrees = ToDegrees(m_vRotation.z);
    const math::Fixed fBefore = fDegrees;
    s->Serialize(ent::PT_FLOAT, "rotation", &fDegrees, nullptr, true, nullptr);
    // An angle the stream left alone is not converted back, so it keeps its raw value even where
    // the degrees were clamped.
    if (fDegrees != fBefore) m_vRotation.z = ToRadians(fDegrees);
    SerializeColor(s, "color", m_cColor);
    SerializeColor(s, "bg_color", m_cBGColor);

    // The pivot's grid place: column 0, 1, 2 for x at 0, half the width or
    // the width, plus 0, 3, 6 for y likewise; anything else is "custom".
    const math::Fixed two(2);
    // The tests run in order, so for a size of 0 a pivot of 0 counts as place 0, although it
    // equals the half and the full size too. The comparisons are exact: a pivot one raw step off
    // the grid gives -1.
    auto place = [](math::Fixed p, math::Fixed size, math::Fixed half) {
        return p == math::Fixed() ? 0 : p == half ? 1 : p == size ? 2 : -1;
    };
    const int iCol = place(m_vPivot.x, m_vSize.x, m_vSize.x / two);
    const int iRow = place(m_vPivot.y, m_vSize.y, m_vSize.y / two);
    // With a size of 100 by 40, a pivot of (50, 40) has column 1 and row 2, so the name index is 1
    // + 3 * 2 = 7. One axis off the grid is enough to make the pivot custom.
    const int iCurrent = iCol < 0 || iRow < 0 ? kCustomPivot : iCol + 3 * iRow;
    const ent::Property::Params pivotParams = ent::Property::Params::Literals(s_pivotLiterals);
    // Collecting hands out the name and the vector together. In the other modes the two could
    // contradict each other, so the name is read first and decides whether the vector is read at
    // all.
    if (s->m_iMode == ent::PropertyStream::MODE_COLLECT) {
        int32_t iName = iCurrent;
        s->Serialize(ent::PT_ENUM, "pivot_name", &iName, &pivotParams, true, nullptr);
        s->Serialize(ent::PT_VEC2D, "pivot", &m_vPivot, nullptr, true, nullptr);
    } else {
        // Starting from custom means that a stream which supplies no name does not move the pivot
        // to a grid place.
        int32_t iName = kCustomPivot;
        s->Serialize(ent::PT_ENUM, "pivot_name", &iName, &pivotParams, true, nullptr);
        // The name still describes the present pivot, so the vector carries the finer information
        // and is read.
        if (iName == iCurrent) {
            s->Serialize(ent::PT_VEC2D, "pivot", &m_vPivot, nullptr, true, nullptr);
        } else if (iName >= 0 && iName < kCustomPivot) {
            // A different grid name overrides the vector. Name 5 is column 2 and row 1, which puts
            // the pivot at the full width and half the height of the size read above.
            const math::Fixed half = math::FIXED_ONE / two;
            m_vPivot =
                math::Vec2D(math::Fixed(iName % 3) * half * m_vSize.x, math::Fixed(iName / 3) * half * m_vSize.y);
        }
    }

    SerializeBool(s, "inherit_color", m_bInheritColor);
    SerializeBool(s, "inherit_scale", m_bInheritScale);
    SerializeBool(s, "inherit_alpha", m_bInheritAlpha);
    int32_t iDepth = m_iDepth;
    s->Serialize(ent::PT_INT, "depth", &iDepth, nullptr, true, nullptr);
    // Depth goes through its setter instead of being assigned to the member.
    SetDepth(iDepth);

    // A copy is offered to the stream, because a change has to go through SetOnTop or
    // RemoveFromOnTop, and only when the state really differs.
    bool bOnTop = m_bOnTop;
    SerializeBool(s, "on_top", bOnTop);
    if (bOnTop && !m_bOnTop)
        SetOnTop();
    else if (!bOnTop && m_bOnTop)
        RemoveFromOnTop();
    bool bOverlay = m_bOverlay;
    SerializeBool(s, "overlay", bOverlay);
    // A changed overlay drags the top state along: switching it on puts the view on top, and
    // switching it off takes the view down even if on_top was read as true just before. An
    // unchanged overlay leaves the on_top result alone.
    if (bOverlay != m_bOverlay) {
        m_bOverlay = bOverlay;
        if (bOverlay && !m_bOnTop)
            SetOnTop();
        else if (!bOverlay && m_bOnTop)
            RemoveFromOnTop();
    }

    SerializeBool(s, "keep_order", m_bKeepOrder);
    SerializeBool(s, "skip_input_when_handled", m_bSkipInputWhenHandled);
    const ent::Property::Params filterParams = ent::Property::Params::Literals(s_strFilterModeTokens);
    int32_t iFilter = m_eFilterMode;
    s->Serialize(ent::PT_ENUM, "filter_mode", &iFilter, &filterParams, true, nullptr);
    // Anything but 0 becomes 1, so the mode stays a valid index for the two tokens.
    m_eFilterMode = iFilter == 0 ? 0 : 1;
}

void View::RawEvent::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    // The stream writes directly into the fixed arrays, so the limits have to be the sizes of
    // these arrays.
    const ent::Property::Params typeParams = ent::Property::Params::MaxLength(sizeof(m_szType));
    const ent::Property::Params doParams = ent::Property::Params::MaxLength(sizeof(m_szDo));
    p_pStream->Serialize(ent::PT_STRING, "type", m_szType, &typeParams, true, nullptr);
    p_pStream->Serialize(ent::PT_STRING, "action", m_szDo, &doParams, true, nullptr);
}

void View::SaveAttributes(xml::Writer::Element* p_pElement)
{
    // Bit n, tested with IsABMActive(n), tells that an attribute is recorded, not what its value
    // is. The two alignments and a percentage size are written without a bit of their own.
    xml::Writer::Element* e = p_pElement;
    if (IsABMActive(0) && m_sName != nullptr) Add(e, "name", m_sName);
    if (IsABMActive(26)) AddBool(e, "is_root", m_bIsRoot);
    if (IsABMActive(27)) AddBool(e, "visible", m_bVisible);
    if (IsABMActive(28)) AddBool(e, "disabled", m_bDisabled);
    if (IsABMActive(34)) AddBool(e, "clip", m_bClip);

    // The keywords as their bits record them; numeric sizes in the form each
    // attribute was read in (pixels or percent), with the values read.
    if (IsABMActive(3)) {
        // Bit 3 stands for both axes at once. The keywords for a single axis are considered only
        // when it and the numeric size bits 4, 5 and 6 are all clear.
        Add(e, "size", "full");
    } else if (!IsABMActive(4) && !IsABMActive(5) && !IsABMActive(6)) {
        if (IsABMActive(1)) Add(e, "width", "full");
        if (IsABMActive(2)) Add(e, "height", "full");
    }
    if (!IsABMActive(3)) {
        // A pixel size has a bit, while a percentage size is known only by its flag; when both
        // hold, the pixels win.
        if (IsABMActive(4))
            AddFloatPair(e, "size", m_vLoadedSize);
        else if (m_bSizeReadAsPercent)
            AddSizePercent(e, m_vLoadedSizePercent);
    }
    if (IsABMActive(5)) {
        // The flag picks the unit: a stored fraction of 0.5 goes out as fifty percent, and
        // otherwise the loaded pixel width is written, not the current m_vSize.
        if (m_bWidthReadAsPercent)
            AddPercent(e, "width", m_vLoadedAxisPercent.x);
        else
            AddToFlt(e, "width", m_vLoadedSize.x);
    }
    if (IsABMActive(6)) {
        if (m_bHeightReadAsPercent)
            AddPercent(e, "height", m_vLoadedAxisPercent.y);
        else
            AddToFlt(e, "height", m_vLoadedSize.y);
    }

    // The unsigned cast lets one comparison catch both ends: a value of -1 becomes huge, fails the
    // test against 3 and falls back to the first literal.
    const unsigned uH = static_cast<unsigned>(m_eHorizontalAlignment);
    const unsigned uV = static_cast<unsigned>(m_eVerticalAlignment);
    Add(e, "align_x", s_strHorizontalAligmentLiterals[uH < 3u ? uH : 0u]);
    Add(e, "align_y", s_strVerticalAligmentLiterals[uV < 3u ? uV : 0u]);

    // Aligning sets the position bits too: a zero offset is not written.
    if (IsABMActive(11)) {
        // The keyword comes first, then the percentage, then the plain offset. For the keyword
        // only the sign of the type counts, so -1 writes "-width".
        if (m_iPositionTypeX != 0)
            Add(e, "x", m_iPositionTypeX > 0 ? "width" : "-width");
        else if (m_bPosXPercent)
            AddPercent(e, "x", m_vPosPercent.x);
        else if (m_vLoadedMargin.x != math::Fixed())
            AddToFlt(e, "x", m_vLoadedMargin.x);
    }
    if (IsABMActive(12)) {
        // The vertical axis keeps the same order of precedence with the height keywords.
        if (m_iPositionTypeY != 0)
            Add(e, "y", m_iPositionTypeY > 0 ? "height" : "-height");
        else if (m_bPosYPercent)
            AddPercent(e, "y", m_vPosPercent.y);
        else if (m_vLoadedMargin.y != math::Fixed())
            AddToFlt(e, "y", m_vLoadedMargin.y);
    }
    // Unlike x and y, a recorded z is written even when it is 0.
    if (IsABMActive(13)) AddToFlt(e, "z", m_vPos.z);

    if (IsABMActive(21)) AddBool(e, "inherit_color", m_bInheritColor);
    if (IsABMActive(22)) AddBool(e, "inherit_scale", m_bInheritScale);
    if (IsABMActive(23)) AddBool(e, "inherit_alpha", m_bInheritAlpha);
    if (IsABMActive(33)) AddBool(e, "keep_order", m_bKeepOrder);
    if (IsABMActive(35)) AddBool(e, "skip_input_when_handled", m_bSkipInputWhenHandled);
    if (IsABMActive(25)) AddBool(e, "overlay", m_bOverlay);
    // Loading enters an overlay on top by itself.
    if (IsABMActive(24) && !(IsABMActive(25) && m_bOverlay)) AddBool(e, "on_top", m_bOnTop);
    if (IsABMActive(29)) AddInt(e, "depth", m_iDepth);
    // The same member that Serialize offers to the stream as "Id".
    if (IsABMActive(32)) AddInt(e, "tag", m_iTag);
    if (IsABMActive(31)) {
        const unsigned u = static_cast<unsigned>(m_eStretch);
        // An out-of-range stretch falls back to the last literal, not to the first as the
        // alignments do.
        Add(e, "stretch", s_strStretchTypeLiterals[u < 3u ? u : 2u]);
    }
    if (IsABMActive(36)) Add(e, "filter_mode", s_strFilterModeTokens[m_eFilterMode == 0 ? 0 : 1]);

    // The 16.16 values, in texts that read back to the same raw values.
    if (IsABMActive(30)) {
        char sz[48];
        // The member holds radians; the text is in degrees.
        FormatDegrees(m_vRotation.z, sz, sizeof(sz));
        Add(e, "rotation", sz);
    }
    // Scale is written from the loaded values, whereas the colours and the pivot below come from
    // the current members.
    if (IsABMActive(19)) AddToFlt(e, "scale_x", m_vLoadedScale.x);
    if (IsABMActive(20)) AddToFlt(e, "scale_y", m_vLoadedScale.y);
    if (IsABMActive(16)) AddColor(e, "color", m_cColor);
    if (IsABMActive(17)) AddColor(e, "bg_color", m_cBGColor);
    if (IsABMActive(18)) AddFloatPair(e, "pivot", m_vPivot);
}

// Writes this view and, by recursion, its whole subtree. The screen size matters only for a view
// without a parent saved with p_bRoot set; children are called with false and zeros.
void View::Save(xml::Writer* p_pWriter, bool p_bRoot, int p_iWidth, int p_iHeight)
{
    if (p_pWriter == nullptr) return;
    xml::Writer::Element e;
    e.m_szName = GetTypeName();
    if (m_pParent == nullptr && p_bRoot) {
        char sz[32];
        std::snprintf(sz, sizeof(sz), "%d,%d", p_iWidth, p_iHeight);
        Add(&e, "default_screen_size", sz);
    }
    SaveAttributes(&e);
    // This test has to cover everything written after the opening tag. If a new kind of content
    // were left out of it, a view holding only that content would be written as a closed element
    // and the method would return before reaching it.
    const bool bBody = m_bHasMaterialElement || m_lLoadedAnims.GetCount() > 0 || m_lChildren.GetCount() > 0 ||
                       m_lRawEvents.GetCount() > 0;
    p_pWriter->WriteElement(&e, !bBody);
    p_pWriter->WriteLineBreak();
    if (!bBody) return;

    // The background's material parameters go inside the "material" element
    // the reader looks for, so that a saved view keeps its material element.
    if (m_bHasMaterialElement) {
        // Without a quad the pointer stays null, and the material element is then written closed,
        // with no closing tag to follow.
        ZUL::sptr<gfx::MaterialInstance> pMaterial =
            m_pBackgroundQuad != nullptr ? m_pBackgroundQuad->GetMaterial() : ZUL::sptr<gfx::MaterialInstance>();
        p_pWriter->WriteElement("material", !pMaterial, nullptr, nullptr);
        p_pWriter->WriteLineBreak();
        if (pMaterial) {
            pMaterial->WriteToXml(p_pWriter);
            p_pWriter->WriteClosingTag("material");
            p_pWriter->WriteLineBreak();
        }
    }
    SaveAnims(p_pWriter);
    SaveEvents(p_pWriter);
    // Last to first: loading reverses children of one tag and equal depth.
    for (ZUL::ListIterator it = m_lChildren.Last(); !it.IsEnd(); --it)
        static_cast<View*>(*it)->Save(p_pWriter, false, 0, 0);
    // The element's name is reused here, so the closing tag matches the opening one.
    p_pWriter->WriteClosingTag(e.m_szName);
    p_pWriter->WriteLineBreak();
}

void View::SaveAnims(xml::Writer* p_pWriter)
{
    // Animations keep their list order, unlike the children, which Save writes in reverse.
    for (ZUL::ListIterator it = m_lLoadedAnims.First(); !it.IsEnd(); ++it)
        static_cast<LoadedAnim*>(*it)->m_pAnim->Save(p_pWriter);
}

void View::SaveEvents(xml::Writer* p_pWriter)
{
    for (ZUL::ListIterator it = m_lRawEvents.First(); !it.IsEnd(); ++it) static_cast<RawEvent*>(*it)->Save(p_pWriter);
}

void View::LogHierarchy(unsigned p_uDepth)
{
    // Room for 32 tabs and the terminator. Deeper views stay at 32 tabs, so depth 40 is indented
    // like depth 32, although the depth passed on keeps growing.
    char szTabs[33];
    unsigned n = p_uDepth < 32u ? p_uDepth : 32u;
    for (unsigned i = 0; i < n; ++i) szTabs[i] = '\t';
    szTabs[n] = '\0';
    // The view is logged before its children, so each line stands above its subtree. A null name
    // prints as an empty pair of quotes.
    dravik::Logger::LogMessage("%s%s '%s'", szTabs, GetTypeName(), m_sName != nullptr ? m_sName : "");
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        static_cast<View*>(*it)->LogHierarchy(p_uDepth + 1);
}

}  // namespace gui
