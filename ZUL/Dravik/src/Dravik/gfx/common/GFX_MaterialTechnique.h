#ifndef GFX_MATERIALTECHNIQUE_H
#define GFX_MATERIALTECHNIQUE_H

namespace ent {
class PropertyStream;
}
namespace tinyxml2 {
class XMLElement;
}
namespace xml {
class Element;
class Writer;
}  // namespace xml

namespace gfx {

class Material;
class MaterialPass;

// The techniques the renderer asks a material for by number.
enum ECommonTechnique { CT_ZONLY = 0, CT_SHADING = 1, CT_BAKING = 2, CT_NONE = 3 };

// A pass with the "index" its element gave, while a technique is read.
struct MaterialPassWithIndex {
    int index;
    MaterialPass* pass;
};

// -1 when a's index is greater than b's, 1 when smaller, 0 when equal.
int PassCompProc(const MaterialPassWithIndex& p_a, const MaterialPassWithIndex& p_b);

// A named way of rendering a material: a chain of passes drawn in order.
class MaterialTechnique {
public:
    static constexpr unsigned kNameSize = 32;

    explicit MaterialTechnique(Material* p_pMaterial);
    virtual ~MaterialTechnique();
    MaterialTechnique(const MaterialTechnique&) = delete;
    MaterialTechnique& operator=(const MaterialTechnique&) = delete;

    bool LoadFromXml(const xml::Element* p_pTechnique);
    void WriteToXml(xml::Writer* p_pWriter);
    bool LoadFromXml(const tinyxml2::XMLElement* p_pTechnique);
    void WriteToXml(tinyxml2::XMLElement* p_pTechnique);

    bool HasMultiPasses() const;
    // Steps through the passes: the first, its successors, then null, then
    // the first again.
    MaterialPass* MoveToNextPass();
    bool BuildShaders();
    void DestroyShaders();
    bool SaveCompiledShaders();
    void Serialize(ent::PropertyStream* p_pStream);
    MaterialTechnique* Clone(Material* p_pMaterial) const;

    unsigned GetPassCount() const;
    // Sorts passes by index (stable) and chains them; the technique owns them.
    void ChainPasses(MaterialPassWithIndex* p_pPasses, unsigned p_uCount);
    void DeletePasses();

    char name[kNameSize];
    MaterialPass* firstPass;
    MaterialPass* currentPass;
    Material* material;
    ECommonTechnique commonTechnique;
};

}  // namespace gfx

#endif
