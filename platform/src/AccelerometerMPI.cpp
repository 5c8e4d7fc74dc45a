// Accelerometer service over the shared event bus. Samples come from the host
// (script or tests) through standin::InjectAccelerometer and are delivered by
// DispatchEvents; the device has an accelerometer unless the host switches it off.
#include "AccelerometerMPI.h"

#include "StandInState.h"

namespace Quendrix {
namespace Tavu {

bool HasPlatformCapability(U32 p_uiCapability)
{
    if (p_uiCapability == kCapabilityAccelerometer) return standin::detail::Config().bAccelerometer;
    return false;
}

CAccelerometerMPI::CAccelerometerMPI() {}

CAccelerometerMPI::~CAccelerometerMPI() {}

tErrType CAccelerometerMPI::RegisterEventListener(const IEventListener* p_pListener)
{
    if (!p_pListener) return kInvalidParamErr;
    standin::detail::RegisterListener(p_pListener);
    return kNoErr;
}

tErrType CAccelerometerMPI::UnregisterEventListener(const IEventListener* p_pListener)
{
    if (!p_pListener) return kInvalidParamErr;
    standin::detail::UnregisterListener(p_pListener);
    return kNoErr;
}

tAccelerometerData CAccelerometerMPI::GetAccelerometerData() const
{
    return standin::detail::LatestAccelerometerSample();
}

}  // namespace Tavu
}  // namespace Quendrix
