#pragma once
// Shared pieces of the platform tests: a fixture that resets the stand-in and
// gives a scratch folder, and writers of small sound files.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "StandIn.h"

namespace platformtest {

// A fresh folder under /tmp, removed with its content afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& Path() const { return m_sPath; }
    std::string File(const std::string& p_sName) const { return m_sPath + "/" + p_sName; }
    // The names of the entries, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string m_sPath;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        standin::SetDebugEcho(false);
        standin::SetDebugCapture(true);
    }
    void TearDown() override { standin::Reset(); }
    ScratchDir m_dir;
};

std::string ReadFile(const std::string& p_sPath);
void WriteFile(const std::string& p_sPath, const std::string& p_sBytes);

// A PCM WAV file: p_lSamples interleaved, of the given width (8 or 16 bits).
std::string WavBytes(int p_iChannels, int p_iRate, int p_iBits, const std::vector<int16_t>& p_lSamples);
// p_iFrames frames of one constant value per channel.
std::string ConstantWav(int p_iChannels, int p_iRate, int p_iFrames, int16_t p_iValue);
// An Ogg Vorbis file of p_iFrames frames of a quiet tone, mono.
bool WriteOgg(const std::string& p_sPath, int p_iRate, int p_iFrames);

}  // namespace platformtest
