// Screen files: the type registry, the generic attribute parse, child
// creation by type or in document order, includes and the document cache.
#include <cstdint>
#include <cstring>

#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_HashTable.h"
#include "ZUL_String.h"
#include "gui/GUI_AttributeTable.h"
#include "gui/GUI_Content.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewHelpers.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace gui {

// The first nine names run row by row through a 3 x 3 grid. ParseXml turns an index into a column
// (i % 3) and a row (i / 3), so their order must not change.
const char* const s_pivotLiterals[11] = {"top_left",     "top_center", "top_right",   "mid_left",
                                         "center",       "mid_right",  "bottom_left", "bottom_center",
                                         "bottom_right", "custom",     nullptr};
const char* const s_strFilterModeTokens[3] = {"nearest", "linear", nullptr};

namespace {

// The number of includes open at this moment, raised and lowered around the load in IncludeFile.
// It stops a file that includes itself, directly or through others.
int s_iIncludeDepth = 0;
// Files included while the current screen is built, nested ones counted.
int s_iIncludedFiles = 0;
// Views being parsed, nested: 0 outside a screen build.
int s_iParseDepth = 0;

// Marks a view parse; the outermost one starts a screen build and so a new
// count of included files and an empty cache of action texts.
class ParseScope {
public:
    ParseScope()
    {
        // The test sees the count before the increment, so just the outermost view resets the
        // counters. Views parsed inside it add to the same totals.
        if (s_iParseDepth++ == 0) {
            s_iIncludedFiles = 0;
            EventActionCache::Reset();
        }
    }
    ~ParseScope() { --s_iParseDepth; }
    // A copy would lower the depth twice for one increment, and a later nested parse could then
    // pass for the outermost one.
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;
};

// The screen size: the virtual one when set, else the platform's.
math::Vec2D ScreenSize()
{
    // The virtual width alone decides; the virtual height is taken along with it, so both must be
    // set together.
    if (View::m_iVirtualScreenW > 0)
        return math::Vec2D(math::Fixed(View::m_iVirtualScreenW), math::Fixed(View::m_iVirtualScreenH));
    dravik::Platform* p = dravik::Platform::m_pPlatform;
    if (p == nullptr) return math::Vec2D();
    return math::Vec2D(math::Fixed(p->GetScreenWidth(0)), math::Fixed(p->GetScreenHeight(0)));
}

// One bit per first letter of a name, folded: a to z are bits 0 to 25, any
// other first byte is bit 26.
uint32_t InitialBit(const char* p_szName)
{
    // A null name and an empty one both give byte 0 and so land on bit 26. "Button" and "button"
    // both give bit 1.
    unsigned char c = p_szName != nullptr ? static_cast<unsigned char>(p_szName[0]) : 0;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    return c >= 'a' && c <= 'z' ? 1u << (c - 'a') : 1u << 26;
}

// The first letters of the names of an element's children. A search for a
// child by name (ignoring case) whose first letter is not among them finds
// nothing, so the loader skips it.
uint32_t ChildInitials(const xml::Element* p_pElement)
{
    uint32_t u = 0;
    // Children "image" and "event" give bits 8 and 4, so the result is 0x110. Repeated letters
    // change nothing.
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c != nullptr; c = p_pElement->IterateChildren(c))
        u |= InitialBit(c->GetName());
    return u;
}

// Whether a child named p_szName may be among children with those first
// letters (always, for a name that does not begin with a letter).
bool MayHaveChildNamed(uint32_t p_uInitials, const char* p_szName)
{
    // A yes is only a maybe: "event" and "extra" share bit 4, so the caller still has to search. A
    // no is certain, because folding the case makes this test at least as wide as the search.
    const uint32_t uBit = InitialBit(p_szName);
    return uBit == (1u << 26) || (p_uInitials & uBit) != 0;
}

// Whether the text holds the character (the needles here are single
// characters, so no substring search is needed).
bool Contains(const char* p_szText, char p_cNeedle)
{
    return p_szText != nullptr && std::strchr(p_szText, p_cNeedle) != nullptr;
}

