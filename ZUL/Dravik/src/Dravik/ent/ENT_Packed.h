#ifndef ENT_PACKED_H
#define ENT_PACKED_H

#include <cstdint>

#include "math/MATH_Fixed.h"

namespace dravik {
class MemoryStream;
}

namespace ent {
namespace packed {

// Appending grows the stream as needed; numbers go out little-endian.
void Append(dravik::MemoryStream& p_ms, const void* p_pBytes, unsigned p_uCount);
void AppendU8(dravik::MemoryStream& p_ms, uint8_t p_uValue);
void AppendU32(dravik::MemoryStream& p_ms, uint32_t p_uValue);
inline void AppendI32(dravik::MemoryStream& p_ms, int32_t p_iValue)
{
    AppendU32(p_ms, static_cast<uint32_t>(p_iValue));
}
inline void AppendFixed(dravik::MemoryStream& p_ms, math::Fixed p_f)
{
    AppendI32(p_ms, p_f.Raw());
}
// The text and its terminating zero (a null text as the empty text).
void AppendText(dravik::MemoryStream& p_ms, const char* p_szText);

// Taking never passes the end of the stream's data (its capacity): when the
// bytes are not all there, nothing is taken, the position moves to the end
// and the result is false.
bool Take(dravik::MemoryStream& p_ms, void* p_pOut, unsigned p_uCount);
bool TakeU8(dravik::MemoryStream& p_ms, uint8_t& p_uValue);
bool TakeBool(dravik::MemoryStream& p_ms, bool& p_bValue);
bool TakeU32(dravik::MemoryStream& p_ms, uint32_t& p_uValue);
bool TakeI32(dravik::MemoryStream& p_ms, int32_t& p_iValue);
bool TakeFixed(dravik::MemoryStream& p_ms, math::Fixed& p_f);
// Copies at most p_uSize - 1 characters of a zero-terminated text and moves
// past the whole text and its zero; false when the zero is missing.
bool TakeText(dravik::MemoryStream& p_ms, char* p_szOut, unsigned p_uSize);
// A new copy (release with delete[]) of a zero-terminated text of any
// length, moving past it; null when the zero is missing.
char* TakeTextCopy(dravik::MemoryStream& p_ms);
// True when no byte is left to take.
bool AtEnd(const dravik::MemoryStream& p_ms);

}  // namespace packed
}  // namespace ent

#endif
