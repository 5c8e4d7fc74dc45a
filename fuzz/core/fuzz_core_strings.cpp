// The formatted print, the scanner and the string parsers on arbitrary text.
// Input: a selector byte, a size byte, then a text split at the first NUL into
// two strings (a format or text, and a second operand).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec2D.h"
#include "math/MATH_Vec3D.h"
#include "math/MATH_Vec4D.h"
#include "ZUL_String.h"

namespace {

// Calls abort instead of assert, so a broken expectation also stops builds that define NDEBUG.
void Check(bool p_bCondition)
{
    if (!p_bCondition) std::abort();
}

// Exactly `size` bytes on the heap, so any write past them is caught.
struct Buffer {
    // The 'Z' fill holds no terminator, so a later strlen shows whether the called function wrote
    // one. The size is at least 1, which the entry point ensures.
    explicit Buffer(unsigned p_uSize) : data(new char[p_uSize]), size(p_uSize) { std::memset(data, 'Z', size); }
    ~Buffer() { delete[] data; }
    char* data;
    unsigned size;
};

bool IsArgConversion(char c)
{
    return c == 'd' || c == 'u' || c == 'x' || c == 'c' || c == 's' || c == 'f';
}

// Prints the format segment by segment, each segment holding at most one conversion
// that takes an argument, with an argument of the matching type.
void FuzzPrint(const std::string& p_format, unsigned p_uSize, const std::string& p_text)
{
    size_t start = 0;
    while (start < p_format.size()) {
        size_t i = start;
        char letter = 0;
        // Stops just after the first conversion that takes an argument: "a%db%s" is cut into "a%d"
        // and "b%s".
        while (i < p_format.size() && !letter) {
            if (p_format[i] != '%') {
                ++i;
                continue;
            }
            // Width digits count only after a '-'. In "%5d" the '5' ends the conversion, the 'd'
            // is plain text, and no argument is passed.
            size_t j = i + 1;
            if (j < p_format.size() && p_format[j] == '-') {
                ++j;
                while (j < p_format.size() && p_format[j] >= '0' && p_format[j] <= '9') ++j;
            }
            if (j < p_format.size() && IsArgConversion(p_format[j])) letter = p_format[j];
            // Steps over the character after '%', so the second sign of "%%d" starts no
            // conversion. After a trailing '%', i is one past the size; substr clamps the length
            // and the outer loop ends.
            i = j + 1;
        }
        std::string segment = p_format.substr(start, i - start);
        start = i;
        Buffer out(p_uSize);
        int n;
        switch (letter) {
            case 'd':
                // Texts shorter than seven characters give negative numbers, down to -7 for an
                // empty one.
                n = str::print(out.data, out.size, segment.c_str(), static_cast<int>(p_text.size()) - 7);
                break;
            case 'c':
                n = str::print(out.data, out.size, segment.c_str(), static_cast<int>(p_text.size()));
                break;
            case 'u':
            case 'x':
                // Starts 16 below the unsigned wrap: 15 characters give 0xFFFFFFFF, 16 give 0.
                n = str::print(out.data, out.size, segment.c_str(), 0xFFFFFFF0u + static_cast<unsigned>(p_text.size()));
                break;
            case 's':
                n = str::print(out.data, out.size, segment.c_str(), p_text.c_str());
                break;
            case 'f':
                n = str::print(out.data, out.size, segment.c_str(),
                               static_cast<double>(str::toFlt(p_text.c_str()).Raw()) / 7.0);
                break;
            default:
                n = str::print(out.data, out.size, segment.c_str());
                break;
        }
        // The result must stay below the buffer size even when the output is cut, unlike snprintf,
        // which returns the length it needed.
        Check(n >= 0 && static_cast<unsigned>(n) < out.size);
        Check(out.data[n] == 0);  // "%c" may write a NUL of its own before it
    }
}

void FuzzScan(const std::string& p_text, const std::string& p_format)
{
    // Every conversion takes a pointer: give each one a scanner-sized buffer.
    char slots[16][str::kScanStringSize];
    int conversions = 0;
    // Gives an upper bound: "%%d" counts as two. A '%' in last place is left out, as no letter
    // follows it.
    for (size_t i = 0; i + 1 < p_format.size(); ++i) {
        if (p_format[i] == '%') ++conversions;
    }
    // The call below passes 16 pointers, so a format that might ask for more is dropped.
    if (conversions > 16) return;
    char* p[16];
    for (int i = 0; i < 16; ++i) p[i] = slots[i];
    int n = str::scan(p_text.c_str(), p_format.c_str(), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9],
                      p[10], p[11], p[12], p[13], p[14], p[15]);
    Check(n >= 0 && n <= conversions);
}

