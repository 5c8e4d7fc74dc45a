#ifndef GFX_MATERIALPASS_H
#define GFX_MATERIALPASS_H

#include <cstdint>

#include "gfx/common/GFX_StateTypes.h"
#include "math/MATH_Fixed.h"

namespace ent {
class PropertyStream;
}
namespace math {
class Matrix4;
}
namespace tinyxml2 {
class XMLElement;
}
namespace xml {
class Element;
class Writer;
}  // namespace xml

namespace gfx {

class LightingParams;
class Material;
class MaterialInstance;
class MaterialTechnique;

// The material file's words of the render-state enumerations, indexed by
// value and closed by a null entry.
extern const char* const g_aBlendFactorNames[12];
extern const char* const g_aBlendEquationNames[4];
extern const char* const g_aCompareFuncNames[9];
extern const char* const g_aCullModeNames[5];

// The blend factor of a word (case ignored); BLEND_UNSET for any other text.
BlendFactor ConvertStringToBlendMode(const char* p_szName);

// One way of drawing an object: the names of its vertex and pixel programs
// and the fixed render states set before the draw. The base owns the
// settings, reads and writes them and pushes them into the render state;
// a back end supplies the program side.
class MaterialPass {
public:
    static constexpr unsigned kShaderNameSize = 64;

    explicit MaterialPass(MaterialTechnique* p_pTechnique);
    virtual ~MaterialPass();
    MaterialPass(const MaterialPass&) = delete;
    MaterialPass& operator=(const MaterialPass&) = delete;

    virtual bool BuildShaders() = 0;
    virtual void DestroyShaders() = 0;
    virtual bool SaveCompiledShaders() { return false; }
    virtual bool RequireLighting() const = 0;
    virtual MaterialPass* Clone(MaterialTechnique* p_pTechnique) const;
    virtual void ApplyStates();
    virtual void ApplyMaterialInstance(const MaterialInstance* p_pInstance) = 0;
    virtual void ApplyPerObjectParams() = 0;
    virtual void ApplyPerViewParams() = 0;
    virtual void ApplyLightingParams(LightingParams* p_pLighting) = 0;
    virtual void ApplySkinningParams(const math::Matrix4* p_pPalette, unsigned p_uCount) = 0;

    Material* GetParentMaterial() const;
    // Both names are cut to 63 characters.
    void SetShader(const char* p_szVertexShader, const char* p_szPixelShader);
    void CloneBaseMembers(MaterialPass* p_pTo) const;

    bool LoadFromXml(const xml::Element* p_pPass);
    void WriteToXml(xml::Writer* p_pWriter);
    // The same grammar on tinyxml2: the writer adds a "pass" child with the
    // index to the technique element.
    bool LoadFromXml(const tinyxml2::XMLElement* p_pPass);
    void WriteToXml(tinyxml2::XMLElement* p_pTechnique, int p_iIndex);
    void Serialize(ent::PropertyStream* p_pStream);

    MaterialTechnique* technique;
    char vertexShader[kShaderNameSize];
    char pixelShader[kShaderNameSize];
    bool depthTest;
    bool depthWrite;
    DepthFunc depthFunc;
    bool scissorTest;
    bool alphaTest;
    AlphaFunc alphaFunc;
    math::Fixed alphaRef;
    bool blend;
    BlendFactor srcBlend;
    BlendFactor dstBlend;
    BlendEquation blendEquation;
    bool stencilTest;
    CullMode cullMode;
    StencilOp stencilFailOp;
    StencilOp stencilDepthFailOp;
    StencilOp stencilPassOp;
    StencilFunc stencilFunc;
    uint32_t stencilRef;
    uint32_t stencilMask;
    uint32_t stencilWriteMask;
    MaterialPass* next;
};

}  // namespace gfx

#endif
