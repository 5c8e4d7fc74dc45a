// The text edit view: typing through key-down events, a blinking cursor, a
// prompt, passwords, a maximum length, and the expose mode.
#include "gui/GUI_TextEdit.h"

#include <string>

#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Font.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_Content.h"
#include "gui/GUI_FixedText.h"
#include "gui/GUI_PropertyFields.h"
#include "input/IO_TouchManager.h"
#include "xml/XML_Element.h"

namespace gui {

// The one field in expose mode, or null. It is set in StartExpose and stays set through the
// closing animation until ExposeFinished, so a second field cannot open while the first is still
// on its way back.
TextEdit* TextEdit::s_pExposeObj = nullptr;

namespace {

constexpr unsigned kEditBufferSize = 256;
const gfx::Color4 kEditWhite = {math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
// Shared by the slide, scale and colour animations so that they start and end together. The
// backdrop fades faster, in 0.75.
const math::Fixed kExposeDuration = math::Fixed(1);
const math::Fixed kExposeAccel = math::Fixed(1.5);

// The index plus 37 is the attribute's bit, so "max_length" at index 9 is bit 46. ParseXml and
// SaveAttributes use the numbers directly, so the order here must not change without them.
const char* const kEditBitNames[10] = {"expose",     "expose_color", "expose_text_color", "prompt",   "prompt_color",
                                       "debug_draw", "text_align_x", "text_align_y",      "password", "max_length"};

// Gives an animation the common expose timing. Each animation of the opening and closing passes
// through here except the backdrop's fades.
void SetupAnim(Animation* p_pAnim)
{
    p_pAnim->SetDuration(kExposeDuration);
    p_pAnim->SetAcceleration(kExposeAccel);
}

// Starts a blend of red, green and blue on a view and leaves alpha out. The animation is handed to
// a shared pointer, so the caller has nothing to free.
void ColorBlend(View* p_pView, const math::Fixed (&p_from)[3], const math::Fixed (&p_to)[3])
{
    ColorBlendAnim* a = new ColorBlendAnim();
    for (int i = 0; i < 3; ++i) a->m_vStart[i] = p_from[i], a->m_vEnd[i] = p_to[i];
    SetupAnim(a);
    p_pView->AddAnimation(ZUL::sptr<Animation>(a));
}

}  // namespace

// Runs before a constructor allocates, so that ParseXml and CommonInit can free old strings
// without a test. The prompt colour starts as the view's colour, which the View constructor has
// set by now.
void TextEdit::SetDefaults()
{
    m_pTextBox = nullptr;
    m_pCursor = nullptr;
    m_pFont = nullptr;
    m_szFontName = nullptr;
    m_fTextSize = math::Fixed(10);
    m_bDebugDraw = m_bRebuild = m_bTouched = m_bEditing = false;
    m_szText = nullptr;
    m_iLength = m_iCapacity = 0;
    m_szPrompt = nullptr;
    m_iMaxLength = 0;
    m_cPromptColor = m_cColor;
    m_bPromptShown = false;
    m_eTextAlignX = gfx::TextBox::ALIGN_CENTER_H;
    m_eTextAlignY = gfx::TextBox::ALIGN_CENTER_V;
    m_pSavedParent = nullptr;
    m_bExposeActive = false;
    m_pRoot = nullptr;
    for (int i = 0; i < 3; ++i) m_afOwnColor[i] = m_afRootColor[i] = math::Fixed();
    m_fStartScale = math::Fixed(1);
    m_pBackdrop = nullptr;
    m_iBlink = 0;
    m_bExpose = false;
    m_cExposeColor = gfx::Color4{math::Fixed(), math::Fixed(), math::Fixed(), math::Fixed::FromRaw(58982)};
    m_cExposeTextColor = kEditWhite;
    m_bPassword = false;
    m_bKeyHandlerRegistered = false;
}

// Builds a field from code. CommonInit paints the box white, so the prompt colour is applied after
// it.
TextEdit::TextEdit(const char* p_szFont, math::Fixed p_fTextSize, const char* p_szPrompt, const char* p_szName,
                   View* p_pParent)
    : View(p_szName, p_pParent)
{
    SetDefaults();
    m_szFontName = str::dup(p_szFont != nullptr ? p_szFont : "");
    m_szPrompt = str::dup(p_szPrompt != nullptr ? p_szPrompt : "");
    m_fTextSize = p_fTextSize;
    m_cPromptColor = kEditWhite;
    CommonInit();
    m_pTextBox->SetColor(m_cPromptColor, gfx::TextBox::KEEP_TAGGED);
    if (!m_bExpose) m_pCursor->SetBGColor(m_cColor);
}

// Builds a field from an element, or a blank one for a null element. The blank one has a box and a
// cursor but no font and no registered key handler, so keys do not reach it.
TextEdit::TextEdit(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
    : View(p_pElement, p_pParent, false, p_pSetter)
{
    SetDefaults();
    if (p_pElement == nullptr) {
        char* a = new char[kEditBufferSize];
        a[0] = '\0';
        m_szFontName = a;
        char* b = new char[kEditBufferSize];
        b[0] = '\0';
        m_szPrompt = b;
        m_pTextBox = new gfx::TextBox();
        m_pTextBox->m_bAutoResize = true;
        m_pCursor = new View(static_cast<const char*>(nullptr), nullptr);
        m_pCursor->m_vSize = math::Vec2D(math::Fixed(2), math::Fixed(16));
        m_pCursor->m_bVisible = false;
    } else {
        TextEdit::ParseXml(p_pElement);
        CommonInit();
        // The view's attributes are read after the box and the cursor exist. The two calls below
        // then fit the text rectangle to the size and position just read.
        View::ParseXml(p_pElement);
        SizeChanged();
        PositionChanged(false);
    }
    // Done after View::ParseXml because the view's colour may just have been read, and the cursor
    // has so far had the earlier one. An exposing field keeps its white cursor.
    if (!m_bExpose) m_pCursor->SetBGColor(m_cColor);
    // Without a prompt_color of its own (bit 41) the prompt follows the view's final colour.
    if (!IsABMActive(41)) m_cPromptColor = m_cColor;
}

// Tears the field down in any state, even in the middle of an expose. The links other objects hold
// to it go first, then the backdrop and the cursor, then the memory it owns.
TextEdit::~TextEdit()
{
    // No key may reach a field that is gone.
    if (m_bKeyHandlerRegistered) io::Keyboard::UnregisterKeyDownHandler(_KeyHandler, this);
    // An exposed field sits in its saved parent's list without a parent
    // pointer: it takes itself out by hand.
    if (m_pParent == nullptr && m_pSavedParent != nullptr && (m_bExposeActive || s_pExposeObj == this)) {
        m_pSavedParent->m_lChildren.Remove(this);
        ++s_uListEpoch;
    }
    if (s_pExposeObj == this) s_pExposeObj = nullptr;
    RemoveBackdrop();
    // The cursor has no parent to delete it, so the field does. It leaves the on-top list first,
    // so that no pointer to a deleted view stays there.
    if (m_pCursor != nullptr) m_pCursor->RemoveFromOnTop();
    delete m_pTextBox;
    ReleaseFont();
    delete m_pCursor;
    delete[] m_szText;
    delete[] m_szPrompt;
    delete[] m_szFontName;
}

View* TextEdit::CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter)
{
    return new TextEdit(p_pElement, p_pParent, p_pSetter);
}

// Reads the field's own attributes into members; the box gets them in CommonInit. Each optional
// attribute that is present sets its bit so that it is saved again, while font and text_size have
// no bit and are written each time.
void TextEdit::ParseXml(const xml::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    const char* v = p_pElement->GetAttribute("font");
    delete[] m_szFontName;
    m_szFontName = str::dup(v != nullptr ? v : "");
    m_fTextSize = (v = p_pElement->GetAttribute("text_size")) != nullptr ? str::toFlt(v) : math::Fixed(10);
    delete[] m_szPrompt;
    // The attribute is fetched inside the call, and the next line uses the same pointer to tell an
    // empty prompt from a missing one.
    m_szPrompt = str::dup((v = p_pElement->GetAttribute("prompt")) != nullptr ? v : "");
    if (v != nullptr) SetABM(40, true);
    if ((v = p_pElement->GetAttribute("prompt_color")) != nullptr)
        m_cPromptColor = ParseColor(v), m_bPromptShown = true, SetABM(41, true);
    if ((v = p_pElement->GetAttribute("expose")) != nullptr) m_bExpose = IsTrueWord(v), SetABM(37, true);
    if ((v = p_pElement->GetAttribute("expose_color")) != nullptr) m_cExposeColor = ParseColor(v), SetABM(38, true);
    if ((v = p_pElement->GetAttribute("expose_text_color")) != nullptr)
        m_cExposeTextColor = ParseColor(v), SetABM(39, true);
    if ((v = p_pElement->GetAttribute("debug_draw")) != nullptr) m_bDebugDraw = IsTrueWord(v), SetABM(42, true);
    if ((v = p_pElement->GetAttribute("password")) != nullptr) m_bPassword = IsTrueWord(v), SetABM(45, true);
    if ((v = p_pElement->GetAttribute("text_align_x")) != nullptr) {
        // An unknown word matches none of the three and leaves the alignment alone, though its bit
        // is still set.
        if (str::icmp(v, "left") == 0) m_eTextAlignX = gfx::TextBox::ALIGN_LEFT;
        if (str::icmp(v, "center") == 0) m_eTextAlignX = gfx::TextBox::ALIGN_CENTER_H;
        if (str::icmp(v, "right") == 0) m_eTextAlignX = gfx::TextBox::ALIGN_RIGHT;
        SetABM(43, true);
    }
    if ((v = p_pElement->GetAttribute("text_align_y")) != nullptr) {
        if (str::icmp(v, "top") == 0) m_eTextAlignY = gfx::TextBox::ALIGN_TOP;
        if (str::icmp(v, "center") == 0) m_eTextAlignY = gfx::TextBox::ALIGN_CENTER_V;
        if (str::icmp(v, "bottom") == 0) m_eTextAlignY = gfx::TextBox::ALIGN_BOTTOM;
        SetABM(44, true);
    }
    if ((v = p_pElement->GetAttribute("max_length")) != nullptr) {
        // Zero means no limit, and the tests on the length check for a value above zero first.
        m_iMaxLength = str::toInt(v);
        // A negative maximum is no maximum.
        if (m_iMaxLength < 0) {
            dravik::Logger::LogWarning("gui text edit max_length %d is negative; no limit is used", m_iMaxLength);
            m_iMaxLength = 0;
        }
        SetABM(46, true);
    }
}

// Registers for keys, loads the font and creates the box and the cursor. It expects the strings to
// be set and must run just once per object: a second run would replace the box, font and cursor
// without freeing them and register the handler again.
void TextEdit::CommonInit()
{
    m_iBlink = 0;
    io::Keyboard::RegisterKeyDownHandler(_KeyHandler, this);
    m_bKeyHandlerRegistered = true;
    m_bExposeActive = m_bTouched = m_bEditing = m_bRebuild = false;
    delete[] m_szText;
    // A null m_szText means that nothing has been typed yet, which differs from a text emptied
    // with backspace. Serialize relies on this to know whether the box still shows the prompt.
    m_szText = nullptr;
    m_iLength = m_iCapacity = 0;
    const char* szFont = m_szFontName[0] != '\0' ? CheckedContentPath(m_szFontName, "font") : nullptr;
    m_pFont = szFont != nullptr ? gfx::FontManager::CreateFont(szFont) : nullptr;
    m_pTextBox = new gfx::TextBox();
    m_pTextBox->SetFont(m_pFont);
    ApplyTextSize();
    m_pTextBox->SetColor(kEditWhite, gfx::TextBox::KEEP_TAGGED);
    m_pTextBox->m_eHAlign = m_eTextAlignX;
    m_pTextBox->m_eVAlign = m_eTextAlignY;
    // The prompt goes in as plain text even for a password field; stars come from
    // UpdateTextBoxText and stand just for typed characters.
    m_pTextBox->SetText(m_szPrompt != nullptr ? m_szPrompt : "");
    // The cursor is a view without a parent, so Process places it in screen coordinates. An
    // exposing field gets a taller white one, 30 against 16, as its text is shown enlarged.
    m_pCursor = new View(static_cast<const char*>(nullptr), nullptr);
    m_pCursor->m_vSize =
        m_bExpose ? math::Vec2D(math::Fixed(2), math::Fixed(30)) : math::Vec2D(math::Fixed(2), math::Fixed(16));
    m_pCursor->SetBGColor(m_bExpose ? kEditWhite : m_cColor);
    m_pCursor->m_vPos = math::Vec3D();
    m_pCursor->m_bVisible = false;
}

// Passes the size to the box and, with a font, looks up the size index and scale. There is no null
// test on the box, so it must exist by now. A negative size is looked up as 0.
void TextEdit::ApplyTextSize()
{
    const int iSize = m_fTextSize.ToInt();
    m_pTextBox->m_iFontSize = iSize;
    if (m_pFont != nullptr)
        m_pTextBox->m_uiSizeIndex = m_pTextBox->m_uiBaseSizeIndex =
            m_pFont->GetFontSizeIndex(static_cast<unsigned>(iSize < 0 ? 0 : iSize), &m_pTextBox->m_fScale);
    else
        m_pTextBox->m_bSizePending = true;
}

void TextEdit::ReleaseFont()
{
    if (m_pFont != nullptr) gfx::FontManager::ReleaseFont(m_pFont);
    m_pFont = nullptr;
}

// Fits the box and its chain of outline boxes to the view's size, with the origin at 0,0 because
// Render supplies the position by matrix. It always asks for a new layout, so a plain move does
// too.
void TextEdit::SetRect()
{
    if (m_pTextBox == nullptr) return;
    const math::Fixed w = GetWidth(false), h = GetHeight(false);
    for (gfx::TextBox* b = m_pTextBox; b != nullptr; b = b->m_pOutlineBox) {
        b->m_rect[0] = b->m_rect[1] = math::Fixed();
        b->m_rect[2] = w;
        b->m_rect[3] = h;
    }
    m_bRebuild = true;
}

void TextEdit::PositionChanged(bool)
{
    SetRect();
}

void TextEdit::SizeChanged()
{
    ResolvePositionAndSize();
    SetRect();
}

gfx::Color4 TextEdit::GetColor() const
{
    gfx::Color4 c = m_bPromptShown ? m_cPromptColor : m_cColor;
    if (m_pParent != nullptr) {
        const gfx::Color4 p = m_pParent->GetColor();
        c.r = c.r * p.r;
        c.g = c.g * p.g;
        c.b = c.b * p.b;
        c.a = c.a * p.a;
    }
    return c;
}

// Switches from the prompt to typed text. GetColor changes to the view's colour with the flag, and
// the box is emptied.
void TextEdit::RemovePrompt()
{
    m_bPromptShown = false;
    m_pTextBox->SetText("");
    m_bRebuild = true;
}

// Shows the typed text, or stars for a password. m_szText itself always holds the real characters,
// so switching the password flag just needs another call here.
void TextEdit::UpdateTextBoxText()
{
    if (!m_bPassword) {
        m_pTextBox->SetText(m_szText != nullptr ? m_szText : "");
        return;
    }
    // One star per character kept, however long the text.
    const std::string stars(static_cast<size_t>(m_iLength > 0 ? m_iLength : 0), '*');
    m_pTextBox->SetText(stars.c_str());
}

// Plain function for the keyboard's callback. The user pointer is the field that registered itself
// in CommonInit.
void TextEdit::_KeyHandler(io::Keyboard::KeyType p_eType, int p_iKey, void* p_pUser)
{
    if (p_pUser != nullptr) static_cast<TextEdit*>(p_pUser)->KeyHandler(p_eType, p_iKey);
}

// Each field that went through CommonInit is registered, so the editing flag decides which one
// takes the key. Edits change m_szText first, then the box, and leave the layout to Process.
void TextEdit::KeyHandler(io::Keyboard::KeyType p_eType, int p_iKey)
{
    if (!m_bEditing) return;
    if (p_eType == io::Keyboard::KEY_BACKSPACE) {
        // Shortens the text in place and keeps the buffer. A length above zero implies that the
        // buffer exists, and at zero nothing is removed.
        if (m_iLength > 0) m_szText[--m_iLength] = '\0';
        UpdateTextBoxText();
        m_bRebuild = true;
    } else if (p_eType == io::Keyboard::KEY_ENTER) {
        Accept();
    } else if (p_eType == io::Keyboard::KEY_CHAR) {
        if (m_bPromptShown) RemovePrompt();
        // One key gives one byte, so m_iLength counts both bytes and the stars a password shows.
        const char c = static_cast<char>(p_iKey & 0xFF);
        if (m_szText == nullptr) {
            // The first character sets the buffer up: 8 bytes, or less for a short limit. A
            // maximum of 3 gives 4 bytes, three characters and the terminator. A maximum of 1
            // gives 2, which the two writes below just fill.
            m_iCapacity = m_iMaxLength > 0 && m_iMaxLength + 1 <= 7 ? m_iMaxLength + 1 : 8;
            m_szText = new char[m_iCapacity];
            m_szText[0] = c;
            m_szText[1] = '\0';
            m_iLength = 1;
        } else {
            if (m_iMaxLength > 0 && m_iLength >= m_iMaxLength) return;
            // Grows while there is still room for the new character and its terminator. Without a
            // limit, 8 bytes holding 6 characters become 16. With a maximum of 10 they become 11
            // instead, the most such a text can need. The last test is a floor that keeps room for
            // both bytes whatever the two lines above it give.
            if (m_iLength + 2 >= m_iCapacity) {
                int cap = m_iCapacity * 2;
                if (m_iMaxLength > 0 && cap > m_iMaxLength + 1) cap = m_iMaxLength + 1;
                if (cap < m_iLength + 2) cap = m_iLength + 2;
                char* p = new char[cap];
                str::cpy(p, static_cast<unsigned>(cap), m_szText);
                delete[] m_szText;
                m_szText = p;
                m_iCapacity = cap;
            }
            m_szText[m_iLength++] = c;
            m_szText[m_iLength] = '\0';
        }
        UpdateTextBoxText();
        m_bRebuild = true;
    }
}

// Ends typing, on Enter or on a touch elsewhere. Process calls it in each frame such a touch
// lasts, so it has to bear repetition: the closing animations start just once, because
// m_bExposeActive is cleared below.
void TextEdit::Accept()
{
    if (m_bExposeActive && m_bExpose) {
        if (m_pRoot != nullptr) {
            // The root blends from the colour it has now, not from the full dimming, so closing in
            // the middle of the opening does not jump.
            const gfx::Color4 rc = m_pRoot->GetColor();
            const math::Fixed now[3] = {rc.r, rc.g, rc.b};
            ColorBlend(m_pRoot, now, m_afRootColor);
            const math::Fixed text[3] = {m_cExposeTextColor.r, m_cExposeTextColor.g, m_cExposeTextColor.b};
            ColorBlend(this, text, m_afOwnColor);
        }
        SlideAnim* slide = new SlideAnim();
        slide->m_vStart = math::Vec2D();
        // Slides are given as offsets from the present position. A field that started at screen x
        // 100 and now stands at 240 slides by -140.
        slide->m_vEnd = math::Vec2D(m_vExposeStartScreenPos.x - m_vPos.x, m_vExposeStartScreenPos.y - m_vPos.y);
        SetupAnim(slide);
        ScaleAnim* scale = new ScaleAnim();
        // The scale also starts from its present value, in case the opening has not finished.
        scale->m_bFromCurrent = true;
        scale->m_vEnd = math::Vec2D(m_fStartScale, m_fStartScale);
        SetupAnim(scale);
        AddAnimation(ZUL::sptr<Animation>(slide));
        AddAnimation(ZUL::sptr<Animation>(scale));
        if (m_pBackdrop != nullptr) m_pBackdrop->FadeOut(math::Fixed(0.75), kExposeAccel, nullptr, nullptr);
        // The parent, the saved position and s_pExposeObj are restored when the slide ends, not
        // here; until then the field is still placed in screen coordinates.
        RegisterAnimFinishedCallback(slide, _ExposeFinished, this);
        m_bRebuild = true;
        m_bExposeActive = false;
        m_pCursor->m_bVisible = false;
    }
    io::Keyboard::Hide();
    m_bEditing = false;
    // In expose mode ExposeFinished takes the cursor off the on-top list instead.
    if (!m_bExpose) m_pCursor->RemoveFromOnTop();
}

// Plain function for the animation callback; the user pointer is the field itself.
void TextEdit::_ExposeEntered(View* p_pView, void* p_pUser)
{
    if (p_pUser != nullptr) static_cast<TextEdit*>(p_pUser)->ExposeEntered(p_pView);
}

void TextEdit::_ExposeFinished(View* p_pView, void* p_pUser)
{
    if (p_pUser != nullptr) static_cast<TextEdit*>(p_pUser)->ExposeFinished(p_pView);
}

// Called when the backdrop is destroyed by someone else, so that RemoveBackdrop and Accept do not
// use a dead pointer.
void TextEdit::BackdropGone(View*, void* p_pUser)
{
    static_cast<TextEdit*>(p_pUser)->m_pBackdrop = nullptr;
}

// Typing starts only once the opening scale has ended; keys pressed while the field is still
// growing are dropped by KeyHandler.
void TextEdit::ExposeEntered(View*)
{
    m_bEditing = true;
}

// The backdrop sits in the saved parent's child list without a parent
// pointer of its own: it is taken out of that list by hand.
void TextEdit::RemoveBackdrop()
{
    if (m_pBackdrop == nullptr) return;
    // The listener goes first, so the delete below does not call back into this field. The on-top
    // list and the child list follow, as both would otherwise keep a pointer to the deleted view.
    m_pBackdrop->RemoveDestroyListener(BackdropGone, this);
    m_pBackdrop->RemoveFromOnTop();
    if (m_pSavedParent != nullptr) {
        m_pSavedParent->m_lChildren.Remove(m_pBackdrop);
        ++s_uListEpoch;
    }
    m_pBackdrop->m_pParent = nullptr;
    delete m_pBackdrop;
    m_pBackdrop = nullptr;
}

// Undoes the detachment when the closing slide ends. The saved position is relative to the parent,
// so both are put back together. Clearing s_pExposeObj lets another field open from here on.
void TextEdit::ExposeFinished(View*)
{
    m_pParent = m_pSavedParent;
    m_vPos = m_vSavedPos;
    s_pExposeObj = nullptr;
    RemoveBackdrop();
    m_pCursor->RemoveFromOnTop();
    RemoveFromOnTop();
    SetRect();
}

// Opens the expose mode: it saves what closing must restore, dims the root, adds the backdrop,
// detaches the field from its parent, and slides and enlarges it towards the upper middle of the
// screen. The screen position, colour and root have to be read before m_pParent is cleared, since
// all three depend on the parent chain.
void TextEdit::StartExpose()
{
    s_pExposeObj = this;
    m_pSavedParent = m_pParent;
    m_vSavedPos = m_vPos;
    m_vExposeStartScreenPos = GetScreenPos();
    m_bExposeActive = true;
    const bool bPrompt = m_bPromptShown;
    // The prompt flag is lowered for one call so that GetColor gives the colour of typed text, not
    // of the prompt. That colour already contains the parents' share, which the field will lose
    // when it is detached.
    m_bPromptShown = false;
    const gfx::Color4 own = GetColor();
    m_bPromptShown = bPrompt;
    m_afOwnColor[0] = own.r, m_afOwnColor[1] = own.g, m_afOwnColor[2] = own.b;
    m_fStartScale = m_vScale.x;
    m_pRoot = nullptr;
    // Walks up to the topmost view. A field without a parent leaves m_pRoot null, and then neither
    // the dimming nor the text blend runs, here or in Accept.
    for (View* v = m_pParent; v != nullptr; v = v->m_pParent) m_pRoot = v;
    if (m_pRoot != nullptr) {
        const gfx::Color4 rc = m_pRoot->GetColor();
        m_afRootColor[0] = rc.r, m_afRootColor[1] = rc.g, m_afRootColor[2] = rc.b;
        const math::Fixed dim[3] = {math::Fixed(0.25), math::Fixed(0.25), math::Fixed(0.25)};
        ColorBlend(m_pRoot, m_afRootColor, dim);
        const math::Fixed text[3] = {m_cExposeTextColor.r, m_cExposeTextColor.g, m_cExposeTextColor.b};
        ColorBlend(this, m_afOwnColor, text);
    }
    dravik::Platform* pf = dravik::Platform::m_pPlatform;
    // Half the screen size gives the centre; without a platform it is 0,0.
    const math::Fixed cx = math::Fixed(pf != nullptr ? pf->GetScreenWidth(0) : 0) / math::Fixed(2);
    const math::Fixed cy = math::Fixed(pf != nullptr ? pf->GetScreenHeight(0) : 0) / math::Fixed(2);
    const math::Fixed W = GetWidth(false), H = GetHeight(false);
    if (m_pParent != nullptr) {
        // The backdrop is a strip across the whole screen width, 40 high, behind the field. With a
        // screen height of 720 and a field height of 40 its top is at 360 - 30 - 82 = 248.
        View* b = new View(static_cast<const char*>(nullptr), m_pParent);
        b->SetBGColor(m_cExposeColor);
        // Alpha starts at zero so that the fade-in begins from nothing.
        b->m_cColor.a = math::Fixed();
        b->ColorChanged();
        b->m_vPos =
            math::Vec3D(math::Fixed(), cy - (math::Fixed(1.5) * H) / math::Fixed(2) - math::Fixed(82), math::Fixed());
        b->m_vSize = math::Vec2D(math::Fixed(2) * cx, math::Fixed(40));
        b->FadeIn(math::Fixed(0.75), kExposeAccel, nullptr, nullptr);
        b->SetOnTop();
        // The parent may delete the backdrop with its children first.
        b->AddDestroyListener(BackdropGone, this);
        // Placing it before the field in the list needs the parent, so the backdrop's own parent
        // pointer is cleared just after. From then on it takes neither position nor colour from
        // that parent, and the dimming does not reach it.
        m_pParent->AddSubviewBefore(b, this);
        b->m_pParent = nullptr;
        m_pBackdrop = b;
    }
    m_pCursor->SetOnTop();
    m_pCursor->m_bVisible = false;
    // The field now places itself in screen coordinates.
    m_pParent = nullptr;
    m_vPos.x = m_vExposeStartScreenPos.x;
    m_vPos.y = m_vExposeStartScreenPos.y;
    // Centred across and 80 above the middle. On a 1280 by 720 screen a field of 200 by 40 goes to
    // 640 - 100 = 540 and 360 - 20 - 80 = 260.
    const math::Vec2D target(cx - W / math::Fixed(2), cy - H / math::Fixed(2) - math::Fixed(80));
    SlideAnim* slide = new SlideAnim();
    slide->m_vStart = math::Vec2D();
    slide->m_vEnd = math::Vec2D(target.x - m_vPos.x, target.y - m_vPos.y);
    SetupAnim(slide);
    ScaleAnim* scale = new ScaleAnim();
    scale->m_vStart = math::Vec2D(m_fStartScale, m_fStartScale);
    // Grows to one and a half times the scale it had, so a field already at 2 goes to 3. Accept
    // returns it to m_fStartScale.
    scale->m_vEnd = math::Vec2D(math::Fixed(1.5) * m_fStartScale, math::Fixed(1.5) * m_fStartScale);
    SetupAnim(scale);
    AddAnimation(ZUL::sptr<Animation>(slide));
    AddAnimation(ZUL::sptr<Animation>(scale));
    // The scale's end starts the editing, while the closing uses the slide's end; both run for the
    // same time.
    RegisterAnimFinishedCallback(scale, _ExposeEntered, this);
    m_bRebuild = true;
    SetOnTop();
    io::Keyboard::Show(m_szText != nullptr ? m_szText : "");
}

// Runs one frame in a fixed order: touch first, then the view's step with its animations, the
// layout, and last the cursor, which needs the fresh text width.
void TextEdit::Process(math::Fixed p_fDt)
{
    // Animation callbacks in View::Process may delete this field. The guard outlives that, and its
    // flag is tested before any member is used again.
    WalkGuard guard(this);
    // A touch on the parent counts as well, so a label around the field opens it too. While
    // exposed the parent pointer is null and just the field itself counts.
    const bool bHit = BeingTouched(nullptr) || (m_pParent != nullptr && m_pParent->BeingTouched(nullptr));
    if (bHit) {
        m_bTouched = true;
    } else {
        io::TouchManager* tm = io::TouchManager::m_pInstance;
        // A finger that is down but not on the field ends the editing. It also clears m_bTouched
        // below, so pressing the field, sliding off and letting go does not open it.
        if (tm != nullptr && tm->IsStillTouching(0)) {
            Accept();
        } else if (m_bTouched) {
            if (!m_bExpose) {
                io::Keyboard::Show(m_szText != nullptr ? m_szText : "");
                m_bEditing = true;
                m_pCursor->SetOnTop();
            } else if (s_pExposeObj == nullptr) {
                StartExpose();
            }
        }
        m_bTouched = false;
    }
    View::Process(p_fDt);
    if (!guard.m_bAlive) return;
    if (m_bRebuild) {
        if (m_pTextBox->m_pFont != nullptr) m_pTextBox->BuildGeometry();
        // The flag is cleared even without a font. A font set later raises it again through
        // SetRect.
        m_bRebuild = false;
    }
    if (m_bEditing) {
        // The blink counts calls, not time: the counter passes 10 on the eleventh call, and the
        // cursor flips.
        if (++m_iBlink > 10) {
            m_iBlink = 0;
            m_pCursor->m_bVisible = !m_pCursor->m_bVisible;
        }
        const math::Vec3D p = GetScreenPos();
        math::Fixed x = p.x;
        // The cursor stands 2 past the scaled text: at x 100 with a width of 50 and a scale of 1.5
        // it goes to 100 + 75 + 2 = 177. Without text it stands just left of the field, at 98, or
        // at 96 for an exposing one.
        if (m_iLength > 0)
            x = x + m_pTextBox->GetWidth() * m_vScale.x + math::Fixed(2);
        else
            x = x - (m_bExpose ? math::Fixed(4) : math::Fixed(2));
        m_pCursor->m_vPos = math::Vec3D(x, p.y + math::Fixed(2), math::Fixed());
        // The position was written straight into the field, so the cursor view has to be told.
        m_pCursor->PositionChanged(false);
    }
}

// Draws the background, the text and the children in that order. A culled field still lets its
// children draw, while a hidden one stops them. Position and colour are taken fresh at each draw,
// so animations need no new layout.
void TextEdit::Render(bool p_bChildren) const
{
    if (!InCurrentPass() || !m_bVisible) return;
    if (!(m_bCulling && ShouldCull())) {
        View::Render(false);
        m_pTextBox->SetTransform(GetTransformationMatrix(true, math::Matrix4::IDENTITY));
        if (m_bDebugDraw) m_pTextBox->DebugDraw();
        m_pTextBox->SetColor(GetColor(), gfx::TextBox::KEEP_TAGGED);
        m_pTextBox->Draw();
    }
    if (p_bChildren) RenderChildren();
}

// Serves reading and applying alike: values go out, and the work behind a property is done only if
// it came back changed. The view's properties follow the field's own.
void TextEdit::Serialize(ent::PropertyStream* p_pStream)
{
    if (p_pStream == nullptr) return;
    ent::PropertyStream* s = p_pStream;

    char szFont[kEditBufferSize];
    str::cpy(szFont, sizeof szFont, m_szFontName != nullptr ? m_szFontName : "");
    if (SerializeFile(s, "font", szFont, g_szFontFileFilter)) {
        // The new font is created before the old one is released. The box points at the old font
        // until GiveFontToBox, so these steps must stay together with no draw or layout between
        // them.
        gfx::Font* pFont = szFont[0] != '\0' ? gfx::FontManager::CreateFont(szFont) : nullptr;
        ReleaseFont();
        m_pFont = pFont;
        delete[] m_szFontName;
        m_szFontName = str::dup(szFont);
        GiveFontToBox(m_pTextBox, m_pFont);
        ApplyTextSize();
        SetRect();
        LoadToVRAM();
    }

    math::Fixed fSize = m_fTextSize;
    s->Serialize(ent::PT_FLOAT, "text_size", &fSize, nullptr, true, nullptr);
    if (fSize != m_fTextSize) {
        m_fTextSize = fSize;
        ApplyTextSize();
        m_bRebuild = true;
    }

    SerializeBool(s, "expose", m_bExpose);
    SerializeColor(s, "expose_color", m_cExposeColor);
    SerializeColor(s, "expose_text_color", m_cExposeTextColor);

    char szPrompt[kEditBufferSize];
    str::cpy(szPrompt, sizeof szPrompt, m_szPrompt != nullptr ? m_szPrompt : "");
    if (SerializeText(s, "prompt", szPrompt, sizeof szPrompt)) {
        delete[] m_szPrompt;
        m_szPrompt = str::dup(szPrompt);
        // Until the first character the box shows the prompt.
        if (m_szText == nullptr) {
            m_pTextBox->SetText(m_szPrompt);
            m_bRebuild = true;
        }
    }
    const gfx::Color4 cPrompt = m_cPromptColor;
    SerializeColor(s, "prompt_color", m_cPromptColor);
    if (m_cPromptColor.r != cPrompt.r || m_cPromptColor.g != cPrompt.g || m_cPromptColor.b != cPrompt.b ||
        m_cPromptColor.a != cPrompt.a)
        m_bPromptShown = true;

    if (SerializeTextAlign(s, "text_align_x", m_eTextAlignX, true)) {
        m_pTextBox->m_eHAlign = m_eTextAlignX;
        m_bRebuild = true;
    }
    if (SerializeTextAlign(s, "text_align_y", m_eTextAlignY, false)) {
        m_pTextBox->m_eVAlign = m_eTextAlignY;
        m_bRebuild = true;
    }
    SerializeBool(s, "debug_draw", m_bDebugDraw);
    const bool bPassword = m_bPassword;
    SerializeBool(s, "password", m_bPassword);
    // Typed text shows masked or plain at once.
    if (m_bPassword != bPassword && m_szText != nullptr) {
        UpdateTextBoxText();
        m_bRebuild = true;
    }
    int32_t iMax = m_iMaxLength;
    s->Serialize(ent::PT_INT, "max_length", &iMax, nullptr, true, nullptr);
    if (iMax < 0) {
        dravik::Logger::LogWarning("gui text edit max_length %d is negative; no limit is used", iMax);
        iMax = 0;
    }
    // A lower maximum does not cut a text already typed; KeyHandler just refuses further
    // characters until it is shorter.
    m_iMaxLength = iMax;

    View::Serialize(s);
}

namespace {

// A colour as the readers take it: four components on the 0 to 255 scale.
void AddColorAttribute(xml::Writer::Element* p_pElement, const char* p_szName, const gfx::Color4& p_c)
{
    // Four components of at most 31 characters, three commas and the terminator make 128, which
    // fits the 136 bytes. A larger component buffer needs a larger line.
    char a[4][32], sz[136];
    const math::Fixed c[4] = {p_c.r, p_c.g, p_c.b, p_c.a};
    for (int i = 0; i < 4; ++i) FormatColorComponent(c[i], a[i], sizeof(a[i]));
    str::print(sz, sizeof sz, "%s,%s,%s,%s", a[0], a[1], a[2], a[3]);
    AddAttribute(p_pElement, p_szName, sz);
}

// Any value but the outer two is written as "center", the default that SetDefaults gives.
// VerticalWord follows the same rule.
const char* HorizontalWord(gfx::TextBox::eAlign p_e)
{
    return p_e == gfx::TextBox::ALIGN_LEFT ? "left" : p_e == gfx::TextBox::ALIGN_RIGHT ? "right" : "center";
}

const char* VerticalWord(gfx::TextBox::eAlign p_e)
{
    return p_e == gfx::TextBox::ALIGN_TOP ? "top" : p_e == gfx::TextBox::ALIGN_BOTTOM ? "bottom" : "center";
}

}  // namespace

// The font and size, the attributes the text edit's bits record, then the
// view's own, so that a saved text edit loads back as it was.
void TextEdit::SaveAttributes(xml::Writer::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    AddAttribute(p_pElement, "font", m_szFontName);
    char sz[48];
    FormatFixedToFlt(m_fTextSize, sz, sizeof sz);
    AddAttribute(p_pElement, "text_size", sz);
    if (IsABMActive(37)) AddAttribute(p_pElement, "expose", m_bExpose ? "true" : "false");
    if (IsABMActive(38)) AddColorAttribute(p_pElement, "expose_color", m_cExposeColor);
    if (IsABMActive(39)) AddColorAttribute(p_pElement, "expose_text_color", m_cExposeTextColor);
    if (IsABMActive(40)) AddAttribute(p_pElement, "prompt", m_szPrompt != nullptr ? m_szPrompt : "");
    if (IsABMActive(41)) AddColorAttribute(p_pElement, "prompt_color", m_cPromptColor);
    if (IsABMActive(42)) AddAttribute(p_pElement, "debug_draw", m_bDebugDraw ? "true" : "false");
    if (IsABMActive(43)) AddAttribute(p_pElement, "text_align_x", HorizontalWord(m_eTextAlignX));
    if (IsABMActive(44)) AddAttribute(p_pElement, "text_align_y", VerticalWord(m_eTextAlignY));
    if (IsABMActive(45)) AddAttribute(p_pElement, "password", m_bPassword ? "true" : "false");
    if (IsABMActive(46)) {
        str::print(sz, sizeof sz, "%d", m_iMaxLength);
        AddAttribute(p_pElement, "max_length", sz);
    }
    View::SaveAttributes(p_pElement);
}

// Finds the bit by name. The font and the text size have no bit because they are always saved, so
// true is returned and nothing is stored. Other names go to the view, and null gives false.
bool TextEdit::SetABM(const char* p_szName, bool p_bOn)
{
    if (p_szName == nullptr) return false;
    if (str::cmp(p_szName, "font") == 0 || str::cmp(p_szName, "text_size") == 0) return true;
    for (int i = 0; i < 10; ++i)
        if (str::cmp(p_szName, kEditBitNames[i]) == 0) return SetABM(37 + i, p_bOn);
    return View::SetABM(p_szName, p_bOn);
}

// This class owns bits 37 to 46, five more than TextBox, with other meanings for the shared
// numbers. A new attribute has to widen this range, the one in IsABMActive, the name list and the
// two loops over it.
bool TextEdit::SetABM(int p_iBit, bool p_bOn)
{
    if (p_iBit < 37 || p_iBit > 46) return View::SetABM(p_iBit, p_bOn);
    SetMaskBit(p_iBit, p_bOn);
    return true;
}

// The counterpart of SetABM by name: the two names that are always saved count as active, then the
// list gives the bit, and the view answers for the rest.
bool TextEdit::IsABMActive(const char* p_szName)
{
    if (p_szName == nullptr) return false;
    if (str::cmp(p_szName, "font") == 0 || str::cmp(p_szName, "text_size") == 0) return true;
    for (int i = 0; i < 10; ++i)
        if (str::cmp(p_szName, kEditBitNames[i]) == 0) return IsABMActive(37 + i);
    return View::IsABMActive(p_szName);
}

bool TextEdit::IsABMActive(int p_iBit)
{
    if (p_iBit < 37 || p_iBit > 46) return View::IsABMActive(p_iBit);
    return IsMaskBitSet(p_iBit);
}

}  // namespace gui
