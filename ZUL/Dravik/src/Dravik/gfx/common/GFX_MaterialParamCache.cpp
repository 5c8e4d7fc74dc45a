/*
 * Stores parameter values and moves them between callers, caches and XML, while the derived class
 * supplies the descriptions through virtual lookups. Numeric values sit as 4-byte elements in one
 * buffer at the offset a description gives; textures and samplers sit in arrays indexed by slot.
 * Setters and loaders share one path: look the name up, obtain the bytes or the slot, check that
 * it lies inside the storage, then write. SetParamDataBufferSize has to run before numeric values
 * can be stored, since without a buffer there is no data pointer to write through.
 */
#include "gfx/common/GFX_MaterialParamCache.h"

#include <tinyxml2.h>

#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_MaterialTextures.h"
#include "gfx/common/GFX_TinyXml.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace gfx {

// The order must follow the values of EShaderParamType: ApplyTypeWord casts an index in this array
// to the type, and WriteToXml uses the type as an index.
const char* const g_aShaderParamTypeNames[6] = {"color4", "float", "vec2", "vec3", "vec4", nullptr};

// These are the words accepted by the wrap attributes in XML, compared with case.
const EnumEntry<TexWrapMode> Enum<TexWrapMode>::m_aEntries[3] = {
    {TEXWRAP_CLAMP, "clamp"}, {TEXWRAP_REPEAT, "repeat"}, {TEXWRAP_MIRRORED_REPEAT, "mirrored_repeat"}};
const EnumEntry<TexFilterMode> Enum<TexFilterMode>::m_aEntries[3] = {
    {TEXFILTER_NEAREST, "nearest"}, {TEXFILTER_LINEAR, "linear"}, {TEXFILTER_MIPMAP, "mipmap"}};

