// Tuning file bytes are read; the upgrade accessors are asked; then the game
// is saved and loaded again (the tuning sets starting upgrade levels).
#include <cstdint>

#include "FuzzGameDataSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzgd::Setup();
    if (p_uSize > 64 * 1024) return 0;
    fuzzgd::WriteFile("title/GameConfig.cfg", p_pData, p_uSize);
    std::remove(fuzzgd::PlayerFile("gamesave_3.save").c_str());
    std::remove(fuzzgd::PlayerFile("permsave_3.save").c_str());
    GameData* gd = new GameData();
    GameData::m_pInstance = gd;
    gd->LoadConfigData();
    // The values are only kept from being optimised away: added as unsigned,
    // where large tuning values wrap instead of overflowing.
    auto u = [](math::Fixed p_f) { return static_cast<uint32_t>(p_f.Raw()); };
    volatile uint32_t sink = 0;
    sink += u(gd->GetMaxEnergyAmount());
    sink += u(gd->GetLaunchFactorWithUpgrade()) + u(gd->GetMaxSpeedWithUpgrade());
    sink += u(gd->GetUpDraftWithUpgrade());
    for (int b = 0; b < 4; ++b)
        for (int a = 0; a < 2; ++a) {
            sink += u(gd->GetBexilSpecificUpgrade(static_cast<PlayerBexil>(b), a));
            sink += u(gd->GetBexilSpecificUpgradeValue(static_cast<PlayerBexil>(b), a, 10));
            sink += u(gd->m_BexilData.GetCurrentFactorForSpecificUpgrade(b, a));
        }
    sink += gd->CanPlayerBuyAnyItem(BEXIL_SKARRA, 50) ? 1 : 0;
    (void)sink;
    // With no save files, the object is as a load would leave it: saved and
    // loaded again as it is.
    fuzzgd::SaveAndReload(gd);
    return 0;
}
