#pragma once
// The flying character: an entity whose sprite is the character's sprite and
// which carries the whole state of one flight (speed, boost, energy, stall,
// launch, hoop time, dark cloud, shield, statistics, voice pools and the
// character's animation names).
#include "flight/ZOQ_Entity.h"

namespace zoq {

class ZOQ_Player : public ZOQ_Entity {
public:
    enum eAnimNames {
        ANIM_BOOST = 0,
        ANIM_FLY,
        ANIM_IDLE,
        ANIM_LAND,
        ANIM_LAUNCH,
        ANIM_LAUNCH_LOOP,
        ANIM_LAUNCH_TRANSITION,
        ANIM_READY,
        ANIM_RUN,
        ANIM_STOP,
        ANIM_STUTTER,
        ANIM_FLY_DG,
        ANIM_COUNT
    };
    static const int ANIM_NAME_SIZE = 32;

    ZOQ_Player();

    void VornakAnimFinished(const char* p_szAnim) override;
    void Update(math::Fixed p_fDt) override;
    void Render() override;
    void LoadAssets() override {}
    void UnloadAssets() override {}
    // Chooses the character's sprite (the rival's own on journeys 1 and 5).
    // The entity's own Init stays callable beside it.
    using ZOQ_Entity::Init;
    virtual void Init(bool p_bRival);

    void SetPlayerAnimNames();
    void SetAnim(eAnimNames p_eAnim);
    const char* GetAnimName(eAnimNames p_eAnim) const;
    void SetAnimName(const char* p_szName, eAnimNames p_eAnim);
    // The sprite file Init picks for the character or the rival.
    static void GetSpriteFile(bool p_bRival, int p_iJourney, int p_iAssetTheme, char* p_szOut, int p_iSize);

    math::Fixed GetGravityForce() const { return m_fGravity + m_fCloudGravity; }
    void HitByVexmarCloud(math::Fixed p_fForce);
    void ResetVexmarCloud();
    void ResetHoopTime();
    void EnterHoopTime();
    void CollectNormalStar();
    void CollectMagicStar();
    void CheckCelestialCollector();
    void RechargeEnergy(int p_iUnits);
    void ReduceEnergy(int p_iUnits);
    void ReduceEnergy(math::Fixed p_fDt);
    void ReduceSpeedByPercentage(math::Fixed p_fPercent);

    int m_aTakeoffVOUsed[4];
    int m_iTakeoffVOCount;
    char m_sTakeoffVO[256];
    int m_aPickupVOUsed[4];
    int m_iPickupVOCount;
    char m_sPickupVO[256];
    int m_aStallVOUsed[5];
    int m_iStallVOCount;
    char m_sStallVO[256];
    int m_aSpareVOUsed[2];
    int m_iSpareVOCount;
    char m_sSpareVO[256];
    math::Vec2D m_vHeading;
    math::Fixed m_fSpeed;
    math::Fixed m_fLaunchSpeed;
    math::Fixed m_fBoostFactor;
    bool m_bBoosting;
    bool m_bStalled;
    math::Fixed m_fGravity;
    math::Fixed m_fLift;
    bool m_bRecharging;
    bool m_bCheerSquadUsed;
    bool m_bMagicStarEffect;
    bool m_bBoostEffectOn;
    bool m_bShield;
    bool m_bWindmillGust;
    bool m_bLaunching;
    math::Fixed m_fEnergy;
    math::Fixed m_fMaxEnergy;
    int m_iSectionsFlown;
    int m_iLegSectionsFlown;
    int m_iSectionsSinceLanding;
    int m_iNormalStars;
    int m_iMagicStars;
    int m_iHoopsThisFlight;
    int m_iCelestialStars;
    int m_iHazardVOCounter;
    bool m_bHoopTime;
    math::Fixed m_fHoopTimer;
    bool m_bCloudTimerOn;
    math::Fixed m_fCloudTimer;
    math::Fixed m_fCloudGravity;
    bool m_bVerticalScroll;
    char m_aAnimNames[ANIM_COUNT][ANIM_NAME_SIZE];
};

// A small bar entity of the objects sprite; the flight shows its energy with a
// gui view instead and builds none.
class ZOQ_PowerBar : public ZOQ_Entity {
public:
    ZOQ_PowerBar() : m_pBarReveal(nullptr) {}
    void Init() override;
    void VornakAnimFinished(const char* p_szAnim) override;
    void Show();
    void SetPower(math::Fixed) {}
    void Success() {}

    gfx::Quad2D* m_pBarReveal;
};

}  // namespace zoq
