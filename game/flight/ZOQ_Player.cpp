/*
 * Holds the flying character's state and changes it in small steps that callers trigger. Init
 * picks the sprite file and fills the animation names, which SetAnim and the end-of-animation
 * callback then use. Update runs the sprite and the timers of hoop time and the dark cloud, whose
 * lengths come from GameData. Star and hoop pick-ups feed counters that can earn badges. The small
 * power bar entity at the end shares the objects sprite.
 */
#include "flight/ZOQ_Player.h"

#include <cstring>
#include <strings.h>

#include "data/GameData.h"
#include "ZUL_String.h"

namespace zoq {

namespace {
// The order must match eAnimNames, because the enum value is the index both here and in
// m_aAnimNames.
const char* const kAnimFormats[ZOQ_Player::ANIM_COUNT] = {
    "boost_0%d", "fly_0%d", "idle_0%d", "land_0%d",    "launch_0%d", "launch_loop_0%d", "launch_transition_0%d",
    "ready_0%d", "run_0%d", "stop_0%d", "stutter_0%d", "fly_dg_0%d"};
}

ZOQ_Player::ZOQ_Player()
    : m_iTakeoffVOCount(0),
      m_iPickupVOCount(0),
      m_iStallVOCount(0),
      m_iSpareVOCount(0),
      m_vHeading(math::Fixed(0), math::Fixed(0)),
      m_fSpeed(300),
      m_fLaunchSpeed(0),
      m_fBoostFactor(1),
      m_bBoosting(false),
      m_bStalled(false),
      m_fGravity(0),
      m_fLift(0),
      m_bRecharging(false),
      m_bCheerSquadUsed(false),
      m_bMagicStarEffect(false),
      m_bBoostEffectOn(false),
      m_bShield(false),
      m_bWindmillGust(false),
      m_bLaunching(false),
      m_fEnergy(100),
      m_fMaxEnergy(100),
      m_iSectionsFlown(0),
      m_iLegSectionsFlown(0),
      m_iSectionsSinceLanding(0),
      m_iNormalStars(0),
      m_iMagicStars(0),
      m_iHoopsThisFlight(0),
      m_iCelestialStars(0),
      m_iHazardVOCounter(0),
      m_bHoopTime(false),
      m_fHoopTimer(0),
      m_bCloudTimerOn(false),
      m_fCloudTimer(0),
      m_fCloudGravity(0),
      m_bVerticalScroll(true)
{
    // The arrays have no initialisers of their own and would hold garbage until cleared here.
    std::memset(m_aTakeoffVOUsed, 0, sizeof(m_aTakeoffVOUsed));
    std::memset(m_aPickupVOUsed, 0, sizeof(m_aPickupVOUsed));
    std::memset(m_aStallVOUsed, 0, sizeof(m_aStallVOUsed));
    std::memset(m_aSpareVOUsed, 0, sizeof(m_aSpareVOUsed));
    m_sTakeoffVO[0] = m_sPickupVO[0] = m_sStallVO[0] = m_sSpareVO[0] = '\0';
    // Empty names make GetAnimName return an empty string, not garbage, before Init has run.
    std::memset(m_aAnimNames, 0, sizeof(m_aAnimNames));
}

// Theme 3 gives "vornak/characters/bexil_03/bexil_03_Master.vnkb". A rival on a journey other than
// 1 or 5 uses the same file as the character.
void ZOQ_Player::GetSpriteFile(bool p_bRival, int p_iJourney, int p_iAssetTheme, char* p_szOut, int p_iSize)
{
    if (p_bRival && p_iJourney == 1)
        str::print(p_szOut, p_iSize, "%s", "vornak/characters/bexil_05/bexil_05_Master.vnkb");
    else if (p_bRival && p_iJourney == 5)
        str::print(p_szOut, p_iSize, "%s", "vornak/characters/bexil_06/bexil_06_Master.vnkb");
    else
        str::print(p_szOut, p_iSize, "vornak/characters/bexil_0%d/bexil_0%d_Master.vnkb", p_iAssetTheme, p_iAssetTheme);
}

void ZOQ_Player::Init(bool p_bRival)
{
    GameData* gd = GameData::m_pInstance;
    const int journey = gd ? gd->m_iThemeID : 1;
    const int theme = gd ? gd->GetThemeIDForAssets() : 1;
    char file[128];
    GetSpriteFile(p_bRival, journey, theme, file, sizeof(file));
    UseVornakSprite(file);
    // This is the quad from which UpdateCollision2D takes the polygon; it is a collision shape,
    // not part of the picture.
    m_pSprite->HideNode("bb");
    SetPlayerAnimNames();
}

void ZOQ_Player::SetPlayerAnimNames()
{
    // Each format is filled with 1, as in "fly_01". Calling this again, as Init does, overwrites
    // names set through SetAnimName.
    for (int i = 0; i < ANIM_COUNT; ++i) str::print(m_aAnimNames[i], ANIM_NAME_SIZE, kAnimFormats[i], 1);
}

void ZOQ_Player::SetAnim(eAnimNames p_eAnim)
{
    if (p_eAnim < 0 || p_eAnim >= ANIM_COUNT || !m_pSprite) return;
    m_pSprite->SetAnim(m_aAnimNames[p_eAnim], false);
}

const char* ZOQ_Player::GetAnimName(eAnimNames p_eAnim) const
{
    return p_eAnim >= 0 && p_eAnim < ANIM_COUNT ? m_aAnimNames[p_eAnim] : "";
}

void ZOQ_Player::SetAnimName(const char* p_szName, eAnimNames p_eAnim)
{
    if (p_eAnim < 0 || p_eAnim >= ANIM_COUNT) return;
    str::print(m_aAnimNames[p_eAnim], ANIM_NAME_SIZE, "%s", p_szName ? p_szName : "");
}

// Chains the animations: launch goes on to its loop, the launch transition to flying and stopping
// to idle. The loop is not followed by anything here, so the caller must start the transition.
// Comparing with the stored names keeps the chain working after SetAnimName replaces one.
void ZOQ_Player::VornakAnimFinished(const char* p_szAnim)
{
    if (!p_szAnim) return;
    if (strcasecmp(p_szAnim, m_aAnimNames[ANIM_LAUNCH]) == 0)
        SetAnim(ANIM_LAUNCH_LOOP);
    else if (strcasecmp(p_szAnim, m_aAnimNames[ANIM_LAUNCH_TRANSITION]) == 0)
        SetAnim(ANIM_FLY);
    else if (strcasecmp(p_szAnim, m_aAnimNames[ANIM_STOP]) == 0)
        SetAnim(ANIM_IDLE);
}

void ZOQ_Player::Update(math::Fixed p_fDt)
{
    ZOQ_Entity::Update(p_fDt);
    GameData* gd = GameData::m_pInstance;
    if (m_bHoopTime) {
        m_fHoopTimer += p_fDt;
        // Without GameData there is no limit to compare with, so hoop time then lasts until
        // ResetHoopTime is called.
        if (gd && m_fHoopTimer >= gd->m_fHoopTime) ResetHoopTime();
    }
    if (m_bCloudTimerOn) {
        m_fCloudTimer += p_fDt;
        if (gd && m_fCloudTimer >= gd->m_fVexmarCloudTime) ResetVexmarCloud();
    }
}

void ZOQ_Player::Render()
{
    ZOQ_Entity::Render();
}

void ZOQ_Player::HitByVexmarCloud(math::Fixed p_fForce)
{
    // A new hit restarts the timer and replaces the force, so hits do not add up. GetGravityForce
    // adds this force to the normal gravity.
    m_bCloudTimerOn = true;
    m_fCloudTimer = 0;
    m_fCloudGravity = p_fForce;
}

void ZOQ_Player::ResetVexmarCloud()
{
    m_fCloudTimer = 0;
    m_fCloudGravity = 0;
}

void ZOQ_Player::ResetHoopTime()
{
    m_bHoopTime = false;
    m_fHoopTimer = 0;
}

void ZOQ_Player::EnterHoopTime()
{
    // A hoop passed during hoop time starts the full time afresh.
    m_fHoopTimer = 0;
    m_bHoopTime = true;
    ++m_iHoopsThisFlight;
    // The badge is requested at the third hoop and again at each later one.
    if (m_iHoopsThisFlight >= 3 && GameData::m_pInstance) GameData::m_pInstance->EarnBadge(static_cast<EBadgeID>(3));
}

void ZOQ_Player::CollectNormalStar()
{
    ++m_iNormalStars;
    CheckCelestialCollector();
}

void ZOQ_Player::CollectMagicStar()
{
    GameData* gd = GameData::m_pInstance;
    if (gd && gd->m_iThemeID == 3 && gd->GetBexilSpecificUpgrade(BEXIL_NIMBREL, 0) > math::Fixed(0))
        m_bMagicStarEffect = true;
    ++m_iMagicStars;
    CheckCelestialCollector();
}

// Calling this counts a star as well as checking the total, so it must run once per star. The
// comparison is strict: with a limit of 10, the eleventh star earns the badge.
void ZOQ_Player::CheckCelestialCollector()
{
    ++m_iCelestialStars;
    GameData* gd = GameData::m_pInstance;
    if (gd && m_iCelestialStars > gd->m_iCelestialCollectorStars) gd->EarnBadge(static_cast<EBadgeID>(9));
}

void ZOQ_Player::RechargeEnergy(int p_iUnits)
{
    m_fEnergy += math::Fixed(p_iUnits);
    // Energy stops at the maximum: 95 plus 10 units with a maximum of 100 gives 100.
    if (m_fEnergy > m_fMaxEnergy) m_fEnergy = m_fMaxEnergy;
}

void ZOQ_Player::ReduceEnergy(int p_iUnits)
{
    m_fEnergy -= math::Fixed(p_iUnits);
    if (m_fEnergy < math::Fixed(0)) m_fEnergy = 0;
}

// This overload drains by rate times elapsed time, while the int one takes off a fixed amount. The
// argument's type decides, so a plain ReduceEnergy(1) removes one whole unit.
void ZOQ_Player::ReduceEnergy(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    math::Fixed rate = gd ? gd->m_fEnergyReductionRate : math::Fixed(0);
    // With this upgrade on journey 4, the upgrade's own value replaces the usual rate.
    if (gd && gd->m_iThemeID == 4 && gd->GetBexilSpecificUpgrade(BEXIL_CORVESSA, 0) > math::Fixed(0))
        rate = gd->GetBexilSpecificUpgradeValue(BEXIL_CORVESSA, 0, 1);
    m_fEnergy -= rate * p_fDt;
    if (m_fEnergy < math::Fixed(0)) m_fEnergy = 0;
}

void ZOQ_Player::ReduceSpeedByPercentage(math::Fixed p_fPercent)
{
    if (m_bStalled) return;
    // The cut is taken from the current speed, so repeated cuts compound: 20 percent turns 300
    // into 240, then 240 into 192.
    m_fSpeed -= m_fSpeed * p_fPercent / math::Fixed(100);
    if (m_fSpeed < math::Fixed(0)) m_fSpeed = 0;
}

void ZOQ_PowerBar::Init()
{
    UseVornakSprite(kObjectsSpriteFile);
    m_pSprite->SetAnim("boost_bar", false);
    // The quad comes from the current sprite, so it must be fetched again if UseVornakSprite
    // replaces that sprite.
    m_pBarReveal = m_pSprite->GetNodeQuad("bar_reveal");
}

void ZOQ_PowerBar::VornakAnimFinished(const char* p_szAnim)
{
    // The bar stays visible while it fades and is hidden when the fade ends; Show brings it back.
    if (m_pSprite && p_szAnim && std::strcmp(p_szAnim, "boost_bar_fade_out") == 0) m_pSprite->m_bVisible = 0;
}

void ZOQ_PowerBar::Show()
{
    if (m_pSprite) m_pSprite->m_bVisible = 1;
}

}  // namespace zoq
