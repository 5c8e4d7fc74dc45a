/*
 * Presents a rectangle of a parent texture as a texture of its own. The constructor copies the
 * parent's format, id and flags and derives the UV offset and extent from the parent's size, while
 * state queries and pixel reads are forwarded to the parent. The copies are taken once, so later
 * changes to those parent fields don't reach the child.
 */
#include "gfx/common/GFX_AtlasChildTexture.h"

#include "gfx/common/GFX_TextureLimits.h"

namespace gfx {

AtlasChildTexture::AtlasChildTexture(const ZUL::sptr<Texture>& p_spParent, const char* p_szName, unsigned p_uiWidth,
                                     unsigned p_uiHeight, unsigned p_uiX, unsigned p_uiY)
    : m_spParent(p_spParent), m_uiX(p_uiX), m_uiY(p_uiY)
{
    const Texture& parent = *p_spParent;
    SetFile(p_szName);
    m_uiWidth = m_uiTexWidth = p_uiWidth;
    m_uiHeight = m_uiTexHeight = p_uiHeight;
    m_uiPitch = parent.m_uiPitch;
    m_uiBpp = parent.m_uiBpp;
    m_eFormat = parent.m_eFormat;
    m_bInVRAM = parent.m_bInVRAM;
    m_usId = parent.m_usId;
    m_uiFlags = parent.m_uiFlags;
    m_fUExtent = TextureRatio(p_uiWidth, parent.m_uiTexWidth);
    m_fVExtent = TextureRatio(p_uiHeight, parent.m_uiTexHeight);
    m_fUOffset = TextureRatio(p_uiX, parent.m_uiTexWidth);
    m_fVOffset = TextureRatio(p_uiY, parent.m_uiTexHeight);
    m_pOpacityMask = parent.m_pOpacityMask;
}

AtlasChildTexture::~AtlasChildTexture()
{
    // The page owns the mask.
    m_pOpacityMask = nullptr;
    m_spStandalone.Release();
    m_spParent.Release();
}

void AtlasChildTexture::Bind(bool p_bFromAtlas, unsigned char p_ucUnit)
{
    // Without a standalone texture, passing false binds nothing.
    if (p_bFromAtlas)
        m_spParent->Bind(p_ucUnit);
    else if (m_spStandalone)
        m_spStandalone->Bind(p_ucUnit);
}

bool AtlasChildTexture::IsInRAM() const
{
    return m_spParent->IsInRAM();
}

bool AtlasChildTexture::Created() const
{
    return m_spParent->Created();
}

Color4 AtlasChildTexture::GetPixel(unsigned p_uiX, unsigned p_uiY) const
{
    // Coordinates are relative to the child: with its corner at (64, 32), pixel (3, 5) is read
    // from the parent at (67, 37).
    return m_spParent->GetPixel(p_uiX + m_uiX, p_uiY + m_uiY);
}

bool AtlasChildTexture::GetSubImageRect(int& p_iX, int& p_iY, int& p_iW, int& p_iH) const
{
    p_iX = int(m_uiX);
    p_iY = int(m_uiY);
    p_iW = int(m_uiWidth);
    p_iH = int(m_uiHeight);
    return true;
}

}  // namespace gfx
