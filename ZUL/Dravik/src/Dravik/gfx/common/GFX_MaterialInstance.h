#ifndef GFX_MATERIALINSTANCE_H
#define GFX_MATERIALINSTANCE_H

#include <cstdint>

#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "ent/ENT_ISerializable.h"
#include "gfx/common/GFX_MaterialParamCache.h"

namespace gfx {

class Material;

// The per-object half of a material: the values of the material's
// per-instance parameters, above all the texture a drawable uses.
class MaterialInstance : public ZUL::Shareable<MaterialInstance>, public MaterialParamCache, public ent::ISerializable {
public:
    static constexpr unsigned kNameSize = 32;

    explicit MaterialInstance(Material* p_pParent);
    ~MaterialInstance() override;

    void SetNumericParamType(const char* p_szName, EShaderParamType p_eType) override;
    bool GetNumericParamDesc(const char* p_szName, NumericParam& p_out) const override;
    bool GetTextureParamDesc(const char* p_szName, TextureParam& p_out) const override;
    NumericParamTable* GetConstantTable() const override;
    TextureParamTable* GetTextureTable() const override;
    uint8_t* GetParamDataPointer(const NumericParam& p_desc) override { return DataAt(p_desc); }
    const uint8_t* GetParamDataPointer(const NumericParam& p_desc) const override { return DataAt(p_desc); }
    ZUL::sptr<Texture> GetTextureParamTexture(const TextureParam& p_desc) const override;
    void SetTextureParamTexture(const TextureParam& p_desc, ZUL::sptr<Texture> p_texture) override;
    void Serialize(ent::PropertyStream* p_pStream) override;

    NumericParamTable* GetNumericPerInstanceParams() const { return GetConstantTable(); }
    TextureParamTable* GetTexturePerInstanceParams() const { return GetTextureTable(); }

    ZUL::sptr<Material> GetParentMaterial() const;
    Material* GetParent() const { return parent; }
    unsigned GetNumTextures() const;
    ZUL::sptr<Texture> GetTextureByParamName(const char* p_szName) const;
    bool IsCompatible(const MaterialInstance* p_pOther) const;
    ZUL::sptr<MaterialInstance> Clone() const;
    void ReCreate();
    // Cut to 31 characters.
    void SetName(const char* p_szName);

    // The material made from; its reference is counted by hand so that a
    // dying material can let go of a default instance someone still holds.
    Material* parent;
    char name[kNameSize];

private:
    friend class Material;
    void Orphan()
    {
        parent = nullptr;
        m_pListNode = nullptr;
        m_pListChunk = nullptr;
    }
    // This instance's node in its material's list of instances and the pool
    // chunk the node lives in, so that it leaves the list without searching
    // the list or the pool (the list is never sorted, so the node keeps
    // holding this instance); null when it is in no list.
    ZUL::LinkedListNode* m_pListNode = nullptr;
    const mem::PoolChunk* m_pListChunk = nullptr;
};

}  // namespace gfx

#endif
