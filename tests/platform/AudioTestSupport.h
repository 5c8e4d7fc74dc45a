#pragma once
// The sound tests' fixture: the audio service with a listener that keeps
// each completion and its time, a clock advanced frame by frame, and the
// samples of what the stand-in wrote.
#include <cstdint>
#include <string>
#include <vector>

#include "AudioMPI.h"
#include "PlatformTestSupport.h"

namespace platformtest {

using namespace Quendrix::Tavu;

// Keeps the id of each sound that ends and the clock's time then.
class CompletionRecorder : public IEventListener {
public:
    CompletionRecorder() : IEventListener(&kAudioCompletedEvent, 1) {}
    tEventStatus Notify(const IEventMessage& p_msg) override
    {
        m_lIDs.push_back(static_cast<const CAudioEventMessage&>(p_msg).GetAudioID());
        m_lAt.push_back(standin::ClockUsec());
        return kEventStatusOKConsumed;
    }
    std::vector<tAudioID> m_lIDs;
    std::vector<uint64_t> m_lAt;
};

class AudioTest : public PlatformTest {
protected:
    // p_iFrames frames of p_uiStep microseconds on the virtual clock, events
    // dispatched after each.
    static void RunFrames(int p_iFrames, uint64_t p_uiStep)
    {
        for (int i = 0; i < p_iFrames; ++i) {
            standin::AdvanceClock(p_uiStep);
            standin::DispatchEvents();
        }
    }
    CompletionRecorder m_listener;
    CAudioMPI m_audio;
};

// The 16-bit little-endian samples of p_sBytes from byte p_uSkip on: 44 skips
// the header of a WAV file the stand-in wrote, 0 reads a raw stream.
inline std::vector<int16_t> Samples16(const std::string& p_sBytes, size_t p_uSkip)
{
    std::vector<int16_t> out;
    for (size_t i = p_uSkip; i + 1 < p_sBytes.size(); i += 2)
        out.push_back((int16_t)((unsigned char)p_sBytes[i] | ((unsigned char)p_sBytes[i + 1] << 8)));
    return out;
}

}  // namespace platformtest
