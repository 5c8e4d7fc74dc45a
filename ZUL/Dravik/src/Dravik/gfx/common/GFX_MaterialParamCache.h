#ifndef GFX_MATERIALPARAMCACHE_H
#define GFX_MATERIALPARAMCACHE_H

#include <cstdint>

#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_ShaderParams.h"
#include "gfx/common/GFX_TexSampler.h"
#include "gfx/common/GFX_Texture.h"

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

// Storage of a set of shader parameters: numeric values packed into one byte
// buffer and textures in eight slots with a sampler each. The descriptions
// (name, offset, size, slot) live in tables that the derived class names.
class MaterialParamCache {
public:
    MaterialParamCache();
    virtual ~MaterialParamCache();
    MaterialParamCache(const MaterialParamCache&) = delete;
    MaterialParamCache& operator=(const MaterialParamCache&) = delete;

    virtual void SetNumericParamType(const char* p_szName, EShaderParamType p_eType) = 0;
    virtual bool GetNumericParamDesc(const char* p_szName, NumericParam& p_out) const = 0;
    virtual bool GetTextureParamDesc(const char* p_szName, TextureParam& p_out) const = 0;
    virtual NumericParamTable* GetConstantTable() const = 0;
    virtual TextureParamTable* GetTextureTable() const = 0;

    // The tinyxml2 reader knows no "type", "wrap_u" and "wrap_v"; the
    // tinyxml2 writer writes nothing.
    virtual bool LoadFromXml(const tinyxml2::XMLElement* p_pParent);
    virtual void WriteToXml(tinyxml2::XMLElement* p_pParent);
    virtual bool LoadFromXml(const xml::Element* p_pParent);
    virtual void WriteToXml(xml::Writer* p_pWriter);

    // The value bytes of a parameter, or null when the description does not
    // fit in this cache's buffer.
    virtual uint8_t* GetParamDataPointer(const NumericParam& p_desc) = 0;
    virtual const uint8_t* GetParamDataPointer(const NumericParam& p_desc) const = 0;
    virtual const uint8_t* GetDataBufferPointer() const { return dataBuffer; }
    virtual ZUL::sptr<Texture> GetTextureParamTexture(const TextureParam& p_desc) const = 0;
    virtual void SetTextureParamTexture(const TextureParam& p_desc, ZUL::sptr<Texture> p_texture) = 0;

    bool SetNumericParam(const char* p_szName, const void* p_pSrc, unsigned p_uSize);
    bool SetMatrixParam(const char* p_szName, const math::Matrix4& p_m);
    bool SetMatrixParam(const char* p_szName, const math::Matrix4* p_pMatrices, unsigned p_uCount);
    bool SetTextureParam(const char* p_szName, const char* p_szFile);
    bool SetTextureParam(const char* p_szName, ZUL::sptr<Texture> p_texture);
    // Replaces the buffer by a zeroed one of the size (none for 0).
    void SetParamDataBufferSize(unsigned p_uSize);
    unsigned GetParamDataBufferSize() const { return dataSize; }

    static void CopyData(MaterialParamCache* p_pDst, MaterialParamCache* p_pSrc);

    // Hooks around shader rebuilds; this back end keeps no history.
    void SaveToHistory() {}
    void RestoreFromHistory() {}

    // Slot access for the drawing code; a slot outside 0..7 is empty.
    const ZUL::sptr<Texture>& GetSlotTexture(int p_iSlot) const;
    const SamplerState& GetSampler(int p_iSlot) const;
    unsigned GetTextureCount() const { return textureCount; }

    uint8_t* dataBuffer;
    uint32_t dataSize;
    ZUL::sptr<Texture> textures[kMaxTextureSlots];
    SamplerState samplers[kMaxTextureSlots];
    uint32_t textureCount;

protected:
    // The data pointer of a description inside this cache's buffer, or null.
    uint8_t* DataAt(const NumericParam& p_desc) const;
    static bool IsValidSlot(int p_iSlot) { return p_iSlot >= 0 && p_iSlot < static_cast<int>(kMaxTextureSlots); }
    // Stores a texture in a slot; a slot outside 0..7 is ignored.
    void StoreSlot(int p_iSlot, const ZUL::sptr<Texture>& p_texture);
};

}  // namespace gfx

#endif
