#pragma once
// The pick-up layer: sections of sky from a section file, two live side by
// side, each with its own pool of entities; when the leading section has left
// the view, a section drawn at random takes its place behind the other and
// its pool is re-spawned with the new section's objects.
#include <cstdint>

#include "data/GameTypes.h"
#include "flight/FG_Entity.h"
#include "math/MATH_Vec2D.h"

namespace zoq {

class ZOQ_Player;

class FG_PickupSection {
public:
    FG_PickupSection();
    virtual ~FG_PickupSection() {}

    virtual void Update(math::Fixed p_fDt);
    virtual void Render();
    virtual void RenderInFront() {}

    // p_pObjects: p_iCount 12-byte placement records, possibly unaligned.
    void SetData(const void* p_pObjects, int p_iCount);
    void Spawn();
    void Reset();

    int m_iIndex;
    ZOQ_EntityManager* m_pManager;
    const void* m_pObjects;
    int m_iNumObjects;
    int m_iWidth;
    math::Vec2D m_vPos;
};

class FG_EntityLayer {
public:
    // Objects of one section beyond this are left out (logged): pools are built once, at load.
    static const int kMaxObjectsPerSection = 256;

    FG_EntityLayer();
    ~FG_EntityLayer();
    FG_EntityLayer(const FG_EntityLayer&) = delete;
    FG_EntityLayer& operator=(const FG_EntityLayer&) = delete;

    void LoadBinaryData(FG_Phase p_ePhase);
    // Loads a section file already in memory (takes the buffer, made with new[]).
    void LoadFromBuffer(uint8_t* p_pData, int p_iSize, const char* p_szPath);
    void Init(ZOQ_Player* p_pPlayer, const math::Vec2D& p_vParallax, bool p_bRandom);
    void InitSection(FG_PickupSection* p_pSection, int p_iSlot);
    void SetWorldPos(const math::Vec2D& p_vPos);
    void ResetLayerInY() {}
    void Update(math::Fixed p_fDt);
    void Render();
    FG_PickupSection* DrawNewSection() { return DrawRandomSection(); }
    FG_PickupSection* DrawRandomSection();
    void ResetUsedQuads() { m_iUsedSections = 0; }
    void UnloadSections();
    // Section width on the current screen mode.
    static int ScaledWidth(int p_iWidth, int p_iScreenMode);

    FG_PickupSection* m_lCurrSection[2];
    ZOQ_EntityManager m_aEntityManagers[2];
    FG_PickupSection* m_pSections;
    int m_iLeadSection;
    int m_iTrailSection;
    int* m_piUsedSections;
    int m_iNumSections;
    int m_iUsedSections;
    int m_iMaxObjects;
    bool m_bRandomOrder;
    math::Vec2D m_vParallax;
    math::Vec2D m_vPos;
    math::Vec2D m_vWorldPos;
    ZOQ_Player* m_pPlayer;
    uint8_t* m_pData;
    int m_iDataSize;

private:
    FG_PickupSection* DrawAvoiding(const FG_PickupSection* p_pA, const FG_PickupSection* p_pB);
};

}  // namespace zoq
