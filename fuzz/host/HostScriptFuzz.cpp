// Feeds arbitrary bytes to the input-script parser: it must never crash, and
// every event it accepts must lie on a frame from 1 and on the screen.
#include "HostScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    zoqhost::InputScript script;
    std::string error;
    script.Parse(std::string(reinterpret_cast<const char*>(p_pData), p_uSize), "fuzz", 480, 272, error);
    uint32_t lastFrame = 0;
    for (const zoqhost::ScriptEvent& event : script.Events()) {
        if (event.m_uFrame == 0 || event.m_uFrame < lastFrame || event.m_iX < 0 || event.m_iX >= 480 ||
            event.m_iY < 0 || event.m_iY >= 272)
            __builtin_trap();
        lastFrame = event.m_uFrame;
    }
    return 0;
}