// The generic attributes of a view element, in the order ParseXml reads them.
enum ViewAttribute {
    ATTR_IS_ROOT,
    ATTR_VISIBLE,
    ATTR_DISABLED,
    ATTR_DEPTH,
    ATTR_CLIP,
    ATTR_NAME,
    ATTR_SIZE,
    ATTR_WIDTH,
    ATTR_HEIGHT,
    ATTR_STRETCH,
    ATTR_ROTATION,
    ATTR_SCALE,
    ATTR_SCALE_X,
    ATTR_SCALE_Y,
    ATTR_ALIGN_X,
    ATTR_ALIGN_Y,
    ATTR_X,
    ATTR_Y,
    ATTR_Z,
    ATTR_POS,
    ATTR_COLOR,
    ATTR_BG_COLOR,
    ATTR_PIVOT,
    ATTR_INHERIT_COLOR,
    ATTR_INHERIT_SCALE,
    ATTR_INHERIT_ALPHA,
    ATTR_ON_TOP,
    ATTR_OVERLAY,
    ATTR_TAG,
    ATTR_SKIP_INPUT_WHEN_HANDLED,
    ATTR_FILTER_MODE,
    ATTR_KEEP_ORDER,
    ATTR_COUNT
};

// Indexed by ViewAttribute, so both lists must keep the same order. A string too many does not
// compile, but a missing one does: the names after it shift by one and the last entry becomes
// null.
const char* const s_aszViewAttributes[ATTR_COUNT] = {"is_root",
                                                     "visible",
                                                     "disabled",
                                                     "depth",
                                                     "clip",
                                                     "name",
                                                     "size",
                                                     "width",
                                                     "height",
                                                     "stretch",
                                                     "rotation",
                                                     "scale",
                                                     "scale_x",
                                                     "scale_y",
                                                     "align_x",
                                                     "align_y",
                                                     "x",
                                                     "y",
                                                     "z",
                                                     "pos",
                                                     "color",
                                                     "bg_color",
                                                     "pivot",
                                                     "inherit_color",
                                                     "inherit_scale",
                                                     "inherit_alpha",
                                                     "on_top",
                                                     "overlay",
                                                     "tag",
                                                     "skip_input_when_handled",
                                                     "filter_mode",
                                                     "keep_order"};

// The names of the generic attributes that ParseXml reads.
const AttributeNames& ViewAttributeNames()
{
    // Built on the first call and then shared by every view parse, so the names are prepared once
    // and not per element.
    static const AttributeNames s_names(s_aszViewAttributes, ATTR_COUNT);
    return s_names;
}

}  // namespace

void View::RegisterType(const char* p_szTag, CreatorFunc p_pfnCreator)
{
    if (p_szTag == nullptr) return;
    // The list is made by the first registration. Until then the registry is null, which the
    // functions that read it test for.
    if (m_plRegisteredCreators == nullptr)
        m_plRegisteredCreators = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 16);
    TypeRecord* r = new TypeRecord;
    // The record gets its own copy of the tag, so the caller's string need not outlive the call.
    // Nothing rejects a tag registered twice, and CreateChildren would then build a matching child
    // once per record when it works by type.
    r->m_szTag = str::dup(p_szTag);
    r->m_pfn = p_pfnCreator;
    // Without a heap for the list's node the record is dropped, not leaked.
    if (!m_plRegisteredCreators->PushBack(r)) {
        delete[] r->m_szTag;
        delete r;
    }
}

View* View::CreateFromType(const char* p_szTag)
{
    if (m_plRegisteredCreators == nullptr || p_szTag == nullptr) return nullptr;
    for (ZUL::ListIterator it = m_plRegisteredCreators->First(); !it.IsEnd(); ++it) {
        TypeRecord* r = static_cast<TypeRecord*>(*it);
        // The creator gets no element, parent or setter, so each registered creator must cope with
        // a null element. "include" then yields no view, since IncludeFile returns null without an
        // element.
        if (str::cmp(r->m_szTag, p_szTag) == 0) return r->m_pfn(nullptr, nullptr, nullptr);
    }
    return nullptr;
}

const char* View::GetTypeName(unsigned p_uIndex)
{
    if (m_plRegisteredCreators == nullptr) return nullptr;
    unsigned i = 0;
    // A linked list has no direct index, so this counts from the head; an index past the end falls
    // through to null. The text returned belongs to the registry and must not be freed.
    for (ZUL::ListIterator it = m_plRegisteredCreators->First(); !it.IsEnd(); ++it, ++i)
        if (i == p_uIndex) return static_cast<TypeRecord*>(*it)->m_szTag;
    return nullptr;
}

