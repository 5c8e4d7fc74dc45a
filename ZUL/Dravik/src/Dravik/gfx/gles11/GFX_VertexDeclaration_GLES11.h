#ifndef GFX_VERTEXDECLARATION_GLES11_H
#define GFX_VERTEXDECLARATION_GLES11_H

#include "gfx/common/GFX_VertexDeclaration.h"

namespace gfx {

// Turns each element into an OpenGL ES 1.1 client-array pointer call.
class VertexDeclarationGLES11 : public VertexDeclaration {
public:
    VertexDeclarationGLES11() {}

    void ResolveAttribute(int p_iIndex, const ZUL::sptr<Material>& p_spMaterial) override;
    void UnResolveAttribute(int, const ZUL::sptr<Material>&) override {}
    void Begin() override { m_bBuilding = true; }
    void End() override { m_bBuilding = false; }
};

}  // namespace gfx

#endif
