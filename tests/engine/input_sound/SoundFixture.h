#pragma once
// Test fixture for the sound layer: a title folder of generated WAV files, a
// recorder of every call made to the platform audio service, a stand-in
// platform object for the missing-sound path, and a frame stepper.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GLO_Platform.h"
#include "audio/old/AUD_PlatformAudio.h"
#include "math/MATH_Fixed.h"

namespace soundtest {

// A fixed-point value from a decimal, for volumes and pans.
inline math::Fixed F(double p_d)
{
    return math::Fixed(p_d);
}

// A platform that answers the pure questions with fixed values.
class TestPlatform : public dravik::Platform {
public:
    int GetType() override { return 0; }
    int GetNumScreens() override { return 1; }
    bool HasTouchCapabilities() override { return true; }
    bool HasDPad() override { return true; }
    bool HasAnalogStick() override { return false; }
    int GetNumButtons() override { return 11; }
    int GetScreenWidth(int) override { return m_iWidth; }
    int GetScreenHeight(int) override { return m_iHeight; }
    int GetDeviceScreenWidth() override { return m_iDeviceWidth; }
    int GetDeviceScreenHeight() override { return m_iDeviceHeight; }

    int m_iWidth = 480;
    int m_iHeight = 272;
    int m_iDeviceWidth = 480;
    int m_iDeviceHeight = 272;
};

struct Call {
    enum Kind { START, STOP, STOP_ALL, PAUSE, RESUME, VOLUME, PAN } kind;
    std::string path;
    int value;  // volume or pan
    uint32_t flags;
    uint32_t id;
};

class Recorder : public old_audio::AudioCallObserver {
public:
    void OnStartAudio(const char* p_szPath, uint8_t p_uiVolume, int8_t p_iPan, uint32_t p_uiFlags,
                      uint32_t p_uiId) override
    {
        calls.push_back({Call::START, p_szPath, p_uiVolume, p_uiFlags, p_uiId});
        (void)p_iPan;
    }
    void OnStopAudio(uint32_t p_uiId) override { calls.push_back({Call::STOP, "", 0, 0, p_uiId}); }
    void OnStopAllAudio() override { calls.push_back({Call::STOP_ALL, "", 0, 0, 0}); }
    void OnPauseAudio(uint32_t p_uiId) override { calls.push_back({Call::PAUSE, "", 0, 0, p_uiId}); }
    void OnResumeAudio(uint32_t p_uiId) override { calls.push_back({Call::RESUME, "", 0, 0, p_uiId}); }
    void OnSetAudioVolume(uint32_t p_uiId, uint8_t p_uiVolume) override
    {
        calls.push_back({Call::VOLUME, "", p_uiVolume, 0, p_uiId});
    }
    void OnSetAudioPan(uint32_t p_uiId, int8_t p_iPan) override { calls.push_back({Call::PAN, "", p_iPan, 0, p_uiId}); }

    std::vector<Call> Of(Call::Kind p_eKind) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == p_eKind) out.push_back(c);
        return out;
    }
    // File names (after the title folder) of the sounds started, in order.
    std::vector<std::string> StartedFiles(const std::string& p_sTitle) const;

    std::vector<Call> calls;
};

// Writes a 16-bit mono 44100 Hz WAV of the given length and constant sample.
void WriteWav(const std::string& p_sPath, int p_iMillis, int16_t p_iSample = 8000);

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of p_iMillis: clock, event dispatch (completions), then the
    // sound manager's Update.
    void Frame(int p_iMillis);
    void Frames(int p_iCount, int p_iMillis)
    {
        for (int i = 0; i < p_iCount; ++i) Frame(p_iMillis);
    }
    // Sets the platform's missing-sound path (null: none).
    void SetMissingPath(const char* p_szPath) { m_platform.m_pMissingAudioFile = p_szPath; }
    std::vector<std::string> Started() const { return m_recorder.StartedFiles(m_sTitle); }

    std::string m_sTitle;  // ends in '/'
    TestPlatform m_platform;
    Recorder m_recorder;
    dravik::Platform* m_pSavedPlatform = nullptr;
};

}  // namespace soundtest
