// The text box view: font by name, the text rectangle fitted to the view,
// cheap text replacement and one layout a frame.
#include "gui/GUI_TextBox.h"

#include "gui/GUI_FixedText.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gui/GUI_Content.h"
#include "gui/GUI_PropertyFields.h"
#include "io/IO_TextTable.h"
#include "xml/XML_Element.h"

namespace gui {

namespace {

// Size of the fixed scratch arrays for names and texts in this file, terminator included, so such
// an array holds at most 255 characters. It is not a limit on m_szText, which SetText sizes to the
// text.
constexpr unsigned kTextBufferSize = 256;

// Returns a new[] block of the full buffer size whatever the length of the text, with null read as
// empty. The caller owns it, and the destructor's delete[] matches it.
char* Buffer(const char* p_szText)
{
    char* p = new char[kTextBufferSize];
    str::cpy(p, kTextBufferSize, p_szText != nullptr ? p_szText : "");
    return p;
}

// Neutral tint given to the box outside Render. Render sets the view's own colour again before
// each draw.
const gfx::Color4 kTextWhite = {math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};

// Brings one quad's clipping in line with the view's. The material is recalculated only when the
// on/off state flips, so a quad that stays clipped while its rectangle moves costs four
// assignments and no material work.
void SetQuadClip(gfx::Quad2D& p_q, bool p_bOn, const int16_t (&p_rect)[4])
{
    if (p_q.m_bScissor != p_bOn) {
        p_q.m_bScissor = p_bOn;
        p_q.CalculateMaterial();
    }
    if (p_bOn)
        for (int i = 0; i < 4; ++i) p_q.m_aScissorRect[i] = p_rect[i];
}

}  // namespace

// Puts each field into a known state before a constructor allocates anything. The null pointers
// matter: ParseXml calls delete[] on the old strings, and SetRect uses a null m_pTextBox as the
// sign that there is no box yet.
void TextBox::SetDefaults()
{
    m_pTextBox = nullptr;
    m_pFont = nullptr;
    m_szFontName = nullptr;
    m_szText = nullptr;
    m_fTextSize = math::Fixed();
    m_bDebugDraw = false;
    m_bRebuild = false;
    m_eTextAlignX = gfx::TextBox::ALIGN_CENTER_H;
    m_eTextAlignY = gfx::TextBox::ALIGN_CENTER_V;
    m_iLineSpacing = 0;
    m_bUseLocalizationAlignment = true;
    m_bDropShadow = false;
    m_uTextLength = 0;
}

// Builds a text box from code. The strings are duplicated, so the caller keeps its own, and null
// counts as empty. CommonInit comes last because it reads the font name, text and size set here.
TextBox::TextBox(const char* p_szText, const char* p_szFont, math::Fixed p_fTextSize, const char* p_szName,
                 View* p_pParent)
    : View(p_szName, p_pParent)
{
    SetDefaults();
    m_szFontName = str::dup(p_szFont != nullptr ? p_szFont : "");
    m_szText = str::dup(p_szText != nullptr ? p_szText : "");
    m_uTextLength = str::len(m_szText);
    m_fTextSize = p_fTextSize;
    CommonInit();
}

// Builds a text box from an element, or a blank one for a null element. The blank one has an empty
// text, no font and size 10, which is enough for Clone to copy into.
TextBox::TextBox(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
    : View(p_pElement, p_pParent, false, p_pSetter)
{
    SetDefaults();
    if (p_pElement == nullptr) {
        m_szFontName = Buffer("");
        m_szText = Buffer("");
        m_fTextSize = math::Fixed(10);
        m_pTextBox = new gfx::TextBox();
        m_pTextBox->m_bAutoResize = true;
        return;
    }
    // The box's own attributes come first because CommonInit builds the gfx box from them. The
    // view's attributes follow once that box exists, so a size or position change they cause has a
    // box to act on.
    TextBox::ParseXml(p_pElement);
    CommonInit();
    // CommonInit does not pass the spacing on, so it is handed over here.
    m_pTextBox->m_iLineSpacing = m_iLineSpacing;
    View::ParseXml(p_pElement);
}

TextBox::~TextBox()
{
    // The gfx box goes before the font because it holds a pointer to that font.
    delete m_pTextBox;
    ReleaseFont();
    delete[] m_szText;
    delete[] m_szFontName;
}

// Factory form of the element constructor. The caller gets the new view as a plain pointer.
View* TextBox::CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    return new TextBox(p_pElement, p_pParent, p_pSetter);
}

// Reads the attributes into fields only and does not touch the gfx box; in the constructor
// CommonInit carries the values over. Each optional attribute that is present also sets its bit
// from 37 to 41, which is what makes SaveAttributes write it again. A missing one leaves the field
// and the bit as they were.
void TextBox::ParseXml(const xml::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    const char* v = p_pElement->GetAttribute("font");
    // The old string is freed first so that parsing again does not leak it. A missing attribute
    // becomes an empty string, not null, because CommonInit and Copy read m_szFontName[0] without
    // a test.
    delete[] m_szFontName;
    m_szFontName = str::dup(v != nullptr ? v : "");
    v = p_pElement->GetAttribute("text");
    delete[] m_szText;
    m_szText = str::dup(v != nullptr ? v : "");
    m_uTextLength = str::len(m_szText);
    if ((v = p_pElement->GetAttribute("text_size")) != nullptr) {
        m_fTextSize = str::toFlt(v);
    } else {
        // Screens always give a size; without one the text box's own
        // default of 10 pixels is used.
        m_fTextSize = math::Fixed(10);
        dravik::Logger::LogWarning("gui text box '%s' has no \"text_size\"; 10 is used",
                                   p_pElement->GetAttribute("name") != nullptr ? p_pElement->GetAttribute("name") : "");
    }
    if ((v = p_pElement->GetAttribute("debug_draw")) != nullptr) m_bDebugDraw = IsTrueWord(v), SetABM(37, true);
    if ((v = p_pElement->GetAttribute("text_align_x")) != nullptr) {
        // An unknown word keeps the earlier alignment, yet the bit is still set, so saving writes
        // that earlier alignment out.
        if (str::icmp(v, "left") == 0)
            m_eTextAlignX = gfx::TextBox::ALIGN_LEFT;
        else if (str::icmp(v, "center") == 0)
            m_eTextAlignX = gfx::TextBox::ALIGN_CENTER_H;
        else if (str::icmp(v, "right") == 0)
            m_eTextAlignX = gfx::TextBox::ALIGN_RIGHT;
        SetABM(39, true);
    }
    if ((v = p_pElement->GetAttribute("text_align_y")) != nullptr) {
        if (str::icmp(v, "top") == 0)
            m_eTextAlignY = gfx::TextBox::ALIGN_TOP;
        else if (str::icmp(v, "center") == 0)
            m_eTextAlignY = gfx::TextBox::ALIGN_CENTER_V;
        else if (str::icmp(v, "bottom") == 0)
            m_eTextAlignY = gfx::TextBox::ALIGN_BOTTOM;
        SetABM(40, true);
    }
    if ((v = p_pElement->GetAttribute("line_spacing")) != nullptr)
        m_iLineSpacing = static_cast<int>(str::toUInt(v)), SetABM(38, true);
    if ((v = p_pElement->GetAttribute("use_localization_alignment")) != nullptr)
        m_bUseLocalizationAlignment = IsTrueWord(v), SetABM(41, true);
    // A drop shadow has no bit of its own; SaveAttributes goes by the flag's value instead.
    if ((v = p_pElement->GetAttribute("drop_shadow")) != nullptr) m_bDropShadow = IsTrueWord(v);
}

// Loads the font, creates the gfx box and fills it from the fields. It expects m_szFontName and
// m_szText to be non-null and overwrites m_pTextBox and m_pFont without freeing them, so it may
// run just once per object.
void TextBox::CommonInit()
{
    m_bRebuild = false;
    // An empty name skips the path check and the load. Either that or a null from the check leaves
    // m_pFont null, and the box then waits for a font.
    const char* szFont = m_szFontName[0] != '\0' ? CheckedContentPath(m_szFontName, "font") : nullptr;
    m_pFont = szFont != nullptr ? gfx::FontManager::LoadFont(szFont) : nullptr;
    m_pTextBox = new gfx::TextBox();
    m_pTextBox->m_bAutoResize = true;
    m_pTextBox->SetFont(m_pFont);  // logs the warning for a null font
    // Comes after SetFont and the load because the size index is looked up in m_pFont.
    ApplyTextSize();
    m_pTextBox->SetColor(kTextWhite, gfx::TextBox::KEEP_TAGGED);
    m_pTextBox->m_eHAlign = m_eTextAlignX;
    m_pTextBox->m_eVAlign = m_eTextAlignY;
    m_pTextBox->m_bDropShadow = m_bDropShadow;
    m_pTextBox->SetText(m_szText);
    m_pTextBox->m_bUseLocalizationAlignment = m_bUseLocalizationAlignment;
}

// Turns the fixed-point size into the font's nearest usable entry. The font returns the size index
// and writes the matching scale straight into the box. A size of -3 asks the font for 0, while
// m_iFontSize keeps -3.
void TextBox::ApplyTextSize()
{
    if (m_pTextBox == nullptr) return;
    const int iSize = m_fTextSize.ToInt();
    m_pTextBox->m_iFontSize = iSize;
    if (m_pFont != nullptr) {
        m_pTextBox->m_uiSizeIndex = m_pTextBox->m_uiBaseSizeIndex =
            m_pFont->GetFontSizeIndex(static_cast<unsigned>(iSize < 0 ? 0 : iSize), &m_pTextBox->m_fScale);
    } else {
        // There is no font to ask for an index, so the box is marked as still owing a size.
        m_pTextBox->m_bSizePending = true;
    }
}

// Gives back this view's hold on the font and clears the pointer, so a second call does nothing.
void TextBox::ReleaseFont()
{
    if (m_pFont != nullptr) gfx::FontManager::ReleaseFont(m_pFont);
    m_pFont = nullptr;
}

// Replaces the text and leaves the layout to the next Process. The same text returns at once
// without asking for a rebuild, which keeps a per-frame call cheap. Null is taken as empty.
void TextBox::SetText(const char* p_szText)
{
    if (p_szText == nullptr) p_szText = "";
    const unsigned n = str::len(p_szText);
    if (m_szText != nullptr && n == m_uTextLength && str::cmp(m_szText, p_szText) == 0) return;
    // The buffer is known to hold at least m_uTextLength + 1 bytes, so a text no longer than that
    // reuses it. Going from "Score" to "Hi" keeps the 6-byte block but lowers the length to 2;
    // going back to "Score" then allocates, since 5 > 2. After a text of more than 256 characters
    // a change always allocates, so a big block is not kept for a small text.
    if (m_szText == nullptr || n > m_uTextLength || m_uTextLength > kReuseLimit) {
        delete[] m_szText;
        m_szText = new char[n + 1];
    }
    m_uTextLength = n;
    str::cpy(m_szText, n + 1, p_szText);
    // The gfx box must be told even when the buffer was reused, because its contents have changed.
    m_pTextBox->SetText(m_szText);
    m_bRebuild = true;
}

// One setter serves both axes and tells them apart by value. This relies on the horizontal values
// of eAlign lying below ALIGN_CENTER_V and the vertical ones starting at it, so a new enum value
// has to respect that order.
void TextBox::SetTextAlignment(gfx::TextBox::eAlign p_eAlign)
{
    if (p_eAlign < gfx::TextBox::ALIGN_CENTER_V) {
        m_eTextAlignX = p_eAlign;
        m_pTextBox->m_eHAlign = p_eAlign;
    } else {
        m_eTextAlignY = p_eAlign;
        m_pTextBox->m_eVAlign = p_eAlign;
    }
    m_bRebuild = true;
}

// Stores the size, looks up the new index and scale, and asks for a layout, as glyphs of another
// size take up other room.
void TextBox::SetTextSize(math::Fixed p_fSize)
{
    m_fTextSize = p_fSize;
    ApplyTextSize();
    m_bRebuild = true;
}

// Without a font the box cannot lay text out: it shows nothing until one is
// set, and the rebuild waits.
void TextBox::BuildGeometry()
{
    // Returning here leaves m_bRebuild set, so each Process tries again until a font arrives.
    if (m_pTextBox->m_pFont == nullptr) return;
    m_pTextBox->BuildGeometry();
    m_bRebuild = false;
}

// The rebuild test comes last so that changes made by the view's step or by the box's Update are
// laid out in this same frame.
void TextBox::Process(math::Fixed p_fDt)
{
    View::Process(p_fDt);
    m_pTextBox->Update(p_fDt);
    if (m_bRebuild) BuildGeometry();
}

// Fits the text rectangle to the view. The rectangle starts at 0,0 because the view's position
// enters through the matrix in Render; that is why a move needs no new layout and a resize does.
void TextBox::SetRect(bool p_bRebuild)
{
    if (m_pTextBox == nullptr) return;
    const math::Fixed w = GetWidth(false), h = GetHeight(false);
    // The outline boxes hang off the main box as a linked list and need the same rectangle, or the
    // outline would be laid out apart from its text.
    for (gfx::TextBox* b = m_pTextBox; b != nullptr; b = b->m_pOutlineBox) {
        b->m_rect[0] = math::Fixed();
        b->m_rect[1] = math::Fixed();
        b->m_rect[2] = w;
        b->m_rect[3] = h;
    }
    if (p_bRebuild) m_bRebuild = true;
}

void TextBox::ResolvePositionAndSize()
{
    View::ResolvePositionAndSize();
    SetRect(true);
}

// Calls the base version by name, so SetRect runs once here and not a second time through this
// class's override.
void TextBox::SizeChanged()
{
    View::ResolvePositionAndSize();
    SetRect(true);
}

void TextBox::PositionChanged(bool)
{
    SetRect(false);
}

// Draws the view's background, then the text, then the children. Being in another pass, hidden or
// below zero alpha stops the children too, while culling skips just the text, since a child may
// still lie in sight. An alpha of exactly 0 passes the test.
void TextBox::Render(bool p_bChildren) const
{
    if (!InCurrentPass()) return;
    if (!m_bVisible || m_cColor.a < math::Fixed()) return;
    View::Render(false);
    if (!(m_bCulling && ShouldCull())) {
        gfx::TextBox* b = m_pTextBox;
        const bool bClip = ShouldClip();
        int16_t rect[4] = {0, 0, 0, 0};
        if (bClip) {
            int x, y, w, h;
            GetClipRectConsideringCamera2D(&x, &y, &w, &h);
            rect[0] = static_cast<int16_t>(x);
            rect[1] = static_cast<int16_t>(y);
            rect[2] = static_cast<int16_t>(w);
            rect[3] = static_cast<int16_t>(h);
        }
        // Clipping is set on the box and on each quad already built. It is renewed at each draw,
        // so a view that stops clipping also clears the flag from its quads.
        b->m_bScissor = bClip;
        if (bClip)
            for (int i = 0; i < 4; ++i) b->m_aScissorRect[i] = rect[i];
        for (unsigned k = 0; k < b->m_uiQuadCount; ++k) SetQuadClip(b->m_aQuads[k], bClip, rect);
        b->SetTransform(GetTransformationMatrix(true, math::Matrix4::IDENTITY));
        if (m_bDebugDraw) b->DebugDraw();
        // The colour is taken at draw time, so fades and colour changes show without a new layout.
        // KEEP_TAGGED is the same mode used wherever this class sets the box's colour.
        b->SetColor(GetColor(), gfx::TextBox::KEEP_TAGGED);
        b->Draw();
    }
    if (p_bChildren) RenderChildren();
}

void TextBox::LoadToVRAM()
{
    m_pTextBox->LoadToVRAM(true);
    View::LoadToVRAM();
}

void TextBox::UnloadFromVRAM()
{
    m_pTextBox->UnloadFromVRAM();
    View::UnloadFromVRAM();
}

// Makes a text box through the type registry, then fills it with Copy. The type name is checked
// before the cast because the registry may hand back null or another view. In that case the result
// is deleted, which does nothing for null, and a blank text box takes its place.
View* TextBox::Clone() const
{
    View* p = CreateFromType("textbox");
    // Only a text box made by the registry can take the copy.
    if (p == nullptr || str::cmp(p->GetTypeName(), "textbox") != 0) {
        delete p;
        p = new TextBox(static_cast<const xml::Element*>(nullptr), nullptr, nullptr);
    }
    Copy(static_cast<TextBox*>(p));
    return p;
}

// Makes the target match this box with its own strings, font hold and gfx box, so either one can
// be destroyed first. Copying to null or to itself is refused; a self-copy would free the very
// strings it is about to duplicate.
void TextBox::Copy(TextBox* p_pTarget) const
{
    if (p_pTarget == nullptr || p_pTarget == this) return;
    View::Copy(p_pTarget);
    TextBox* t = p_pTarget;
    delete[] t->m_szFontName;
    t->m_szFontName = str::dup(m_szFontName);
    t->ReleaseFont();
    const char* szFont = m_szFontName[0] != '\0' ? CheckedContentPath(m_szFontName, "font") : nullptr;
    // The target loads the font by name for itself instead of sharing the pointer, because its
    // destructor releases one hold of its own.
    t->m_pFont = szFont != nullptr ? gfx::FontManager::LoadFont(szFont) : nullptr;
    GiveFontToBox(t->m_pTextBox, t->m_pFont);
    t->m_fTextSize = m_fTextSize;
    t->ApplyTextSize();
    delete[] t->m_szText;
    t->m_szText = str::dup(m_szText);
    t->m_uTextLength = m_uTextLength;
    t->m_pTextBox->SetText(t->m_szText);
    t->m_bRebuild = true;
    t->m_eTextAlignX = m_eTextAlignX;
    t->m_eTextAlignY = m_eTextAlignY;
    t->m_pTextBox->m_eHAlign = m_eTextAlignX;
    t->m_pTextBox->m_eVAlign = m_eTextAlignY;
    t->m_iLineSpacing = m_iLineSpacing;
    t->m_pTextBox->m_iLineSpacing = m_iLineSpacing;
    // Refits the rectangle to the size that View::Copy brought over, and sets the rebuild flag on
    // the way.
    t->SizeChanged();
    t->m_bDebugDraw = m_bDebugDraw;
    t->m_pTextBox->SetColor(kTextWhite, gfx::TextBox::KEEP_TAGGED);
    t->LoadToVRAM();
    // A step of zero time lays the copy out now, so it is ready to draw before its first real
    // frame.
    t->Process(math::Fixed());
}

// A font file applied through the property set: the extension is cut and a
// "_" suffix of the file name is the language the font is loaded under (the
// font manager adds the language to the name). The text-table language is
// switched only for the load and is given back in every case.
void TextBox::ApplyFontFile(const char* p_szFile)
{
    // Worked example: "ui_old/title_de.ttf" has the file name "title_de.ttf". Cutting at the last
    // dot leaves "title_de", and the last underscore gives the language "de" and the base
    // "ui_old/title". The underscore in the folder is not looked at.
    char szBase[kTextBufferSize];
    str::cpy(szBase, sizeof szBase, p_szFile);
    // Only the file name carries an extension and a language, not a folder.
    char* szFileName = szBase;
    for (char* p = szBase; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') szFileName = p + 1;
    char* szDot = nullptr;
    char* szUnderscore = nullptr;
    // The search runs to the end so that the last dot wins: "a.b.ttf" keeps "a.b". The underscore
    // search below works the same way, after the extension is gone.
    for (char* p = szFileName; *p != '\0'; ++p)
        if (*p == '.') szDot = p;
    if (szDot != nullptr) *szDot = '\0';
    for (char* p = szFileName; *p != '\0'; ++p)
        if (*p == '_') szUnderscore = p;

    // The saved copy has the same size as the global, so the language comes back whole at the end.
    // No return may be added between here and the restoring line.
    char szLanguage[sizeof dravik::TextTable::s_strLanguage];
    str::cpy(szLanguage, sizeof szLanguage, dravik::TextTable::s_strLanguage);
    if (szUnderscore != nullptr) {
        str::cpy(dravik::TextTable::s_strLanguage, sizeof dravik::TextTable::s_strLanguage, szUnderscore + 1);
        *szUnderscore = '\0';
    }
    if (str::cmp(szBase, m_szFontName != nullptr ? m_szFontName : "") != 0) {
        // The new font is loaded before the old one is released. From that release until
        // GiveFontToBox the gfx box still points at the old font, so nothing may lay out or draw
        // in between.
        gfx::Font* pFont = szBase[0] != '\0' ? gfx::FontManager::LoadFont(szBase) : nullptr;
        ReleaseFont();
        m_pFont = pFont;
        delete[] m_szFontName;
        m_szFontName = str::dup(szBase);
        GiveFontToBox(m_pTextBox, m_pFont);
        ApplyTextSize();
        SetRect(true);
        LoadToVRAM();
    }
    str::cpy(dravik::TextTable::s_strLanguage, sizeof dravik::TextTable::s_strLanguage, szLanguage);
}

// One routine serves both directions: each value goes out in a local copy, and only a copy that
// comes back changed is passed to its setter. Reading the properties therefore causes no reloads
// or layouts.
void TextBox::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;

    char szFont[kTextBufferSize];
    str::cpy(szFont, sizeof szFont, m_szFontName != nullptr ? m_szFontName : "");
    if (SerializeFile(s, "font", szFont, g_szFontFileFilter)) ApplyFontFile(szFont);

    math::Fixed fSize = m_fTextSize;
    s->Serialize(ent::PT_FLOAT, "text_size", &fSize, nullptr, true, nullptr);
    if (fSize != m_fTextSize) SetTextSize(fSize);

    // Texts longer than the property holds are cut in the set; a text that
    // comes back as it went out leaves the whole text alone.
    char szText[kTextBufferSize];
    str::cpy(szText, sizeof szText, m_szText != nullptr ? m_szText : "");
    if (SerializeText(s, "text", szText, sizeof szText)) SetText(szText);

    gfx::TextBox::eAlign eAlign = m_eTextAlignX;
    if (SerializeTextAlign(s, "text_align_x", eAlign, true)) SetTextAlignment(eAlign);
    eAlign = m_eTextAlignY;
    if (SerializeTextAlign(s, "text_align_y", eAlign, false)) SetTextAlignment(eAlign);

    // The property is unsigned, so a negative spacing goes out as 0. Coming back, the values are
    // compared in 64 bits, which keeps a large unsigned number from looking equal to a negative
    // int, and the result is capped: 4294967295 becomes 2147483647.
    uint32_t uSpacing = m_iLineSpacing > 0 ? static_cast<uint32_t>(m_iLineSpacing) : 0u;
    s->Serialize(ent::PT_UINT, "line_spacing", &uSpacing, nullptr, true, nullptr);
    if (IsApplying(s) && static_cast<int64_t>(uSpacing) != m_iLineSpacing) {
        m_iLineSpacing = uSpacing > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(uSpacing);
        m_pTextBox->m_iLineSpacing = m_iLineSpacing;
        SizeChanged();
    }

    SerializeBool(s, "debug_draw", m_bDebugDraw);
    if (IsApplying(s)) m_pTextBox->SetColor(kTextWhite, gfx::TextBox::KEEP_TAGGED);
    const bool bLocalized = m_bUseLocalizationAlignment;
    SerializeBool(s, "use_localization_alignment", m_bUseLocalizationAlignment);
    // The flag lives in the view and in the gfx box. It is compared with its old value so that a
    // layout is asked for only on a real change.
    if (m_bUseLocalizationAlignment != bLocalized) {
        m_pTextBox->m_bUseLocalizationAlignment = m_bUseLocalizationAlignment;
        m_bRebuild = true;
    }

    View::Serialize(s);
}

// The text, the font and the size, the text box's attributes its bits record
// (and a drop shadow, which has no bit), then the view's own attributes, so
// that a saved text box loads back as it was.
void TextBox::SaveAttributes(xml::Writer::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    AddAttribute(p_pElement, "text", m_szText);
    AddAttribute(p_pElement, "font", m_szFontName);
    char sz[48];
    FormatFixedToFlt(m_fTextSize, sz, sizeof sz);
    AddAttribute(p_pElement, "text_size", sz);
    if (IsABMActive(37)) AddAttribute(p_pElement, "debug_draw", m_bDebugDraw ? "true" : "false");
    if (IsABMActive(38)) {
        str::print(sz, sizeof sz, "%d", m_iLineSpacing);
        AddAttribute(p_pElement, "line_spacing", sz);
    }
    // Any alignment other than the two outer ones is written as "center", which matches the
    // default from SetDefaults.
    if (IsABMActive(39))
        AddAttribute(p_pElement, "text_align_x",
                     m_eTextAlignX == gfx::TextBox::ALIGN_LEFT    ? "left"
                     : m_eTextAlignX == gfx::TextBox::ALIGN_RIGHT ? "right"
                                                                  : "center");
    if (IsABMActive(40))
        AddAttribute(p_pElement, "text_align_y",
                     m_eTextAlignY == gfx::TextBox::ALIGN_TOP      ? "top"
                     : m_eTextAlignY == gfx::TextBox::ALIGN_BOTTOM ? "bottom"
                                                                   : "center");
    if (IsABMActive(41))
        AddAttribute(p_pElement, "use_localization_alignment", m_bUseLocalizationAlignment ? "true" : "false");
    if (m_bDropShadow) AddAttribute(p_pElement, "drop_shadow", "true");
    View::SaveAttributes(p_pElement);
}

// Looks up an attribute's bit by name. The names in the first list have no optional bit because
// they count as set at all times, so true is returned and nothing is stored. Unknown names go to
// the view.
bool TextBox::SetABM(const char* p_szName, bool p_bOn)
{
    if (p_szName == nullptr) return false;
    static const char* const kAlways[] = {"font", "text", "text_size", "pos", "size"};
    for (const char* n : kAlways)
        if (str::cmp(p_szName, n) == 0) return true;
    // The position in this list is the bit number minus 37: "text_align_x" is at index 2 and so is
    // bit 39. The order has to agree with the numbers in ParseXml and SaveAttributes and with the
    // same list in IsABMActive.
    static const char* const kNames[] = {"debug_draw", "line_spacing", "text_align_x", "text_align_y",
                                         "use_localization_alignment"};
    for (int i = 0; i < 5; ++i)
        if (str::cmp(p_szName, kNames[i]) == 0) return SetABM(37 + i, p_bOn);
    return View::SetABM(p_szName, p_bOn);
}

// Bits 37 to 41 belong to this class and the rest go to the view. The numbers have a meaning per
// class: 37 is debug_draw here but expose in TextEdit.
bool TextBox::SetABM(int p_iBit, bool p_bOn)
{
    if (p_iBit < 37 || p_iBit > 41) return View::SetABM(p_iBit, p_bOn);
    SetMaskBit(p_iBit, p_bOn);
    return true;
}

bool TextBox::IsABMActive(const char* p_szName)
{
    if (p_szName == nullptr) return false;
    // This list also holds "size_pct", which SetABM by name passes on to the view.
    static const char* const kAlways[] = {"font", "text", "text_size", "pos", "size", "size_pct"};
    for (const char* n : kAlways)
        if (str::cmp(p_szName, n) == 0) return true;
    static const char* const kNames[] = {"debug_draw", "line_spacing", "text_align_x", "text_align_y",
                                         "use_localization_alignment"};
    for (int i = 0; i < 5; ++i)
        if (str::cmp(p_szName, kNames[i]) == 0) return IsABMActive(37 + i);
    return View::IsABMActive(p_szName);
}

bool TextBox::IsABMActive(int p_iBit)
{
    if (p_iBit < 37 || p_iBit > 41) return View::IsABMActive(p_iBit);
    return IsMaskBitSet(p_iBit);
}

}  // namespace gui
