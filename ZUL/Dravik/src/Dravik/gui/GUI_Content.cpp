// Helpers the widgets share for what they read from screen files.
#include "gui/GUI_Content.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Texture.h"
#include "io/IO_TextTable.h"

namespace gui {

bool IsTrueWord(const char* p_szValue)
{
    // Null gives false, and so does any other spelling of yes, such as "1".
    return p_szValue != nullptr && str::icmp(p_szValue, "true") == 0;
}

bool IsSafeContentPath(const char* p_szPath)
{
    if (p_szPath == nullptr || p_szPath[0] == '\0') return false;
    if (p_szPath[0] == '/' || p_szPath[0] == '\\') return false;
    // Index 1 is readable because the first character is not the terminator.
    if (p_szPath[1] == ':') return false;
    const char* p = p_szPath;
    while (*p != '\0') {
        const char* end = p;
        while (*end != '\0' && *end != '/' && *end != '\\') ++end;
        // Only a whole component of two dots is refused: "a/../b" fails, while "a/..b" and
        // "a/.../b" pass.
        if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
        p = *end == '\0' ? end : end + 1;
    }
    return true;
}

const char* CheckedContentPath(const char* p_szPath, const char* p_szWhat)
{
    // An absent or empty path gives null without a log line; only a refused one is reported.
    if (p_szPath == nullptr || p_szPath[0] == '\0') return nullptr;
    if (IsSafeContentPath(p_szPath)) return p_szPath;
    dravik::Logger::LogError("gui %s path '%s' is absolute or leaves the title folder; refused", p_szWhat, p_szPath);
    return nullptr;
}

bool HasPixelData(const gfx::Texture* p_pTexture)
{
    return p_pTexture != nullptr && (p_pTexture->IsInRAM() || p_pTexture->GetOpacityMask() != nullptr);
}

void ReplaceLanguage(char* p_pDest, unsigned p_uSize, const char* p_szSrc, bool p_bAll)
{
    if (p_pDest == nullptr || p_uSize == 0) return;
    // Done before the source check so that a null source still leaves a terminated, empty result.
    p_pDest[0] = '\0';
    if (p_szSrc == nullptr) return;
    static const char kMarker[] = "#LANGUAGE";
    const unsigned kMarkerLen = sizeof kMarker - 1;
    const char* szLanguage = dravik::TextTable::s_strLanguage;
    unsigned n = 0;
    bool bReplaced = false;
    // The bound n + 1 < p_uSize keeps one byte for the terminator.
    for (const char* p = p_szSrc; *p != '\0' && n + 1 < p_uSize;) {
        if ((p_bAll || !bReplaced) && str::ncmp(p, kMarker, static_cast<int>(kMarkerLen)) == 0) {
            // With p_uSize 8 and language "english", "a/#LANGUAGE" becomes "a/engli".
            for (const char* l = szLanguage; *l != '\0' && n + 1 < p_uSize; ++l) p_pDest[n++] = *l;
            p += kMarkerLen;
            bReplaced = true;
            continue;
        }
        p_pDest[n++] = *p++;
    }
    p_pDest[n] = '\0';
}

}  // namespace gui
