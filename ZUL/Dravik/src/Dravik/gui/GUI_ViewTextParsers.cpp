// The colour and vector texts of screen files: colours on a 0 to 255 scale
// and comma-separated vectors, read as the C scanner's "%f" reads them.
#include <cstdint>
#include <cstdio>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gui/GUI_View.h"

namespace gui {

namespace {

// The blanks a "%f" conversion skips before its number.
bool IsScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads blanks, an optional sign and one to seven decimal digits at p_sz:
// the value that a "%f" conversion gives for such text, exactly (every
// integer of up to seven digits is a float). Returns the end of the digits,
// or null for any other text, which is left to the full scanner.
const char* ReadPlainInteger(const char* p_sz, float& p_fOut)
{
    const char* p = p_sz;
    while (IsScanSpace(*p)) ++p;
    const bool bNegative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int iDigits = 0;
    int32_t iValue = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++iDigits > 7) return nullptr;
        iValue = iValue * 10 + (*p - '0');
    }
    if (iDigits == 0) return nullptr;
    p_fOut = bNegative ? -static_cast<float>(iValue) : static_cast<float>(iValue);
    return p;
}

// What sscanf with "%f" repeated p_iMax times, separated by commas, returns
// and stores, for a text made only of such plain integers and commas (the
// common form of colours and vectors in screen files). -2 for any other
// text: the caller then runs sscanf itself.
int ScanPlainIntegers(const char* p_sz, float* p_aOut, int p_iMax)
{
    const char* p = p_sz;
    int n = 0;
    for (;;) {
        float f = 0.0f;
        const char* pEnd = ReadPlainInteger(p, f);
        if (pEnd == nullptr) return -2;
        p_aOut[n++] = f;
        if (*pEnd == '\0') return n;
        if (*pEnd != ',' || n == p_iMax) return -2;
        p = pEnd + 1;
    }
}

// A colour component on the 0 to 255 scale: the Fixed of the number rounded
// to Fixed, over 255. The whole numbers 0 to 255, which colour texts nearly
// always hold, come from a table made once by the same expression.
math::Fixed ColorComponentOf(float p_f)
{
    return math::Fixed(static_cast<float>(math::Fixed(p_f)) / 255.0f);
}

struct ColorComponentTable {
    ColorComponentTable()
    {
        for (int i = 0; i < 256; ++i) m_aComponents[i] = ColorComponentOf(static_cast<float>(i));
    }
    math::Fixed m_aComponents[256];
};

const ColorComponentTable s_colorComponents;

math::Fixed ColorComponent(float p_f)
{
    if (p_f >= 0.0f && p_f <= 255.0f) {
        const int i = static_cast<int>(p_f);
        if (static_cast<float>(i) == p_f) return s_colorComponents.m_aComponents[i];
    }
    return ColorComponentOf(p_f);
}

}  // namespace

gfx::Color4 View::ParseColor(const char* p_szText)
{
    float a[4] = {0, 0, 0, 0};
    int n = p_szText != nullptr ? ScanPlainIntegers(p_szText, a, 4) : 0;
    if (n == -2) {
        a[0] = a[1] = a[2] = a[3] = 0;
        n = std::sscanf(p_szText, "%f,%f,%f,%f", &a[0], &a[1], &a[2], &a[3]);
    }
    math::Fixed c[4] = {math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
    for (int i = 0; i < n && i < 4; ++i) c[i] = ColorComponent(a[i]);
    return gfx::Color4{c[0], c[1], c[2], c[3]};
}

math::Vec3D View::ParseColor3(const char* p_szText)
{
    float a[3] = {0, 0, 0};
    int n = p_szText != nullptr ? ScanPlainIntegers(p_szText, a, 3) : 0;
    if (n == -2) {
        a[0] = a[1] = a[2] = 0;
        n = std::sscanf(p_szText, "%f,%f,%f", &a[0], &a[1], &a[2]);
    }
    math::Fixed c[3] = {math::Fixed(1), math::Fixed(1), math::Fixed(1)};
    for (int i = 0; i < n && i < 3; ++i) c[i] = ColorComponent(a[i]);
    return math::Vec3D(c[0], c[1], c[2]);
}

math::Vec2D View::ParseVec2D(const char* p_szText, math::Fixed p_fCurrX, math::Fixed p_fCurrY)
{
    math::Vec2D r;
    if (p_szText == nullptr) return r;
    // Plain whole numbers separated by commas, the common form, read at once:
    // the same values the token-by-token reading below gives them.
    float aPlain[16];
    const int iPlain = ScanPlainIntegers(p_szText, aPlain, 16);
    if (iPlain >= 1) {
        r.x = math::Fixed(aPlain[0]);
        if (iPlain >= 2) r.y = math::Fixed(aPlain[iPlain - 1]);
        return r;
    }
    int iIndex = 0;
    const char* p = p_szText;
    for (;;) {
        const char* end = p;
        while (*end != '\0' && *end != ',') ++end;
        if (end == p && *end == '\0' && iIndex == 0) break;
        char token[64];
        unsigned n = static_cast<unsigned>(end - p);
        if (n > sizeof(token) - 1) n = sizeof(token) - 1;
        for (unsigned i = 0; i < n; ++i) token[i] = p[i];
        token[n] = '\0';
        // Blanks around a token do not count.
        char* t = token;
        while (*t == ' ' || *t == '\t') ++t;
        for (int k = static_cast<int>(str::len(t)) - 1; k >= 0 && (t[k] == ' ' || t[k] == '\t'); --k) t[k] = '\0';
        math::Fixed value;
        float f = 0.0f;
        if (str::icmp(t, "curr") == 0) {
            value = iIndex == 0 ? p_fCurrX : p_fCurrY;
        } else if (const char* pEnd = ReadPlainInteger(t, f); pEnd != nullptr && *pEnd == '\0') {
            value = math::Fixed(f);
        } else if (std::sscanf(t, "%f", &f) == 1) {
            value = math::Fixed(f);
        } else {
            // An unreadable component counts as 0.
            dravik::Logger::LogError("Incorrect number of parameters in View::ParseVec2D");
        }
        if (iIndex == 0)
            r.x = value;
        else
            r.y = value;
        ++iIndex;
        if (*end == '\0') break;
        p = end + 1;
    }
    return r;
}

math::Vec3D View::ParseVec3D(const char* p_szText)
{
    float a[3] = {0, 0, 0};
    if (p_szText != nullptr && ScanPlainIntegers(p_szText, a, 3) == -2) {
        a[0] = a[1] = a[2] = 0;
        std::sscanf(p_szText, "%f,%f,%f", &a[0], &a[1], &a[2]);
    }
    return math::Vec3D(math::Fixed(a[0]), math::Fixed(a[1]), math::Fixed(a[2]));
}

}  // namespace gui
