// The attribute bit mask of a view: the names of its bits, setting and
// reading bits by number or by name, and the widgets' own bits past the
// view's.
#include "ZUL_String.h"
#include "gui/GUI_View.h"

namespace gui {

// The position of a name is its bit number, from 0 for "name" to 36 for "filter_mode", so
// reordering entries changes the meaning of every numeric bit used below. The closing null ends
// the search in AttributeIndex.
const char* const g_strAttributeLiterals[38] = {"name",
                                                "fullWidth",
                                                "fullHeight",
                                                "fullSize",
                                                "size",
                                                "width",
                                                "height",
                                                "Position_Type_X",
                                                "Position_Type_Y",
                                                "align_x",
                                                "align_y",
                                                "pos_x",
                                                "pos_y",
                                                "pos_z",
                                                "margin_x",
                                                "margin_y",
                                                "color",
                                                "bg_color",
                                                "pivot",
                                                "scale_x",
                                                "scale_Y",
                                                "inherit_color",
                                                "inherit_scale",
                                                "inherit_alpha",
                                                "on_top",
                                                "overlay",
                                                "is_root",
                                                "visible",
                                                "disabled",
                                                "depth",
                                                "rotation",
                                                "stretch",
                                                "tag",
                                                "keep_order",
                                                "clip",
                                                "skip_input_when_handled",
                                                "filter_mode",
                                                nullptr};

// Refuses numbers outside the view's own range and leaves the mask unchanged; widgets reach their
// extra bits through SetOwnABM.
bool View::SetABM(int p_iBit, bool p_bOn)
{
    if (p_iBit < 0 || p_iBit >= kNumAttributes) return false;
    // The 1 is widened before the shift because bit numbers go past 31; "filter_mode" alone needs
    // a shift by 36.
    uint64_t bit = uint64_t(1) << p_iBit;
    if (p_bOn)
        m_uAttributeMask |= bit;
    else
        m_uAttributeMask &= ~bit;
    return true;
}

// False can mean either a cleared bit or a number out of range.
bool View::IsABMActive(int p_iBit)
{
    if (p_iBit < 0 || p_iBit >= kNumAttributes) return false;
    return IsMaskBitSet(p_iBit);
}

namespace {

// The match is case-sensitive, so "scale_Y" is found only with its capital letter. An unknown name
// gives -1, which both callers check before using it.
int AttributeIndex(const char* p_szName)
{
    for (int i = 0; g_strAttributeLiterals[i] != nullptr; ++i)
        if (str::cmp(g_strAttributeLiterals[i], p_szName) == 0) return i;
    return -1;
}

}  // namespace

// Group names and aliases are tried before the table. "size" has to be caught early: it stands in
// the table as bit 4, but here it means width and height, bits 5 and 6.
bool View::SetABM(const char* p_szName, bool p_bOn)
{
    if (p_szName == nullptr) return false;
    if (str::cmp(p_szName, "size") == 0) return SetABM(5, p_bOn) && SetABM(6, p_bOn);
    if (str::cmp(p_szName, "pos") == 0) return SetABM(11, p_bOn) && SetABM(12, p_bOn);
    if (str::cmp(p_szName, "scale") == 0) return SetABM(19, p_bOn) && SetABM(20, p_bOn);
    if (str::cmp(p_szName, "Id") == 0) return SetABM(32, p_bOn);
    if (str::cmp(p_szName, "pivot_name") == 0) return SetABM("pivot", p_bOn);
    int i = AttributeIndex(p_szName);
    return i >= 0 && SetABM(i, p_bOn);
}

// A group counts as active when at least one of its bits is set. "pos" also looks at bit 13,
// pos_z, which setting "pos" by name leaves alone.
bool View::IsABMActive(const char* p_szName)
{
    if (p_szName == nullptr) return false;
    if (str::cmp(p_szName, "size") == 0) return IsABMActive(5) || IsABMActive(6);
    if (str::cmp(p_szName, "pos") == 0) return IsABMActive(11) || IsABMActive(12) || IsABMActive(13);
    if (str::cmp(p_szName, "scale") == 0) return IsABMActive(19) || IsABMActive(20);
    if (str::cmp(p_szName, "Id") == 0) return IsABMActive(32);
    if (str::cmp(p_szName, "pivot_name") == 0) return IsABMActive("pivot");
    // By name, the two position types are reported as active whatever bits 7 and 8 hold; asking by
    // number reads the actual bits.
    if (str::cmp(p_szName, "Position_Type_X") == 0 || str::cmp(p_szName, "Position_Type_Y") == 0) return true;
    int i = AttributeIndex(p_szName);
    return i >= 0 && IsABMActive(i);
}

// Bits from p_iFirst to p_iLast, both included, are written straight to the mask, past the range
// check of SetABM. Other bits go to the view, and the explicit View:: keeps an override from being
// entered again.
bool View::SetOwnABM(int p_iBit, bool p_bOn, int p_iFirst, int p_iLast)
{
    if (p_iBit < p_iFirst || p_iBit > p_iLast) return View::SetABM(p_iBit, p_bOn);
    SetMaskBit(p_iBit, p_bOn);
    return true;
}

bool View::IsOwnABMActive(int p_iBit, int p_iFirst, int p_iLast)
{
    if (p_iBit < p_iFirst || p_iBit > p_iLast) return View::IsABMActive(p_iBit);
    return IsMaskBitSet(p_iBit);
}

// The widget's names are tried first, so one that equals a view attribute takes precedence. With a
// range of 40 to 42, p_pfnName is asked for up to three names before the view's lookup is used.
bool View::IsOwnABMActive(const char* p_szName, int p_iFirst, int p_iLast, OptAttrNameFn p_pfnName)
{
    if (p_szName == nullptr) return false;
    for (int b = p_iFirst; b <= p_iLast; ++b)
        if (str::cmp(p_szName, p_pfnName(b)) == 0) return IsMaskBitSet(b);
    return View::IsABMActive(p_szName);
}

}  // namespace gui
