#ifndef ENT_COLORQUAD_H
#define ENT_COLORQUAD_H

#include "ent/ENT_Entity2D.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Color.h"

namespace ent {

// An entity-tree node showing an untextured, coloured rectangle: 320 x 240
// opaque black until its properties say otherwise. The pivot stays in the
// entity: the quad's hot spot is not moved by it.
class ColorQuad : public Entity2D {
public:
    static unsigned s_uiColorQuadTypeID;

    ColorQuad();
    ~ColorQuad() override;

    void Serialize(PropertyStream* p_pStream) override;
    void Render() override;
    void Uninit() override { Entity2D::Uninit(); }
    void SetDefaultName() override;
    const char* GetTypeName() const override { return "ColorQuad"; }
    using Entity2D::IsA;
    bool IsA(unsigned int p_uTypeID) const override;
    unsigned GetTypeID() const override { return s_uiColorQuadTypeID; }
    math::Fixed GetObjectScaleX() override { return m_pQuad->m_vScale.x; }
    math::Fixed GetObjectScaleY() override { return m_pQuad->m_vScale.y; }

    gfx::Box GetBoundingBox() { return m_pQuad->GetBoundingBox(); }
    gfx::Quad2D* GetQuad() const { return m_pQuad; }

    gfx::Quad2D* m_pQuad;
    math::Fixed m_fWidth;
    math::Fixed m_fHeight;
    gfx::Color4 m_color;
};

}  // namespace ent

#endif
