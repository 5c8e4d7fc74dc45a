// Permanent save bytes, beside a sound game save, are loaded, saved and
// loaded again.
#include <cstdint>

#include "FuzzGameDataSupport.h"

namespace {

const char kGame[] =
    "<savegame>\n\t\t<iMagicNumber value=\"7\"/>\n\t\t<m_iGemCount value=\"3\"/>\n"
    "\t\t<iOtherMagicNumber value=\"7\"/>\n</savegame>\n";

void WriteGameSave()
{
    fuzzgd::WriteFile(fuzzgd::PlayerName("gamesave_3.save"), reinterpret_cast<const uint8_t*>(kGame),
                      sizeof(kGame) - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzgd::Setup();
    if (p_uSize > 64 * 1024) return 0;
    WriteGameSave();
    fuzzgd::WriteFile(fuzzgd::PlayerName("permsave_3.save"), p_pData, p_uSize);
    GameData* first = new GameData();
    GameData::m_pInstance = first;
    // A damaged permanent save makes the game write both files here.
    first->Load();
    first->SavePermanentData();
    // The second load reads the permanent save just written beside the
    // sound game save again: the game values are those of the first load
    // either way, and the full game save the game may have written holds
    // nothing of the input (its round trip is the game save target's).
    WriteGameSave();
    GameData* second = new GameData();
    GameData::m_pInstance = second;
    second->Load();
    if (!gamedatatest::FirstSavedDifference(*first, *second).empty()) std::abort();
    delete second;
    delete first;
    GameData::m_pInstance = nullptr;
    return 0;
}
