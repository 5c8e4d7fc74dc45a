#ifndef GFX_MATERIALPASSGLES11_H
#define GFX_MATERIALPASSGLES11_H

#include "gfx/common/GFX_MaterialPass.h"
#include "gfx/common/GFX_VertexDeclaration.h"

namespace gfx {

class MaterialParamCache;

// The OpenGL ES 1.1 pass: the vertex program's name selects a fixed-function
// mode, which decides the texture parameter the pass registers and what it
// sets when an instance is applied.
class MaterialPassGLES11 : public MaterialPass {
public:
    enum Mode {
        MODE_TEXTURED = 0,    // quads and particles: texture unit 0, modulate
        MODE_POSITION = 1,    // untextured, unlit, opaque white
        MODE_TEXTURED_2 = 2,  // as MODE_TEXTURED; never selected
        MODE_COLOR = 3,       // untextured, vertex colours
        MODE_FONT = 4,        // as MODE_TEXTURED
        MODE_SKINNING = 5     // as MODE_TEXTURED, no texture parameter
    };

    explicit MaterialPassGLES11(MaterialTechnique* p_pTechnique);
    ~MaterialPassGLES11() override;

    bool BuildShaders() override;
    void DestroyShaders() override {}
    bool RequireLighting() const override { return false; }
    void ApplyMaterialInstance(const MaterialInstance* p_pInstance) override;
    void ApplyPerObjectParams() override;
    void ApplyPerViewParams() override;
    void ApplyLightingParams(LightingParams*) override {}
    void ApplySkinningParams(const math::Matrix4*, unsigned) override {}
    virtual bool ValidateShaders() { return false; }
    virtual MaterialPass* Clone(Material*) const { return nullptr; }
    using MaterialPass::Clone;

    void ApplySamplerState(unsigned, const MaterialParamCache*) {}
    int GetAttributePosition(Attribute p_eAttribute) const;
    int GetMode() const { return mode; }

    int mode;
};

}  // namespace gfx

#endif
