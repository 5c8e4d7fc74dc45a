/*
 * Turns an XML credits file into a vertical stack of gui views in one pass, run wholly by the
 * constructor. The children of the top element are read twice, first for styles and then for lines
 * and images, because each line resolves its style to a pointer into the finished style array.
 * Population then walks the entries in file order, and each creator returns the height it used,
 * which becomes the offset of the next entry. The sum, rounded up, is the total height. Styles and
 * lines store attribute pointers taken from the document, so it is kept as long as they are.
 */
#include "shell/CreditsManager.h"

#include <cstdio>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_Content.h"
#include "gui/GUI_Image.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

namespace {

const char* const kDefaultFont = "font/ZAZovov";
const math::Fixed kDefaultFontSize = math::Fixed(12);
// In 16.16 fixed point 0x18000 is 1.5.
const math::Fixed kOneAndHalf = math::Fixed::FromRaw(0x18000);

bool IsNamed(const xml::Element* p_pElement, const char* p_szName)
{
    return p_pElement->GetName() != nullptr && str::cmp(p_pElement->GetName(), p_szName) == 0;
}

}  // namespace

// The order of the three calls matters: ProcessLines points into the array ProcessStyles
// allocates, and PopulateView reads both. The style array must not be reallocated afterwards, or
// the lines' style pointers would dangle.
CreditsManager::CreditsManager(const char* p_szPath, gui::View* p_pContainer)
    : m_pDocument(new xml::Document(p_szPath, false)),
      m_pStyles(nullptr),
      m_iStyleCount(0),
      m_pLines(nullptr),
      m_iLineCount(0),
      m_iTotalHeight(0)
{
    if (TopElement() == nullptr) DebugPrintf("CreditsManager: %s holds no credits\n", p_szPath);
    ProcessStyles();
    ProcessLines();
    PopulateView(p_pContainer);
}

CreditsManager::~CreditsManager()
{
    delete m_pDocument;
    delete[] m_pStyles;
    delete[] m_pLines;
}

// The credits sit in the first child of the document's root, whatever its name. Null means there
// is no root or it has no children, and both passes then find zero entries.
const xml::Element* CreditsManager::TopElement() const
{
    const xml::Element* pRoot = m_pDocument->GetRoot();
    return pRoot != nullptr ? pRoot->IterateChildren(nullptr) : nullptr;
}

int CreditsManager::CountChildrenWithName(const xml::Element* p_pElement, const char* p_szName)
{
    if (p_pElement == nullptr) return 0;
    int iCount = 0;
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr, p_szName); c != nullptr;
         c = p_pElement->IterateChildren(c, p_szName))
        ++iCount;
    return iCount;
}

CreditsManager::Style* CreditsManager::GetStyleByName(const char* p_szName) const
{
    // An absent or empty name matches no style, so the caller chooses the fallback.
    if (p_szName == nullptr || p_szName[0] == '\0') return nullptr;
    // The scan stops at the first match, so with two styles of the same name the earlier one in
    // the file wins.
    for (int i = 0; i < m_iStyleCount; ++i)
        if (m_pStyles[i].m_sName != nullptr && str::cmp(m_pStyles[i].m_sName, p_szName) == 0) return &m_pStyles[i];
    return nullptr;
}

void CreditsManager::ProcessStyles()
{
    const xml::Element* pTop = TopElement();
    m_iStyleCount = CountChildrenWithName(pTop, "style");
    // Also covers a null top element, for which the count is 0, so pTop is not null below.
    if (m_iStyleCount == 0) return;
    m_pStyles = new Style[m_iStyleCount]();
    int i = 0;
    for (const xml::Element* c = pTop->IterateChildren(nullptr, "style"); c != nullptr && i < m_iStyleCount;
         c = pTop->IterateChildren(c, "style"), ++i) {
        Style& s = m_pStyles[i];
        s.m_sName = c->GetAttribute("name");
        const char* szFont = c->GetAttribute("font");
        s.m_sFont = (szFont != nullptr && szFont[0] != '\0') ? szFont : kDefaultFont;
        s.m_fFontSize = c->GetAttributeFlt("font_size", kDefaultFontSize);
        // Without a "spacing" attribute a line takes one and a half times its font size: size 12
        // gives 18, size 20 gives 30.
        s.m_fSpacing = c->GetAttributeFlt("spacing", s.m_fFontSize * kOneAndHalf);
        const math::Vec3D vColour = c->GetAttributeColor3("color");
        s.m_fRed = vColour.x;
        s.m_fGreen = vColour.y;
        s.m_fBlue = vColour.z;
    }
}

