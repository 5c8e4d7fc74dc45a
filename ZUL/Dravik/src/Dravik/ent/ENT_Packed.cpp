/*
 * Moves bytes, numbers and texts between variables and a memory stream at its current position.
 * Writing goes through Append and fixed-size reading through Take; the text readers check the
 * bounds themselves, because they must first find the terminating zero. No type marks are stored,
 * so values have to be taken in the order and with the types in which they were appended. Reading
 * counts the capacity, not the last position written, as the end of the data.
 */
#include "ent/ENT_Packed.h"

#include <cstring>

#include "GLO_MemoryStream.h"

namespace ent {
namespace packed {

void Append(dravik::MemoryStream& p_ms, const void* p_pBytes, unsigned p_uCount)
{
    // An empty append returns before the source pointer is used, so that pointer may then be null.
    if (p_uCount == 0) return;
    if (p_ms.m_uCapacity < p_ms.m_uPosition + p_uCount || p_ms.m_uPosition + p_uCount < p_ms.m_uPosition)
        p_ms.DoubleSize(p_ms.m_uPosition + p_uCount);
    if (p_ms.m_uCapacity < p_ms.m_uPosition + p_uCount) return;  // the stream could not grow that far
    std::memcpy(p_ms.m_pData + p_ms.m_uPosition, p_pBytes, p_uCount);
    p_ms.m_uPosition += p_uCount;
}

void AppendU8(dravik::MemoryStream& p_ms, uint8_t p_uValue)
{
    Append(p_ms, &p_uValue, 1);
}

void AppendU32(dravik::MemoryStream& p_ms, uint32_t p_uValue)
{
    // Shifting fixes the byte order whatever the platform's own is: 0x12345678 goes out as 78 56
    // 34 12, which TakeU32 puts together again.
    const uint8_t bytes[4] = {static_cast<uint8_t>(p_uValue), static_cast<uint8_t>(p_uValue >> 8),
                              static_cast<uint8_t>(p_uValue >> 16), static_cast<uint8_t>(p_uValue >> 24)};
    Append(p_ms, bytes, 4);
}

void AppendText(dravik::MemoryStream& p_ms, const char* p_szText)
{
    const char* szText = p_szText ? p_szText : "";
    // The added one stores the zero, the only end mark the readers have: "ab" takes 3 bytes and an
    // empty text 1.
    Append(p_ms, szText, static_cast<unsigned>(std::strlen(szText)) + 1);
}

bool AtEnd(const dravik::MemoryStream& p_ms)
{
    return p_ms.m_uPosition >= p_ms.m_uCapacity;
}

bool Take(dravik::MemoryStream& p_ms, void* p_pOut, unsigned p_uCount)
{
    // AtEnd comes first so that the unsigned subtraction cannot wrap when the position lies past
    // the capacity. With capacity 10 and position 8, two bytes can be taken but three cannot.
    if (AtEnd(p_ms) || p_ms.m_uCapacity - p_ms.m_uPosition < p_uCount) {
        // Going to the end makes later reads fail too, instead of starting in the middle of a
        // value that was cut short.
        p_ms.m_uPosition = p_ms.m_uCapacity;
        return false;
    }
    if (p_uCount) std::memcpy(p_pOut, p_ms.m_pData + p_ms.m_uPosition, p_uCount);
    p_ms.m_uPosition += p_uCount;
    return true;
}

bool TakeU8(dravik::MemoryStream& p_ms, uint8_t& p_uValue)
{
    return Take(p_ms, &p_uValue, 1);
}

bool TakeBool(dravik::MemoryStream& p_ms, bool& p_bValue)
{
    uint8_t u = 0;
    if (!TakeU8(p_ms, u)) return false;
    p_bValue = u != 0;
    return true;
}

bool TakeU32(dravik::MemoryStream& p_ms, uint32_t& p_uValue)
{
    uint8_t b[4];
    if (!Take(p_ms, b, 4)) return false;
    // Each byte is widened before its shift; a plain byte would be promoted to int, and a high top
    // byte shifted by 24 would not fit there.
    p_uValue = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool TakeI32(dravik::MemoryStream& p_ms, int32_t& p_iValue)
{
    uint32_t u = 0;
    if (!TakeU32(p_ms, u)) return false;
    p_iValue = static_cast<int32_t>(u);
    return true;
}

bool TakeFixed(dravik::MemoryStream& p_ms, math::Fixed& p_f)
{
    int32_t raw = 0;
    if (!TakeI32(p_ms, raw)) return false;
    // The raw bits are stored and restored as they are, so a value from AppendFixed comes back
    // without rounding.
    p_f = math::Fixed::FromRaw(raw);
    return true;
}

bool TakeText(dravik::MemoryStream& p_ms, char* p_szOut, unsigned p_uSize)
{
    if (AtEnd(p_ms)) {
        p_ms.m_uPosition = p_ms.m_uCapacity;
        return false;
    }
    const unsigned char* pStart = p_ms.m_pData + p_ms.m_uPosition;
    const unsigned uLeft = p_ms.m_uCapacity - p_ms.m_uPosition;
    const void* pZero = std::memchr(pStart, 0, uLeft);
    if (!pZero) {
        p_ms.m_uPosition = p_ms.m_uCapacity;
        return false;
    }
    const unsigned uLength = static_cast<unsigned>(static_cast<const unsigned char*>(pZero) - pStart);
    if (p_szOut && p_uSize) {
        // A buffer of 4 receives "abc" from "abcdef", while the position still moves by 7, so a
        // cut text does not disturb the next value. With a null buffer the text is just skipped.
        const unsigned uCopy = uLength < p_uSize - 1 ? uLength : p_uSize - 1;
        std::memcpy(p_szOut, pStart, uCopy);
        p_szOut[uCopy] = 0;
    }
    p_ms.m_uPosition += uLength + 1;
    return true;
}

char* TakeTextCopy(dravik::MemoryStream& p_ms)
{
    if (AtEnd(p_ms)) return nullptr;
    const unsigned char* pStart = p_ms.m_pData + p_ms.m_uPosition;
    const void* pZero = std::memchr(pStart, 0, p_ms.m_uCapacity - p_ms.m_uPosition);
    if (!pZero) {
        p_ms.m_uPosition = p_ms.m_uCapacity;
        return nullptr;
    }
    const unsigned uLength = static_cast<unsigned>(static_cast<const unsigned char*>(pZero) - pStart);
    char* szCopy = new char[uLength + 1];
    // One byte more than the length, so that the copy takes the zero along.
    std::memcpy(szCopy, pStart, uLength + 1);
    p_ms.m_uPosition += uLength + 1;
    return szCopy;
}

}  // namespace packed
}  // namespace ent