unsigned View::GetNumTypes()
{
    return m_plRegisteredCreators == nullptr ? 0u : static_cast<unsigned>(m_plRegisteredCreators->GetCount());
}

View* View::CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    return new View(p_pElement, p_pParent, true, p_pSetter);
}

void View::ApplyRotationDegrees(math::Fixed p_fDegrees)
{
    // Degrees to radians: 205887 / 65536 is pi in 16.16. For 90 degrees, 0.5 times that gives raw
    // 102943, about 1.5708. Dividing first keeps the intermediate value small; multiplying by pi
    // first would overflow beyond about 10430 degrees.
    m_vRotation.z = (p_fDegrees / math::Fixed(180)) * math::Fixed::FromRaw(205887);
}

// The order of the steps carries meaning. Sizes come before the offsets and pivots computed from
// them, the including tag's overrides come after the view's own attributes, and children come
// after both, so that they measure themselves against the parent's overridden size. The create
// event comes last.
void View::ParseXml(const xml::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    // Held until the function returns, so the children built by CreateChildren count as nested
    // parses and share this screen's include count.
    ParseScope scope;
    const xml::Element* e = p_pElement;
    // Every generic attribute found in one walk over the element's attributes.
    // The bits set here are the view's own (0 to 36), which every widget
    // keeps as the view does: they are set directly.
    const AttributeTable a(e, ViewAttributeNames());
    const char* v;
    const math::Vec2D screen = ScreenSize();
    // The available area: the parent's own (inherited) size, else the screen.
    const math::Fixed availW = m_pParent != nullptr ? m_pParent->GetWidth(false) : screen.x;
    const math::Fixed availH = m_pParent != nullptr ? m_pParent->GetHeight(false) : screen.y;

    // Here and below, a mask bit records that the file gave the attribute, not what it said:
    // is_root="false" sets bit 26 as well.
    if ((v = a.Get(ATTR_IS_ROOT)) != nullptr) m_bIsRoot = IsTrue(v), SetMaskBit(26, true);
    if ((v = a.Get(ATTR_VISIBLE)) != nullptr) m_bVisible = IsTrue(v), SetMaskBit(27, true);
    if ((v = a.Get(ATTR_DISABLED)) != nullptr) m_bDisabled = IsTrue(v), SetMaskBit(28, true);
    if ((v = a.Get(ATTR_DEPTH)) != nullptr) m_iDepth = str::toInt(v), SetMaskBit(29, true);
    if ((v = a.Get(ATTR_CLIP)) != nullptr) m_bClip = IsTrue(v), SetMaskBit(34, true);
    if ((v = a.Get(ATTR_NAME)) != nullptr) SetName(v), SetMaskBit(0, true);

    if ((v = a.Get(ATTR_SIZE)) != nullptr) {
        const bool bFull = str::icmp(v, "fullscreen") == 0 || str::icmp(v, "full") == 0;
        m_bSizeReadAsPercent = !bFull && Contains(v, '%');
        if (bFull) {
            m_eStretch = 2;
            // Full means the parent's own size, or the screen for a view without a parent. Unlike
            // width and height below, the word is matched without regard to case.
            m_vSize = m_pParent != nullptr ? m_pParent->GetSize(false) : screen;
            SetMaskBit(3, true);
        } else if (Contains(v, '%')) {
            m_vSizePercent = ParseVec2DPercentage(v);
            // Fractions 0.5 and 0.25 in an available area of 800 x 600 give 400 x 150. The
            // fractions are kept beside the result.
            m_vSize = math::Vec2D(m_vSizePercent.x * availW, m_vSizePercent.y * availH);
            m_eStretch = 2;
            m_vLoadedSizePercent = m_vSizePercent;
        } else {
            m_eStretch = 1;
            m_vSize = ParseVec2D(v, math::Fixed(), math::Fixed());
            SetMaskBit(4, true);
        }
    }
    if ((v = a.Get(ATTR_WIDTH)) != nullptr) {
        // Read after size, so width replaces only the x part of it. The flag is assigned both
        // ways, so it is cleared for "full" and for plain numbers.
        m_bWidthReadAsPercent = str::cmp(v, "full") != 0 && Contains(v, '%');
        if (str::cmp(v, "full") == 0) {
            m_eStretch = 2;
            m_vSize.x = availW;
            SetMaskBit(1, true);
        } else if (Contains(v, '%')) {
            // The number in front of the sign becomes a fraction: "50%" gives 0.5, and with 800
            // available the width is 400.
            m_vSizePercent.x = str::toFlt(v) / math::Fixed(100);
            m_vLoadedAxisPercent.x = m_vSizePercent.x;
            m_vSize.x = m_vSizePercent.x * availW;
            m_eStretch = 2;
            SetMaskBit(5, true);
        } else {
            m_eStretch = 1;
            m_vSize.x = str::toFlt(v);
            SetMaskBit(5, true);
        }
    }
    if ((v = a.Get(ATTR_HEIGHT)) != nullptr) {
        m_bHeightReadAsPercent = str::cmp(v, "full") != 0 && Contains(v, '%');
        if (str::cmp(v, "full") == 0) {
            m_eStretch = 2;
            m_vSize.y = availH;
            SetMaskBit(2, true);
        } else if (Contains(v, '%')) {
            m_vSizePercent.y = str::toFlt(v) / math::Fixed(100);
            m_vLoadedAxisPercent.y = m_vSizePercent.y;
            m_vSize.y = m_vSizePercent.y * availH;
            m_eStretch = 2;
            SetMaskBit(6, true);
        } else {
            m_eStretch = 1;
            m_vSize.y = str::toFlt(v);
            SetMaskBit(6, true);
        }
    }
    if ((v = a.Get(ATTR_STRETCH)) != nullptr) {
        // The index of the matching literal is the stored value, so the order of that table
        // defines the stretch types. An unknown word keeps the type chosen by size, width or
        // height, yet bit 31 is set all the same.
        for (int i = 0; s_strStretchTypeLiterals[i] != nullptr; ++i)
            if (str::icmp(v, s_strStretchTypeLiterals[i]) == 0) m_eStretch = i;
        SetMaskBit(31, true);
    }
    if ((v = a.Get(ATTR_ROTATION)) != nullptr) ApplyRotationDegrees(str::toFlt(v)), SetMaskBit(30, true);
    if ((v = a.Get(ATTR_SCALE)) != nullptr) {
        // Sets both axes first so that scale_x and scale_y can replace one of them: scale="2" with
        // scale_x="3" ends as (3, 2).
        m_vScale.x = m_vScale.y = str::toFlt(v);
        SetMaskBit(19, true);
        SetMaskBit(20, true);
    }
    if ((v = a.Get(ATTR_SCALE_X)) != nullptr) m_vScale.x = str::toFlt(v), SetMaskBit(19, true);
    if ((v = a.Get(ATTR_SCALE_Y)) != nullptr) m_vScale.y = str::toFlt(v), SetMaskBit(20, true);
    m_vLoadedScale = m_vScale;

    // A missing attribute means left, while an unknown word calls no setter and leaves the
    // alignment as it was. Bit 9 is set in all cases, so it does not tell whether the file gave
    // align_x; bit 10 works the same way for align_y.
    if ((v = a.Get(ATTR_ALIGN_X)) != nullptr) {
        if (str::icmp(v, "center") == 0)
            SetHorizontalAlignment(HA_CENTER);
        else if (str::icmp(v, "left") == 0)
            SetHorizontalAlignment(HA_LEFT);
        else if (str::icmp(v, "right") == 0)
            SetHorizontalAlignment(HA_RIGHT);
    } else {
        SetHorizontalAlignment(HA_LEFT);
    }
    SetMaskBit(9, true);
    if ((v = a.Get(ATTR_ALIGN_Y)) != nullptr) {
        if (str::icmp(v, "center") == 0)
            SetVerticalAlignment(VA_CENTER);
        else if (str::icmp(v, "top") == 0)
            SetVerticalAlignment(VA_TOP);
        else if (str::icmp(v, "bottom") == 0)
            SetVerticalAlignment(VA_BOTTOM);
    } else {
        SetVerticalAlignment(VA_TOP);
    }
    SetMaskBit(10, true);

    if ((v = a.Get(ATTR_X)) != nullptr) {
        math::Fixed offset;
        if (Contains(v, '%')) {
            // The fraction and its flag are kept besides the offset. The base is
            // GetMaxScreenWidth, not the available width used for sizes: "25%" of 800 gives 200.
            m_bPosXPercent = true;
            m_vPosPercent.x = str::toFlt(v) / math::Fixed(100);
            offset = m_vPosPercent.x * GetMaxScreenWidth();
        } else if (str::icmp(v, "-width") == 0) {
            // Shifts the view by its own width, so a view 120 wide gets an offset of -120. This
            // relies on the size having been read above.
            m_iPositionTypeX = -1;
            offset = -m_vSize.x;
        } else if (str::icmp(v, "width") == 0) {
            m_iPositionTypeX = 1;
            offset = m_vSize.x;
        } else {
            offset = str::toFlt(v);
        }
        m_vMargin.x = offset;
        // Added, not assigned, so a position that is already there is kept and the offset counts
        // from it.
        m_vPos.x += offset;
        SetMaskBit(11, true);
    }
    if ((v = a.Get(ATTR_Y)) != nullptr) {
        math::Fixed offset;
        if (Contains(v, '%')) {
            m_bPosYPercent = true;
            m_vPosPercent.y = str::toFlt(v) / math::Fixed(100);
            offset = m_vPosPercent.y * GetMaxScreenHeight();
        } else if (str::icmp(v, "-height") == 0) {
            m_iPositionTypeY = -1;
            offset = -m_vSize.y;
        } else if (str::icmp(v, "height") == 0) {
            m_iPositionTypeY = 1;
            offset = m_vSize.y;
        } else {
            offset = str::toFlt(v);
        }
        m_vMargin.y = offset;
        m_vPos.y += offset;
        SetMaskBit(12, true);
    }
    // Unlike x and y, the depth replaces the old value.
    if ((v = a.Get(ATTR_Z)) != nullptr) m_vPos.z = str::toFlt(v), SetMaskBit(13, true);
    if ((v = a.Get(ATTR_POS)) != nullptr) {
        if (!Contains(v, '%')) {
            math::Vec3D p = ParseVec3D(v);
            // Adds to whatever x and y have already contributed: x="10" together with a pos whose
            // x is 5 moves the view by 15.
            m_vPos.x += p.x;
            m_vMargin.x = p.x;
            m_vPos.y += p.y;
            m_vMargin.y = p.y;
        }
        PositionChanged(false);
        SetMaskBit(11, true);
        SetMaskBit(12, true);
        if (m_vPos.z != math::Fixed()) SetMaskBit(13, true);
    }
    if ((v = a.Get(ATTR_COLOR)) != nullptr) {
        m_cColor = ParseColor(v);
        ColorChanged();
        SetMaskBit(16, true);
    }
    if ((v = a.Get(ATTR_BG_COLOR)) != nullptr) m_cBGColor = ParseColor(v), SetMaskBit(17, true);
    if ((v = a.Get(ATTR_PIVOT)) != nullptr) {
        if (Contains(v, ',')) {
            // Text with a comma is a point in local units, taken as it stands. A single word is
            // looked up in the grid and scaled by the size.
            m_vPivot = ParseVec2D(v, math::Fixed(), math::Fixed());
        } else {
            // The nine grid places only: "custom" names no place.
            for (int i = 0; i < 9; ++i)
                if (v[0] == s_pivotLiterals[i][0] && str::cmp(v, s_pivotLiterals[i]) == 0) {
                    // For "mid_right" i is 5: column 2 gives 1.0 and row 1 gives 0.5, so a view of
                    // 200 x 100 gets the pivot (200, 50). A word that matches none leaves the
                    // pivot alone.
                    m_vPivot = math::Vec2D(math::Fixed(static_cast<float>(i % 3) * 0.5f) * m_vSize.x,
                                           math::Fixed(static_cast<float>(i / 3) * 0.5f) * m_vSize.y);
                    break;
                }
        }
        SetMaskBit(18, true);
    }
    if ((v = a.Get(ATTR_INHERIT_COLOR)) != nullptr) m_bInheritColor = IsTrue(v), SetMaskBit(21, true);
    if ((v = a.Get(ATTR_INHERIT_SCALE)) != nullptr) m_bInheritScale = IsTrue(v), SetMaskBit(22, true);
    if ((v = a.Get(ATTR_INHERIT_ALPHA)) != nullptr) m_bInheritAlpha = IsTrue(v), SetMaskBit(23, true);
    if ((v = a.Get(ATTR_ON_TOP)) != nullptr) {
        // Only a true value acts; false does not take back an earlier SetOnTop. An overlay is put
        // on top too, whatever on_top says.
        if (IsTrue(v)) SetOnTop();
        SetMaskBit(24, true);
    }
    if ((v = a.Get(ATTR_OVERLAY)) != nullptr) {
        if (IsTrue(v)) {
            SetOnTop();
            m_bOverlay = true;
        }
        SetMaskBit(25, true);
    }
    if ((v = a.Get(ATTR_TAG)) != nullptr) SetTag(str::toInt(v)), SetMaskBit(32, true);

    // Gathered once and reused for the three searches below and for each registered type in
    // CreateChildren, which saves a walk over the children for names that cannot occur.
    const uint32_t uInitials = ChildInitials(e);
    if (MayHaveChildNamed(uInitials, "anim")) ParseAnimsFromXml(e);
    if (MayHaveChildNamed(uInitials, "event")) ParseEventsFromXml(e);
    if (MayHaveChildNamed(uInitials, "material") && e->IterateChildren(nullptr, "material") != nullptr)
        m_bHasMaterialElement = true;
    // Set only for the top view of an included file. It must run after the view's own attributes,
    // so that the including tag wins, and before the children are created, since they read this
    // view's size.
    if (m_pIncludeParamSetter != nullptr) m_pIncludeParamSetter->OverrideParams(this);
    CreateChildren(e, a.Get(ATTR_KEEP_ORDER), uInitials);

    if ((v = a.Get(ATTR_SKIP_INPUT_WHEN_HANDLED)) != nullptr) m_bSkipInputWhenHandled = IsTrue(v), SetMaskBit(35, true);
    // Any word other than "nearest" selects 1.
    if ((v = a.Get(ATTR_FILTER_MODE)) != nullptr)
        m_eFilterMode = str::cmp(v, "nearest") == 0 ? 0 : 1, SetMaskBit(36, true);

    if (m_pParent != nullptr) {
        math::Vec2D avail = GetMaxScreenSize();
        m_vSizeToParent = math::Vec2D(m_vSize.x / avail.x, m_vSize.y / avail.y);
    }
    // Copied before ResolvePositionAndSize, so these hold the values as read and overridden, not
    // as resolved.
    m_vLoadedSize = m_vSize;
    m_vLoadedMargin = m_vMargin;
    ResolvePositionAndSize();
    // Fired last, when the children exist and the position and size are resolved, so a handler
    // sees a finished view.
    TriggerEvent(s_strEvtOnCreate, false, 1, -1);
}

