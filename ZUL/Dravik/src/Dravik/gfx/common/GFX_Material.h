#ifndef GFX_MATERIAL_H
#define GFX_MATERIAL_H

#include <cstdint>

#include "ZUL_HashTable.h"
#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_MaterialParamCache.h"
#include "gfx/common/GFX_MaterialTechnique.h"

namespace ent {
class PropertyStream;
}

namespace gfx {

class MaterialInstance;

// How a kind of object is drawn: techniques with their passes, the shared
// shader parameters, the descriptions of the per-instance parameters, a
// default instance and a render order. Read from material libraries.
class Material : public ZUL::Shareable<Material>, public MaterialParamCache {
public:
    static constexpr unsigned kNameSize = 64;
    static constexpr unsigned kFileNameSize = 256;
    static constexpr uint32_t kDefaultRenderOrder = 0x8000;

    Material();
    ~Material() override;

    // The cache's parameter interface over the shared tables.
    void SetNumericParamType(const char* p_szName, EShaderParamType p_eType) override;
    bool GetNumericParamDesc(const char* p_szName, NumericParam& p_out) const override;
    bool GetTextureParamDesc(const char* p_szName, TextureParam& p_out) const override;
    NumericParamTable* GetConstantTable() const override;
    TextureParamTable* GetTextureTable() const override;
    uint8_t* GetParamDataPointer(const NumericParam& p_desc) override { return DataAt(p_desc); }
    const uint8_t* GetParamDataPointer(const NumericParam& p_desc) const override { return DataAt(p_desc); }
    ZUL::sptr<Texture> GetTextureParamTexture(const TextureParam& p_desc) const override;
    void SetTextureParamTexture(const TextureParam& p_desc, ZUL::sptr<Texture> p_texture) override;

    using MaterialParamCache::LoadFromXml;
    using MaterialParamCache::WriteToXml;
    // Reads one material element and builds it; false when a pass cannot be
    // built. With a null name the element's "name" names the material.
    bool LoadFromXml(const xml::Element* p_pMaterial, const char* p_szName, bool p_bReload);
    void WriteToXml(xml::Writer* p_pWriter) override;
    // The tinyxml2 grammar: no "render_order", no parameters written.
    bool LoadFromXml(const tinyxml2::XMLElement* p_pMaterial, const char* p_szName, bool p_bReload);
    void WriteToXml(tinyxml2::XMLElement* p_pParent) override;

    bool BuildShaders(bool p_bMakeDefaultInstance);
    void DestroyShaders(bool p_bDropDefaultInstance);
    bool ReloadShaders();
    void Reload();
    void ExportBinaryShaders();

    TextureParam RegisterTextureParam(const char* p_szName, unsigned p_uUnused);
    NumericParam RegisterNumericParam(const char* p_szName, EShaderParamDataType p_eType, unsigned p_uSize);
    NumericParam RegisterNumericParam(const char* p_szName, EShaderParamDataType p_eType, unsigned p_uSize,
                                      unsigned p_uOffset, bool p_bShared);

    bool SetCurrentTechnique(ECommonTechnique p_eTechnique);
    bool SetCurrentTechnique(const char* p_szName);
    MaterialTechnique* GetCurrentTechnique() const { return currentTechnique; }
    MaterialTechnique* GetTechnique(const char* p_szName) const;

    MaterialInstance* CreateInstance();
    MaterialInstance* GetDefaultInstance() const;
    bool RequireHardWareInstancing() const { return false; }
    ZUL::sptr<Material> Clone(const char* p_szName) const;
    void Serialize(ent::PropertyStream* p_pStream);

    // Name setters, each cut to its field.
    void SetName(const char* p_szName);
    void SetFileName(const char* p_szFileName);
    void SetLibraryName(const char* p_szLibraryName);

    char name[kNameSize];
    char fileName[kFileNameSize];
    char libraryName[kNameSize];
    ZUL::HashTable<MaterialTechnique*> techniques;
    MaterialTechnique* commonTechniques[3];
    MaterialTechnique* currentTechnique;
    mutable NumericParamTable sharedNumericParams;
    mutable TextureParamTable sharedTextureParams;
    mutable NumericParamTable instanceNumericParams;
    mutable TextureParamTable instanceTextureParams;
    ZUL::sptr<MaterialInstance>* defaultInstance;
    uint32_t sharedDataSize;
    uint32_t instanceDataSize;
    uint32_t instanceTextureCount;
    bool built;
    ZUL::LinkedList instances;
    uint32_t renderOrder;

private:
    void AddTechnique(MaterialTechnique* p_pTechnique);
    void DeleteTechniques();
    void DeclareSharedParams(const xml::Element* p_pParams);
    void SetDefaultInstance(MaterialInstance* p_pInstance);
    void ReleaseDefaultInstance();
};

}  // namespace gfx

#endif
