#ifndef GFX_RENDERABLE_H
#define GFX_RENDERABLE_H

#include <cstdint>

#include "ZUL_SharedPtr.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"

namespace gfx {

class LightingParams;
class Material;
class MaterialInstance;
class VertexDefinition;

// The primitive of a draw. 4 and 5 have no GL mode of their own and draw as
// separate lines; 6 is "none", the value of a fresh renderable.
enum PrimitiveType : int32_t {
    PRIM_POINTS = 0,
    PRIM_LINES = 1,
    PRIM_LINE_STRIP = 2,
    PRIM_TRIANGLES = 3,
    PRIM_TYPE4 = 4,
    PRIM_TYPE5 = 5,
    PRIM_NONE = 6
};

// The five 2D primitive queues of the render queue; PRT_ALL asks for all of
// them and, as a renderable's answer, means "none of them".
enum PrimitiveRenderType : int32_t {
    PRT_QUADS = 0,
    PRT_POINT_SPRITES = 1,
    PRT_LINES = 2,
    PRT_TRIANGLES = 3,
    PRT_QUEUE4 = 4,
    PRT_ALL = 5
};

// Anything the render queue draws. Render() submits the object to the
// active queue, or draws it at once when there is none or a queue is
// drawing. The virtual queries tell the queue where to file the object and
// give a batcher its vertices and indices.
class Renderable {
public:
    Renderable();
    virtual ~Renderable();
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;

    virtual void Render();
    virtual math::Fixed GetDistanceToCamera() const { return math::Fixed(); }
    virtual const math::Matrix4& GetWorldMatrix() const { return m_mWorld; }
    virtual void SetWorldMatrix(const math::Matrix4& p_m) { m_mWorld = p_m; }
    virtual ZUL::sptr<MaterialInstance> GetMaterial() const;
    virtual void SetMaterial(const ZUL::sptr<MaterialInstance>& p_spInstance);
    // Takes the material's shared default instance; no instance is made.
    virtual void SetMaterial(const ZUL::sptr<Material>& p_spMaterial);
    virtual VertexDefinition* GetVertexDefinition() const { return m_pVertexDefinition; }
    virtual void ApplyLightingParams(LightingParams*) {}
    // Leaves the four outputs as the caller set them.
    virtual void GetScissorRect(short&, short&, short&, short&) {}
    virtual void InvokeDrawCall() { InvokeDrawCallGLES11(); }
    virtual int Get2DDepth() const { return -1; }
    virtual PrimitiveRenderType GetPrimitiveType() const { return PRT_ALL; }
    virtual bool IsPrimitiveType() const { return false; }
    virtual bool IsBatchable() const { return false; }
    virtual uint32_t BatchGetNumVerts() const { return 0; }
    virtual uint32_t BatchGetNumPrimitives() const { return 0; }
    virtual PrimitiveType BatchGetPrimitiveType() const { return PRIM_NONE; }
    virtual void* BatchGetVertexData() { return nullptr; }
    virtual uint32_t BatchGetVertexDataSize() const { return 0; }
    virtual uint32_t BatchGetVertexSize() const { return 0; }
    virtual uint32_t BatchGetNumIndices() const { return 0; }
    virtual const uint16_t* BatchGetIndexData() const { return nullptr; }

    // The OpenGL ES 1.1 draw of m_uiNumPrimitives primitives of
    // m_ePrimitiveType from m_uiFirstVertex: indexed (16-bit) when the vertex
    // definition holds an index buffer, an array draw otherwise. The caller
    // has bound the streams and applied the pass.
    void InvokeDrawCallGLES11();

    // The GL mode and the vertex or index count of n primitives of a type.
    static unsigned GLModeOf(PrimitiveType p_eType);
    static unsigned GLCountOf(PrimitiveType p_eType, unsigned p_uPrimitives);

    VertexDefinition* m_pVertexDefinition;
    ZUL::sptr<MaterialInstance> m_spMatInstance;
    uint32_t m_uiNumPrimitives;
    PrimitiveType m_ePrimitiveType;
    uint32_t m_uiFirstVertex;
    math::Matrix4 m_mWorld;
};

}  // namespace gfx

#endif