namespace {

// Written to XML in place of a texture parameter that has no texture.
const char kMissingTexture[] = "dravik/textures/missing_texture.png";
// A value piece between commas is read from a buffer of this size.
const unsigned kPieceSize = 72;
// The text of one written value.
const unsigned kValueTextSize = 256;

void WarnUnknown(const char* p_szName)
{
    dravik::Logger::LogWarning("Trying to set unkown parameter: %s", p_szName ? p_szName : "");
}

// Reads the comma-separated elements of a numeric value into the
// parameter's bytes. Each piece is cut to 71 characters; with fewer pieces
// than elements the remaining elements keep their values.
void ReadNumericValue(uint8_t* p_pData, const NumericParam& p_desc, const char* p_szValue)
{
    // The data pointer is null when the parameter does not fit in the buffer, and the text is null
    // when the element has no value attribute; both leave the parameter as it was.
    if (!p_pData || !p_szValue) return;
    const unsigned uCount = p_desc.size / 4;
    const char* pCursor = p_szValue;
    // A float parameter of 12 bytes has 3 elements. The text "1,0.5" fills the first two, then the
    // cursor becomes null and the third keeps its value. Elements beyond the count are ignored.
    for (unsigned i = 0; i < uCount && pCursor; ++i) {
        const char* pComma = std::strchr(pCursor, ',');
        int32_t iValue = 0;
        if (p_desc.dataType == SPDT_BOOL) {
            // Only the four letters right at the cursor are tested, so "true,false" gives 1 and 0,
            // while a space before the word gives 0.
            iValue = std::strncmp(pCursor, "true", 4) == 0 ? 1 : 0;
        } else {
            char szPiece[kPieceSize];
            size_t uLength = pComma ? static_cast<size_t>(pComma - pCursor) : std::strlen(pCursor);
            if (uLength > kPieceSize - 1) uLength = kPieceSize - 1;
            std::memcpy(szPiece, pCursor, uLength);
            szPiece[uLength] = 0;
            // A float is stored as the raw integer of a fixed-point number, not as IEEE bits. Code
            // that reads or fills the buffer directly must use the same form.
            iValue = p_desc.dataType == SPDT_INT ? str::toInt(szPiece) : str::toFlt(szPiece).Raw();
        }
        std::memcpy(p_pData + 4 * i, &iValue, 4);
        pCursor = pComma ? pComma + 1 : nullptr;
    }
}

// The shape a float parameter takes from its element count when the file
// names none; -1 keeps the shape.
int ShapeOfCount(unsigned p_uCount)
{
    // A matrix of 16 elements falls to the default and keeps the shape it has.
    switch (p_uCount) {
        case 1:
            return SPT_FLOAT;
        case 2:
            return SPT_VEC2;
        case 3:
            return SPT_VEC3;
        case 4:
            return SPT_VEC4;
        default:
            return -1;
    }
}

template <class T>
bool LookUpEnum(const char* p_szWord, uint8_t& p_out)
{
    // On failure the output is left untouched, so callers write to a sampler only after a true
    // result.
    if (!p_szWord) return false;
    for (unsigned i = 0; i < Enum<T>::kCount; ++i) {
        if (str::cmp(Enum<T>::m_aEntries[i].name, p_szWord) == 0) {
            p_out = static_cast<uint8_t>(Enum<T>::m_aEntries[i].value);
            return true;
        }
    }
    return false;
}

// The texture, wrap and filter attributes of a texture parameter element.
struct TextureAttributes {
    // A null member means the attribute is absent, and the setting it controls then keeps its
    // value.
    const char* file;
    const char* keepInRam;
    const char* wrap;
    const char* wrapU;
    const char* wrapV;
    const char* filter;
};

void ApplyTextureAttributes(MaterialParamCache* p_pCache, const TextureParam& p_desc, const TextureAttributes& p_attr)
{
    unsigned uFlags = materialtex::kUploadAndMipmaps;
    if (p_attr.keepInRam && str::toBool(p_attr.keepInRam)) uFlags |= materialtex::kKeepInRam;
    // The texture is assigned even when loading yields none, so a failed load replaces the earlier
    // texture.
    p_pCache->SetTextureParamTexture(p_desc, materialtex::Load(p_attr.file, uFlags));
    // The slot indexes the sampler array directly below, so it has to be checked here.
    if (p_desc.slot < 0 || p_desc.slot >= static_cast<int>(kMaxTextureSlots)) return;
    SamplerState& s = p_pCache->samplers[p_desc.slot];
    uint8_t uValue = 0;
    // The general word sets both axes first and the single-axis words then override it: wrap
    // "repeat" with wrap_v "clamp" ends as U repeat and V clamp.
    if (LookUpEnum<TexWrapMode>(p_attr.wrap, uValue)) s.wrapU = s.wrapV = uValue;
    if (LookUpEnum<TexWrapMode>(p_attr.wrapU, uValue)) s.wrapU = uValue;
    if (LookUpEnum<TexWrapMode>(p_attr.wrapV, uValue)) s.wrapV = uValue;
    // One word sets both the minifying and the magnifying filter.
    if (LookUpEnum<TexFilterMode>(p_attr.filter, uValue)) s.minFilter = s.magFilter = uValue;
}

void ApplyTypeWord(MaterialParamCache* p_pCache, const NumericParam& p_desc, const char* p_szType)
{
    if (p_szType) {
        for (int i = 0; i < SPT_NONE; ++i) {
            if (str::icmp(g_aShaderParamTypeNames[i], p_szType) == 0) {
                // The description passed in is a copy, so the type is changed by name in the table
                // behind the cache.
                p_pCache->SetNumericParamType(p_desc.name, static_cast<EShaderParamType>(i));
                return;
            }
        }
        // A word that matches no type leaves the shape as it was, and nothing is inferred from the
        // size.
        return;
    }
    // Integer and boolean parameters have no shape derived from their size.
    if (p_desc.dataType != SPDT_FLOAT) return;
    // A size of 16 bytes gives 4 elements and so a vec4; a colour has to be named by its word to
    // be told apart from it.
    int iShape = ShapeOfCount(p_desc.size / 4);
    if (iShape >= 0) p_pCache->SetNumericParamType(p_desc.name, static_cast<EShaderParamType>(iShape));
}

// The value text of a numeric parameter: its elements joined by commas,
// cut to 255 characters.
void FormatNumericValue(const uint8_t* p_pData, const NumericParam& p_desc, char* p_szOut, unsigned p_uSize)
{
    // The pieces are appended, so the output must start as an empty string; it also stays empty
    // when there is no data.
    p_szOut[0] = 0;
    if (!p_pData) return;
    const unsigned uCount = p_desc.size / 4;
    for (unsigned i = 0; i < uCount; ++i) {
        int32_t iValue = 0;
        std::memcpy(&iValue, p_pData + 4 * i, 4);
        char szPiece[32];
        // The raw fixed-point integer is turned back into a number here, the reverse of
        // ReadNumericValue.
        if (p_desc.dataType == SPDT_FLOAT)
            str::print(szPiece, sizeof(szPiece), "%f", static_cast<double>(math::Fixed::FromRaw(iValue).ToFloat()));
        else if (p_desc.dataType == SPDT_BOOL)
            str::cpy(szPiece, sizeof(szPiece), iValue ? "true" : "false");
        else
            str::print(szPiece, sizeof(szPiece), "%d", iValue);
        // The comma goes before each piece but the first, so 1 and 0.5 become "1.000000,0.500000".
        if (i > 0) str::cat(p_szOut, p_uSize, ",");
        str::cat(p_szOut, p_uSize, szPiece);
    }
}

}  // namespace

