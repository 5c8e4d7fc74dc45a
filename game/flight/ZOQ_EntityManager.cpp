/*
 * Runs a fixed pool of flight objects: CreateEntList allocates it, SpawnEntities fills its slots
 * from raw records, and Update and Render walk the first m_iNumActive slots. Slot i belongs to
 * record i, and a refused record leaves its slot in the reset state. Update shifts each sprite by
 * the scroll offset, then animates those in the camera's view and tests the enabled ones against
 * the player. The allocation counters in GameData rise and fall with the pool.
 */
#include <cstring>

#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "flight/FG_CurrentCamera.h"
#include "ZUL_DebugPrintf.h"
#include "flight/FG_Entity.h"
#include "flight/ZOQ_Player.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"

namespace zoq {

namespace {

// 1024/480 and 600/272 in 16.16: the 480x272 layout on the 1024x600 screen.
const math::Fixed kScaleX = math::Fixed::FromRaw(139810);
const math::Fixed kScaleY = math::Fixed::FromRaw(144565);

// Takes 1 for an allocation and -1 for a deletion, so both totals return to their old values once
// a pool is cleared.
void CountEntity(int p_iSign)
{
    if (GameData* gd = GameData::m_pInstance) {
        gd->m_iEntityMemory += p_iSign * FG_Entity::kEntityMemory;
        gd->m_iEntityListCount += p_iSign;
    }
}

}  // namespace

math::Fixed EntityDrawRadius(int p_iScreenMode)
{
    // The radii are 187.5 times 3.2, 1.5 and 1; a mode other than 1 or 2 gets the smallest.
    if (p_iScreenMode == 2) return math::Fixed(600);
    if (p_iScreenMode == 1) return math::Fixed(281.25);
    return math::Fixed(187.5);
}

ZOQ_EntityManager::ZOQ_EntityManager() : m_pEntities(nullptr), m_iNumActive(0), m_iNumEntities(0), m_pPlayer(nullptr) {}

ZOQ_EntityManager::~ZOQ_EntityManager()
{
    ClearEnts();
}

void ZOQ_EntityManager::CreateEntList(int p_iCount)
{
    // A new list replaces the old one; its entities are deleted with it so none leaks.
    ClearEnts();
    if (p_iCount <= 0) return;
    m_pEntities = new FG_Entity*[p_iCount];
    for (int i = 0; i < p_iCount; ++i) {
        m_pEntities[i] = new FG_Entity();
        m_pEntities[i]->UseVornakSprite(kObjectsSpriteFile);
        // A pool slot stays hidden until SpawnEntities gives it a record.
        m_pEntities[i]->m_pSprite->m_bVisible = 0;
        CountEntity(1);
    }
    m_iNumEntities = p_iCount;
    m_iNumActive = 0;
}

void ZOQ_EntityManager::ResetEntities()
{
    for (int i = 0; i < m_iNumEntities; ++i) m_pEntities[i]->ResetToDefaults();
}

void ZOQ_EntityManager::SpawnEntities(const void* p_pRecords, int p_iCount)
{
    // Every slot is reset, not just the ones about to be filled, so objects of an earlier and
    // longer spawn do not linger.
    ResetEntities();
    if (p_iCount < 0 || !p_pRecords) p_iCount = 0;
    if (p_iCount > m_iNumEntities) {
        DebugPrintf("SpawnEntities: %d records for a pool of %d; the rest are left out\n", p_iCount, m_iNumEntities);
        p_iCount = m_iNumEntities;
    }
    m_iNumActive = p_iCount;
    GameData* gd = GameData::m_pInstance;
    const bool wide = gd && gd->m_iScreenMode == 2;
    const unsigned char* bytes = static_cast<const unsigned char*>(p_pRecords);
    for (int i = 0; i < p_iCount; ++i) {
        // Records lie where the file put them, not necessarily aligned.
        FG_PickupObjectData rec;
        std::memcpy(&rec, bytes + static_cast<size_t>(i) * sizeof(rec), sizeof(rec));
        FG_Entity* e = m_pEntities[i];
        // This test must come before the type is used as an index into the animation names below.
        if (!FG_Entity::IsValidType(rec.type)) {
            DebugPrintf("SpawnEntities: object %d has kind %d outside 0..%d; left out\n", i, rec.type,
                        FG_OBJECT_TYPE_COUNT - 1);
            continue;
        }
        // These two kinds appear only with their micromod enabled; without GameData they are left
        // out.
        if (rec.type == FG_SHIELD_ICON && !(gd && gd->m_MicromodData.IsMicromodEnabled(7))) continue;
        if (rec.type == FG_WINDMILL && !(gd && gd->m_MicromodData.IsMicromodEnabled(1))) continue;
        math::Fixed x = math::Fixed::FromRaw(rec.x);
        math::Fixed y = math::Fixed::FromRaw(rec.y);
        // Records are laid out for 480x272, so the middle (240,136) becomes about (512,300) on the
        // wide screen.
        if (wide) {
            x = x * kScaleX;
            y = y * kScaleY;
        }
        e->m_iType = rec.type;
        e->m_pSprite->SetAnim(FG_Entity::s_FGObjectTypeAnimNamesIdle[rec.type], false);
        e->SetPos(math::Vec2D(x, y));
        e->SetEnabled(true);
        e->m_pSprite->m_bVisible = 1;
        e->m_pCollision->m_bEnabled = true;
    }
}

void ZOQ_EntityManager::CheckForPlayerCollision(ZOQ_Entity* p_pEntity)
{
    if (!p_pEntity || !m_pPlayer) return;
    if (!p_pEntity->m_pCollision->CollidesWith(m_pPlayer->m_pCollision)) return;
    // The entity reacts while still enabled and is disabled afterwards. Update tests enabled
    // entities only, so one touch does not count again on the next frame.
    p_pEntity->DealWithCollision(m_pPlayer);
    p_pEntity->SetEnabled(false);
}

void ZOQ_EntityManager::Update(math::Fixed p_fDt)
{
    const gfx::Camera2D* cam = CurrentCamera();
    for (int i = 0; i < m_iNumActive; ++i) {
        FG_Entity* e = m_pEntities[i];
        e->m_vRenderOffset = m_vOffset;
        // Setting the position to itself applies the new offset: with m_vPos.x at 500 and an
        // offset of -20 the sprite stands at 480, while m_vPos stays at 500.
        e->SetPos(e->m_vPos);
        if (!cam) continue;
        vornak::Sprite& s = *e->m_pSprite;
        // SetPos may just have made the nodes stale, so they and the box are refreshed before the
        // view test reads the box.
        if (!s.m_bNodesValid) s.UpdateNodes();
        if (s.m_bBoxDirty) s.RecomputeBoundingBox();
        const gfx::Box& b = s.m_box;
        const bool onScreen = cam->viewBox[0] < b.maxX && cam->viewBox[2] > b.minX && cam->viewBox[1] < b.maxY &&
                              cam->viewBox[3] > b.minY;
        if (!onScreen) continue;
        e->Update(p_fDt);
        if (e->m_bEnabled) CheckForPlayerCollision(e);
    }
    // The offset holds for one Update; the caller has to set it again before the next.
    m_vOffset = math::Vec2D();
}

void ZOQ_EntityManager::Render()
{
    const gfx::Camera2D* cam = CurrentCamera();
    if (!cam) return;
    GameData* gd = GameData::m_pInstance;
    const math::Fixed r = EntityDrawRadius(gd ? gd->m_iScreenMode : 1);
    const math::Vec2D c = cam->GetScreenCenter();
    // Squared distances in 64 bits (16.16 squares overflow); far objects skip the square.
    const int64_t kFar = int64_t(1) << 30;
    const int64_t r2 = static_cast<int64_t>(r.Raw()) * r.Raw();
    for (int i = 0; i < m_iNumActive; ++i) {
        FG_Entity* e = m_pEntities[i];
        const int64_t dx = static_cast<int64_t>(e->m_pSprite->m_vPos.x.Raw()) - c.x.Raw();
        const int64_t dy = static_cast<int64_t>(e->m_pSprite->m_vPos.y.Raw()) - c.y.Raw();
        // kFar is 16384 units in raw form. At that limit each square is 2^60 and their sum 2^61,
        // which still fits 64 bits.
        if (dx > kFar || dx < -kFar || dy > kFar || dy < -kFar) continue;
        // Both sides are squares of raw values, so no shift is needed. With a radius of 281.25, a
        // sprite 200 across and 200 down is left out, as 80000 exceeds about 79102.
        if (dx * dx + dy * dy <= r2) e->Render();
    }
}

void ZOQ_EntityManager::ClearEnts()
{
    if (m_pEntities) {
        for (int i = 0; i < m_iNumEntities; ++i) {
            delete m_pEntities[i];
            CountEntity(-1);
        }
        delete[] m_pEntities;
    }
    // Clearing the pointer and both counts lets this run again on an empty pool, as it does when
    // the destructor follows an earlier clear.
    m_pEntities = nullptr;
    m_iNumEntities = 0;
    m_iNumActive = 0;
}

}  // namespace zoq