void CreditsManager::ProcessLines()
{
    const xml::Element* pTop = TopElement();
    m_iLineCount = CountChildrenWithName(pTop, "line") + CountChildrenWithName(pTop, "image");
    if (m_iLineCount == 0) return;
    // The parentheses zero the entries. One that the walk below leaves unfilled has kind 0, which
    // is KIND_TEXT, and no style, so CreateTextBox skips it at no height.
    m_pLines = new CreditLine[m_iLineCount]();
    // Text lines with a missing or unknown style fall back to the first style in the file; with no
    // styles at all this is null.
    Style* pFirst = m_iStyleCount > 0 ? &m_pStyles[0] : nullptr;
    int i = 0;
    // Children are matched by exact lower-case name; the counts above use the
    // reader's case-blind match, so a child the walk skips leaves its entry empty.
    for (const xml::Element* c = pTop->IterateChildren(nullptr); c != nullptr && i < m_iLineCount;
         c = pTop->IterateChildren(c)) {
        const bool bLine = IsNamed(c, "line");
        if (!bLine && !IsNamed(c, "image")) continue;
        // The index moves only for accepted children, so entries stay packed in file order even
        // when other elements stand between them.
        CreditLine& line = m_pLines[i++];
        const char* szStyle = c->GetAttribute("style");
        Style* pStyle = GetStyleByName(szStyle);
        if (bLine) {
            line.m_sText = c->GetAttribute("text");
            line.m_pStyle = pStyle != nullptr ? pStyle : pFirst;
            line.m_iKind = KIND_TEXT;
        } else {
            line.m_sText = c->GetAttribute("path");
            // Images get no fallback style, since CreateImage does not use one.
            line.m_pStyle = pStyle;
            line.m_iKind = KIND_IMAGE;
        }
    }
}

void CreditsManager::PopulateView(gui::View* p_pContainer)
{
    math::Fixed fY(0);
    char szName[32];
    for (int i = 0; i < m_iLineCount; ++i) {
        // Views are named by entry index, so a skipped entry leaves a gap in the numbering. The
        // longest int gives 16 characters, which fits the buffer.
        std::snprintf(szName, sizeof(szName), "line_%d", i);
        CreditLine* pLine = &m_pLines[i];
        if (pLine->m_iKind == KIND_IMAGE)
            fY += CreateImage(p_pContainer, pLine, pLine->m_pStyle, szName, fY);
        else
            fY += CreateTextBox(p_pContainer, pLine, pLine->m_pStyle, szName, fY);
    }
    // Rounded up to whole pixels.
    const int32_t iRaw = fY.Raw();
    // The high 16 bits are whole pixels and any fraction adds one: 44.5 is raw 0x2C8000, giving 44
    // + 1 = 45, while exactly 36 stays 36.
    m_iTotalHeight = (iRaw >> 16) + ((iRaw & 0xFFFF) != 0 ? 1 : 0);
}

math::Fixed CreditsManager::CreateTextBox(gui::View* p_pContainer, CreditLine* p_pLine, Style* p_pStyle,
                                          const char* p_szName, math::Fixed p_fY)
{
    // A line needs a style to be laid out: without one it takes no room.
    if (p_pStyle == nullptr) {
        DebugPrintf("CreditsManager: %s has no style to draw it with; skipped\n", p_szName);
        return math::Fixed(0);
    }
    // A line without a "text" attribute is a blank line.
    if (p_pLine->m_sText == nullptr || p_pLine->m_sText[0] == '\0') return p_pStyle->m_fSpacing;
    // Without a container nothing is created, but the line still counts towards the total height.
    if (p_pContainer == nullptr) return p_pStyle->m_fSpacing;
    gui::TextBox* pBox =
        new gui::TextBox(p_pLine->m_sText, p_pStyle->m_sFont, p_pStyle->m_fFontSize, p_szName, nullptr);
    p_pContainer->AddSubview(pBox);
    pBox->SetHorizontalAlignment(gui::View::HA_CENTER);
    pBox->SetVerticalAlignment(gui::View::VA_TOP);
    pBox->m_bInheritAlpha = true;
    pBox->SetABM(23, true);
    // The box spans the container's width, so centred text is centred on the whole column, and its
    // height equals the step to the next line.
    pBox->SetSize(p_pContainer->GetWidth(false), p_pStyle->m_fSpacing);
    pBox->m_cColor = gfx::Color4{p_pStyle->m_fRed, p_pStyle->m_fGreen, p_pStyle->m_fBlue, math::Fixed(1)};
    pBox->ColorChanged();
    pBox->m_vPos = math::Vec3D(math::Fixed(0), p_fY, math::Fixed(0));
    pBox->PositionChanged(false);
    pBox->SetTextAlignment(gfx::TextBox::ALIGN_CENTER_H);
    pBox->SetTextAlignment(gfx::TextBox::ALIGN_TOP);
    pBox->SetCulling(true, false);
    return p_pStyle->m_fSpacing;
}

math::Fixed CreditsManager::CreateImage(gui::View* p_pContainer, CreditLine* p_pLine, Style*, const char* p_szName,
                                        math::Fixed p_fY)
{
    // An image without a "path" attribute adds nothing.
    if (p_pLine->m_sText == nullptr || p_pLine->m_sText[0] == '\0' || p_pContainer == nullptr) return math::Fixed(0);
    if (!gui::IsSafeContentPath(p_pLine->m_sText)) {
        DebugPrintf("CreditsManager: image path '%s' is absolute or leaves the title folder; refused\n",
                    p_pLine->m_sText);
        return math::Fixed(0);
    }
    gui::Image* pImage = new gui::Image(p_pLine->m_sText, p_szName, nullptr);
    p_pContainer->AddSubview(pImage);
    pImage->SetHorizontalAlignment(gui::View::HA_CENTER);
    pImage->m_vPos.y = p_fY;
    pImage->PositionChanged(false);
    pImage->m_bInheritAlpha = true;
    pImage->SetABM(23, true);
    // The pivot is put at the middle of the picture: a 200x80 image gets (100, 40).
    pImage->m_vPivot = math::Vec2D(pImage->GetWidth(false) / math::Fixed(2), pImage->GetHeight(false) / math::Fixed(2));
    return pImage->GetHeight(false);
}

}  // namespace zoq
