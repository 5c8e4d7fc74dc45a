/*
 * Holds one object's values for a material: parameter bytes, textures and samplers. The
 * descriptions that say where each value lives stay in the parent's per-instance tables, so a
 * lookup by name goes to the parent first and the offset or slot found there then indexes this
 * instance's own storage. Construction takes a hand-counted reference on the parent, sizes the
 * storage from it and joins its list of instances; destruction undoes this in reverse. The storage
 * keeps the size it was given until ReCreate sizes it again from the parent's current layout.
 */
#include "gfx/common/GFX_MaterialInstance.h"

#include <cstring>

#include "ZUL_String.h"
#include "ent/ENT_Property.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialTextures.h"
#include "memory/MEM_DynamicSimpleMemoryPool.h"

namespace gfx {

namespace {

// Parameter tables are keyed by the name as stored (at most 63 characters).
struct ParamName {
    // A null name becomes an empty key, so lookups need no null check of their own.
    explicit ParamName(const char* p_szName) { str::cpy(text, sizeof(text), p_szName ? p_szName : ""); }
    char text[kParamNameSize];
};

unsigned ClampSlots(unsigned p_uCount)
{
    // Keeps loops over the textures and samplers within kMaxTextureSlots, however many texture
    // parameters the material's tables hold.
    return p_uCount < kMaxTextureSlots ? p_uCount : kMaxTextureSlots;
}

}  // namespace

MaterialInstance::MaterialInstance(Material* p_pParent) : parent(p_pParent), name()
{
    // Without a parent there is no data buffer, no list node and no table, so later lookups by
    // name fail.
    if (!parent) return;
    ++parent->m_iRefCount;
    textureCount = parent->instanceTextureCount;
    SetParamDataBufferSize(parent->instanceDataSize);
    SetName(parent->name);
    // If the push fails the node stays null, and the destructor then leaves the list alone.
    if (parent->instances.PushBack(this)) {
        // A node is taken from the pool's first chunk (the pool moves the
        // chunk that had room to the front).
        m_pListNode = parent->instances.Last().m_pNode;
        m_pListChunk = parent->instances.GetPool()->GetFirstChunk();
    }
}

MaterialInstance::~MaterialInstance()
{
    Material* pParent = parent;
    parent = nullptr;
    // An instance orphaned by its material arrives here with a null parent and must touch neither
    // the list nor the count.
    if (!pParent) return;
    // Leaving the list comes before the count drops, because dropping the last reference deletes
    // the material together with its list.
    if (m_pListNode != nullptr) pParent->instances.Remove(ZUL::ListIterator(m_pListNode), m_pListChunk);
    m_pListNode = nullptr;
    m_pListChunk = nullptr;
    if (--pParent->m_iRefCount == 0) delete pParent;
}

void MaterialInstance::SetName(const char* p_szName)
{
    str::cpy(name, sizeof(name), p_szName ? p_szName : "");
}

ZUL::sptr<Material> MaterialInstance::GetParentMaterial() const
{
    return ZUL::sptr<Material>(parent);
}

// ---- the parent's per-instance tables ----------------------------------------------

void MaterialInstance::SetNumericParamType(const char* p_szName, EShaderParamType p_eType)
{
    NumericParamTable* pTable = GetConstantTable();
    ParamName key(p_szName);
    if (!pTable || !pTable->HasKey(key.text)) return;
    (*pTable)[key.text].type = p_eType;
}

bool MaterialInstance::GetNumericParamDesc(const char* p_szName, NumericParam& p_out) const
{
    NumericParamTable* pTable = GetConstantTable();
    // The temporary key lives until the whole expression ends, so its text stays valid during the
    // lookup.
    return pTable && pTable->GetCount() && pTable->TryGetValue(ParamName(p_szName).text, p_out);
}

bool MaterialInstance::GetTextureParamDesc(const char* p_szName, TextureParam& p_out) const
{
    TextureParamTable* pTable = GetTextureTable();
    return pTable && pTable->GetCount() && pTable->TryGetValue(ParamName(p_szName).text, p_out);
}

NumericParamTable* MaterialInstance::GetConstantTable() const
{
    return parent ? &parent->instanceNumericParams : nullptr;
}

TextureParamTable* MaterialInstance::GetTextureTable() const
{
    return parent ? &parent->instanceTextureParams : nullptr;
}

ZUL::sptr<Texture> MaterialInstance::GetTextureParamTexture(const TextureParam& p_desc) const
{
    return GetSlotTexture(p_desc.slot);
}

void MaterialInstance::SetTextureParamTexture(const TextureParam& p_desc, ZUL::sptr<Texture> p_texture)
{
    StoreSlot(p_desc.slot, p_texture);
}

unsigned MaterialInstance::GetNumTextures() const
{
    return parent ? parent->instanceTextureParams.GetCount() : 0;
}

ZUL::sptr<Texture> MaterialInstance::GetTextureByParamName(const char* p_szName) const
{
    TextureParam desc;
    if (!GetTextureParamDesc(p_szName, desc)) return ZUL::sptr<Texture>();
    return GetTextureParamTexture(desc);
}

// ---- batching, cloning ---------------------------------------------------------------

bool MaterialInstance::IsCompatible(const MaterialInstance* p_pOther) const
{
    // Instances of different materials never match, so below this line both sides share one
    // parameter layout.
    if (!p_pOther || !parent || parent != p_pOther->parent) return false;
    const unsigned uSlots = ClampSlots(GetNumTextures());
    for (unsigned i = 0; i < uSlots; ++i) {
        const Texture* a = textures[i].get();
        const Texture* b = p_pOther->textures[i].get();
        const Texture* pAtlasA = materialtex::AtlasParentOf(a);
        const Texture* pAtlasB = materialtex::AtlasParentOf(b);
        // Two different textures still match when both lie in the same atlas. If only one of them
        // has an atlas, the pointers themselves must be equal.
        if (pAtlasA && pAtlasB) {
            if (pAtlasA != pAtlasB) return false;
        } else if (a != b) {
            return false;
        }
        if (std::memcmp(&samplers[i], &p_pOther->samplers[i], sizeof(SamplerState)) != 0) return false;
    }
    const uint32_t uBytes = parent ? parent->instanceDataSize : 0;
    if (uBytes == 0) return true;
    // A buffer shorter than the parent's layout cannot be compared in full, so it counts as
    // different.
    if (dataSize < uBytes || p_pOther->dataSize < uBytes) return false;
    return std::memcmp(dataBuffer, p_pOther->dataBuffer, uBytes) == 0;
}

ZUL::sptr<MaterialInstance> MaterialInstance::Clone() const
{
    if (!parent) return ZUL::sptr<MaterialInstance>();
    ZUL::sptr<MaterialInstance> result(parent->CreateInstance());
    MaterialInstance* pCopy = result.get();
    const unsigned uSlots = ClampSlots(pCopy->textureCount);
    // The samplers go with the textures: a clone draws with its original's
    // filter and wrap, and stays compatible with it for batching.
    for (unsigned i = 0; i < uSlots; ++i) {
        pCopy->textures[i] = textures[i];
        pCopy->samplers[i] = samplers[i];
    }
    // The two sizes can differ when the parent's layout changed after this instance was sized, so
    // only the bytes both have are copied.
    const uint32_t uBytes = dataSize < pCopy->dataSize ? dataSize : pCopy->dataSize;
    if (uBytes) std::memcpy(pCopy->dataBuffer, dataBuffer, uBytes);
    std::memcpy(pCopy->name, name, sizeof(name));
    return result;
}

void MaterialInstance::ReCreate()
{
    if (!parent) return;
    textureCount = parent->instanceTextureCount;
    // The new buffer is zeroed, so numeric values must be set again afterwards; textures and
    // samplers stay in their slots.
    SetParamDataBufferSize(parent->instanceDataSize);
}

void MaterialInstance::Serialize(ent::PropertyStream* p_pStream)
{
    TextureParamTable* pTable = GetTextureTable();
    if (!p_pStream || !pTable) return;
    for (uint32_t s = pTable->FirstSlot(); s < pTable->EndSlot(); s = pTable->NextSlot(static_cast<int>(s))) {
        const TextureParam desc = pTable->ValueAt(s);
        char szFile[ent::Property::kTextSize];
        ZUL::sptr<Texture> texture = GetTextureParamTexture(desc);
        str::cpy(szFile, sizeof(szFile), texture ? materialtex::NameOf(texture.get()) : "");
        p_pStream->Serialize(ent::PT_FILE, desc.name, szFile, nullptr, true, nullptr);
        // Only an applying stream that really has the property loads a texture; otherwise the slot
        // keeps what it holds.
        if (p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY && p_pStream->GetProperty(desc.name))
            SetTextureParamTexture(desc, materialtex::Load(szFile, materialtex::kUploadAndMipmaps));
    }
    // The parent's own properties follow in the same stream.
    if (parent) parent->Serialize(p_pStream);
}

}  // namespace gfx
