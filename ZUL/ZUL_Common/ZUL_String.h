#ifndef ZUL_STRING_H
#define ZUL_STRING_H

#include <cstdarg>
#include <cstdint>

// Byte-string functions of the engine. Texts are NUL-terminated 8-bit bytes;
// case folding is ASCII only. Buffer sizes count the terminator and must be at
// least 1. The number and vector parsers need the math headers at the call.

namespace math {
class Fixed;
class Vec2D;
class Vec3D;
class Vec4D;
class Matrix4;
}  // namespace math

namespace str {

// Comparisons give -1, 0 or 1.
int cmp(const char* p_a, const char* p_b);
int icmp(const char* p_a, const char* p_b);
int ncmp(const char* p_a, const char* p_b, int p_iCount);  // count < 1: no bound
int pcmp(const char* p_a, const char* p_b);                // case folded, '\\' equals '/'
int fcmp(const char* p_a, const char* p_b);                // as pcmp, equal at a shared first '.'
bool equals(const char* p_a, const char* p_b, bool p_bCaseSensitive);

unsigned len(const char* p_sText);
char* cpy(char* p_pDest, unsigned p_uSize, const char* p_sSrc);
char* ncpy(char* p_pDest, const char* p_sSrc, int p_iCount);  // fixed width, may leave no NUL
char* cat(char* p_pDest, unsigned p_uSize, const char* p_sSrc);
char* mid(char* p_pDest, const char* p_sSrc, int p_iPos, int p_iCount);
char* dup(const char* p_sText);  // release with delete[]

const char* sub(const char* p_sText, const char* p_sNeedle);
char* sub(char* p_sText, const char* p_sNeedle);
const char* isub(const char* p_sText, const char* p_sNeedle);
char* isub(char* p_sText, const char* p_sNeedle);
const char* sub_reverse(const char* p_sText, const char* p_sNeedle);
char* sub_reverse(char* p_sText, const char* p_sNeedle);
const char* isub_reverse(const char* p_sText, const char* p_sNeedle);
char* isub_reverse(char* p_sText, const char* p_sNeedle);

char toupper(char p_c);
unsigned toupper(const char* p_sSrc, char* p_pDest, unsigned p_uSize);
unsigned toLower(const char* p_sSrc, char* p_pDest, unsigned p_uSize);
void replace(char* p_sText, char p_cFrom, char p_cTo);
char* replace(char* p_pDest, unsigned p_uSize, const char* p_sSrc, const char* p_sFind, const char* p_sReplacement);

char* trim(char* p_sText);
// Looks at the next token without changing the text; returns its length.
int tokenize(const unsigned char* p_sText, const char* p_sDelimiters, const unsigned char*& p_pToken, int& p_iLength);
int tokenize(unsigned char* p_sText, const char* p_sDelimiters, unsigned char*& p_pToken, int& p_iLength);
// Destructive tokenizer: terminates the token in place and moves the cursor
// past it; the cursor becomes null after the last token.
int tokenize(const char* p_sDelimiters, char*& p_pCursor, char*& p_pToken);

int toInt(const char* p_sText);
unsigned toUInt(const char* p_sText);
math::Fixed toFlt(const char* p_sText);
void toFlt(const char* p_sText, math::Fixed& p_value);
bool toBool(const char* p_sText);
void toBool(const char* p_sText, bool& p_bValue);

// Colours are red, green, blue (and alpha) in 0..1.0; a box is four numbers in
// text order.
math::Vec4D toColor4(const char* p_sText);
math::Vec3D toColor3(const char* p_sText);
math::Vec4D toBox(const char* p_sText);
math::Vec2D toVec2D(const char* p_sText);
math::Vec3D toVec3D(const char* p_sText, const math::Vec3D& p_default);
math::Vec4D toVec4D(const char* p_sText, const math::Vec4D& p_default);
math::Matrix4 toMatrix4(const char* p_sText);

// The engine's scanner. "%d" and "%u" store 32-bit integers, "%f" a
// math::Fixed, "%c" and "%x" 32-bit integers, "%s" text into a buffer of at
// least kScanStringSize bytes (longer text is cut). Literal format bytes skip
// one text byte each. Returns the number of values stored.
const unsigned kScanStringSize = 64;
int scan(const char* p_sText, const char* p_sFormat, ...);
int vscan(const char* p_sText, const char* p_sFormat, va_list p_args);

// The engine's bounded formatted print: "%d %u %x %c %s %f %%" and "%-N" field
// widths for "%s". Writes at most size-1 bytes and a terminator; returns the
// number of bytes written.
int print(char* p_pDest, unsigned p_uSize, const char* p_sFormat, ...);
int vprint(char* p_pDest, unsigned p_uSize, const char* p_sFormat, va_list p_args);

}  // namespace str

#endif
