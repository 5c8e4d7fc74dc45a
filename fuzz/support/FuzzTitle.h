#ifndef FUZZ_SUPPORT_FUZZTITLE_H
#define FUZZ_SUPPORT_FUZZTITLE_H

#include <string>

#include "FuzzTempDir.h"
#include "StandIn.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace fuzzsupport {

// The engine's side of a fuzz run, made once: a temporary folder that is the
// title folder and the player data root, debug echo off (bad inputs log a
// lot), no file name prefix, and the master heap as the current heap.
inline const std::string& SetupTitle(const char* p_szTag, unsigned p_uHeapBytes = 0x700000)
{
    static bool s_bDone = false;
    const std::string& sDir = MakeTempDir(p_szTag);
    if (s_bDone) return sDir;
    s_bDone = true;
    standin::SetTitlePath(sDir);
    standin::SetPlayerDataRoot(sDir);
    standin::SetDebugEcho(false);
    io::File::SetFilenamePrefix("");
    if (mem::g_pMasterHeap == nullptr) mem::CreateMasterHeap(p_uHeapBytes);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    return sDir;
}

}  // namespace fuzzsupport

#endif