// ---- storage ----------------------------------------------------------------

MaterialParamCache::MaterialParamCache() : dataBuffer(nullptr), dataSize(0), samplers(), textureCount(0) {}

MaterialParamCache::~MaterialParamCache()
{
    delete[] dataBuffer;
}

void MaterialParamCache::SetParamDataBufferSize(unsigned p_uSize)
{
    // Old values are dropped rather than carried over, and the new buffer is zeroed. Pointers
    // obtained earlier from DataAt are invalid after this call.
    delete[] dataBuffer;
    dataBuffer = p_uSize ? new uint8_t[p_uSize]() : nullptr;
    dataSize = p_uSize;
}

uint8_t* MaterialParamCache::DataAt(const NumericParam& p_desc) const
{
    if (!dataBuffer) return nullptr;
    // The size is compared with the space left after the offset, because adding offset and size
    // could wrap around. With 64 bytes of data, offset 60 and size 8, only 4 bytes are left and
    // the result is null.
    if (p_desc.offset > dataSize || p_desc.size > dataSize - p_desc.offset) return nullptr;
    return dataBuffer + p_desc.offset;
}

const ZUL::sptr<Texture>& MaterialParamCache::GetSlotTexture(int p_iSlot) const
{
    // The function returns a reference, so an invalid slot needs an empty object that outlives the
    // call.
    static const ZUL::sptr<Texture> s_none;
    return IsValidSlot(p_iSlot) ? textures[p_iSlot] : s_none;
}

const SamplerState& MaterialParamCache::GetSampler(int p_iSlot) const
{
    static const SamplerState s_none = {};
    return IsValidSlot(p_iSlot) ? samplers[p_iSlot] : s_none;
}

void MaterialParamCache::StoreSlot(int p_iSlot, const ZUL::sptr<Texture>& p_texture)
{
    if (!IsValidSlot(p_iSlot)) return;
    // Storing the same texture again is skipped, which spares the reference counting.
    if (textures[p_iSlot] == p_texture) return;
    textures[p_iSlot] = p_texture;
}

// ---- setting values by name ----------------------------------------------------

bool MaterialParamCache::SetNumericParam(const char* p_szName, const void* p_pSrc, unsigned p_uSize)
{
    NumericParam desc;
    if (!GetNumericParamDesc(p_szName, desc)) {
        WarnUnknown(p_szName);
        return false;
    }
    // A shorter source is accepted and overwrites only the leading bytes: 4 bytes given to a
    // 16-byte parameter leave the last 12 as they were. A longer one is refused whole. The bytes
    // are copied unconverted.
    if (p_uSize > desc.size) return false;
    uint8_t* pData = GetParamDataPointer(desc);
    if (!pData) return false;
    if (p_uSize) std::memcpy(pData, p_pSrc, p_uSize);
    return true;
}

bool MaterialParamCache::SetMatrixParam(const char* p_szName, const math::Matrix4& p_m)
{
    NumericParam desc;
    if (!GetNumericParamDesc(p_szName, desc)) {
        WarnUnknown(p_szName);
        return false;
    }
    // A matrix is 64 bytes; a smaller parameter takes what fits.
    uint8_t* pData = GetParamDataPointer(desc);
    // The description may exist while the buffer is missing or too small for it.
    if (!pData) return false;
    const unsigned uBytes = desc.size < sizeof(math::Matrix4) ? desc.size : sizeof(math::Matrix4);
    std::memcpy(pData, &p_m, uBytes);
    return true;
}

