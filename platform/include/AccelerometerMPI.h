#pragma once
// Accelerometer service: registered listeners receive a CAccelerometerMessage
// for every new sample; the latest sample can also be read on demand. Present
// only on devices that report platform capability kCapabilityAccelerometer.
#include "EventListener.h"

namespace Quendrix {
namespace Tavu {

const tEventType kGroupAccelerometer = 0x10005000u;
// Every accelerometer event: a listener of this type takes the whole group.
const tEventType kAllAccelerometerEvents = 0x100057FFu;
const tEventType kAccelerometerDataChanged = 0x10005401u;

// Capabilities asked through HasPlatformCapability.
const U32 kCapabilityAccelerometer = 2;

// True when the device has the capability.
bool HasPlatformCapability(U32 p_uiCapability);

struct tAccelerometerData {
    S32 accelX;
    S32 accelY;
    S32 accelZ;
    U32 time;  // platform milliseconds of the sample
};
static_assert(sizeof(tAccelerometerData) == 16, "three 32-bit axes and a time");

class CAccelerometerMessage : public IEventMessage {
public:
    explicit CAccelerometerMessage(const tAccelerometerData& p_data)
        : IEventMessage(kAccelerometerDataChanged), m_data(p_data)
    {
    }
    tAccelerometerData GetAccelerometerData() const { return m_data; }

private:
    tAccelerometerData m_data;
};

class CAccelerometerMPI {
public:
    CAccelerometerMPI();
    ~CAccelerometerMPI();
    tErrType RegisterEventListener(const IEventListener* p_pListener);
    tErrType UnregisterEventListener(const IEventListener* p_pListener);
    // The latest sample; zeros before the first.
    tAccelerometerData GetAccelerometerData() const;
};

}  // namespace Tavu
}  // namespace Quendrix
