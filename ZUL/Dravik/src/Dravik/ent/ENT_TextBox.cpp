#include "ent/ENT_TextBox.h"

#include <cstring>

#include "GLO_Platform.h"
#include "ZUL_String.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/2D/GFX_Font.h"
#include "math/MATH_Matrix4.h"

namespace ent {

unsigned TextBox::s_uiTextBoxTypeID = ETID_TEXT_BOX;

namespace {
math::Vec2D ScreenSize()
{
    dravik::Platform* pPlatform = dravik::Platform::m_pPlatform;
    if (!pPlatform) return math::Vec2D();
    return math::Vec2D(math::Fixed(pPlatform->GetScreenWidth(0)), math::Fixed(pPlatform->GetScreenHeight(0)));
}

// A component held in 0..1: the text box turns components into bytes
// without clamping, so one from a file outside that range would wrap.
math::Fixed UnitComponent(math::Fixed p_f)
{
    if (p_f < math::Fixed()) return math::Fixed();
    if (p_f > math::FIXED_ONE) return math::FIXED_ONE;
    return p_f;
}

gfx::Color4 UnitColor(const gfx::Color4& p_c)
{
    return gfx::Color4{UnitComponent(p_c.r), UnitComponent(p_c.g), UnitComponent(p_c.b), UnitComponent(p_c.a)};
}

// A text cut to the buffer's length may end inside a UTF-8 character, whose
// lone first bytes would show as stray glyphs: the cut moves back to the
// last whole character.
void TrimCutCharacter(char* p_szText, size_t p_uLength)
{
    if (p_uLength == 0) return;
    size_t start = p_uLength - 1;
    // At most three continuation bytes (10xxxxxx) end a character.
    for (int k = 0; k < 3 && start > 0 && (uint8_t(p_szText[start]) & 0xC0) == 0x80; ++k) --start;
    const uint8_t lead = uint8_t(p_szText[start]);
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (start + need > p_uLength) p_szText[start] = 0;
}

// Copies a text into an entity's text buffer, cut at a character boundary.
void CopyText(char* p_szOut, const char* p_szText)
{
    str::cpy(p_szOut, TextBox::kNameSize, p_szText ? p_szText : "");
    const size_t n = std::strlen(p_szOut);
    if (n == TextBox::kNameSize - 1) TrimCutCharacter(p_szOut, n);
}
}  // namespace

TextBox::TextBox()
    : m_pTextBox(nullptr),
      m_strFont{},
      m_strText{},
      m_iFontSize(10),
      m_color{math::Fixed(), math::Fixed(), math::Fixed(), math::FIXED_ONE},
      m_vBoxSize(ScreenSize())
{
}

TextBox::~TextBox()
{
    ReleaseBox();
}

void TextBox::ReleaseBox()
{
    if (!m_pTextBox) return;
    if (m_pTextBox->m_pFont) gfx::FontManager::ReleaseFont(m_pTextBox->m_pFont);
    delete m_pTextBox;
    m_pTextBox = nullptr;
}

void TextBox::Serialize(PropertyStream* p_pStream)
{
    Entity2D::Serialize(p_pStream);

    char szBefore[kNameSize];
    str::cpy(szBefore, kNameSize, m_strFont);
    p_pStream->Serialize(PT_FILE, "Font", m_strFont, nullptr, IsPropertyPersistent("Font"), nullptr);
    if (str::cmp(szBefore, m_strFont) != 0) {
        gfx::Font* pFont = gfx::FontManager::CreateFont(m_strFont);
        if (m_pTextBox) {
            if (m_pTextBox->m_pFont) gfx::FontManager::ReleaseFont(m_pTextBox->m_pFont);
            // The released font may be gone: the box must not keep it when
            // no new font takes its place.
            m_pTextBox->m_pFont = nullptr;
        } else {
            m_pTextBox = new gfx::TextBox();
        }
        m_pTextBox->SetFont(pFont);
    }

    p_pStream->Serialize(PT_TEXT, "Text", m_strText, nullptr, IsPropertyPersistent("Text"), nullptr);
    p_pStream->Serialize(PT_INT, "FontSize", &m_iFontSize, nullptr, IsPropertyPersistent("FontSize"), nullptr);
    p_pStream->Serialize(PT_COLOR_RGBA, "Color", &m_color, nullptr, IsPropertyPersistent("Color"), nullptr);
    p_pStream->Serialize(PT_VEC2D, "BoxSize", &m_vBoxSize, nullptr, IsPropertyPersistent("BoxSize"), nullptr);

    // The stream's copy may have cut a longer text in a character.
    const size_t length = std::strlen(m_strText);
    if (length == kNameSize - 1) TrimCutCharacter(m_strText, length);

    if (!m_pTextBox) return;
    m_pTextBox->SetText(m_strText);
    m_pTextBox->SetFontSize(m_iFontSize);
    m_pTextBox->SetColor(UnitColor(m_color), gfx::TextBox::KEEP_TAGGED);
    for (gfx::TextBox* b = m_pTextBox; b; b = b->m_pOutlineBox) {
        b->m_rect[0] = math::Fixed();
        b->m_rect[1] = math::Fixed();
        b->m_rect[2] = m_vBoxSize.x;
        b->m_rect[3] = m_vBoxSize.y;
    }
    m_pTextBox->BuildGeometry();
}

void TextBox::LoadToVRAM()
{
    if (m_pTextBox) m_pTextBox->LoadToVRAM(true);
    Entity2D::LoadToVRAM();
}

void TextBox::UnloadFromVRAM()
{
    Entity2D::UnloadFromVRAM();
    if (m_pTextBox) m_pTextBox->UnloadFromVRAM();
}

void TextBox::Uninit()
{
    ReleaseBox();
    Entity2D::Uninit();
}

void TextBox::Render()
{
    if (m_pTextBox) {
        const math::Vec2D pos = GetAbsolutePosition();
        math::Matrix4 m;
        m.TranslationMatrix(pos.x, pos.y, math::Fixed());
        m_pTextBox->SetTransform(m);
        m_pTextBox->Draw();
    }
    Entity::Render();
}

void TextBox::SetDefaultName()
{
    str::print(m_szName, kNameSize, "TextBox%d", m_iID);
    UpdateNameHash();
}

bool TextBox::IsA(unsigned int p_uTypeID) const
{
    return p_uTypeID == s_uiTextBoxTypeID || p_uTypeID == s_uiEntity2DTypeID || p_uTypeID == GetTypeID();
}

ObjectBox TextBox::GetObjectBox()
{
    if (!m_pTextBox) return Entity2D::GetObjectBox();
    const math::Vec2D a = GetAbsolutePosition();
    const math::Fixed* r = m_pTextBox->m_rect;
    return ObjectBox{r[0] + a.x, r[1] + a.y, r[2] + a.x, r[3] + a.y};
}

void TextBox::SetText(const char* p_szText)
{
    CopyText(m_strText, p_szText);
    if (!m_pTextBox) return;
    m_pTextBox->SetText(m_strText);
    m_pTextBox->BuildGeometry();
}

TextBox* TextBox::Create(const char* p_szFont)
{
    TextBox* pEntity = new TextBox();
    ApplyCreateProperty(pEntity, "Font", p_szFont);
    return pEntity;
}

}  // namespace ent
