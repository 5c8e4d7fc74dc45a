/*
 * Sends flying objects across the screen from right to left, using a small pool of reusable slots.
 * The manager's Update moves the enabled objects and, each time the spawn interval has passed,
 * lets SpawnVexmar pick a kind, take a free slot and place it beyond the right edge. An object
 * that passes the left edge resets itself, and its cleared enabled flag is what marks the slot as
 * free. The vertical offset given to Update is stored first, because both spawning and placing
 * read it.
 */
#include "flight/ZOQ_VexmarManager.h"

#include <cstdlib>

#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "flight/FG_CurrentCamera.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "flight/ZOQ_Player.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "math/MATH_Trig.h"

namespace zoq {

// The order must match eFG_Vexmar, since the kind is the index. The two entries of each bexil pair
// must stay adjacent, because SpawnVexmar picks the second by adding 1 to the first.
const char* const FG_VexmarEntity::s_VexmarAnimNames[VEXMAR_COUNT + 1] = {"vexmar_pig",        "vexmar_cloud",
                                                                          "vexmar_shaker",     "vexmar_ballon",
                                                                          "vexmar_bunny",      "vexmar_bexil_01_1",
                                                                          "vexmar_bexil_01_2", "vexmar_bexil_02_1",
                                                                          "vexmar_bexil_02_2", "vexmar_bexil_03_1",
                                                                          "vexmar_bexil_03_2", "vexmar_bexil_04_1",
                                                                          "vexmar_bexil_04_2", nullptr};

namespace {

// Indexed by the first five kinds, with the asset theme filled in: the pig on theme 3 gives
// "MG_FLIGHT_CHAR_VEXMAR_PIG_3_1".
const char* const kBanterLines[5] = {"MG_FLIGHT_CHAR_VEXMAR_PIG_%d_1", "MG_FLIGHT_CHAR_VEXMAR_CHOC_%d_1",
                                     "MG_FLIGHT_CHAR_VEXMAR_PEPPER_%d_1", "MG_FLIGHT_CHAR_VEXMAR_BALLOON_%d_1",
                                     "MG_FLIGHT_CHAR_VEXMAR_BUNNY_%d_1"};

const math::Fixed kTwoPi = math::Fixed::FromRaw(411775);
const math::Fixed kVexmarWideX = math::Fixed::FromRaw(139810);  // 1024/480
const math::Fixed kVexmarWideY = math::Fixed::FromRaw(144565);  // 600/272

// How far past the screen's edges an object starts and ends.
math::Fixed EdgeMargin()
{
    // The wide margin is 50 scaled by 1024/480.
    return ScreenMode() == 2 ? math::Fixed(106.6667) : math::Fixed(50);
}

}  // namespace

// Raw 19661 is about 0.3, so a full bob takes about 3.3 units of p_fDt and y changes by at most
// about 0.3 in one update.
FG_VexmarEntity::FG_VexmarEntity()
    : m_eType(VEXMAR_PIG),
      m_fBobPhase(0),
      m_fBobFrequency(math::Fixed::FromRaw(19661)),
      m_fBobStep(math::Fixed::FromRaw(19661))
{
}

void FG_VexmarEntity::ResetToDefaults()
{
    SetEnabled(false);
    if (!m_pSprite) return;
    m_pSprite->SetAnim(s_VexmarAnimNames[VEXMAR_PIG], false);
    m_pSprite->m_bVisible = 0;
    m_pCollision->m_bEnabled = false;
}

void FG_VexmarEntity::SetType(eFG_Vexmar p_eType)
{
    // An unknown kind is ignored and the old one kept, as it would index past the names.
    if (p_eType < 0 || p_eType >= VEXMAR_COUNT) return;
    m_eType = p_eType;
    if (m_pSprite) m_pSprite->SetAnim(s_VexmarAnimNames[p_eType], false);
}

void FG_VexmarEntity::PlayVexmarBanter()
{
    GameData* gd = GameData::m_pInstance;
    // Update calls this on each frame the object is in view, so the voice check keeps a line from
    // starting over one that is still playing. The bexil kinds have no line.
    if (!gd || m_eType < VEXMAR_PIG || m_eType > VEXMAR_BUNNY || gd->IsVoicePlaying()) return;
    char line[64];
    str::print(line, sizeof(line), kBanterLines[m_eType], gd->GetThemeIDForAssets());
    gd->PlayVOByID(line, false, true);
}

void FG_VexmarEntity::Update(math::Fixed p_fDt, ZOQ_Player* p_pPlayer)
{
    m_fBobPhase += m_fBobFrequency * kTwoPi * p_fDt;
    // One subtraction is enough as long as a single step adds less than a full turn.
    if (m_fBobPhase > kTwoPi) m_fBobPhase -= kTwoPi;
    const bool fast = p_pPlayer && (p_pPlayer->m_bBoosting || p_pPlayer->m_bHoopTime);
    // Boosting or hoop time makes objects pass four times as fast, 630 instead of 157.5 units per
    // unit of p_fDt; the wide screen raises 157.5 to about 336.
    math::Fixed speed = fast ? math::Fixed(630) : math::Fixed(157.5);
    if (ScreenMode() == 2) speed = speed * kVexmarWideX;
    math::Vec2D pos = m_vPos;
    pos.x -= speed * p_fDt;
    pos.y += m_fBobStep * math::Sin(m_fBobPhase);
    SetPos(pos);
    if (m_eType != VEXMAR_CLOUD && m_pSprite) {
        // The angle is changed on the sprite and copied back so that entity and sprite agree. The
        // cloud does not turn.
        m_pSprite->m_fRotation -= math::Fixed(2.5) * p_fDt;
        m_fRotation = m_pSprite->m_fRotation;
        m_pSprite->m_bNodesValid = 0;
    }
    if (m_pSprite) m_pSprite->Update(p_fDt);
    const gfx::Camera2D* cam = CurrentCamera();
    if (!cam || !m_pSprite) return;
    // The sprite's position includes the render offset, so the view test uses the place where the
    // object is drawn.
    const math::Vec2D& sp = m_pSprite->m_vPos;
    if (sp.x >= cam->viewBox[0] && sp.x <= cam->viewBox[2] && sp.y >= cam->viewBox[1] && sp.y <= cam->viewBox[3])
        PlayVexmarBanter();
    // With the camera at x 0 and a margin of 50, the object is reset once its x is -50 or less.
    // This comes last because it disables and hides the object.
    if (m_vPos.x <= cam->pos.x - EdgeMargin()) ResetToDefaults();
}

ZOQ_VexmarManager::ZOQ_VexmarManager()
    : m_pEntities(nullptr), m_iNumEntities(2), m_fOffsetY(0), m_fSpawnInterval(3), m_fSpawnTimer(0), m_pPlayer(nullptr)
{
}

ZOQ_VexmarManager::~ZOQ_VexmarManager()
{
    ClearEnts();
}

void ZOQ_VexmarManager::Init(int p_iCount, math::Fixed p_fInterval)
{
    if (p_iCount < 0 || p_iCount > kMaxObjects) {
        DebugPrintf("ZOQ_VexmarManager: %d objects outside 0..%d; using %d\n", p_iCount, kMaxObjects,
                    p_iCount < 0 ? 0 : kMaxObjects);
        // A negative count becomes 0 and one that is too large becomes kMaxObjects.
        p_iCount = p_iCount < 0 ? 0 : kMaxObjects;
    }
    m_fSpawnInterval = p_fInterval;
    CreateEntList(p_iCount);
}

void ZOQ_VexmarManager::CreateEntList(int p_iCount)
{
    ClearEnts();
    if (p_iCount < 0) p_iCount = 0;
    if (p_iCount > kMaxObjects) p_iCount = kMaxObjects;
    // This must follow ClearEnts, which sets the count to 0.
    m_iNumEntities = p_iCount;
    if (p_iCount == 0) return;
    m_pEntities = new FG_VexmarEntity*[p_iCount];
    GameData* gd = GameData::m_pInstance;
    for (int i = 0; i < p_iCount; ++i) {
        m_pEntities[i] = new FG_VexmarEntity();
        m_pEntities[i]->UseVornakSprite(kObjectsSpriteFile);
        if (gd) {
            gd->m_iEntityMemory += FG_VexmarEntity::kEntityMemory;
            ++gd->m_iEntityListCount;
        }
    }
    // New objects start disabled and hidden, so SpawnVexmar finds every slot free.
    ResetEntities();
}

void ZOQ_VexmarManager::ResetEntities()
{
    // The constructor sets the count to 2 with no list, so the count alone does not prove that
    // there are slots; the pointer is tested as well.
    for (int i = 0; i < m_iNumEntities && m_pEntities; ++i) m_pEntities[i]->ResetToDefaults();
}

void ZOQ_VexmarManager::Update(math::Fixed p_fDt, math::Fixed p_fOffsetY)
{
    m_fSpawnTimer += p_fDt;
    m_fOffsetY = p_fOffsetY;
    for (int i = 0; i < m_iNumEntities && m_pEntities; ++i) {
        FG_VexmarEntity* e = m_pEntities[i];
        if (!e->m_bEnabled) continue;
        m_vOffset.y = p_fOffsetY;
        e->m_vRenderOffset = m_vOffset;
        // Applies this frame's offset to the sprite before the object moves.
        e->SetPos(e->m_vPos);
        e->Update(p_fDt, m_pPlayer);
    }
    // Spawning comes after the loop, so a new object first moves on the next Update. The timer
    // restarts even if nothing was spawned, so a failed attempt waits a full interval.
    if (m_fSpawnTimer >= m_fSpawnInterval) {
        SpawnVexmar();
        m_fSpawnTimer = 0;
    }
}

void ZOQ_VexmarManager::SpawnVexmar()
{
    // Nothing is spawned while the offset is negative.
    if (m_fOffsetY < math::Fixed(0)) return;
    GameData* gd = GameData::m_pInstance;
    // Stays -1 unless the micromod belonging to the current journey is enabled; otherwise it is
    // the first kind of that journey's pair.
    int pairFirst = -1;
    if (gd) {
        const int j = gd->m_iThemeID;
        const MicromodData& mdl = gd->m_MicromodData;
        if ((j == 1 || j == 2) && mdl.IsMicromodEnabled(2))
            pairFirst = VEXMAR_BEXIL_01_1;
        else if (j == 3 && mdl.IsMicromodEnabled(4))
            pairFirst = VEXMAR_BEXIL_02_1;
        else if (j == 4 && mdl.IsMicromodEnabled(3))
            pairFirst = VEXMAR_BEXIL_03_1;
        else if ((j == 5 || j == 6) && mdl.IsMicromodEnabled(5))
            pairFirst = VEXMAR_BEXIL_04_1;
    }
    int kind;
    // Values 50 to 99 pick one of the five common kinds and 0 to 49 one of the pair, so each
    // common kind comes up about 10 percent of the time and each of the pair about 25.
    if (pairFirst >= 0)
        kind = std::rand() % 100 > 49 ? std::rand() % 5 : pairFirst + std::rand() % 2;
    else
        kind = std::rand() % 5;
    FG_VexmarEntity* e = nullptr;
    for (int i = 0; i < m_iNumEntities && m_pEntities && !e; ++i)
        if (!m_pEntities[i]->m_bEnabled) e = m_pEntities[i];
    // With every slot in use, this spawn is dropped.
    if (!e) return;
    e->SetType(static_cast<eFG_Vexmar>(kind));
    e->SetEnabled(true);
    if (e->m_pSprite) e->m_pSprite->m_bVisible = 1;
    // PositionVexmar reads the player's rotation without a test of its own; with no player the
    // object keeps its old position.
    if (m_pPlayer) PositionVexmar(e);
}

void ZOQ_VexmarManager::PositionVexmar(FG_VexmarEntity* p_pEntity)
{
    GameData* gd = GameData::m_pInstance;
    const int mode = ScreenMode();
    const math::Fixed x = math::Fixed(gd ? gd->GetDeviceScreenWidth() : 480) + EdgeMargin();
    const math::Fixed r = m_pPlayer->m_fRotation;
    // The height follows the player's tilt: a rotation of 0.5 gives a = 5 and, in mode 2, a
    // distance of 225, while -0.5 gives -225. Mode 1 reaches nearly the same factor, as 20.4002
    // times 600/272 is about 45; other modes use about 39.7.
    math::Fixed a = r * math::Fixed(10);
    if (a < math::Fixed(0)) a = -a;
    math::Fixed dist;
    if (mode == 2)
        dist = a * math::Fixed(45);
    else if (mode == 1)
        dist = a * math::Fixed(20.4002) * kVexmarWideY;
    else
        dist = a * math::Fixed(17.9997) * kVexmarWideY;
    if (r < math::Fixed(0)) dist = -dist;
    // Update adds the offset back when it draws, so it is taken off here: a distance of 225 and an
    // offset of 30 store 195, which is drawn at about 225.
    const math::Fixed y = dist - m_fOffsetY;
    DebugPrintf("fY = %f, fRot = %f\n", static_cast<double>(y.ToFloat()), static_cast<double>(r.ToFloat()));
    p_pEntity->SetPos(math::Vec2D(x, y));
}

void ZOQ_VexmarManager::Render()
{
    for (int i = 0; i < m_iNumEntities && m_pEntities; ++i)
        if (m_pEntities[i]->m_bEnabled) m_pEntities[i]->Render();
}

void ZOQ_VexmarManager::ClearEnts()
{
    GameData* gd = GameData::m_pInstance;
    if (m_pEntities) {
        for (int i = 0; i < m_iNumEntities; ++i) {
            delete m_pEntities[i];
            // Mirrors the counting in CreateEntList, one step for each deleted object.
            if (gd) {
                gd->m_iEntityMemory -= FG_VexmarEntity::kEntityMemory;
                --gd->m_iEntityListCount;
            }
        }
        delete[] m_pEntities;
    }
    m_pEntities = nullptr;
    m_iNumEntities = 0;
}

}  // namespace zoq
