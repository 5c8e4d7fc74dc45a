#pragma once
// Objects the antagonist throws across the sky on the pursuit legs: scenery
// with voice lines that drifts from the right edge to the left with a bob and
// a spin. They never collide with the player.
#include "flight/ZOQ_Entity.h"

namespace zoq {

class ZOQ_Player;

enum eFG_Vexmar {
    VEXMAR_PIG = 0,
    VEXMAR_CLOUD,
    VEXMAR_SHAKER,
    VEXMAR_BALLOON,
    VEXMAR_BUNNY,
    VEXMAR_BEXIL_01_1,
    VEXMAR_BEXIL_01_2,
    VEXMAR_BEXIL_02_1,
    VEXMAR_BEXIL_02_2,
    VEXMAR_BEXIL_03_1,
    VEXMAR_BEXIL_03_2,
    VEXMAR_BEXIL_04_1,
    VEXMAR_BEXIL_04_2,
    VEXMAR_COUNT
};

class FG_VexmarEntity final : public ZOQ_Entity {
public:
    static const char* const s_VexmarAnimNames[VEXMAR_COUNT + 1];
    static const int kEntityMemory = 88;

    FG_VexmarEntity();
    void VornakAnimFinished(const char*) override {}
    void ResetToDefaults() override;
    void UseVornakSprite(const char* p_szFile) override { ZOQ_Entity::UseVornakSprite(p_szFile); }
    void SetType(eFG_Vexmar p_eType);
    using ZOQ_Entity::Update;
    void Update(math::Fixed p_fDt, ZOQ_Player* p_pPlayer);
    void PlayVexmarBanter();

    eFG_Vexmar m_eType;
    math::Fixed m_fBobPhase;
    math::Fixed m_fBobFrequency;
    math::Fixed m_fBobStep;
};

class ZOQ_VexmarManager {
public:
    // A pool larger than this is refused: a handful fly at once at most.
    static const int kMaxObjects = 32;

    ZOQ_VexmarManager();
    ~ZOQ_VexmarManager();
    ZOQ_VexmarManager(const ZOQ_VexmarManager&) = delete;
    ZOQ_VexmarManager& operator=(const ZOQ_VexmarManager&) = delete;

    virtual void Update(math::Fixed p_fDt, math::Fixed p_fOffsetY);
    virtual void Render();

    void Init(int p_iCount, math::Fixed p_fInterval);
    void CreateEntList(int p_iCount);
    void ResetEntities();
    void SpawnVexmar();
    void PositionVexmar(FG_VexmarEntity* p_pEntity);
    void ClearEnts();

    FG_VexmarEntity** m_pEntities;
    int m_iNumEntities;
    math::Vec2D m_vOffset;
    math::Fixed m_fOffsetY;
    math::Fixed m_fSpawnInterval;
    math::Fixed m_fSpawnTimer;
    ZOQ_Player* m_pPlayer;
};

}  // namespace zoq