void View::CreateChildren(const xml::Element* p_pElement, const char* p_szKeepOrder, uint32_t p_uInitials)
{
    const bool bKeepOrder = IsTrue(p_szKeepOrder);
    if (m_plRegisteredCreators == nullptr) {
        m_bKeepOrder = bKeepOrder;
        return;
    }
    if (!bKeepOrder) {
        // The outer loop runs over the types, so children end up grouped by type in registration
        // order. With a button written before an image, the image is added first, because "image"
        // is registered earlier. Elements of unknown type are passed over silently.
        for (ZUL::ListIterator it = m_plRegisteredCreators->First(); !it.IsEnd(); ++it) {
            TypeRecord* r = static_cast<TypeRecord*>(*it);
            if (!MayHaveChildNamed(p_uInitials, r->m_szTag)) continue;
            for (const xml::Element* c = p_pElement->IterateChildren(nullptr, r->m_szTag); c != nullptr;
                 c = p_pElement->IterateChildren(c, r->m_szTag)) {
                // The child gets its parent at creation because it measures itself against it
                // while parsing; AddSubview follows once it is built. No setter is passed, since
                // overrides concern only the top view of an included file.
                View* pChild = r->m_pfn(c, this, nullptr);
                if (pChild == nullptr) {
                    dravik::Logger::LogWarning("gui element '%s' made no view; it is skipped", c->GetName());
                    continue;
                }
                AddSubview(pChild);
            }
        }
        m_bKeepOrder = false;
        return;
    }
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c != nullptr;
         c = p_pElement->IterateChildren(c)) {
        TypeRecord* pFound = nullptr;
        for (ZUL::ListIterator it = m_plRegisteredCreators->First(); !it.IsEnd(); ++it)
            if (str::cmp(static_cast<TypeRecord*>(*it)->m_szTag, c->GetName()) == 0) {
                pFound = static_cast<TypeRecord*>(*it);
                break;
            }
        if (pFound == nullptr) {
            // These two are not views and ParseXml has already read them, so they are skipped
            // without a message.
            if (str::cmp(c->GetName(), "anim") != 0 && str::cmp(c->GetName(), "event") != 0)
                DebugPrintf("Couldn't find type '%s' form registered view types.", c->GetName());
            continue;
        }
        View* pChild = pFound->m_pfn(c, this, nullptr);
        if (pChild == nullptr) {
            dravik::Logger::LogWarning("gui element '%s' made no view; it is skipped", c->GetName());
            continue;
        }
        AddSubview(pChild);
    }
    m_bKeepOrder = true;
    SetMaskBit(33, true);
}

