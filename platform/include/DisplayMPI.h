#pragma once
// Display service: the statistics of the screen the host was given.
#include "PlatformTypes.h"

namespace Quendrix {
namespace Tavu {

// Screen statistics; height and width are the first two 16-bit fields.
struct tDisplayScreenStats {
    U16 height;
    U16 width;
    U32 format;  // always kDisplayRGBA8888
    U32 pitch;   // bytes per row
    const char* description;
};
const U32 kDisplayRGBA8888 = 0x8888;
const unsigned long kDisplayScreenAllScreens = ~0ul;

class CDisplayMPI {
public:
    CDisplayMPI();
    ~CDisplayMPI();
    // The screen argument is accepted for any value; there is one screen.
    const tDisplayScreenStats* GetScreenStats(unsigned long p_ulScreen);

private:
    tDisplayScreenStats m_stats;
};

}  // namespace Tavu
}  // namespace Quendrix
