#ifndef GFX_MATERIALMANAGER_H
#define GFX_MATERIALMANAGER_H

#include "ZUL_HashTable.h"
#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_ShaderParams.h"

namespace xml {
class Element;
}

namespace gfx {

class Material;
class MaterialInstance;

// The cache of materials by "library path:material name", the private
// materials of single owners, instances made from XML and the shader macros.
class MaterialManager {
public:
    // Keys, library paths and material names are at most this long.
    static constexpr unsigned kKeySize = 64;
    static const char* const kDefaultMaterialKey;

    static MaterialManager* m_pInstance;

    MaterialManager();
    ~MaterialManager();
    MaterialManager(const MaterialManager&) = delete;
    MaterialManager& operator=(const MaterialManager&) = delete;

    void LoadMaterials(const char* p_szPath, bool p_bReload);
    ZUL::sptr<Material> LoadSingleMaterial(const char* p_szKey, bool p_bReload);
    ZUL::sptr<Material> GetMaterial(const char* p_szKey);
    void UnloadSingleMaterial(const char* p_szKey);
    void UnloadMaterials(const char* p_szPath);
    void UnloadAllMaterials();

    ZUL::sptr<Material> CreatePrivateMaterial();
    ZUL::sptr<Material> CreateMaterialFromNode(const xml::Element* p_pElement);
    ZUL::sptr<MaterialInstance> CreateMaterialInstanceFromNode(const xml::Element* p_pElement);
    ZUL::sptr<MaterialInstance> FindLocalMaterialInstance(const char* p_szName);

    // Frees the private materials that only this manager still holds.
    void Update();

    void SetShaderMacro(const char* p_szName, const char* p_szText);
    void SetShaderMacro(const char* p_szName, float p_fValue);
    void SetShaderMacro(const char* p_szName, int p_iValue);
    void CommitShaderMacros();
    void ReloadAllMaterials();
    void ExportBinaryShaders();
    void OnDeviceChanged() {}

    ZUL::HashTable<ZUL::sptr<Material> > m_Materials;
    ZUL::LinkedList m_lPrivateMaterials;
    ShaderMacros m_ShaderMacros;
    ZUL::HashTable<ZUL::sptr<MaterialInstance> >* m_pLocalMaterialInstances;

private:
    void AddPrivate(const ZUL::sptr<Material>& p_material);
    // Makes a material from a library element; null when it fails to load.
    static ZUL::sptr<Material> LoadElement(const xml::Element* p_pElement);
};

}  // namespace gfx

#endif
