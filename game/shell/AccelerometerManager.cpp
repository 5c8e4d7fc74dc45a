/*
 * Turns accelerometer samples into smoothed x, y and z values and can measure an offset to take
 * off x. Samples come from events through Notify or from a direct poll, and both pass through
 * FeedSample into FeedAccelData, which updates m_vFiltered. During a calibration the filtered x
 * also goes to GetMaxOffset, which stores the offset in GameData after the last sample. The done
 * flag lives in GameData too, so a calibration can't finish without an instance.
 */
#include "shell/AccelerometerManager.h"

#include <cmath>
#include <cstdint>

#include "data/GameData.h"
#include "ZUL_DebugPrintf.h"

namespace io {

const Quendrix::Tavu::tEventType kACCListenerTypes[1] = {Quendrix::Tavu::kAllAccelerometerEvents};

AccelerometerManager* AccelerometerManager::m_pInstance = nullptr;

namespace {

const int kDefaultSamples = 100;

// A whole number of thousandths as 16.16: through single precision, rounded
// half away from zero.
math::Fixed ThousandthsToFixed(int p_iThousandths)
{
    // 500 gives 32768, which is one half in 16.16. -1 gives -65.536, which rounds to -66.
    const float f = static_cast<float>(p_iThousandths) / 1000.0f * 65536.0f;
    const float r = f < 0 ? -std::floor(-f + 0.5f) : std::floor(f + 0.5f);
    return math::Fixed::FromRaw(static_cast<int32_t>(r));
}

// 1 becomes 0x00010000. The shift is done unsigned so that negative values keep their bit pattern;
// values outside -32768 to 32767 lose their upper bits.
math::Fixed IntToFixed(int32_t p_iValue)
{
    // The integer goes in the upper 16 bits, as the device did.
    return math::Fixed::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(p_iValue) << 16));
}

}  // namespace

AccelerometerManager::AccelerometerManager()
    : IEventListener(kACCListenerTypes, 1),
      m_fCalibMax(0),
      m_fCalibMin(0),
      m_bCalibrating(false),
      m_iCalibCounter(0),
      m_iCalibSamples(kDefaultSamples),
      m_pAccelerometerMPI(nullptr),
      m_bAccelerometerOn(false),
      m_fFilter(math::Fixed::FromRaw(0x8000)),
      m_vFiltered(math::Fixed(0), math::Fixed(0), math::Fixed(0))
{
    if (HasAccelerometerOnDevice()) {
        m_pAccelerometerMPI = new Quendrix::Tavu::CAccelerometerMPI();
        m_pAccelerometerMPI->RegisterEventListener(this);
    }
}

AccelerometerManager::~AccelerometerManager()
{
    if (m_pAccelerometerMPI != nullptr) {
        // The sensor object holds a registration for this listener, so that is removed before the
        // object is deleted.
        m_pAccelerometerMPI->UnregisterEventListener(this);
        delete m_pAccelerometerMPI;
        m_pAccelerometerMPI = nullptr;
    }
}

bool AccelerometerManager::HasAccelerometerOnDevice()
{
    return Quendrix::Tavu::HasPlatformCapability(Quendrix::Tavu::kCapabilityAccelerometer);
}

void AccelerometerManager::SetAccelerometerOn(bool p_bOn)
{
    if (!HasAccelerometerOnDevice() || m_pAccelerometerMPI == nullptr) return;
    DebugPrintf("\nQMDEBUG: SetAccelerometerOn: %d\n", p_bOn ? 1 : 0);
    m_bAccelerometerOn = p_bOn;
    GameData* gd = GameData::m_pInstance;
    // Saving happens only when the preference really changes, so repeated calls with the same
    // value do not write again.
    if (gd == nullptr || gd->m_bAccelerometerUserPreference == p_bOn) return;
    DebugPrintf("\nQMDEBUG: SetAccelerometerOn: GD.m_bAccelerometerUserPreference has changed: %d\n", p_bOn ? 1 : 0);
    gd->m_bAccelerometerUserPreference = p_bOn;
    gd->Save();
}

