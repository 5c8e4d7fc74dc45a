#ifndef ENT_TEXTUREDQUAD_H
#define ENT_TEXTUREDQUAD_H

#include "ent/ENT_Entity2D.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Color.h"

namespace ent {

// An entity-tree node showing one image file on a textured quad. The quad is
// made by the first "Path" that a property stream applies (or by Create) and
// sized to its texture; later paths swap the texture and keep the size.
class TexturedQuad : public Entity2D {
public:
    static unsigned s_uiTexturedQuadTypeID;

    TexturedQuad();
    ~TexturedQuad() override;

    void Serialize(PropertyStream* p_pStream) override;
    void LoadToVRAM() override { Entity2D::LoadToVRAM(); }
    void Render() override;
    void UnloadFromVRAM() override { Entity2D::UnloadFromVRAM(); }
    void Uninit() override { Entity2D::Uninit(); }
    void SetDefaultName() override;
    const char* GetTypeName() const override { return "TexturedQuad"; }
    using Entity2D::IsA;
    bool IsA(unsigned int p_uTypeID) const override;
    unsigned GetTypeID() const override { return s_uiTexturedQuadTypeID; }
    unsigned GetVRAMSize() override { return 0; }
    // The pivot becomes the quad's hot spot unchanged.
    void SetPivot(const math::Vec2D& p_vPivot) override;
    // Without a quad: the scale is 1 and no pixel is transparent.
    math::Fixed GetObjectScaleX() override;
    math::Fixed GetObjectScaleY() override;
    bool IsPixelTransparent(int p_iX, int p_iY) override;

    // The quad's box (min x, min y, max x, max y); all zero without a quad.
    gfx::Box GetBoundingBox();
    gfx::Quad2D* GetQuad() const { return m_pQuad; }

    // A ready entity showing the image file; the caller owns it.
    static TexturedQuad* Create(const char* p_szPath);

    gfx::Quad2D* m_pQuad;
    char m_strPath[kNameSize];
    bool m_bHFlip;
    gfx::Color4 m_color;
};

}  // namespace ent

#endif
