#ifndef PFX_MATERIALREF_H
#define PFX_MATERIALREF_H

#include <cstdint>

namespace gfx {
class MaterialInstance;
}
namespace xml {
class Element;
class Writer;
}  // namespace xml

namespace pfx {

// An emitter's material instance as its effect file names it: the parent
// material's key ("library:material"), the instance name, whether it is the
// material's shared default instance, and the instance's parameter values.
// What the file says is kept so that the emitter is written back as read;
// the material manager makes the instance the emitter draws with.
struct MaterialRef {
    static constexpr unsigned kKeySize = 256;
    static constexpr unsigned kNameSize = 32;  // names of at most 31 characters
    static constexpr unsigned kMaxParams = 16;
    static constexpr unsigned kParamTextSize = 128;

    struct Param {
        char m_szTag[32];
        char m_szName[64];
        char m_szValue[kParamTextSize];
    };

    // The emitters' default material, drawn with its default instance.
    static const char* const kDefaultKey;

    MaterialRef();
    void SetDefault();
    // Reads a `materialInstance` element; false (unchanged) without a parent.
    bool LoadFromXml(const xml::Element* p_pElement);
    // Writes the `materialInstance` element that LoadFromXml reads back,
    // with the live instance's name and parameters when there is one.
    void WriteToXml(xml::Writer* p_pWriter, gfx::MaterialInstance* p_pInstance) const;
    bool Equals(const MaterialRef& p_other) const;

    char m_szParent[kKeySize];
    char m_szName[kNameSize];
    bool m_bUseDefault;
    uint32_t m_uNumParams;
    Param m_aParams[kMaxParams];
};

}  // namespace pfx

#endif