void View::IncludeFileParamSetter::OverrideParams(View* p_pView)
{
    if (m_pElement == nullptr || p_pView == nullptr) return;
    const xml::Element* e = m_pElement;
    View* pParent = p_pView->m_pParent;
    const char* v;
    if ((v = e->GetAttribute("size")) != nullptr) {
        if (str::icmp(v, "full") == 0) {
            // Takes the size of the nearest ancestor that is not 0 x 0. With an empty parent
            // inside one of 800 x 600 the view becomes 800 x 600; if no ancestor has a size, the
            // view keeps its own.
            for (const View* a = pParent; a != nullptr; a = a->m_pParent)
                if (a->m_vSize.x != math::Fixed() || a->m_vSize.y != math::Fixed()) {
                    p_pView->m_vSize = a->m_vSize;
                    break;
                }
        } else {
            p_pView->m_vSize = ParseVec2D(v, math::Fixed(), math::Fixed());
        }
    }
    if ((v = e->GetAttribute("width")) != nullptr)
        p_pView->m_vSize.x =
            str::cmp(v, "full") == 0 ? (pParent != nullptr ? pParent->GetWidth(false) : math::Fixed()) : str::toFlt(v);
    if ((v = e->GetAttribute("height")) != nullptr)
        p_pView->m_vSize.y =
            str::cmp(v, "full") == 0 ? (pParent != nullptr ? pParent->GetHeight(false) : math::Fixed()) : str::toFlt(v);
    if ((v = e->GetAttribute("align_x")) != nullptr) {
        if (str::icmp(v, "center") == 0)
            p_pView->SetHorizontalAlignment(HA_CENTER);
        else if (str::icmp(v, "left") == 0)
            p_pView->SetHorizontalAlignment(HA_LEFT);
        else if (str::icmp(v, "right") == 0)
            p_pView->SetHorizontalAlignment(HA_RIGHT);
    } else {
        // An include tag without align_x puts the view to the left, whatever its own file chose.
        // The same holds for align_y and the top.
        p_pView->SetHorizontalAlignment(HA_LEFT);
    }
    if ((v = e->GetAttribute("align_y")) != nullptr) {
        if (str::icmp(v, "center") == 0)
            p_pView->SetVerticalAlignment(VA_CENTER);
        else if (str::icmp(v, "top") == 0)
            p_pView->SetVerticalAlignment(VA_TOP);
        else if (str::icmp(v, "bottom") == 0)
            p_pView->SetVerticalAlignment(VA_BOTTOM);
    } else {
        p_pView->SetVerticalAlignment(VA_TOP);
    }
    if ((v = e->GetAttribute("x")) != nullptr) {
        math::Fixed x =
            Contains(v, '%') ? (str::toFlt(v) / math::Fixed(100)) * p_pView->GetMaxScreenWidth() : str::toFlt(v);
        // Added to the offset from the view's own file: x="10" there and x="20%" here, with a
        // maximum width of 800, move the view by 170 in all.
        p_pView->m_vPos.x += x;
        p_pView->PositionChanged(false);
    }
    if ((v = e->GetAttribute("y")) != nullptr) {
        math::Fixed y =
            Contains(v, '%') ? (str::toFlt(v) / math::Fixed(100)) * p_pView->GetMaxScreenHeight() : str::toFlt(v);
        p_pView->m_vPos.y += y;
        p_pView->PositionChanged(false);
    }
    if ((v = e->GetAttribute("pos")) != nullptr) {
        math::Vec3D p = ParseVec3D(v);
        p_pView->m_vPos.x += p.x;
        p_pView->PositionChanged(false);
        p_pView->m_vPos.y += p.y;
        p_pView->PositionChanged(false);
    }
}

