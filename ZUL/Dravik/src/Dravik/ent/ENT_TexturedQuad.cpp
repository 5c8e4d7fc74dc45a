/*
 * Shows an image on a quad that the entity owns outright. Serialize does the work: a changed path
 * makes the quad or gives it another texture, then flip, colour and pivot are passed on. Render
 * only places, turns and draws the quad, and does nothing with it while it is null.
 */
#include "ent/ENT_TexturedQuad.h"

#include "ZUL_String.h"
#include "ent/ENT_ColorBytes.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_TextureManager.h"

namespace ent {

unsigned TexturedQuad::s_uiTexturedQuadTypeID = ETID_TEXTURED_QUAD;

TexturedQuad::TexturedQuad()
    : m_pQuad(nullptr),
      m_strPath{},
      m_bHFlip(false),
      m_color{math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE, math::FIXED_ONE}
{
}

// Uninit leaves the quad alone, so it lives until here; deleting null has no effect.
TexturedQuad::~TexturedQuad()
{
    delete m_pQuad;
}

void TexturedQuad::Serialize(PropertyStream* p_pStream)
{
    Entity2D::Serialize(p_pStream);

    char szBefore[kNameSize];
    str::cpy(szBefore, kNameSize, m_strPath);
    const Property::Params pathParams = Property::Params::File(256, "PNG Files (*.png)|*.png", 1);
    p_pStream->Serialize(PT_FILE, "Path", m_strPath, &pathParams, IsPropertyPersistent("Path"), nullptr);
    // Only a changed text acts, so serialising the same path again does not create another
    // texture.
    if (str::cmp(szBefore, m_strPath) != 0) {
        if (m_pQuad) {
            gfx::TextureManager* pManager = gfx::TextureManager::m_pInstance;
            if (pManager) {
                m_pQuad->SetTexture(
                    pManager->CreateTexture(m_strPath, gfx::Texture::FORMAT_FROM_FILE, 3, false, nullptr), false);
            }
        } else {
            m_pQuad = new gfx::Quad2D(m_strPath, gfx::Texture::FORMAT_FROM_FILE);
        }
    }

    p_pStream->Serialize(PT_BOOL, "HFlip", &m_bHFlip, nullptr, IsPropertyPersistent("HFlip"), nullptr);
    // Comparing with the quad's own flag also catches a quad just made above, and avoids marking
    // it dirty for nothing.
    if (m_pQuad && m_pQuad->m_bFlipHorizontal != m_bHFlip) {
        m_pQuad->m_bFlipHorizontal = m_bHFlip;
        m_pQuad->MarkDirty();
    }

    // gfx::Color4 has the layout of the colour property's value.
    p_pStream->Serialize(PT_COLOR_RGBA, "color", &m_color, nullptr, IsPropertyPersistent("color"), nullptr);
    // Render does not set the colour, so a new m_color reaches the quad through this call.
    if (m_pQuad) m_pQuad->SetColor(ColorToBytes(m_color));

    // A quad made in this call has not yet received the stored pivot.
    SetPivot(m_vPivot);
}

void TexturedQuad::Render()
{
    if (m_pQuad) {
        PlaceQuad(m_pQuad);
        TurnQuad(m_pQuad);
        m_pQuad->Render();
    }
    Entity::Render();
}

void TexturedQuad::SetDefaultName()
{
    str::print(m_szName, kNameSize, "TexturedQuad%d", m_iID);
    UpdateNameHash();
}

bool TexturedQuad::IsA(unsigned int p_uTypeID) const
{
    return p_uTypeID == s_uiTexturedQuadTypeID || p_uTypeID == s_uiEntity2DTypeID || p_uTypeID == GetTypeID();
}

// Unlike Sprite, no half size is added: pivot (0, 0) gives hot spot (0, 0). Without a quad the
// pivot is just stored until Serialize applies it.
void TexturedQuad::SetPivot(const math::Vec2D& p_vPivot)
{
    m_vPivot = p_vPivot;
    if (m_pQuad) m_pQuad->SetHotSpot(p_vPivot);
}

math::Fixed TexturedQuad::GetObjectScaleX()
{
    return QuadScaleX(m_pQuad);
}

math::Fixed TexturedQuad::GetObjectScaleY()
{
    return QuadScaleY(m_pQuad);
}

bool TexturedQuad::IsPixelTransparent(int p_iX, int p_iY)
{
    return QuadPixelTransparent(m_pQuad, p_iX, p_iY);
}

gfx::Box TexturedQuad::GetBoundingBox()
{
    return QuadBoundingBox(m_pQuad);
}

TexturedQuad* TexturedQuad::Create(const char* p_szPath)
{
    TexturedQuad* pEntity = new TexturedQuad();
    ApplyCreateProperty(pEntity, "Path", p_szPath);
    return pEntity;
}

}  // namespace ent
