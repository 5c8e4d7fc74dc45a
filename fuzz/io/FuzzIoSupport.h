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
// platform's debug echo off (bad inputs log a lot). The directory lives in
// memory when the machine has a tmpfs: the archive and pack targets rewrite
// their input file on every run, and on a disk file system each rewrite of a
// truncated file is flushed on close.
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
        char szShm[] = "/dev/shm/zoq_fuzz_io_XXXXXX";
        char szTmp[] = "/tmp/zoq_fuzz_io_XXXXXX";
        const char* szDir = mkdtemp(szShm);
        if (!szDir) szDir = mkdtemp(szTmp);
        s_sTitle = std::string(szDir ? szDir : ".") + "/";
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
