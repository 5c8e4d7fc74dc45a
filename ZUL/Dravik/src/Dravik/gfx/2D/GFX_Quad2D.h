#ifndef GFX_QUAD2D_H
#define GFX_QUAD2D_H

#include <cstdint>

#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_Color.h"
#include "gfx/common/GFX_Renderable.h"
#include "gfx/common/GFX_Texture.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec2D.h"

namespace gfx {

class Material;
class MaterialInstance;

// Axis-aligned box of a quad: min x, min y, max x, max y.
struct Box {
    math::Fixed minX, minY, maxX, maxY;
};

// One vertex of a quad as the batcher reads it.
struct Quad2DVertex {
    math::Fixed x, y, z;
    math::Fixed u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(Quad2DVertex) == 24, "a quad vertex is 24 bytes");

// The one 2D drawable: a rectangle showing a texture (or a pixel rectangle of
// it) tinted by a colour, placed by position, rotation and scale about a
// hotspot, or by a world matrix. Setters store and mark the quad dirty; its
// vertices, bounding box and default material are rebuilt when next read.
// It goes into the textured-quad queue and is drawn by the queue's batcher.
class Quad2D : public Renderable {
public:
    static const char* const kMatDefault;
    static const char* const kMatBlend;
    static const char* const kMatScissor;
    static const char* const kMatBlendScissor;
    static const char* const kWhiteTextureName;

    Quad2D(math::Fixed p_fWidth, math::Fixed p_fHeight);
    // The picture file's texture, loaded (once, by the texture manager) with
    // p_uExtraFlags beside the usual ones (FLAG_COVERAGE, say).
    Quad2D(const char* p_szFile, Texture::Format p_eFormat, unsigned p_uExtraFlags = 0);
    explicit Quad2D(ZUL::sptr<Texture> p_spTexture);
    explicit Quad2D(ZUL::sptr<MaterialInstance> p_spInstance);
    ~Quad2D() override;

    // Renderable.
    void Render() override;
    void SetWorldMatrix(const math::Matrix4& p_m) override;
    void SetMaterial(const ZUL::sptr<MaterialInstance>& p_spInstance) override;
    using Renderable::SetMaterial;
    void GetScissorRect(short& p_x, short& p_y, short& p_w, short& p_h) override;
    int Get2DDepth() const override { return static_cast<int>(m_iDepth); }
    PrimitiveRenderType GetPrimitiveType() const override { return PRT_QUADS; }
    bool IsPrimitiveType() const override { return true; }
    bool IsBatchable() const override { return true; }
    uint32_t BatchGetNumVerts() const override { return 4; }
    uint32_t BatchGetNumPrimitives() const override { return 2; }
    PrimitiveType BatchGetPrimitiveType() const override { return PRIM_TRIANGLES; }
    void* BatchGetVertexData() override;
    uint32_t BatchGetVertexDataSize() const override { return 96; }
    uint32_t BatchGetVertexSize() const override { return 24; }
    uint32_t BatchGetNumIndices() const override { return 6; }
    const uint16_t* BatchGetIndexData() const override { return m_aIndices; }

    // Placement.
    virtual void SetSize(const math::Vec2D& p_v);
    virtual void SetSize(math::Fixed p_fWidth, math::Fixed p_fHeight);
    virtual void SetWidth(math::Fixed p_f);
    virtual void SetHeight(math::Fixed p_f);
    virtual const math::Vec2D& GetSize() const { return m_vSize; }
    virtual math::Fixed GetWidth() const { return m_vSize.x; }
    virtual math::Fixed GetHeight() const { return m_vSize.y; }
    virtual void SetDepth(unsigned int p_uiDepth) { m_iDepth = p_uiDepth; }
    virtual unsigned int GetDepth() const { return m_iDepth; }
    virtual void SetPos(const math::Vec2D& p_v);
    virtual void SetPos(math::Fixed p_x, math::Fixed p_y);
    virtual const math::Vec2D& GetPos() const { return m_vPos; }
    virtual math::Fixed GetX() const { return m_vPos.x; }
    virtual math::Fixed GetY() const { return m_vPos.y; }
    virtual void Translate(const math::Vec2D& p_v);
    virtual void Translate(math::Fixed p_x, math::Fixed p_y);