Quendrix::Tavu::tEventStatus AccelerometerManager::Notify(const Quendrix::Tavu::IEventMessage& p_msg)
{
    // The listener is registered for all accelerometer events, and the cast below is valid only
    // for this type.
    if (p_msg.GetEventType() != Quendrix::Tavu::kAccelerometerDataChanged) return 0;
    FeedSample(static_cast<const Quendrix::Tavu::CAccelerometerMessage&>(p_msg).GetAccelerometerData());
    return 1;
}

void AccelerometerManager::FeedAccDataInstantForCalibrating()
{
    if (m_pAccelerometerMPI == nullptr) return;
    FeedSample(m_pAccelerometerMPI->GetAccelerometerData());
}

void AccelerometerManager::FeedSample(const Quendrix::Tavu::tAccelerometerData& p_data)
{
    FeedAccelData(IntToFixed(p_data.accelX), IntToFixed(p_data.accelY), IntToFixed(p_data.accelZ));
}

void AccelerometerManager::FeedAccelData(math::Fixed p_fX, math::Fixed p_fY, math::Fixed p_fZ)
{
    GameData* gd = GameData::m_pInstance;
    math::Fixed fX = -p_fX;
    if (gd != nullptr && gd->m_bAccelerometerCalibrationDone) fX -= ThousandthsToFixed(gd->m_iAccelerometerOffset);
    const math::Fixed f = m_fFilter;
    const math::Fixed fKeep = math::Fixed(1) - f;
    // A y of 0 or more drops the history of x, which then builds up again from 0. Otherwise, with
    // the starting filter of one half, an old 4 and a new 8 give 6.
    if (p_fY >= math::Fixed(0))
        m_vFiltered.x = math::Fixed(0);
    else
        m_vFiltered.x = fX * f + m_vFiltered.x * fKeep;
    if (m_bCalibrating && m_iCalibCounter < m_iCalibSamples) {
        ++m_iCalibCounter;
        GetMaxOffset(m_vFiltered.x);
    }
    m_vFiltered.z = m_vFiltered.z * fKeep + p_fZ * f;
    m_vFiltered.y = m_vFiltered.y * fKeep + p_fY * f;
}

void AccelerometerManager::GetMaxOffset(math::Fixed p_fValue)
{
    if (p_fValue < m_fCalibMin) m_fCalibMin = p_fValue;
    if (p_fValue > m_fCalibMax) m_fCalibMax = p_fValue;
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr || m_iCalibCounter < m_iCalibSamples || gd->m_bAccelerometerCalibrationDone) return;
    // A negative extreme wins over a positive one. With -0.25 and 0.5 the choice is -0.25, raw
    // -16384, which is stored as -250 thousandths.
    const math::Fixed m = m_fCalibMin < math::Fixed(0) ? m_fCalibMin : m_fCalibMax;
    // m x 1000 in 64 bits: a tilt past 32767/1000 would wrap a 16.16 product,
    // so the thousandths are clamped to the int range instead.
    int64_t iThousandths = (static_cast<int64_t>(m.Raw()) * 1000) >> 16;
    if (iThousandths > INT32_MAX) iThousandths = INT32_MAX;
    if (iThousandths < INT32_MIN) iThousandths = INT32_MIN;
    gd->m_iAccelerometerOffset = static_cast<int>(iThousandths);
    gd->m_bAccelerometerCalibrationDone = true;
    m_bCalibrating = false;
    m_iCalibCounter = m_iCalibSamples;
}

// Clearing the done flag also keeps the old offset out of the new samples. With p_iSamples at 0 or
// below no sample is counted, so the calibration does not finish.
void AccelerometerManager::StartCalibration(bool p_bStart, int p_iSamples)
{
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_bAccelerometerCalibrationDone = false;
    m_iCalibSamples = p_iSamples;
    m_bCalibrating = p_bStart;
    m_iCalibCounter = 0;
}

void AccelerometerManager::ResetCalibrator()
{
    m_bCalibrating = false;
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->m_bAccelerometerCalibrationDone = false;
    m_iCalibCounter = 0;
}

bool AccelerometerManager::IsCalibDone() const
{
    return GameData::m_pInstance != nullptr && GameData::m_pInstance->m_bAccelerometerCalibrationDone;
}

}  // namespace io
