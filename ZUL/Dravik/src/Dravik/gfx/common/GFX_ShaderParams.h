#ifndef GFX_SHADERPARAMS_H
#define GFX_SHADERPARAMS_H

#include <cstdint>

#include "ZUL_HashTable.h"

namespace gfx {

// Element type of a numeric shader parameter; every element is 4 bytes.
enum EShaderParamDataType { SPDT_BOOL = 0, SPDT_INT = 1, SPDT_FLOAT = 2 };

// Shape of a numeric shader parameter, as the "type" attribute names it;
// registration gives SPT_NONE.
enum EShaderParamType { SPT_COLOR4 = 0, SPT_FLOAT = 1, SPT_VEC2 = 2, SPT_VEC3 = 3, SPT_VEC4 = 4, SPT_NONE = 5 };

// The names a parameter element may carry (without a terminator; the
// shape's own name table is g_aShaderParamTypeNames).
extern const char* const g_aShaderParamTypeNames[6];

// A name of at most 63 characters, kept in the descriptions below.
const unsigned kParamNameSize = 64;

// Number of texture slots of a parameter cache.
const unsigned kMaxTextureSlots = 8;

// Description of one numeric parameter: where its value lives in the data
// buffer of the cache that owns it. A class, as the render state declares it.
class NumericParam {
public:
    char name[kParamNameSize];
    bool shared;
    uint32_t offset;
    uint32_t size;
    EShaderParamDataType dataType;
    EShaderParamType type;
};

// Description of one texture parameter: the slot that holds its texture.
// A slot of -1 is never reassigned by registration.
struct TextureParam {
    char name[kParamNameSize];
    bool shared;
    int32_t slot;
};

typedef ZUL::HashTable<NumericParam> NumericParamTable;
typedef ZUL::HashTable<TextureParam> TextureParamTable;

// One shader macro: a name and its text, each at most 127 characters.
struct ShaderMacroItem {
    char name[128];
    char value[128];
};

// The shader-macro set of the material manager.
class ShaderMacros {
public:
    ShaderMacros();
    ~ShaderMacros();
    ShaderMacros(const ShaderMacros&) = delete;
    ShaderMacros& operator=(const ShaderMacros&) = delete;

    // Stores the value under the name, replacing an existing value.
    void Set(const char* p_szName, const char* p_szValue);
    // The value of a macro, or null.
    const char* Get(const char* p_szName) const;
    unsigned GetCount() const { return m_table.GetCount(); }

private:
    ZUL::HashTable<ShaderMacroItem> m_table;
};

}  // namespace gfx

#endif
