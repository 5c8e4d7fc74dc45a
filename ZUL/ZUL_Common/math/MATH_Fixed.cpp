#include "math/MATH_Fixed.h"

#include <cmath>

namespace math {

namespace {

// Truncation toward zero of an already rounded value. Values outside the
// 32-bit range saturate (as the device's conversion did) and NaN gives 0,
// so text or tuning data can never reach an undefined conversion.
template <typename T>
int32_t TruncateSaturated(T p_value)
{
    if (!(p_value == p_value)) return 0;
    if (p_value >= static_cast<T>(2147483648.0)) return INT32_MAX;
    if (p_value <= static_cast<T>(-2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(p_value);
}

float s_afFloatArray[Fixed::FLOAT_ARRAY_SIZE];

}  // namespace

int32_t Fixed::FloatToRaw(float p_fValue)
{
    const float scaled = p_fValue * 65536.0f;
    return TruncateSaturated(p_fValue > 0.0f ? scaled + 0.5f : scaled - 0.5f);
}

int32_t Fixed::DoubleToRaw(double p_dValue)
{
    const double scaled = p_dValue * 65536.0;
    return TruncateSaturated(p_dValue > 0.0 ? scaled + 0.5 : scaled - 0.5);
}

Fixed Fixed::Sqrt() const
{
    if (m_iRaw <= 0) return Fixed();
    const float r = sqrtf(ToFloat());
    return FromRaw(TruncateSaturated(r > 0.0f ? r * 65536.0f + 0.5f : r * 65536.0f - 0.5f));
}

float* Fixed::FltToFloatArray(const Fixed* p_pValues, int p_iCount)
{
    if (p_iCount > FLOAT_ARRAY_SIZE) p_iCount = FLOAT_ARRAY_SIZE;
    for (int i = 0; i < p_iCount; ++i) s_afFloatArray[i] = p_pValues[i].ToFloat();
    return s_afFloatArray;
}

}  // namespace math
