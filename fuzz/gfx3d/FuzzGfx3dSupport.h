#ifndef FUZZ_GFX3D_FUZZGFX3DSUPPORT_H
#define FUZZ_GFX3D_FUZZGFX3DSUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "StandIn.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace fuzzgfx3d {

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

// One title directory for the run, the master heap, quiet debug output.
inline void Setup()
{
    if (!Title().empty()) return;
    char szTemplate[] = "/tmp/zoq_fuzz_gfx3d_XXXXXX";
    Title() = std::string(mkdtemp(szTemplate)) + "/";
    standin::SetTitlePath(Title());
    standin::SetPlayerDataRoot(Title());
    std::atexit(RemoveTitle);
    standin::SetDebugEcho(false);
    io::File::SetFilenamePrefix("");
    mem::CreateMasterHeap(0x700000);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
}

// The input as a file under the title directory.
inline bool WriteInput(const char* p_szName, const uint8_t* p_pData, size_t p_uSize)
{
    FILE* f = std::fopen((Title() + p_szName).c_str(), "wb");
    if (!f) return false;
    const bool ok = p_uSize == 0 || std::fwrite(p_pData, 1, p_uSize, f) == p_uSize;
    std::fclose(f);
    return ok;
}

}  // namespace fuzzgfx3d

#endif
