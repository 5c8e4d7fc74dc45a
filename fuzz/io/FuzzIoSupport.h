#ifndef FUZZ_IO_FUZZIOSUPPORT_H
#define FUZZ_IO_FUZZIOSUPPORT_H

#include "StandIn.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzio {

// One title directory for the whole run, the engine's master heap, and the
// platform's debug echo off (bad inputs log a lot).
inline std::string& Title()
{
    static std::string s_sTitle;
    return s_sTitle;
}

inline void RemoveTitle()
{
    std::string sCmd = "rm -rf '" + Title() + "'";
    if (std::system(sCmd.c_str()) != 0) return;
}

inline const std::string& Setup()
{
    std::string& s_sTitle = Title();
    if (s_sTitle.empty()) {
        char szTemplate[] = "/tmp/zoq_fuzz_io_XXXXXX";
        s_sTitle = std::string(mkdtemp(szTemplate)) + "/";
        standin::SetTitlePath(s_sTitle);
        std::atexit(RemoveTitle);
        standin::SetDebugEcho(false);
        mem::CreateMasterHeap(0x700000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
    return s_sTitle;
}

}  // namespace fuzzio

#endif
