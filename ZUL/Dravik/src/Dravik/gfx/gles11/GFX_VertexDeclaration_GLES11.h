#ifndef GFX_VERTEXDECLARATION_GLES11_H
#define GFX_VERTEXDECLARATION_GLES11_H

#include "gfx/common/GFX_VertexDeclaration.h"

namespace gfx {

// Turns each element into an OpenGL ES 1.1 client-array pointer call.
// Client arrays are device state shared by every drawer: a draw enables
// exactly the arrays of its layout, so an array a previous layout enabled
// never feeds stale pointers into it. The enabled set is tracked so that
// consecutive draws of one layout issue no enable or disable at all.
class VertexDeclarationGLES11 : public VertexDeclaration {
public:
    VertexDeclarationGLES11() {}

    void ResolveAttribute(int p_iIndex, const ZUL::sptr<Material>& p_spMaterial) override;
    // Disables the arrays enabled before that the layout just resolved lacks.
    void FinalizeAttributes() override;
    void UnResolveAttribute(int, const ZUL::sptr<Material>&) override {}
    void Begin() override { m_bBuilding = true; }
    void End() override { m_bBuilding = false; }

    // Forgets the tracked set (a new context, or GL state changed behind the
    // renderer's back): the next layout sets every array explicitly.
    static void ForgetClientArrays();
};

}  // namespace gfx

#endif
