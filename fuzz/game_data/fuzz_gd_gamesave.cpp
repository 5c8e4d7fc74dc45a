// Game save bytes are loaded, saved and loaded again.
#include <cstdint>

#include "FuzzGameDataSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzgd::Setup();
    if (p_uSize > 256 * 1024) return 0;
    std::remove(fuzzgd::PlayerFile("permsave_3.save").c_str());
    fuzzgd::WriteFile(fuzzgd::PlayerName("gamesave_3.save"), p_pData, p_uSize);
    fuzzgd::LoadSaveLoad();
    return 0;
}
