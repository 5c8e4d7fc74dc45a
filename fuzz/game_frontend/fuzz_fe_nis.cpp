// Cut-scene scripts from arbitrary bytes: loaded and played frame by frame to
// their end (or a frame limit, for waits longer than the run).
#include "FuzzFrontEndSupport.h"
#include "ZUL_String.h"
#include "frontend/NISState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzfe::Setup();
    fuzzfe::WriteTitleFile("fuzz.nis", p_pData, p_uSize);
    GameData* gd = GameData::m_pInstance;
    str::cpy(gd->m_sNISScript, sizeof gd->m_sNISScript, "fuzz.nis");
    gd->m_bFirstCutSceneOfRun = (p_uSize & 1) != 0;
    zoq::NISState* pState = new zoq::NISState(nullptr, nullptr);
    pState->LoadAssets();
    pState->Init();
    const math::Fixed dt = math::Fixed(0.25);
    for (int i = 0; i < 2000 && !pState->m_bExiting; ++i) {
        pState->UpdateMain(dt);
        if ((i & 63) == 0) pState->Render();
    }
    pState->SkipNIS();
    delete pState;
    fuzzfe::SettleFades();
    return 0;
}
