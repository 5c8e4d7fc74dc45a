// A content folder's config.txt bytes name a micromod (or none).
#include <cstdint>

#include "FuzzGameDataSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    const std::string& dir = fuzzgd::Setup();
    if (p_uSize > 4096) return 0;
    const std::string name = "players/1/micromods/a/config.txt";
    fuzzgd::WriteFile(name, p_pData, p_uSize);
    const std::string path = dir + name;
    unsigned id = MicromodData::GetNumberFromFile(path.c_str());
    // Built only after the file is written, because its constructor is what fills m_bDownloaded.
    MicromodData mods;
    int found = 0;
    for (int i = 0; i < MDL_COUNT; ++i) found += mods.m_bDownloaded[i] ? 1 : 0;
    // At most one flag may be set, and it must be the one the file's number names.
    if (found > 1 || (found == 1 && (id >= MDL_COUNT || !mods.m_bDownloaded[id]))) std::abort();
    // Conversely, a number in range must have set a flag.
    if (found == 0 && id < MDL_COUNT) std::abort();
    return 0;
}
