/*
 * Reads values out of text by walking a format beside it. A number or text conversion takes a
 * field that runs up to the byte following its letter in the format; that byte is then met as a
 * literal and skips its counterpart in the text. With "%d,%d" and "12,7" the first field is 12,
 * the comma is stepped over, the second field is 7 and the result is 2. Literals are not compared
 * with the text, so only their number matters.
 */
#include <cstring>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "ZUL_StringNumber.h"

namespace str {
namespace {

const unsigned kFieldMax = 64;

// Copying bytes puts no alignment demand on the destination; a null one is skipped.
void Store32(void* p_pDest, uint32_t p_uValue)
{
    if (p_pDest) std::memcpy(p_pDest, &p_uValue, sizeof(p_uValue));
}

// The field runs to the byte equal to the delimiter or to the end of the text.
unsigned FieldLength(const char* p_sText, char p_cDelimiter)
{
    unsigned n = 0;
    while (p_sText[n] && (p_cDelimiter == 0 || p_sText[n] != p_cDelimiter)) ++n;
    return n;
}

// Reads upper-case digits up to the first other byte, so "1F" gives 1 * 16 + 15 = 31; beyond eight
// digits only the low 32 bits remain.
uint32_t ParseHex(const char* p_sText, unsigned p_uLength)
{
    uint32_t v = 0;
    for (unsigned i = 0; i < p_uLength; ++i) {
        char c = p_sText[i];
        uint32_t d;
        if (c >= '0' && c <= '9') {
            d = static_cast<uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            break;
        }
        v = v * 16u + d;
    }
    return v;
}

// Numbers: at most 64 bytes of the field are converted.
uint32_t ParseNumber(char p_cLetter, const char* p_sField, unsigned p_uLength)
{
    // The parsers expect terminated text, while a field ends at its delimiter, so it gets a
    // terminated copy.
    char buf[kFieldMax + 1];
    unsigned n = p_uLength < kFieldMax ? p_uLength : kFieldMax;
    std::memcpy(buf, p_sField, n);
    buf[n] = 0;
    if (p_cLetter == 'd') return static_cast<uint32_t>(toInt(buf));
    if (p_cLetter == 'u') return toUInt(buf);
    return static_cast<uint32_t>(detail::ParseFixedRaw(buf));
}

// Text is cut to the scanner's string size, so a long field can never write
// past the caller's buffer.
void CopyString(char* p_pDest, const char* p_sField, unsigned p_uLength)
{
    if (!p_pDest) return;
    unsigned n = p_uLength;
    if (n > kScanStringSize - 1) {
        DebugPrintf("str::scan: text field of %u bytes cut to %u\n", p_uLength, kScanStringSize - 1);
        n = kScanStringSize - 1;
    }
    std::memcpy(p_pDest, p_sField, n);
    p_pDest[n] = 0;
}

}  // namespace

int vscan(const char* p_sText, const char* p_sFormat, va_list p_args)
{
    if (!p_sText || !p_sFormat) return 0;
    va_list args;
    va_copy(args, p_args);
    const char* t = p_sText;
    const char* f = p_sFormat;
    int stored = 0;
    // The end of the text stops the scan with later destinations untouched, but an empty number
    // field before a delimiter stores 0 and counts.
    while (*f && *t) {
        if (*f != '%') {
            ++f;
            ++t;
            continue;
        }
        ++f;
        bool suppress = *f == '*';
        // A starred conversion moves over its field without taking an argument or adding to the
        // count.
        if (suppress) ++f;
        char letter = *f;
        if (!letter) break;
        ++f;
        char delimiter = *f;
        switch (letter) {
            case 'd':
            case 'u':
            case 'f':
            case 'x': {
                unsigned n = FieldLength(t, delimiter);
                if (!suppress) {
                    uint32_t v = letter == 'x' ? ParseHex(t, n) : ParseNumber(letter, t, n);
                    Store32(va_arg(args, void*), v);
                    ++stored;
                }
                t += n;
                break;
            }
            case 's': {
                unsigned n = FieldLength(t, delimiter);
                if (!suppress) {
                    CopyString(va_arg(args, char*), t, n);
                    ++stored;
                }
                t += n;
                break;
            }
            case 'c':
                if (!suppress) {
                    // Widened from unsigned char, so byte 0xE9 stores 233; the destination must
                    // hold 32 bits.
                    Store32(va_arg(args, void*), static_cast<unsigned char>(*t));
                    ++stored;
                }
                ++t;
                break;
            case '%':
                ++t;
                break;
            // An unlisted letter consumes neither text nor an argument.
            default:
                break;
        }
    }
    va_end(args);
    return stored;
}

int scan(const char* p_sText, const char* p_sFormat, ...)
{
    va_list args;
    va_start(args, p_sFormat);
    int n = vscan(p_sText, p_sFormat, args);
    va_end(args);
    return n;
}

}  // namespace str
