#include "ent/ENT_PropertyText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ent {
namespace text {

math::Fixed FixedFromNumber(double p_d)
{
    if (p_d != p_d) return math::Fixed();
    const double d = p_d * 65536.0;
    const double r = d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5);
    if (r >= 2147483647.0) return math::Fixed::FromRaw(INT32_MAX);
    if (r <= -2147483648.0) return math::Fixed::FromRaw(INT32_MIN);
    return math::Fixed::FromRaw(static_cast<int32_t>(r));
}

NumberText::NumberText(math::Fixed p_f)
{
    const double d = p_f.Raw() / 65536.0;
    // Five decimals always read back exactly (their error stays below a
    // third of a raw step); fewer are tried first for the shortest text.
    for (int iPlaces = 0; iPlaces < 5; ++iPlaces) {
        std::snprintf(m_sz, sizeof(m_sz), "%.*f", iPlaces, d);
        if (FixedFromNumber(std::strtod(m_sz, nullptr)) == p_f) return;
    }
    std::snprintf(m_sz, sizeof(m_sz), "%.5f", d);
}

}  // namespace text
}  // namespace ent
