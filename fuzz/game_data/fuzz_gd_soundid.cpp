// Sound-id table bytes are read and looked up; ids of the table and others
// are played (no sound file exists, so nothing sounds).
#include <cstdint>

#include "FuzzGameDataSupport.h"
#include "ZUL_LinkedList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzgd::Setup();
    if (p_uSize > 64 * 1024) return 0;
    fuzzgd::WriteFile("title/audio/soundid.conf", p_pData, p_uSize);
    GameData* gd = new GameData();
    GameData::m_pInstance = gd;
    gd->InitSoundManager();
    int n = 0;
    for (ZUL::ListIterator it = gd->m_plSoundIDs->First(); !it.IsEnd() && n < 16; ++it, ++n) {
        const SoundIDEntry* e = static_cast<const SoundIDEntry*>(*it);
        if (gd->GetSoundByID(e->m_szID) == nullptr) std::abort();
        gd->PlaySFXByID(e->m_szID, true, n % 2 == 0, n % 3 - 1, true);
        gd->PlayVOByID(e->m_szID, n % 2 == 1, true);
    }
    gd->PlaySFXByID("h_ZELM_CorrectAnswerSfx_6", true, false, -1, true);
    gd->PlayBGMByID("UI_MUS_MAIN", math::FIXED_ONE);
    gd->StopAllAudio(true);
    delete gd;
    GameData::m_pInstance = nullptr;
    return 0;
}