View* View::LoadFromXml(const char* p_szPath, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    if (p_szPath == nullptr) return nullptr;
    if (m_bCacheXMLDocs) {
        // The key is the path text as given, so two spellings of one path make two entries. The
        // table owns the documents until ClearCachedXML deletes them.
        if (m_loadedFiles == nullptr) m_loadedFiles = new ZUL::HashTable<xml::Document*>(mem::g_pMasterHeap);
        xml::Document* pDoc = nullptr;
        if (!m_loadedFiles->TryGetValue(p_szPath, pDoc) || pDoc == nullptr) {
            pDoc = new xml::Document(p_szPath, false);
            (*m_loadedFiles)[p_szPath] = pDoc;
        }
        return LoadFromXml(pDoc->GetRoot(), p_pParent, p_pSetter);
    }
    // This document is gone when the function returns, so a creator must take what it needs from
    // the elements during the call and keep no pointer to them.
    xml::Document doc(p_szPath, false);
    return LoadFromXml(doc.GetRoot(), p_pParent, p_pSetter);
}

View* View::LoadFromXml(const xml::Element* p_pContainer, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    if (p_pContainer == nullptr || m_plRegisteredCreators == nullptr) return nullptr;
    // Builds one view only, picked by registration order and not by place in the file: with a
    // button and then an image at the top level, the image is loaded and the button ignored.
    for (ZUL::ListIterator it = m_plRegisteredCreators->First(); !it.IsEnd(); ++it) {
        TypeRecord* r = static_cast<TypeRecord*>(*it);
        const xml::Element* c = p_pContainer->IterateChildren(nullptr, r->m_szTag);
        if (c != nullptr) return r->m_pfn(c, p_pParent, p_pSetter);
    }
    return nullptr;
}

