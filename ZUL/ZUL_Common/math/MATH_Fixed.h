#ifndef MATH_FIXED_H
#define MATH_FIXED_H

// Signed 16.16 fixed-point number: the number type of the whole engine.
// Every rounding rule below is relied on bit for bit by callers that state
// their results in raw units, so keep them exactly as they are.

#include <cstdint>

namespace math {

class Fixed {
public:
    static constexpr int32_t ONE_RAW = 0x10000;

    constexpr Fixed() : m_iRaw(0) {}
    // n shifted left by 16; wraps for n outside -32768..32767.
    constexpr Fixed(int p_iValue) : m_iRaw(static_cast<int32_t>(static_cast<uint32_t>(p_iValue) << 16)) {}
    // Rounds half away from zero; the arithmetic is done in the argument's type.
    Fixed(float p_fValue) : m_iRaw(FloatToRaw(p_fValue)) {}
    Fixed(double p_dValue) : m_iRaw(DoubleToRaw(p_dValue)) {}

    static constexpr Fixed FromRaw(int32_t p_iRaw)
    {
        Fixed f;
        f.m_iRaw = p_iRaw;
        return f;
    }
    constexpr int32_t Raw() const { return m_iRaw; }
    constexpr void SetRaw(int32_t p_iRaw) { m_iRaw = p_iRaw; }

    // Arithmetic shift: rounds toward minus infinity (-0.5 gives -1).
    constexpr int ToInt() const { return m_iRaw >> 16; }
    // Nearest integer, halves away from zero.
    constexpr int ToIntRounded() const
    {
        int64_t r = (static_cast<int64_t>(m_iRaw) + 0x8000) >> 16;
        if (m_iRaw < 0 && (m_iRaw & 0xffff) == 0x8000) r -= 1;
        return static_cast<int>(r);
    }
    float ToFloat() const { return static_cast<float>(m_iRaw) * 1.52587890625e-05f; }

    explicit constexpr operator int() const { return ToInt(); }
    explicit operator float() const { return ToFloat(); }

    // Square root through the float square root; a negative value gives 0.
    Fixed Sqrt() const;

    // Converts p_iCount values to floats into one shared buffer of
    // FLOAT_ARRAY_SIZE floats and returns it; each call overwrites the buffer.
    // Counts above the buffer size are cut to it.
    static constexpr int FLOAT_ARRAY_SIZE = 2048;
    static float* FltToFloatArray(const Fixed* p_pValues, int p_iCount);

    constexpr Fixed operator-() const { return FromRaw(Wrap(0u - static_cast<uint32_t>(m_iRaw))); }
    constexpr Fixed operator+() const { return *this; }

    friend constexpr Fixed operator+(Fixed a, Fixed b)
    {
        return FromRaw(Wrap(static_cast<uint32_t>(a.m_iRaw) + static_cast<uint32_t>(b.m_iRaw)));
    }
    friend constexpr Fixed operator-(Fixed a, Fixed b)
    {
        return FromRaw(Wrap(static_cast<uint32_t>(a.m_iRaw) - static_cast<uint32_t>(b.m_iRaw)));
    }
    // 64-bit product shifted right arithmetically: rounds toward minus infinity.
    friend constexpr Fixed operator*(Fixed a, Fixed b)
    {
        return FromRaw(static_cast<int32_t>((static_cast<int64_t>(a.m_iRaw) * b.m_iRaw) >> 16));
    }
    // 64-bit quotient truncated toward zero, low 32 bits kept. A zero divisor
    // gives 0 instead of trapping.
    friend constexpr Fixed operator/(Fixed a, Fixed b)
    {
        if (b.m_iRaw == 0) return Fixed();
        return FromRaw(static_cast<int32_t>(static_cast<int64_t>(a.m_iRaw) * 65536 / b.m_iRaw));
    }

    constexpr Fixed& operator+=(Fixed b)
    {
        *this = *this + b;
        return *this;
    }
    constexpr Fixed& operator-=(Fixed b)
    {
        *this = *this - b;
        return *this;
    }
    constexpr Fixed& operator*=(Fixed b)
    {
        *this = *this * b;
        return *this;
    }
    constexpr Fixed& operator/=(Fixed b)
    {
        *this = *this / b;
        return *this;
    }

    friend constexpr bool operator==(Fixed a, Fixed b) { return a.m_iRaw == b.m_iRaw; }
    friend constexpr bool operator!=(Fixed a, Fixed b) { return a.m_iRaw != b.m_iRaw; }
    friend constexpr bool operator<(Fixed a, Fixed b) { return a.m_iRaw < b.m_iRaw; }
    friend constexpr bool operator<=(Fixed a, Fixed b) { return a.m_iRaw <= b.m_iRaw; }
    friend constexpr bool operator>(Fixed a, Fixed b) { return a.m_iRaw > b.m_iRaw; }
    friend constexpr bool operator>=(Fixed a, Fixed b) { return a.m_iRaw >= b.m_iRaw; }

private:
    static constexpr int32_t Wrap(uint32_t p_uValue) { return static_cast<int32_t>(p_uValue); }
    static int32_t FloatToRaw(float p_fValue);
    static int32_t DoubleToRaw(double p_dValue);

    int32_t m_iRaw;
};

static_assert(sizeof(Fixed) == 4, "math::Fixed is stored in 32-bit file fields");

constexpr Fixed FIXED_ONE = Fixed::FromRaw(0x10000);
constexpr Fixed FIXED_MAX = Fixed::FromRaw(0x7fffffff);
constexpr Fixed FIXED_DOUBLE_EPSILON = Fixed::FromRaw(8);

// The reciprocal as a raw value: 2^32 / d, truncated toward zero. Used where
// the library divides by a length or determinant. A zero divisor gives 0, and
// a reciprocal that does not fit 32 bits (divisors of 1 or 2 raw, -1 raw)
// saturates to the largest or smallest value instead of wrapping.
constexpr Fixed Reciprocal(Fixed p_divisor)
{
    const int32_t d = p_divisor.Raw();
    if (d == 0) return Fixed();
    const int64_t r = (int64_t(1) << 32) / d;
    if (r > INT32_MAX) return Fixed::FromRaw(INT32_MAX);
    if (r < INT32_MIN) return Fixed::FromRaw(INT32_MIN);
    return Fixed::FromRaw(static_cast<int32_t>(r));
}

}  // namespace math

#endif
