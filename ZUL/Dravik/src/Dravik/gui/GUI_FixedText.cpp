// Texts of 16.16 values that read back exactly. str::toFlt reads at most four
// fraction digits, weighted 6554, 655, 65 and 6 raw, so only some fractions
// have a text; the table of those fractions is built once.
#include "gui/GUI_FixedText.h"

#include <cstdio>

#include "ZUL_String.h"

namespace gui {

namespace {

const uint16_t kNoText = 0xFFFF;
// For each fraction (low 16 bits) the four digits, as a number 0 to 9999,
// that str::toFlt reads as exactly that fraction; kNoText where none does.
uint16_t s_aDigits[65536];
bool s_bTableReady = false;

void BuildTable()
{
    if (s_bTableReady) return;
    for (uint32_t i = 0; i < 65536; ++i) s_aDigits[i] = kNoText;
    // Fewer digits first, so each fraction keeps its shortest text.
    for (int d = 9999; d >= 0; --d) {
        int d1 = d / 1000, d2 = (d / 100) % 10, d3 = (d / 10) % 10, d4 = d % 10;
        uint32_t f = static_cast<uint32_t>(d1 * 6554 + d2 * 655 + d3 * 65 + d4 * 6);
        if (f < 65536) s_aDigits[f] = static_cast<uint16_t>(d);
    }
    s_bTableReady = true;
}

// The text of a raw value whose fraction has digits; false when it has none.
bool TextOfRaw(int64_t p_iRaw, char* p_szOut, unsigned p_uSize)
{
    const bool bNeg = p_iRaw < 0;
    const uint32_t u = static_cast<uint32_t>(bNeg ? -p_iRaw : p_iRaw);
    const uint16_t d = s_aDigits[u & 0xFFFF];
    if (d == kNoText) return false;
    char szFrac[8];
    std::snprintf(szFrac, sizeof(szFrac), "%04u", static_cast<unsigned>(d));
    int n = 4;
    while (n > 0 && szFrac[n - 1] == '0') --n;
    szFrac[n] = '\0';
    if (n == 0)
        std::snprintf(p_szOut, p_uSize, "%s%u", bNeg ? "-" : "", u >> 16);
    else
        std::snprintf(p_szOut, p_uSize, "%s%u.%s", bNeg ? "-" : "", u >> 16, szFrac);
    return true;
}

math::Fixed Identity(math::Fixed p_f, const void*)
{
    return p_f;
}

}  // namespace

bool FormatFixedToFltMapped(math::Fixed p_fTarget, FixedMap p_pfnMaps, const void* p_pContext, int64_t p_iCentreRaw,
                            int p_iRadius, char* p_szOut, unsigned p_uSize)
{
    BuildTable();
    for (int i = 0; i <= p_iRadius; ++i) {
        for (int s = 0; s < (i == 0 ? 1 : 2); ++s) {
            int64_t c = p_iCentreRaw + (s == 0 ? i : -i);
            if (c < INT32_MIN || c > INT32_MAX) continue;
            if (p_pfnMaps(math::Fixed::FromRaw(static_cast<int32_t>(c)), p_pContext) != p_fTarget) continue;
            if (TextOfRaw(c, p_szOut, p_uSize)) return true;
        }
    }
    // No exact text: the nearest readable value to the centre.
    for (int i = 0; i < 64; ++i)
        for (int s = 0; s < 2; ++s)
            if (TextOfRaw(p_iCentreRaw + (s == 0 ? i : -i), p_szOut, p_uSize)) return false;
    std::snprintf(p_szOut, p_uSize, "0");
    return false;
}

bool FormatFixedToFltInRange(math::Fixed p_fTarget, FixedMap p_pfnMaps, const void* p_pContext, int64_t p_iLowRaw,
                             int64_t p_iHighRaw, char* p_szOut, unsigned p_uSize)
{
    if (p_iLowRaw > p_iHighRaw) return false;
    const int64_t iMid = p_iLowRaw + (p_iHighRaw - p_iLowRaw) / 2;
    // Round numbers first: the middle rounded to 0, 1, ... 4 decimals.
    int64_t iScale = 1;
    for (int iPlaces = 0; iPlaces <= 4; ++iPlaces, iScale *= 10) {
        const int64_t iNum = iMid * iScale;
        const int64_t n = (iNum >= 0 ? iNum + 32768 : iNum - 32768) / 65536;
        const uint64_t a = static_cast<uint64_t>(n < 0 ? -n : n);
        char sz[48];
        if (iPlaces == 0)
            std::snprintf(sz, sizeof(sz), "%s%llu", n < 0 ? "-" : "", static_cast<unsigned long long>(a));
        else
            std::snprintf(sz, sizeof(sz), "%s%llu.%0*llu", n < 0 ? "-" : "",
                          static_cast<unsigned long long>(a / static_cast<uint64_t>(iScale)), iPlaces,
                          static_cast<unsigned long long>(a % static_cast<uint64_t>(iScale)));
        const math::Fixed f = str::toFlt(sz);
        if (f.Raw() < p_iLowRaw || f.Raw() > p_iHighRaw || p_pfnMaps(f, p_pContext) != p_fTarget) continue;
        std::snprintf(p_szOut, p_uSize, "%s", sz);
        return true;
    }
    const int64_t iHalf = (p_iHighRaw - p_iLowRaw) / 2 + 1;
    char sz[48];
    if (!FormatFixedToFltMapped(p_fTarget, p_pfnMaps, p_pContext, iMid, static_cast<int>(iHalf < 4096 ? iHalf : 4096),
                                sz, sizeof(sz)))
        return false;
    std::snprintf(p_szOut, p_uSize, "%s", sz);
    return true;
}

bool FormatFixedToFlt(math::Fixed p_fValue, char* p_szOut, unsigned p_uSize)
{
    return FormatFixedToFltMapped(p_fValue, Identity, nullptr, p_fValue.Raw(), 0, p_szOut, p_uSize);
}

void FormatFixedFloat(math::Fixed p_fValue, char* p_szOut, unsigned p_uSize)
{
    std::snprintf(p_szOut, p_uSize, "%.9g", static_cast<double>(p_fValue.Raw()) / 65536.0);
}

void FormatFloatOver(math::Fixed p_fValue, float p_fDivisor, char* p_szOut, unsigned p_uSize)
{
    // The readers scan a float a and keep Fixed(float(Fixed(a)) / divisor).
    const int64_t iCentre = static_cast<int64_t>(static_cast<double>(p_fValue.Raw()) * p_fDivisor);
    // Round numbers first: the exact value rounded to 0, 1, ... 4 decimals.
    for (int iPlaces = 0; iPlaces <= 4; ++iPlaces) {
        char sz[48];
        std::snprintf(sz, sizeof(sz), "%.*f", iPlaces, static_cast<double>(iCentre) / 65536.0);
        float f = 0.0f;
        if (std::sscanf(sz, "%f", &f) != 1) continue;
        if (math::Fixed(static_cast<float>(math::Fixed(f)) / p_fDivisor) != p_fValue) continue;
        std::snprintf(p_szOut, p_uSize, "%s", sz);
        return;
    }
    for (int i = 0; i <= 512; ++i)
        for (int s = 0; s < (i == 0 ? 1 : 2); ++s) {
            int64_t c = iCentre + (s == 0 ? i : -i);
            if (c < INT32_MIN || c > INT32_MAX) continue;
            math::Fixed k = math::Fixed::FromRaw(static_cast<int32_t>(c));
            if (math::Fixed(static_cast<float>(k) / p_fDivisor) == p_fValue) {
                FormatFixedFloat(k, p_szOut, p_uSize);
                return;
            }
        }
    const int64_t iClamped = iCentre > INT32_MAX ? INT32_MAX : iCentre < INT32_MIN ? INT32_MIN : iCentre;
    FormatFixedFloat(math::Fixed::FromRaw(static_cast<int32_t>(iClamped)), p_szOut, p_uSize);
}

void FormatColorComponent(math::Fixed p_fValue, char* p_szOut, unsigned p_uSize)
{
    FormatFloatOver(p_fValue, 255.0f, p_szOut, p_uSize);
}

void FormatDegrees(math::Fixed p_fRadians, char* p_szOut, unsigned p_uSize)
{
    // The readers turn degrees d into (d / 180) * pi with pi = 205887 raw.
    const int64_t iCentre = static_cast<int64_t>(p_fRadians.Raw()) * 180 * 65536 / 205887;
    FormatFixedToFltMapped(
        p_fRadians, [](math::Fixed d, const void*) { return (d / math::Fixed(180)) * math::Fixed::FromRaw(205887); },
        nullptr, iCentre, 512, p_szOut, p_uSize);
}

}  // namespace gui
