#pragma once
// The sound tests' fixture: the audio service with a listener that keeps
// each completion and its time, and a clock advanced frame by frame.
#include <cstdint>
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

}  // namespace platformtest
