#ifndef GFX_FONT_H
#define GFX_FONT_H

#include <cstdint>

#include "ZUL_List.h"
#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_Texture.h"
#include "math/MATH_Fixed.h"

namespace gfx {

// A pre-rendered bitmap font: one page texture holding every glyph at up to
// eight natural pixel sizes, the glyph metrics reached through a binary trie
// on the character code, an optional kerning block and an optional outline
// companion drawn behind the text. Its files are named after the font and
// the text table's current language (name_LANG.fnt, name_LANG.png,
// name_LANG.kern).
class Font {
public:
    static const unsigned kMaxSizes = 8;
    static const uint32_t kMagic = 0xF041F041u;
    static const int kHeaderSize = 64;
    static const int kRecordSize = 34;
    static const int kKernTableSize = 4 + 256 * 260;
    static const int kNameBufferSize = 1024;

    struct tMetric {
        int32_t m_iPageX;
        int32_t m_iPageY;
        int32_t m_iWidth;
        int32_t m_iHeight;
        int32_t m_iOffsetX;
        int32_t m_iOffsetY;
        int32_t m_iAdvance;
    };
    static_assert(sizeof(tMetric) == 28, "glyph metric is seven 32-bit values");

    struct tMetricGroup {
        tMetric m_aMetrics[kMaxSizes];
    };

    struct tCodeChain {
        int32_t m_aNext[2];
    };
    static_assert(sizeof(tCodeChain) == 8, "trie node is two indices");

    // The 64-byte header of a .fnt file as read.
    struct tHeader {
        uint32_t m_uMagic;
        uint32_t m_uUnused0;
        uint32_t m_uNumSizes;
        int8_t m_aSizes[8];
        uint32_t m_uNumRecords;
        uint8_t m_bOutline;
        uint8_t m_aUnused1[3];
        float m_fOutlineRed;
        float m_fOutlineGreen;
        float m_fOutlineBlue;
        uint8_t m_aUnused2[24];
    };
    static_assert(sizeof(tHeader) == 64, ".fnt header is 64 bytes");

    explicit Font(const char* p_szName);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void Load();
    void Reload();
    void LoadKernFile(const char* p_szPath);

    // Metrics of a code at a natural-size index; p_uiBits is how many low bits
    // of the code may be set (7, 11 or 16). A code the font lacks gives the
    // first record's code; a font without glyphs gives null.
    tMetric* GetMetrics(unsigned short p_usCode, unsigned int p_uiBits, unsigned int p_uiSizeIndex);
    // The closest natural size to a requested pixel size, and the scale from
    // that natural size to the request.
    unsigned int GetFontSizeIndex(unsigned int p_uiSize, math::Fixed* p_pScale);
    int GetNextNaturalFontSizeDecreasing(unsigned int p_uiIndex) const;
    int GetNaturalSizeAtIndex(unsigned int p_uiIndex) const;
    // The kerned pen advance between two codes, or -1 when no kerning applies.
    int GetAdvance(int p_iSizeIndex, unsigned int p_uiPrev, unsigned int p_uiCode);

    const char* GetName() const { return m_strName; }
    const ZUL::sptr<Texture>& GetTexture() const { return m_pTexture; }
    Font* GetOutline() const { return m_pOutline; }
    unsigned GetNumSizes() const { return m_header.m_uNumSizes; }
    unsigned GetNumGroups() const { return m_lMetricGroups.GetCount(); }
    int GetBottom(unsigned p_uiIndex) const { return p_uiIndex < kMaxSizes ? m_aBottom[p_uiIndex] : 0; }
    int GetTop(unsigned p_uiIndex) const { return p_uiIndex < kMaxSizes ? m_aTop[p_uiIndex] : 0; }
    const tHeader& GetHeader() const { return m_header; }
    bool HasKerning() const { return m_pKern != nullptr; }

    ZUL::sptr<Texture> m_pTexture;
    ZUL::ExpList<tCodeChain> m_lCodeChains;
    ZUL::ExpList<tMetricGroup> m_lMetricGroups;
    int32_t m_aBottom[kMaxSizes];
    int32_t m_aTop[kMaxSizes];
    char* m_strName;
    tCodeChain m_rootChain;
    tHeader m_header;
    Font* m_pOutline;
    uint8_t* m_pKern;

private:
    void Unload();
    bool MakeName(char* p_szOut, const char* p_szFormat) const;

    int m_iKernSize;              // bytes in m_pKern
    int m_iKernTables;            // whole tables inside the block (0: no kerning)
    const uint8_t* m_pKernFirst;  // the first table, inside the block
};

// Shares fonts by name (case folded, "\\" equal to "/") with a count per
// font. The list exists only while at least one font is held.
class FontManager {
public:
    struct tFontRes {
        Font* m_pFont;
        int m_iRefCount;
    };

    static Font* LoadFont(const char* p_szName);
    static Font* CreateFont(const char* p_szName);
    static Font* CreateFontAntiMacro(const char* p_szName);
    static void ReloadFont(const char* p_szName);
    static void ReleaseFont(Font* p_pFont);

    static ZUL::ExpList<tFontRes>* s_pList;
};

}  // namespace gfx

#endif
