#pragma once
// Pick-ups and obstacles of the flight course, and the fixed pool of them that
// one section spawns, updates, culls, draws and tests against the player.
#include <cstdint>

#include "flight/ZOQ_Entity.h"

namespace zoq {

class ZOQ_Player;

enum eFG_ObjectType {
    FG_NORMAL_STAR = 0,
    FG_MAGIC_STAR,
    FG_NORMAL_SPARK,
    FG_MAGIC_SPARK,
    FG_HOOP,
    FG_SMALL_VEXMAR_STAR,
    FG_LARGE_VEXMAR_STAR,
    FG_SMALL_DARK_CLOUD,
    FG_LARGE_DARK_CLOUD,
    FG_CLOUD_BANK,
    FG_SHIELD_ICON,
    FG_WINDMILL,
    FG_OBJECT_TYPE_COUNT
};

// One placement record of a section file: 16.16 x and y of the 480x272
// layout and the kind, little-endian.
struct FG_PickupObjectData {
    int32_t x;
    int32_t y;
    int32_t type;
};
static_assert(sizeof(FG_PickupObjectData) == 12, "a placement record is 12 bytes");

class FG_Entity : public ZOQ_Entity {
public:
    static const char* const s_FGObjectTypeAnimNamesIdle[FG_OBJECT_TYPE_COUNT + 1];
    static const char* const s_FGObjectTypeAnimNamesHit[FG_OBJECT_TYPE_COUNT + 1];
    // The byte size each pooled object adds to the game's entity-memory total.
    static const int kEntityMemory = 64;

    static bool IsValidType(int p_iType) { return p_iType >= 0 && p_iType < FG_OBJECT_TYPE_COUNT; }

    void VornakAnimFinished(const char*) override {}
    void ResetToDefaults() override;
    void UseVornakSprite(const char* p_szFile) override { ZOQ_Entity::UseVornakSprite(p_szFile); }
    void DealWithCollision(ZOQ_Entity* p_pPlayer) override;

private:
    void DealWithCloudBank(ZOQ_Player* p_pPlayer);
    void PlayHazardLine(ZOQ_Player* p_pPlayer, const char* p_szLine);
    void PlayPickupLine(ZOQ_Player* p_pPlayer, bool& p_bPlayed);
};

class ZOQ_EntityManager {
public:
    ZOQ_EntityManager();
    ~ZOQ_EntityManager();
    ZOQ_EntityManager(const ZOQ_EntityManager&) = delete;
    ZOQ_EntityManager& operator=(const ZOQ_EntityManager&) = delete;

    virtual void Update(math::Fixed p_fDt);
    virtual void Render();

    void CreateEntList(int p_iCount);
    // Places the pool's first entities from p_iCount records read from
    // p_pRecords, which need not be aligned; at most the pool's size.
    void SpawnEntities(const void* p_pRecords, int p_iCount);
    void ResetEntities();
    void CheckForPlayerCollision(ZOQ_Entity* p_pEntity);
    void ClearEnts();

    FG_Entity** m_pEntities;
    int m_iNumActive;
    int m_iNumEntities;
    math::Vec2D m_vOffset;
    ZOQ_Player* m_pPlayer;
};

// The draw radius around the camera's centre on a screen mode.
math::Fixed EntityDrawRadius(int p_iScreenMode);

}  // namespace zoq
