#ifndef MATH_TABLES_H
#define MATH_TABLES_H

#include <cstdint>

namespace math {

// The two interpolation tables of the table trigonometry; constant data, so
// they are ready before any static constructor can call Sin or ASin.
constexpr int TRIG_TABLE_SIZE = 202;
extern const int32_t l_vSinLookup[TRIG_TABLE_SIZE];
extern const int32_t l_vAsinLookup[TRIG_TABLE_SIZE];

}  // namespace math

#endif
