#pragma once
// Basic types shared by every platform service.
#include <cstdint>

namespace Quendrix {
namespace Tavu {

typedef uint8_t U8;
typedef int8_t S8;
typedef uint16_t U16;
typedef int16_t S16;
typedef uint32_t U32;
typedef int32_t S32;

// Result of a platform call: kNoErr on success, a negative code otherwise.
typedef int tErrType;
const tErrType kNoErr = 0;
const tErrType kInvalidParamErr = -1;
const tErrType kNotFoundErr = -2;
const tErrType kNoResourceErr = -3;

}  // namespace Tavu
}  // namespace Quendrix
