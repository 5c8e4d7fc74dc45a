#pragma once
// Kernel time service: elapsed milliseconds since the platform started and a
// microsecond high-resolution timer that wraps at 32 bits. Both read the
// platform clock, which the host drives (virtual, fixed steps) or which follows
// real time.
#include "PlatformTypes.h"

namespace Quendrix {
namespace Tavu {

class CKernelMPI {
public:
    CKernelMPI();
    ~CKernelMPI();

    U32 GetElapsedTimeAsMSecs() const;
    // Microseconds, modulo 2^32.
    tErrType GetHRTAsUsec(U32& p_uiUsec) const;
};

}  // namespace Tavu
}  // namespace Quendrix