void FuzzParsers(const std::string& p_a, const std::string& p_b, unsigned p_uSize)
{
    const char* a = p_a.c_str();
    const char* b = p_b.c_str();
    (void)str::toInt(a);
    (void)str::toUInt(a);
    (void)str::toFlt(a);
    math::Fixed f;
    str::toFlt(a, f);
    bool flag = false;
    str::toBool(a, flag);
    (void)str::toColor4(a);
    (void)str::toColor3(a);
    (void)str::toBox(a);
    (void)str::toVec2D(a);
    (void)str::toVec3D(a, math::Vec3D());
    (void)str::toVec4D(a, math::Vec4D());
    (void)str::toMatrix4(a);
    // Swapping the operands must flip the sign. Comparing r with the negated result works only
    // because both are limited to -1, 0 and 1.
    for (int (*cmp)(const char*, const char*) : {str::cmp, str::icmp, str::pcmp, str::fcmp}) {
        int r = cmp(a, b);
        Check(r >= -1 && r <= 1 && r == -cmp(b, a));
    }
    Check(str::ncmp(a, b, static_cast<int>(p_uSize)) >= -1);
    const char* hit = str::sub(a, b);
    if (hit) Check(std::strncmp(hit, b, p_b.size()) == 0);
    hit = str::sub_reverse(a, b);
    if (hit) Check(std::strncmp(hit, b, p_b.size()) == 0);
    (void)str::isub(a, b);
    (void)str::isub_reverse(a, b);

    Buffer out(p_uSize);
    str::cpy(out.data, out.size, a);
    Check(std::strlen(out.data) < out.size);
    str::cat(out.data, out.size, b);
    Check(std::strlen(out.data) < out.size);
    str::replace(out.data, out.size, a, b, "<>");
    Check(std::strlen(out.data) < out.size);
    // The result must be the full source length even when the buffer is smaller: ten characters
    // into four bytes still give 10.
    Check(str::toupper(a, out.data, out.size) == p_a.size());
    Check(str::toLower(b, out.data, out.size) == p_b.size());
    Buffer fixed(p_uSize);
    str::ncpy(fixed.data, a, static_cast<int>(fixed.size));

    // trim and tokenize get a writable copy. The added NUL ends the string and keeps data() usable
    // when the text is empty.
    std::vector<char> text(p_a.begin(), p_a.end());
    text.push_back(0);
    str::trim(text.data());
    char* cursor = text.data();
    char* token = nullptr;
    int tokens = 0;
    // Ends once tokenize leaves the cursor null; the cap bounds the loop if that takes too long.
    while (cursor && tokens < 10000) {
        int len = str::tokenize(b, cursor, token);
        Check(token && static_cast<int>(std::strlen(token)) == len);
        ++tokens;
    }
    const unsigned char* peek = nullptr;
    int length = 0;
    str::tokenize(reinterpret_cast<const unsigned char*>(a), b, peek, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize < 2) return 0;
    const uint8_t selector = p_pData[0];
    // The sum is done in int, so the range is 1 to 256 and the byte 255 does not wrap to an empty
    // buffer.
    const unsigned size = 1 + p_pData[1];
    std::string rest(reinterpret_cast<const char*>(p_pData + 2), p_uSize - 2);
    size_t nul = rest.find('\0');
    std::string first = rest.substr(0, nul);
    std::string second = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
    // Cutting at the next NUL makes size() agree with the length seen through c_str(), which the
    // length checks in FuzzParsers rely on.
    second = second.substr(0, second.find('\0'));
    switch (selector % 3) {
        case 0:
            FuzzPrint(first, size, second);
            break;
        case 1:
            FuzzScan(first, second);
            break;
        default:
            FuzzParsers(first, second, size);
            break;
    }
    return 0;
}
