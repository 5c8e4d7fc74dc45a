/*
 * Declares the tilt reader as an event listener around one filtered vector and one set of
 * calibration fields. Samples can come from Notify or FeedAccelData. The small getters read the
 * fields directly, so they report whatever the last sample or calibration step left there.
 */
#ifndef GAME_ACCELEROMETERMANAGER_H
#define GAME_ACCELEROMETERMANAGER_H

#include "AccelerometerMPI.h"
#include "EventListener.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec3D.h"

namespace io {

extern const Quendrix::Tavu::tEventType kACCListenerTypes[1];

// Turns the device's accelerometer into a smoothed tilt vector for steering,
// runs the calibration of the resting tilt and keeps the player's choice
// between tilt and d-pad steering.
class AccelerometerManager : public Quendrix::Tavu::IEventListener {
public:
    AccelerometerManager();
    ~AccelerometerManager() override;
    // Copying is barred because the class keeps a raw CAccelerometerMPI pointer and is reached
    // through one static instance; a copy would share that pointer.
    AccelerometerManager(const AccelerometerManager&) = delete;
    AccelerometerManager& operator=(const AccelerometerManager&) = delete;

    Quendrix::Tavu::tEventStatus Notify(const Quendrix::Tavu::IEventMessage& p_msg) override;

    static bool HasAccelerometerOnDevice();
    void SetAccelerometerOn(bool p_bOn);
    void FeedAccDataInstantForCalibrating();
    void FeedAccelData(math::Fixed p_fX, math::Fixed p_fY, math::Fixed p_fZ);
    // Despite the name, this returns the filtered vector, not the last sample as it arrived.
    math::Vec3D GetRawData() const { return m_vFiltered; }

    void StartCalibration(bool p_bStart, int p_iSamples);
    void ResetCalibrator();
    int GetCalibCounter() const { return m_iCalibCounter; }
    bool IsCalibDone() const;
    bool CalibrationStarted() const { return m_bCalibrating; }

    static AccelerometerManager* m_pInstance;

    math::Fixed m_fCalibMax;
    math::Fixed m_fCalibMin;
    bool m_bCalibrating;
    int m_iCalibCounter;
    int m_iCalibSamples;
    Quendrix::Tavu::CAccelerometerMPI* m_pAccelerometerMPI;
    bool m_bAccelerometerOn;
    math::Fixed m_fFilter;
    math::Vec3D m_vFiltered;

private:
    void FeedSample(const Quendrix::Tavu::tAccelerometerData& p_data);
    void GetMaxOffset(math::Fixed p_fValue);
};

}  // namespace io

#endif
