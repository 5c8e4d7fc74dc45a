/*
 * Draws a block of text at a scene node, either through the node's world transform or around its
 * projected point on the screen. The constructor loads the font and fills the text box; each
 * drawing then works out a rectangle from the anchor, copies it to the box and its outline boxes,
 * builds the geometry and draws. The two Render overloads test different values of m_iWorldPlaced,
 * so a node draws in one pass at most.
 */
#include "scene/SCN_TextNode.h"

#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_TextBox.h"
#include "scene/SCN_Camera3D.h"

namespace scene {

char TextNode::s_strDefaultFont[TextNode::kDefaultFontSize] = {};

namespace {
// Half a size in 16.16, truncated toward zero.
math::Fixed Half(math::Fixed p_f)
{
    // A raw value of 3 gives 1, so a centred rectangle can end up one raw unit smaller than the
    // full size.
    return math::Fixed::FromRaw(p_f.Raw() / 2);
}
}  // namespace

TextNode::TextNode(Scene3D* p_pScene, const char* p_szFont, int p_iFontSize, const char* p_szText, math::Fixed p_fWidth,
                   math::Fixed p_fHeight, int p_iAnchor, int p_iWorldPlaced)
    : Node(p_pScene, false),
      m_pTextBox(new gfx::TextBox()),
      m_fWidth(p_fWidth),
      m_fHeight(p_fHeight),
      m_vProjected(),
      m_iAnchor(p_iAnchor),
      m_iWorldPlaced(p_iWorldPlaced),
      m_pFont(nullptr)
{
    const char* szFont = p_szFont && p_szFont[0] ? p_szFont : s_strDefaultFont;
    // With no name given and no default set, m_pFont stays null and the box is handed a null font.
    if (szFont[0]) m_pFont = gfx::FontManager::LoadFont(szFont);
    m_pTextBox->SetFontSize(p_iFontSize);
    m_pTextBox->SetFont(m_pFont);
    m_pTextBox->SetText(p_szText);
}

TextNode::~TextNode()
{
    // The box was handed the font, so it is deleted before the font is released.
    delete m_pTextBox;
    gfx::FontManager::ReleaseFont(m_pFont);
}

void TextNode::Update(math::Fixed p_fDt)
{
    if (m_pTextBox) m_pTextBox->Update(p_fDt);
}

void TextNode::SetRect(math::Fixed p_left, math::Fixed p_top, math::Fixed p_right, math::Fixed p_bottom)
{
    for (gfx::TextBox* b = m_pTextBox; b; b = b->m_pOutlineBox) {
        b->m_rect[0] = p_left;
        b->m_rect[1] = p_top;
        b->m_rect[2] = p_right;
        b->m_rect[3] = p_bottom;
    }
}

void TextNode::Render()
{
    if (m_iWorldPlaced != 1 || !m_pTextBox) return;
    if (m_iAnchor == ANCHOR_CORNER) {
        // The negative height hangs the text below the node's point; the screen version adds the
        // height instead, since y runs down there.
        SetRect(math::Fixed(), math::Fixed(), m_fWidth, -m_fHeight);
    } else {
        const math::Fixed hw = Half(m_fWidth), hh = Half(m_fHeight);
        SetRect(-hw, -hh, hw, hh);
    }
    // The glyph quads keep their depth: the world transform places them in 3D.
    m_pTextBox->m_b3D = true;
    m_pTextBox->BuildGeometry();
    m_pTextBox->SetTransform(GetTransform());
    m_pTextBox->Draw();
}

void TextNode::Render(Camera3D* p_pCamera)
{
    if (m_iWorldPlaced != 0 || !m_pTextBox || !p_pCamera) return;
    p_pCamera->Project(&m_vProjected, GetDerivedPos());
    const math::Fixed px = m_vProjected.x, py = m_vProjected.y;
    if (m_iAnchor == ANCHOR_CORNER) {
        SetRect(px, py, px + m_fWidth, py + m_fHeight);
    } else {
        const math::Fixed hw = Half(m_fWidth), hh = Half(m_fHeight);
        SetRect(px - hw, py - hh, px + hw, py + hh);
    }
    m_pTextBox->BuildGeometry();
    m_pTextBox->Draw();
}

}  // namespace scene