    // Colour.
    virtual void SetColor(const Color4b& p_c);
    virtual void SetColor(unsigned char p_r, unsigned char p_g, unsigned char p_b, unsigned char p_a);
    virtual void SetColor(unsigned char p_r, unsigned char p_g, unsigned char p_b);
    virtual const Color4b& GetColor() const { return m_cColor; }
    virtual void SetColorFast(const Color4b& p_c);
    virtual void SetAlpha(unsigned char p_a);
    virtual void SetAlpha(math::Fixed p_a);

    virtual void SetHotSpot(const math::Vec2D& p_v);
    virtual void SetHotSpot(math::Fixed p_x, math::Fixed p_y);
    virtual void ForceWorldMatrix(const math::Matrix4& p_m);
    virtual void UseDefaultMaterial();
    virtual void RecalculateVerts();

    // Texture and sub-image.
    void SetTexture(const ZUL::sptr<Texture>& p_spTexture, bool p_bResize);
    void SetTexture(const char* p_szFile, Texture::Format p_eFormat, bool p_bResize);
    void SetTexture(const char* p_szFile, bool p_bResize);
    void UseSubImage(int p_x, int p_y, int p_w, int p_h, bool p_bResize);
    void UseSubImageFast(int p_x, int p_y, int p_w, int p_h);
    void GetSubImage(int* p_x, int* p_y, int* p_w, int* p_h) const;
    void CopyTexCoords(const Quad2D& p_other);

    const Box& GetBoundingBox();
    const Box& GetBoundingBoxFast();
    bool IsPixelTransparent(int p_x, int p_y);

    void CalculateMaterial();
    static void CacheMaterials();
    // Forgets the four cached default materials; for when the material
    // manager that keeps them alive goes away.
    static void ForgetCachedMaterials();

    // Read access for tests and drawers.
    const Quad2DVertex* GetVerts() const { return m_aVerts; }
    bool IsDirty() const { return m_bDirty; }
    bool UsesWorldMatrix() const { return m_bUseWorldMatrix; }
    Texture* GetTexture() const { return m_pTexture; }
    Material* GetDefaultMaterial() const { return m_pDefaultMaterial; }
    bool HasCustomMaterial() const { return m_bCustomMaterial; }
    const math::Vec2D& GetHotSpot() const { return m_vHotSpot; }
    const math::Vec2D& GetUVMin() const { return m_vUVMin; }
    const math::Vec2D& GetUVMax() const { return m_vUVMax; }
    void MarkDirty() { m_bDirty = true; }

    static const uint16_t m_aIndices[6];
    static Material* m_pDefaultMat;
    static Material* m_pDefaultMatBlend;
    static Material* m_pDefaultMatScissor;
    static Material* m_pDefaultMatBlendScissor;

    // True for the texture formats drawn with blending.
    static bool IsBlendedFormat(Texture::Format p_eFormat);
    // The shared 32 x 32 white texture.
    static ZUL::sptr<Texture> WhiteTexture();

protected:
    Quad2DVertex m_aVerts[4];
    uint32_t m_iDepth;
    bool m_bDirty;
    math::Vec2D m_vSize;
    math::Vec2D m_vPos;
    Color4b m_cColor;
    bool m_bUseWorldMatrix;

public:
    math::Fixed m_fRotation;

protected:
    math::Vec2D m_vHotSpot;

public:
    math::Vec2D m_vScale;
    bool m_bFlipHorizontal;
    bool m_bFlipVertical;
    bool m_bFlipHotSpot;

protected:
    math::Vec2D m_vUVMax;
    math::Vec2D m_vUVMin;
    Box m_BoundingBox;
    Texture* m_pTexture;
    int16_t m_aSubImage[4];

public:
    bool m_bScissor;
    int16_t m_aScissorRect[4];
    // The scissor is narrowed, when drawn, to where the picture's shown
    // texels fall (QuadRegions::ClipToShown).
    bool m_bClipToShown;

protected:
    Material* m_pDefaultMaterial;
    bool m_bCustomMaterial;

public:
    bool m_b3D;

private:
    void InitMembers();
    // Takes a material from the manager (null without one) and a new instance of it.
    void UseNewInstanceOf(Material* p_pMaterial);
    void SetUpFromTexture(const ZUL::sptr<Texture>& p_spTexture);
    MaterialInstance* Instance() const { return m_spMatInstance.get(); }
    void SetBoxFromVerts();

    // Keeps m_pTexture alive while the quad shows it, also when no material
    // instance holds it (a missing default material).
    ZUL::sptr<Texture> m_spTextureRef;
};

}  // namespace gfx

#endif