View* View::IncludeFile(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter*)
{
    if (p_pElement == nullptr) return nullptr;
    const char* szFile = p_pElement->GetAttribute("file");
    if (szFile == nullptr) {
        dravik::Logger::LogError("gui include without a \"file\" attribute; nothing is included");
        return nullptr;
    }
    if (!IsSafeContentPath(szFile)) {
        dravik::Logger::LogError("gui include path '%s' is absolute or leaves the title folder; refused", szFile);
        return nullptr;
    }
    // Limits nesting only. Ten includes per file over three levels would already make 10 + 100 +
    // 1000 = 1110 files, which is why the total is limited separately below.
    if (s_iIncludeDepth >= kMaxIncludeDepth) {
        dravik::Logger::LogError("gui include of '%s' nests deeper than %d files; refused", szFile, kMaxIncludeDepth);
        return nullptr;
    }
    // A file whose top element is an include starts a screen build of its own.
    if (s_iParseDepth == 0 && s_iIncludeDepth == 0) s_iIncludedFiles = 0;
    if (s_iIncludedFiles >= kMaxIncludedFiles) {
        dravik::Logger::LogError("gui include of '%s' is past the %d files one screen may include; refused", szFile,
                                 kMaxIncludedFiles);
        return nullptr;
    }
    // Counted before the load, so a file that yields no view uses up one of the allowed files as
    // well.
    ++s_iIncludedFiles;
    IncludeFileParamSetter setter;
    setter.m_pElement = p_pElement;
    // The decrement must follow on every path, so nothing may return between the two; otherwise
    // the depth stays raised and later includes are refused too early.
    ++s_iIncludeDepth;
    View* pView = LoadFromXml(szFile, p_pParent, &setter);
    --s_iIncludeDepth;
    // The setter lives on this stack only; the view must not keep it.
    if (pView != nullptr) pView->m_pIncludeParamSetter = nullptr;
    return pView;
}

void View::ClearCachedXML()
{
    // Making an empty table when there is none lets the loop and Clear run without further null
    // tests.
    if (m_loadedFiles == nullptr) m_loadedFiles = new ZUL::HashTable<xml::Document*>(mem::g_pMasterHeap);
    // The table holds plain pointers, so the documents are deleted before Clear drops the entries.
    // Do not call this while a view is being built from a cached document, as its elements would
    // vanish during the parse.
    for (uint32_t s = m_loadedFiles->FirstSlot(); s != m_loadedFiles->EndSlot(); s = m_loadedFiles->NextSlot(s))
        delete m_loadedFiles->ValueAt(s);
    m_loadedFiles->Clear();
}

}  // namespace gui
