// Feeds arbitrary bytes to the input-script parser: it must never crash, and
// every event it accepts must lie on a frame from 1, in frame order; touches
// must lie on the screen and accelerometer samples within their range.
#include "HostScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool OnScreen(const zoqhost::ScriptEvent& p_rEvent)
{
    return p_rEvent.m_iX >= 0 && p_rEvent.m_iX < 480 && p_rEvent.m_iY >= 0 && p_rEvent.m_iY < 272;
}

bool AxesInRange(const zoqhost::ScriptEvent& p_rEvent)
{
    return std::abs(p_rEvent.m_iX) <= 99999 && std::abs(p_rEvent.m_iY) <= 99999 && std::abs(p_rEvent.m_iZ) <= 99999;
}

bool Valid(const zoqhost::ScriptEvent& p_rEvent)
{
    switch (p_rEvent.m_eKind) {
        case zoqhost::EventKind::TouchDown:
        case zoqhost::EventKind::TouchMove:
        case zoqhost::EventKind::TouchUp:
            return OnScreen(p_rEvent);
        case zoqhost::EventKind::Accel:
            return AxesInRange(p_rEvent);
        default:
            return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    zoqhost::InputScript script;
    std::string error;
    script.Parse(std::string(reinterpret_cast<const char*>(p_pData), p_uSize), "fuzz", 480, 272, error);
    uint32_t lastFrame = 0;
    for (const zoqhost::ScriptEvent& event : script.Events()) {
        if (event.m_uFrame == 0 || event.m_uFrame < lastFrame || !Valid(event)) __builtin_trap();
        lastFrame = event.m_uFrame;
    }
    return 0;
}