bool MaterialParamCache::SetMatrixParam(const char* p_szName, const math::Matrix4* p_pMatrices, unsigned p_uCount)
{
    NumericParam desc;
    if (!GetNumericParamDesc(p_szName, desc)) {
        WarnUnknown(p_szName);
        return false;
    }
    uint8_t* pData = GetParamDataPointer(desc);
    if (!pData || !p_pMatrices) return false;
    // Never read past the caller's matrices.
    const uint64_t uGiven = static_cast<uint64_t>(p_uCount) * sizeof(math::Matrix4);
    // Two matrices are 128 bytes, so a 256-byte parameter gets its first half and keeps the rest.
    // The product is formed in 64 bits so that a large count cannot wrap to a small size.
    const unsigned uBytes = uGiven < desc.size ? static_cast<unsigned>(uGiven) : desc.size;
    if (uBytes) std::memcpy(pData, p_pMatrices, uBytes);
    return true;
}

bool MaterialParamCache::SetTextureParam(const char* p_szName, const char* p_szFile)
{
    TextureParam desc;
    if (!GetTextureParamDesc(p_szName, desc)) {
        WarnUnknown(p_szName);
        return false;
    }
    ZUL::sptr<Texture> texture = materialtex::Load(p_szFile, materialtex::kUploadAndMipmaps);
    if (!texture) dravik::Logger::LogWarning("Texture: %s not found. Using NULL instead.", p_szName);
    // The parameter is set even to an empty texture, so true means that the parameter exists and
    // not that the file was loaded.
    SetTextureParamTexture(desc, texture);
    return true;
}

bool MaterialParamCache::SetTextureParam(const char* p_szName, ZUL::sptr<Texture> p_texture)
{
    TextureParam desc;
    if (!GetTextureParamDesc(p_szName, desc)) {
        WarnUnknown(p_szName);
        return false;
    }
    SetTextureParamTexture(desc, p_texture);
    return true;
}

// ---- copying ---------------------------------------------------------------------

void MaterialParamCache::CopyData(MaterialParamCache* p_pDst, MaterialParamCache* p_pSrc)
{
    if (!p_pDst || !p_pSrc) return;
    // The destination's tables drive the copy: parameters that only the source has are ignored,
    // and those the source lacks keep their values.
    NumericParamTable* pNumeric = p_pDst->GetConstantTable();
    for (uint32_t s = pNumeric ? pNumeric->FirstSlot() : 0; pNumeric && s < pNumeric->EndSlot();
         s = pNumeric->NextSlot(static_cast<int>(s))) {
        const NumericParam& dst = pNumeric->ValueAt(s);
        NumericParam src;
        if (!p_pSrc->GetNumericParamDesc(dst.name, src)) continue;
        // Bytes are copied without conversion, so sharing, element type and size must all agree;
        // otherwise the parameter is skipped.
        if (src.shared != dst.shared || src.dataType != dst.dataType || src.size != dst.size) continue;
        uint8_t* pTo = p_pDst->GetParamDataPointer(dst);
        // The cast selects the const overload of GetParamDataPointer.
        const uint8_t* pFrom = static_cast<const MaterialParamCache*>(p_pSrc)->GetParamDataPointer(src);
        // The ranges may coincide when one cache is given as both source and destination, which
        // memmove allows.
        if (pTo && pFrom && dst.size) std::memmove(pTo, pFrom, dst.size);
    }
    TextureParamTable* pTextures = p_pDst->GetTextureTable();
    for (uint32_t s = pTextures ? pTextures->FirstSlot() : 0; pTextures && s < pTextures->EndSlot();
         s = pTextures->NextSlot(static_cast<int>(s))) {
        const TextureParam dst = pTextures->ValueAt(s);
        TextureParam src;
        if (!p_pSrc->GetTextureParamDesc(dst.name, src)) continue;
        // Textures are matched by name, so the two slots may differ. Samplers are not copied, and
        // the destination keeps its own filter and wrap.
        p_pDst->SetTextureParamTexture(dst, p_pSrc->GetTextureParamTexture(src));
    }
}

// ---- the engine's XML -------------------------------------------------------------

