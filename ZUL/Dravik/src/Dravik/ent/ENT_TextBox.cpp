#include "ent/ENT_TextBox.h"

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

    if (!m_pTextBox) return;
    m_pTextBox->SetText(m_strText);
    m_pTextBox->SetFontSize(m_iFontSize);
    m_pTextBox->SetColor(m_color, gfx::TextBox::KEEP_TAGGED);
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
    str::cpy(m_strText, kNameSize, p_szText ? p_szText : "");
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
