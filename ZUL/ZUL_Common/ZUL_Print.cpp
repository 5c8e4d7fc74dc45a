/*
 * Formats text into a caller's buffer of fixed size. vprint walks the format byte by byte, sends
 * plain bytes straight to a Writer and hands each conversion letter to Convert, which draws any
 * argument it needs and writes the result. They share that one Writer, whose count stays at or
 * below its limit, so output is cut rather than overrun and one byte stays free for the
 * terminator. print is vprint with its own argument list.
 */
#include "ZUL_String.h"
#include "ZUL_StringNumber.h"

namespace str {
namespace {

const char kUnknown[] = "<UNKNOWN % type>";

// Output cursor that stops at size-1 bytes.
struct Writer {
    char* dest;
    unsigned limit;
    unsigned count;
    bool Put(char c)
    {
        if (count >= limit) return false;
        dest[count++] = c;
        return true;
    }
    bool Full() const { return count >= limit; }
    void Text(const char* s)
    {
        for (; *s && Put(*s); ++s) {}
    }
};

// Digits are collected least significant first, then written in reverse.
void PutUnsigned(Writer& w, uint32_t p_uValue, uint32_t p_uBase)
{
    // Base 2 would need 32 digits for a 32-bit value, so larger bases fit as well.
    char digits[32];
    int n = 0;
    // The body runs before the test so that 0 still yields one digit.
    do {
        uint32_t d = p_uValue % p_uBase;
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
        p_uValue /= p_uBase;
    } while (p_uValue);
    while (n && w.Put(digits[--n])) {}
}

// Five significant digits, trailing zeros dropped.
void PutFloat(Writer& w, double p_dValue)
{
    float v = static_cast<float>(p_dValue);
    if (v < 0) {
        if (!w.Put('-')) return;
        v = -v;
    }
    // The conversion rounds to 1/65536, so 0.999999 already counts as whole 1 and prints as 1.
    int32_t whole = detail::FloatToFixedRaw(v) >> 16;
    if (whole < 0) whole = 0;  // NaN and saturation keep the integer part sane
    int k;
    if (whole == 0) {
        if (!w.Put('0')) return;
        k = 5;
    } else {
        PutUnsigned(w, static_cast<uint32_t>(whole), 10);
        int digits = 0;
        for (int32_t t = whole; t; t /= 10) ++digits;
        // For 12.5 the integer part uses 2 digits, leaving k = 3; the fraction becomes 500 and is
        // trimmed to print 12.5.
        k = 5 - digits;
    }
    if (k <= 0 || w.Full()) return;
    float scale = 10.0f;
    uint32_t unit = 10;
    for (int i = 1; i < k; ++i) {
        scale *= 10.0f;
        unit *= 10;
    }
    float scaled = (v - static_cast<float>(whole)) * scale + 0.5f;
    // The range test also fails for NaN and keeps the cast within what uint32_t can hold.
    uint32_t frac = scaled > 0 && scaled < 4294967040.0f ? static_cast<uint32_t>(scaled) : 0;
    if (frac >= unit) frac = unit - 1;  // rounded up to a whole unit: k nines
    char digits[5];
    for (int i = k - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    int used = k;
    while (used > 0 && digits[used - 1] == '0') --used;
    if (used == 0) return;
    if (!w.Put('.')) return;
    for (int i = 0; i < used && w.Put(digits[i]); ++i) {}
}

void PutString(Writer& w, const char* p_sText, unsigned p_uWidth)
{
    unsigned n = 0;
    if (p_sText) {
        for (; p_sText[n] && w.Put(p_sText[n]); ++n) {}
    }
    for (; n < p_uWidth && w.Put(' '); ++n) {}
}

bool IsConversion(char c)
{
    return c == 'd' || c == 'u' || c == 'x' || c == 'c' || c == 's' || c == 'f' || c == '%';
}

void Convert(Writer& w, char p_cLetter, unsigned p_uWidth, va_list& p_args)
{
    switch (p_cLetter) {
        case 'd': {
            int32_t v = va_arg(p_args, int32_t);
            if (v < 0 && !w.Put('-')) return;
            // Negating in unsigned arithmetic also handles the lowest value, which prints as
            // -2147483648.
            PutUnsigned(w, v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v), 10);
            break;
        }
        case 'u':
            PutUnsigned(w, va_arg(p_args, uint32_t), 10);
            break;
        case 'x':
            PutUnsigned(w, va_arg(p_args, uint32_t), 16);
            break;
        case 'c':
            w.Put(static_cast<char>(va_arg(p_args, int)));
            break;
        case 's':
            PutString(w, va_arg(p_args, const char*), p_uWidth);
            break;
        case 'f':
            PutFloat(w, va_arg(p_args, double));
            break;
        // Only '%' gets here, as IsConversion admits no other letter without a case; a new letter
        // has to be added in both places.
        default:
            w.Put('%');
            break;
    }
}

}  // namespace

int vprint(char* p_pDest, unsigned p_uSize, const char* p_sFormat, va_list p_args)
{
    if (!p_pDest || p_uSize == 0) return 0;
    Writer w{p_pDest, p_uSize - 1, 0};
    va_list args;
    // Arguments are drawn from a copy, so the caller's va_list stays where it was.
    va_copy(args, p_args);
    const char* f = p_sFormat ? p_sFormat : "";
    while (*f && !w.Full()) {
        if (*f != '%') {
            w.Put(*f++);
            continue;
        }
        ++f;
        unsigned width = 0;
        if (*f == '-') {
            ++f;
            for (; *f >= '0' && *f <= '9'; ++f) {
                // Digits past this bound are dropped: 268435455 * 10 + 9 still fits in 32 bits.
                if (width < 0x10000000u) width = width * 10 + static_cast<unsigned>(*f - '0');
            }
        }
        if (IsConversion(*f)) {
            Convert(w, *f++, width, args);
        } else {
            w.Text(kUnknown);
            // A format ending in '%' stops here, before f would step past the terminator.
            if (!*f) break;
            ++f;
        }
    }
    va_end(args);
    p_pDest[w.count] = 0;
    return static_cast<int>(w.count);
}

int print(char* p_pDest, unsigned p_uSize, const char* p_sFormat, ...)
{
    va_list args;
    va_start(args, p_sFormat);
    int n = vprint(p_pDest, p_uSize, p_sFormat, args);
    va_end(args);
    return n;
}

}  // namespace str
