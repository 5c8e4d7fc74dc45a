// Display service: reports the screen size the host set.
#include "DisplayMPI.h"

#include "StandInState.h"

namespace Quendrix {
namespace Tavu {

CDisplayMPI::CDisplayMPI() : m_stats() {}
CDisplayMPI::~CDisplayMPI() {}

const tDisplayScreenStats* CDisplayMPI::GetScreenStats(unsigned long)
{
    m_stats.height = (U16)standin::ScreenHeight();
    m_stats.width = (U16)standin::ScreenWidth();
    m_stats.format = kDisplayRGBA8888;
    m_stats.pitch = (U32)m_stats.width * 4u;
    m_stats.description = "stand-in screen";
    return &m_stats;
}

}  // namespace Tavu
}  // namespace Quendrix
