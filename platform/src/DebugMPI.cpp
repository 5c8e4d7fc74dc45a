// Debug output: entries go to the stand-in's debug sink (stderr, and the
// capture for tests).
#include "DebugMPI.h"

#include <cstdarg>
#include <cstdio>

#include "StandInState.h"

namespace Quendrix {
namespace Tavu {

CDebugMPI::CDebugMPI(U16 p_uiSignature) : m_uiSignature(p_uiSignature), m_iLevel(kDbgLvlAll) {}

CDebugMPI::~CDebugMPI() {}

void CDebugMPI::DebugOut(tDebugLevel p_iLevel, const char* p_szFormat, ...) const
{
    if (p_iLevel > m_iLevel || !p_szFormat || !standin::detail::DebugLineWanted()) return;
    char buf[2048];
    va_list args;
    va_start(args, p_szFormat);
    int n = vsnprintf(buf, sizeof(buf), p_szFormat, args);
    va_end(args);
    if (n < 0) return;
    standin::detail::WriteDebugLine(buf);
}

void CDebugMPI::SetDebugLevel(tDebugLevel p_iLevel)
{
    m_iLevel = p_iLevel;
}

tDebugLevel CDebugMPI::GetDebugLevel() const
{
    return m_iLevel;
}

}  // namespace Tavu
}  // namespace Quendrix