bool MaterialParamCache::LoadFromXml(const xml::Element* p_pParent)
{
    // A missing element means there is nothing to load and is not an error.
    if (!p_pParent) return true;
    for (const xml::Element* c = p_pParent->IterateChildren(nullptr); c; c = p_pParent->IterateChildren(c)) {
        NumericParam numeric;
        TextureParam texture;
        // The child's tag is the parameter's name. Numeric parameters are tried first, so they win
        // over a texture of the same name; a tag known to neither table is skipped.
        if (GetNumericParamDesc(c->GetName(), numeric)) {
            ReadNumericValue(GetParamDataPointer(numeric), numeric, c->GetAttribute("value"));
            // Runs even when the value attribute is missing, so an element can change just the
            // shape.
            ApplyTypeWord(this, numeric, c->GetAttribute("type"));
        } else if (GetTextureParamDesc(c->GetName(), texture) && c->GetAttribute("name")) {
            // The initializers must follow the member order of TextureAttributes.
            TextureAttributes attr = {c->GetAttribute("name"),   c->GetAttribute("keep_in_ram"),
                                      c->GetAttribute("wrap"),   c->GetAttribute("wrap_u"),
                                      c->GetAttribute("wrap_v"), c->GetAttribute("filter")};
            ApplyTextureAttributes(this, texture, attr);
        }
    }
    return true;
}

void MaterialParamCache::WriteToXml(xml::Writer* p_pWriter)
{
    if (!p_pWriter) return;
    NumericParamTable* pNumeric = GetConstantTable();
    for (uint32_t s = pNumeric ? pNumeric->FirstSlot() : 0; pNumeric && s < pNumeric->EndSlot();
         s = pNumeric->NextSlot(static_cast<int>(s))) {
        const NumericParam& desc = pNumeric->ValueAt(s);
        char szValue[kValueTextSize];
        FormatNumericValue(GetParamDataPointer(desc), desc, szValue, sizeof(szValue));
        // The shape is written too (when it has a word), so that a saved
        // material reads back with the shape it was loaded with.
        const char* szType =
            desc.type >= SPT_COLOR4 && desc.type < SPT_NONE ? g_aShaderParamTypeNames[desc.type] : nullptr;
        p_pWriter->WriteElement(desc.name, true, "value", szValue, "type", szType);
        p_pWriter->WriteLineBreak();
    }
    TextureParamTable* pTextures = GetTextureTable();
    for (uint32_t s = pTextures ? pTextures->FirstSlot() : 0; pTextures && s < pTextures->EndSlot();
         s = pTextures->NextSlot(static_cast<int>(s))) {
        const TextureParam& desc = pTextures->ValueAt(s);
        ZUL::sptr<Texture> texture = GetTextureParamTexture(desc);
        const char* szFile = kMissingTexture;
        if (texture) {
            // The name written here is what LoadFromXml later passes to the texture loader.
            szFile = materialtex::NameOf(texture.get());
        } else {
            dravik::Logger::LogWarning(
                "Trying to write a material that should have a texture, but doesn't. Setting it to the missing "
                "texture!");
        }
        // The attribute is written only for a texture that keeps its pixels, so loading the file
        // again asks for the same.
        if (texture && materialtex::KeepsPixels(texture.get()))
            p_pWriter->WriteElement(desc.name, true, "name", szFile, "keep_in_ram", "true");
        else
            p_pWriter->WriteElement(desc.name, true, "name", szFile);
        p_pWriter->WriteLineBreak();
    }
}

// ---- tinyxml2 ------------------------------------------------------------------------

bool MaterialParamCache::LoadFromXml(const tinyxml2::XMLElement* p_pParent)
{
    if (!p_pParent) return true;
    for (const tinyxml2::XMLElement* c = p_pParent->FirstChildElement(); c; c = c->NextSiblingElement()) {
        NumericParam numeric;
        TextureParam texture;
        if (GetNumericParamDesc(c->Name(), numeric)) {
            // This grammar reads no type word, so the parameter's shape stays as registered or
            // last set.
            ReadNumericValue(GetParamDataPointer(numeric), numeric, tinyxml::Attribute(c, "value"));
        } else if (GetTextureParamDesc(c->Name(), texture) && tinyxml::Attribute(c, "name")) {
            // The two null members stand for the single-axis wrap words, which this grammar lacks;
            // "wrap" alone sets both axes.
            TextureAttributes attr = {tinyxml::Attribute(c, "name"),
                                      tinyxml::Attribute(c, "keep_in_ram"),
                                      tinyxml::Attribute(c, "wrap"),
                                      nullptr,
                                      nullptr,
                                      tinyxml::Attribute(c, "filter")};
            ApplyTextureAttributes(this, texture, attr);
        }
    }
    return true;
}

// The base writes nothing in this grammar, so a derived class that wants output has to override
// it.
void MaterialParamCache::WriteToXml(tinyxml2::XMLElement*) {}

}  // namespace gfx
