// Permanent save bytes, beside a sound game save, are loaded, saved and
// loaded again.
#include <cstdint>

#include "FuzzGameDataSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzgd::Setup();
    if (p_uSize > 64 * 1024) return 0;
    static const char kGame[] =
        "<savegame>\n\t\t<iMagicNumber value=\"7\"/>\n\t\t<m_iGemCount value=\"3\"/>\n"
        "\t\t<iOtherMagicNumber value=\"7\"/>\n</savegame>\n";
    fuzzgd::WriteFile(fuzzgd::PlayerName("gamesave_3.save"), reinterpret_cast<const uint8_t*>(kGame),
                      sizeof(kGame) - 1);
    fuzzgd::WriteFile(fuzzgd::PlayerName("permsave_3.save"), p_pData, p_uSize);
    fuzzgd::LoadSaveLoad();
    return 0;
}
