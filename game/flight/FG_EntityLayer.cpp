/*
 * Streams the pick-ups and obstacles of a course past the camera. The sections point into the
 * loaded file's buffer, which therefore lives until UnloadSections. Two sections are live, each
 * tied to the entity pool of its slot; Update scrolls the leading one, lays the other against its
 * right edge, and once the leader has passed the camera gives its slot to a newly drawn section.
 * Load first, then Init, then Update and Render.
 */
#include "flight/FG_EntityLayer.h"

#include <cstdlib>

#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "flight/FlightFiles.h"
#include "flight/ZOQ_Player.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "io/IO_File.h"

namespace zoq {

namespace {

const math::Fixed kEntityBoostScroll = math::Fixed::FromRaw(328);
const math::Fixed kEntityWideX = math::Fixed::FromRaw(139810);  // 1024/480

}  // namespace

FG_PickupSection::FG_PickupSection()
    : m_iIndex(0), m_pManager(nullptr), m_pObjects(nullptr), m_iNumObjects(0), m_iWidth(0)
{
}

// Keeps the pointer without copying, so the records must outlive the section. A null pointer or a
// count below 1 gives a section with no objects.
void FG_PickupSection::SetData(const void* p_pObjects, int p_iCount)
{
    m_pObjects = p_pObjects;
    m_iNumObjects = p_pObjects && p_iCount > 0 ? p_iCount : 0;
}

void FG_PickupSection::Spawn()
{
    if (m_pManager) m_pManager->SpawnEntities(m_pObjects, m_iNumObjects);
}

void FG_PickupSection::Update(math::Fixed p_fDt)
{
    if (!m_pManager) return;
    m_pManager->m_vOffset = m_vPos;
    m_pManager->Update(p_fDt);
}

void FG_PickupSection::Render()
{
    if (m_pManager) m_pManager->Render();
}

// Lets go of the pool, so a section that has left no longer updates or draws entities that now
// belong to its successor.
void FG_PickupSection::Reset()
{
    if (!m_pManager) return;
    m_pManager = nullptr;
    m_vPos.x = math::Fixed(1024);
}

// The result is cut to whole pixels: in mode 2 a width of 480 becomes 1024 and 100 becomes 213.
int FG_EntityLayer::ScaledWidth(int p_iWidth, int p_iScreenMode)
{
    if (p_iScreenMode != 2) return p_iWidth;
    return static_cast<int>(static_cast<float>(p_iWidth) * 2.1333334f);
}

FG_EntityLayer::FG_EntityLayer()
    : m_lCurrSection{nullptr, nullptr},
      m_pSections(nullptr),
      m_iLeadSection(0),
      m_iTrailSection(1),
      m_piUsedSections(nullptr),
      m_iNumSections(0),
      m_iUsedSections(0),
      m_iMaxObjects(0),
      m_bRandomOrder(false),
      m_vParallax(math::Fixed(1), math::Fixed(1)),
      m_pPlayer(nullptr),
      m_pData(nullptr),
      m_iDataSize(0)
{
}

FG_EntityLayer::~FG_EntityLayer()
{
    UnloadSections();
}

// The live pointers lead into m_pSections and the sections into m_pData, so all of them are
// dropped together. The pools are reset but not destroyed.
void FG_EntityLayer::UnloadSections()
{
    for (int i = 0; i < 2; ++i) m_aEntityManagers[i].ResetEntities();
    delete[] m_pSections;
    delete[] m_piUsedSections;
    delete[] m_pData;
    m_pSections = nullptr;
    m_piUsedSections = nullptr;
    m_pData = nullptr;
    m_iDataSize = 0;
    m_iNumSections = 0;
    m_iUsedSections = 0;
    m_lCurrSection[0] = m_lCurrSection[1] = nullptr;
    for (int i = 0; i < 2; ++i) m_aEntityManagers[i].m_iNumActive = 0;
}

// Unloads before choosing a path, so a phase without a file, or a file that cannot be opened,
// leaves the layer empty instead of keeping the former sections. Journey 3 in the travel phase
// reads sections/bexil_03_travel.bin.
void FG_EntityLayer::LoadBinaryData(FG_Phase p_ePhase)
{
    UnloadSections();
    const int journey = GameData::m_pInstance ? GameData::m_pInstance->m_iThemeID : 1;
    char path[128];
    if (p_ePhase == FG_PHASE_TRAVEL)
        str::print(path, sizeof(path), "sections/bexil_0%d_travel.bin", journey);
    else if (p_ePhase == FG_PHASE_PURSUIT || p_ePhase == FG_PHASE_PURSUIT_DISTANCE_REACHED)
        str::print(path, sizeof(path), "sections/bexil_0%d_boss.bin", journey);
    else {
        DebugPrintf("LoadBinaryData: phase %d has no section file; no pick-ups\n", static_cast<int>(p_ePhase));
        return;
    }
    io::File* f = io::File::Open(path, io::File::FM_READ_BINARY, false);
    if (!f) {
        DebugPrintf("%s Cannot open %s\n", "LoadBinaryData", path);
        return;
    }
    int size = 0;
    uint8_t* data = static_cast<uint8_t*>(f->ReadWholeFile(size));
    io::File::Close(f);
    LoadFromBuffer(data, size, path);
}

void FG_EntityLayer::LoadFromBuffer(uint8_t* p_pData, int p_iSize, const char* p_szPath)
{
    UnloadSections();
    // Taken over before the contents are checked, so a buffer that turns out unusable is still
    // freed by UnloadSections.
    m_pData = p_pData;
    m_iDataSize = p_pData ? p_iSize : 0;
    const int count = p_pData ? SectionFileCount(p_pData, p_iSize, p_szPath) : -1;
    if (count <= 0) {
        if (count == 0) DebugPrintf("LoadBinaryData: %s has no sections\n", p_szPath);
        return;
    }
    // Two live sections need two section objects: a file of one section
    // shows it in both places.
    m_pSections = new FG_PickupSection[count < 2 ? 2 : count];
    int maxObjects = 0;
    const int mode = ScreenMode();
    for (int i = 0; i < count; ++i) {
        SectionRecord rec;
        // A record that cannot be read leaves no gap, because m_iNumSections and not i gives the
        // place in the array.
        if (!SectionFileRecord(p_pData, p_iSize, i, &rec)) continue;
        if (rec.m_iNumObjects > kMaxObjectsPerSection) {
            DebugPrintf("LoadBinaryData: section %d has %d objects; the first %d are kept\n", i, rec.m_iNumObjects,
                        kMaxObjectsPerSection);
            rec.m_iNumObjects = kMaxObjectsPerSection;
        }
        FG_PickupSection& s = m_pSections[m_iNumSections];
        s.m_iIndex = m_iNumSections;
        s.m_iWidth = ScaledWidth(rec.m_iWidth, mode);
        s.SetData(rec.m_pObjects, rec.m_iNumObjects);
        if (rec.m_iNumObjects > maxObjects) maxObjects = rec.m_iNumObjects;
        ++m_iNumSections;
    }
    // Also reached when only one of several records was readable. The copy shares the object
    // records, which neither section owns.
    if (m_iNumSections == 1) {
        m_pSections[1] = m_pSections[0];
        m_pSections[1].m_iIndex = 1;
        m_iNumSections = 2;
    }
    m_piUsedSections = new int[m_iNumSections > 0 ? m_iNumSections : 1]();
    m_iMaxObjects = maxObjects;
    // Both pools get room for the fullest section, since a section can be drawn into either slot.
    for (int i = 0; i < 2; ++i) m_aEntityManagers[i].CreateEntList(maxObjects);
}

// Draws at random without repeats within a round and skips the two given sections. The first
// m_iUsedSections entries of m_piUsedSections are the round so far; with five sections the fifth
// recorded draw sets the count to 0 and a new round begins. A section skipped for being live is
// not recorded, so it can still come later.
FG_PickupSection* FG_EntityLayer::DrawAvoiding(const FG_PickupSection* p_pA, const FG_PickupSection* p_pB)
{
    if (m_iNumSections <= 0) return nullptr;
    const int n = m_iNumSections;
    if (m_iUsedSections < 0 || m_iUsedSections >= n) m_iUsedSections = 0;
    for (int tries = 0; tries <= n + 10; ++tries) {
        const int k = std::rand() % n;
        bool used = false;
        for (int i = 0; i < m_iUsedSections && !used; ++i) used = m_piUsedSections[i] == k;
        if (used || &m_pSections[k] == p_pA || &m_pSections[k] == p_pB) continue;
        m_piUsedSections[m_iUsedSections++] = k;
        if (m_iUsedSections >= n) m_iUsedSections = 0;
        return &m_pSections[k];
    }
    // Too many repeats: the list starts again with the first section that is free.
    m_iUsedSections = 0;
    for (int k = 0; k < n; ++k)
        if (&m_pSections[k] != p_pA && &m_pSections[k] != p_pB) return &m_pSections[k];
    // Reached only when each section is one of the two to avoid, so one of those has to be given.
    return &m_pSections[0];
}

FG_PickupSection* FG_EntityLayer::DrawRandomSection()
{
    // With fewer than three sections the leaving one must be allowed back.
    const FG_PickupSection* lead = m_iNumSections >= 3 ? m_lCurrSection[m_iLeadSection] : nullptr;
    return DrawAvoiding(lead, m_lCurrSection[m_iTrailSection]);
}

// The pool goes with the slot, not the section, and must be set before Spawn, which does nothing
// without one.
void FG_EntityLayer::InitSection(FG_PickupSection* p_pSection, int p_iSlot)
{
    if (!p_pSection || p_iSlot < 0 || p_iSlot > 1) return;
    p_pSection->m_pManager = &m_aEntityManagers[p_iSlot];
    p_pSection->Spawn();
    m_aEntityManagers[p_iSlot].m_pPlayer = m_pPlayer;
}

// Expects loaded sections. The second draw avoids the first, so the slots hold different sections.
// The round of used sections is not restarted here; ResetUsedQuads does that.
void FG_EntityLayer::Init(ZOQ_Player* p_pPlayer, const math::Vec2D& p_vParallax, bool p_bRandom)
{
    m_pPlayer = p_pPlayer;
    m_vParallax = p_vParallax;
    m_bRandomOrder = p_bRandom;
    m_iLeadSection = 0;
    m_iTrailSection = 1;
    m_lCurrSection[0] = m_lCurrSection[1] = nullptr;
    if (m_iNumSections > 0) {
        m_lCurrSection[0] = DrawAvoiding(nullptr, nullptr);
        InitSection(m_lCurrSection[0], 0);
        m_lCurrSection[1] = DrawAvoiding(m_lCurrSection[0], nullptr);
        InitSection(m_lCurrSection[1], 1);
    }
    m_vPos = math::Vec2D();
    SetWorldPos(math::Vec2D());
}

// Slot 0 is put in front whatever m_iLeadSection says, which fits the state after Init, where slot
// 0 leads.
void FG_EntityLayer::SetWorldPos(const math::Vec2D& p_vPos)
{
    m_vWorldPos = p_vPos;
    if (!m_lCurrSection[0] || !m_lCurrSection[1]) return;
    m_lCurrSection[0]->m_vPos = p_vPos;
    m_lCurrSection[1]->m_vPos = math::Vec2D(p_vPos.x + math::Fixed(m_lCurrSection[0]->m_iWidth), p_vPos.y);
}

void FG_EntityLayer::Update(math::Fixed p_fDt)
{
    const gfx::Camera2D* cam = gfx::State::m_pInstance ? gfx::State::m_pInstance->GetCamera2D() : nullptr;
    FG_PickupSection* lead = m_lCurrSection[m_iLeadSection];
    FG_PickupSection* trail = m_lCurrSection[m_iTrailSection];
    if (!cam || !lead || !trail) return;
    const math::Vec2D p = lead->m_vPos;
    const math::Fixed camX = cam->pos.x;
    math::Fixed f, vx, vy, boost(1);
    if (m_pPlayer) {
        f = m_pPlayer->m_bVerticalScroll ? m_pPlayer->GetGravityForce() - m_pPlayer->m_fLift : math::Fixed(0);
        vx = m_pPlayer->m_vVelocity.x;
        vy = m_pPlayer->m_vVelocity.y;
        boost = m_pPlayer->m_fBoostFactor;
    }
    // A parallax of 0 and a boost factor of 1 give about 1.005 times the player's speed; a
    // parallax of 1 leaves only the boost part.
    const math::Fixed m = (math::Fixed(1) - m_vParallax.x) + boost * kEntityBoostScroll;
    math::Fixed dx = vx * m * p_fDt;
    math::Fixed dy = (vy + f) * (math::Fixed(1) - m_vParallax.y) * p_fDt;
    if (ScreenMode() == 2) {
        dx = dx * kEntityWideX;
        dy = dy * kEntityWideX;
    }
    const math::Vec2D np(p.x - dx, p.y - dy);
    lead->m_vPos = np;
    m_vPos = np;
    // Placed from the leader's new position and not moved on its own, so rounding cannot open a
    // gap between the two.
    trail->m_vPos = math::Vec2D(np.x + math::Fixed(lead->m_iWidth), np.y);
    // With the camera at 0 and a width of 1024, the leader has left once its x is -1024 or less.
    if (np.x + math::Fixed(lead->m_iWidth) <= camX) {
        const int leftWidth = lead->m_iWidth;
        // Reset comes before the draw: with two sections the leaving one is drawn again, and a
        // later Reset would take away the pool InitSection has just given it.
        lead->Reset();
        FG_PickupSection* next = DrawNewSection();
        // The draw never returns a live section; the bound keeps a bad table from hanging the frame.
        for (int tries = 0; next == trail && tries < m_iNumSections + 10; ++tries) {
            DebugPrintf("Shouldn't happen!!!\n");
            next = DrawNewSection();
        }
        InitSection(next, m_iLeadSection);
        next->m_vPos = math::Vec2D(trail->m_vPos.x + math::Fixed(leftWidth), np.y);
        m_lCurrSection[m_iLeadSection] = next;
        const int t = m_iLeadSection;
        m_iLeadSection = m_iTrailSection;
        m_iTrailSection = t;
    }
    // Runs after the move and any swap, so both pools get the sections' final positions for this
    // frame.
    m_lCurrSection[0]->Update(p_fDt);
    m_lCurrSection[1]->Update(p_fDt);
    if (m_lCurrSection[0]->m_vPos.x > math::Fixed(5000))
        DebugPrintf("\nm_lCurrSection[0]: %f", static_cast<double>(m_lCurrSection[0]->m_vPos.x.ToFloat()));
}

void FG_EntityLayer::Render()
{
    for (FG_PickupSection* s : m_lCurrSection)
        if (s) s->Render();
}

}  // namespace zoq
