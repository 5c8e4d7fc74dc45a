/*
 * Decides what happens when the player touches a pick-up or obstacle. DealWithCollision starts the
 * hit animation, then picks by type the sound, the effect on the player and sometimes a spoken
 * line; cloud banks take their own path because a shield or an upgrade can break them. Amounts and
 * audio come from the GameData singleton, and without it the effects that need its numbers are
 * left out. Counters and flags on the player and in GameData ration the voice lines, so the
 * rationing spans many objects.
 */
#include "flight/FG_Entity.h"

#include <cstdlib>

#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "flight/ZOQ_Player.h"

namespace zoq {

// Indexed by eFG_ObjectType, so the names here and in the hit table must stay in the enum's order:
// FG_CLOUD_BANK is 9 and finds "cloud_bank_idle". The closing null lies outside what IsValidType
// accepts.
const char* const FG_Entity::s_FGObjectTypeAnimNamesIdle[FG_OBJECT_TYPE_COUNT + 1] = {"star_normal_idle",
                                                                                      "star_magic_idle",
                                                                                      "spark_normal_idle",
                                                                                      "spark_magic_idle",
                                                                                      "hoop_front_idle",
                                                                                      "small_vexmar_star_idle",
                                                                                      "large_vexmar_star_idle",
                                                                                      "small_dark_cloud_idle",
                                                                                      "large_dark_cloud_idle",
                                                                                      "cloud_bank_idle",
                                                                                      "shield_icon_idle",
                                                                                      "windmill",
                                                                                      nullptr};
const char* const FG_Entity::s_FGObjectTypeAnimNamesHit[FG_OBJECT_TYPE_COUNT + 1] = {"star_normal_hit",
                                                                                     "star_magic_hit",
                                                                                     "spark_normal_hit",
                                                                                     "spark_magic_hit",
                                                                                     "hoop_front_hit",
                                                                                     "small_vexmar_star_hit",
                                                                                     "large_vexmar_star_hit",
                                                                                     "small_dark_cloud_hit",
                                                                                     "large_dark_cloud_hit",
                                                                                     "cloud_bank_hit",
                                                                                     "shield_icon_hit",
                                                                                     "windmill",
                                                                                     nullptr};

namespace {

void SFX(const char* p_szID, int p_iChannel = -1)
{
    if (GameData* gd = GameData::m_pInstance) gd->PlaySFXByID(p_szID, true, false, p_iChannel, true);
}

}  // namespace

// Takes the object out of play. Without a sprite it is only disabled; with one it must also have a
// collision shape, since m_pCollision is used untested.
void FG_Entity::ResetToDefaults()
{
    SetEnabled(false);
    if (!m_pSprite) return;
    if (IsValidType(m_iType)) m_pSprite->SetAnim(s_FGObjectTypeAnimNamesIdle[m_iType], false);
    m_pSprite->m_bVisible = 0;
    m_pCollision->m_bEnabled = false;
}

// The counter runs 0, 1, 2, 3 and back to 0, and a line is spoken when it stands at 0, so hits 1,
// 5 and 9 speak. DealWithCloudBank moves the same counter, so a bank hit in between shifts which
// hit speaks next.
void FG_Entity::PlayHazardLine(ZOQ_Player* p_pPlayer, const char* p_szLine)
{
    // The first hazard hit and every fourth after it speak.
    if (p_pPlayer->m_iHazardVOCounter <= 0) {
        if (GameData* gd = GameData::m_pInstance) gd->PlayVOByID(p_szLine, false, false);
        p_pPlayer->m_iHazardVOCounter = 1;
    } else if (p_pPlayer->m_iHazardVOCounter < 3) {
        ++p_pPlayer->m_iHazardVOCounter;
    } else {
        p_pPlayer->m_iHazardVOCounter = 0;
    }
}

// The caller's flag is raised only when a line is started, so a pick-up made while another voice
// is playing leaves the chance to a later one.
void FG_Entity::PlayPickupLine(ZOQ_Player* p_pPlayer, bool& p_bPlayed)
{
    GameData* gd = GameData::m_pInstance;
    if (!gd || gd->IsVoicePlaying() || p_bPlayed) return;
    gd->GrabRandomAudioHandle(p_pPlayer->m_sPickupVO, "MG_FLIGHT_CHAR_PICKUP_",
                              static_cast<BexilTheme>(gd->GetThemeIDForAssets()), 4, p_pPlayer->m_iPickupVOCount,
                              p_pPlayer->m_aPickupVOUsed, false, true);
    gd->PlayVOByID(p_pPlayer->m_sPickupVO, false, false);
    p_bPlayed = true;
}

void FG_Entity::DealWithCollision(ZOQ_Entity* p_pEntity)
{
    // The cast is unchecked: the caller must pass the player and no other kind of entity.
    ZOQ_Player* player = static_cast<ZOQ_Player*>(p_pEntity);
    if (!player || !IsValidType(m_iType)) return;
    // A cloud bank is left out because its animation depends on whether it breaks, which
    // DealWithCloudBank works out.
    if (m_iType != FG_CLOUD_BANK && m_pSprite) m_pSprite->SetAnim(s_FGObjectTypeAnimNamesHit[m_iType], false);
    GameData* gd = GameData::m_pInstance;
    switch (m_iType) {
        case FG_NORMAL_STAR:
            player->CollectNormalStar();
            SFX("MG_FLIGHT_SFX_PU_STAR1");
            break;
        case FG_MAGIC_STAR:
            SFX("MG_FLIGHT_SFX_PU_STAR2");
            player->CollectMagicStar();
            if (gd && !gd->IsVoicePlaying()) {
                // Journeys 3, 5 and 6 pass a count of 1, the others 2. The choice goes by the
                // journey number, while the theme passed on comes from GetThemeIDForAssets.
                const int j = gd->m_iThemeID;
                const int count = (j == 3 || j == 5 || j == 6) ? 1 : 2;
                gd->GrabRandomAudioHandle(player->m_sPickupVO, "MG_FLIGHT_CHAR_STAR_",
                                          static_cast<BexilTheme>(gd->GetThemeIDForAssets()), count,
                                          player->m_iPickupVOCount, player->m_aPickupVOUsed, false, true);
                gd->PlayVOByID(player->m_sPickupVO, false, true);
            }
            break;
        case FG_NORMAL_SPARK:
            if (gd) player->RechargeEnergy(gd->m_iNormalSparkValue);
            SFX("MG_FLIGHT_SFX_PU_SPARK1");
            if (gd) PlayPickupLine(player, gd->m_bSparkVOPlayed);
            break;
        case FG_MAGIC_SPARK:
            SFX("MG_FLIGHT_SFX_PU_SPARK2");
            if (gd) player->RechargeEnergy(gd->m_iMagicSparkValue);
            if (gd) PlayPickupLine(player, gd->m_bMagicSparkVOPlayed);
            break;
        case FG_HOOP:
            SFX("MG_FLIGHT_SFX_PU_HOOP1", 0);
            // During the launch a hoop is heard and animated but gives no hoop time and no line.
            if (player->m_bLaunching) break;
            player->EnterHoopTime();
            if (gd && !gd->IsVoicePlaying()) {
                // The stored variation flips whenever a hoop line is asked for, giving line
                // numbers 1, 2, 1, 2; a hoop passed while a voice plays leaves it unchanged.
                const int v = gd->m_iFlightHoopVariationVO;
                char line[64];
                str::print(line, sizeof(line), "MG_FLIGHT_CHAR_HOOP_%d_%d", gd->GetThemeIDForAssets(), v + 1);
                gd->PlayVOByID(line, false, true);
                gd->m_iFlightHoopVariationVO = v == 0 ? 1 : 0;
            }
            break;
        case FG_SMALL_VEXMAR_STAR:
            SFX("MG_FLIGHT_SFX_HAZ_STAR1");
            if (gd) player->ReduceEnergy(gd->m_iSmallVexmarStarValue);
            PlayHazardLine(player, "MG_FLIGHT_CHAR_HAZARD_NIBR2");
            break;
        case FG_LARGE_VEXMAR_STAR:
            SFX("MG_FLIGHT_SFX_HAZ_STAR2");
            if (gd) player->ReduceEnergy(gd->m_iLargeVexmarStarValue);
            PlayHazardLine(player, "MG_FLIGHT_CHAR_HAZARD_NIBR1");
            break;
        case FG_SMALL_DARK_CLOUD:
            SFX("MG_FLIGHT_SFX_HAZ_CLOUD1");
            if (gd) player->HitByVexmarCloud(gd->m_fSmallDarkCloudValue);
            PlayHazardLine(player, "MG_FLIGHT_CHAR_HAZARD_NIBR1");
            break;
        case FG_LARGE_DARK_CLOUD:
            SFX("MG_FLIGHT_SFX_HAZ_CLOUD2");
            if (gd) player->HitByVexmarCloud(gd->m_fLargeDarkCloud);
            PlayHazardLine(player, "MG_FLIGHT_CHAR_HAZARD_NIBR3");
            break;
        case FG_CLOUD_BANK:
            DealWithCloudBank(player);
            break;
        case FG_SHIELD_ICON:
            SFX("MG_FLIGHT_SFX_SHIELD_PU");
            // DealWithCloudBank spends this on the next bank hit outside a launch.
            player->m_bShield = true;
            DebugPrintf("SHIELD PICKUP\n");
            break;
        case FG_WINDMILL:
            SFX("MG_FLIGHT_SFX_WINDMILL", 1);
            player->m_bWindmillGust = true;
            break;
        default:
            break;
    }
}

void FG_Entity::DealWithCloudBank(ZOQ_Player* p_pPlayer)
{
    GameData* gd = GameData::m_pInstance;
    const int journey = gd ? gd->m_iThemeID : 1;
    // Having the upgrade is not enough: it breaks a bank only on journeys 5 and 6, while the
    // player boosts or is in hoop time.
    const bool skarraSmash = (journey == 5 || journey == 6) && gd &&
                             gd->GetBexilSpecificUpgrade(BEXIL_SKARRA, 0) > math::Fixed(0) &&
                             (p_pPlayer->m_bBoosting || p_pPlayer->m_bHoopTime);
    const bool smashed = p_pPlayer->m_bShield || skarraSmash;
    if (m_pSprite) m_pSprite->SetAnim(smashed ? "cloud_bank_smash" : "cloud_bank_hit", false);
    // In the launch a bank only changes its animation, so a shield held then is not used up.
    if (p_pPlayer->m_bLaunching) return;
    if (smashed) {
        if (gd) gd->PlaySFXByID("MG_FLIGHT_SFX_UPGRADE_SKAR2", true, false, -1, true);
        // The shield goes even when the upgrade alone would have broken the bank.
        if (p_pPlayer->m_bShield) {
            SFX("MG_FLIGHT_SFX_SHIELD_GONE");
            p_pPlayer->m_bShield = false;
        }
        return;
    }
    SFX("MG_FLIGHT_SFX_HAZ_BANK1");
    if (gd) p_pPlayer->ReduceSpeedByPercentage(gd->m_fCloudBank);
    // The slowdown comes before this test, so a voice already playing stops the line but not the
    // penalty, and leaves the counter alone.
    if (!gd || VoicePlaying()) return;
    int m;
    if (p_pPlayer->m_iHazardVOCounter >= 2) {
        m = journey <= 4 ? 3 + std::rand() % 4 : 3 + std::rand() % 6;
        p_pPlayer->m_iHazardVOCounter = 0;
    } else {
        m = 1 + std::rand() % 2;
        ++p_pPlayer->m_iHazardVOCounter;
    }
    char line[64];
    str::print(line, sizeof(line), "MG_FLIGHT_CHAR_HAZARD_%d_%d", gd->GetThemeIDForAssets(), m);
    gd->PlayVOByID(line, false, false);
}

}  // namespace zoq
