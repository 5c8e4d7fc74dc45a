// Kernel time service over the stand-in's platform clock.
#include "KernelMPI.h"

#include "StandInState.h"

namespace Quendrix {
namespace Tavu {

CKernelMPI::CKernelMPI() {}
CKernelMPI::~CKernelMPI() {}

U32 CKernelMPI::GetElapsedTimeAsMSecs() const
{
    return (U32)(standin::detail::Now() / 1000u);
}

tErrType CKernelMPI::GetHRTAsUsec(U32& p_uiUsec) const
{
    p_uiUsec = (U32)standin::detail::Now();  // wraps at 32 bits
    return kNoErr;
}

}  // namespace Tavu
}  // namespace Quendrix
