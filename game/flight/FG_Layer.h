#pragma once
// An endlessly scrolling parallax layer: two side-by-side tiles that move
// against the player's velocity; when the leading tile has left the view on
// the left it jumps behind the other one and takes a new picture. The
// pictures are mostly transparent (clouds, far hills, a strip of ground):
// each tile is drawn as the regions of its picture that hold pixels, the
// opaque ones unblended, worked out when the picture loads.
#include "data/GameTypes.h"
#include "ZUL_SharedPtr.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_QuadRegions.h"
#include "gfx/common/GFX_Texture.h"
#include "math/MATH_Vec2D.h"

namespace zoq {

class ZOQ_Player;

// One picture of a layer.
struct FG_Section {
    ZUL::sptr<gfx::Texture> m_spTexture;
};

class FG_Layer {
public:
    explicit FG_Layer(bool p_bHasOrchards);
    ~FG_Layer();
    FG_Layer(const FG_Layer&) = delete;
    FG_Layer& operator=(const FG_Layer&) = delete;

    // Pictures from the layer lists of the asset theme.
    void LoadBinaryGFX(FG_Phase p_ePhase, bool p_bSinglePicture);
    // Numbered pictures "<dir>/<name>_0<k>" (k up to 10) and "<dir>/<name>_<k>".
    void LoadGFX(FG_Phase p_ePhase, const char* p_szName, bool p_bSinglePicture);
    void Init(ZOQ_Player* p_pPlayer, const math::Vec2D& p_vParallax, bool p_bRandom);
    void SetWorldPos(const math::Vec2D& p_vPos);
    void SetScale(const math::Vec2D& p_vScale);
    void ResetLayerInY();
    void SetStartTextures();
    void Update(math::Fixed p_fDt);
    void Render();

    ZUL::sptr<gfx::Texture> DrawNewSection();
    ZUL::sptr<gfx::Texture> DrawNextSection();
    ZUL::sptr<gfx::Texture> DrawRandomSection();
    ZUL::sptr<gfx::Texture> DrawNextOrchard();
    ZUL::sptr<gfx::Texture> DrawRandomOrchard();
    void ResetUsedSections() { m_iUsedSections = 0; }
    void ResetUsedOrchards() { m_iUsedOrchards = 0; }
    void UnloadQuads();

    // The picture name of a numbered layer picture (k from 1).
    static void NumberedPicture(char* p_szOut, int p_iSize, const char* p_szDir, const char* p_szName, int p_iK,
                                const char* p_szExt);

    gfx::Quad2D* m_pTiles[2];
    // Each tile drawn as the regions of its picture that hold pixels.
    gfx::QuadRegions* m_pRegions[2];
    FG_Section* m_pSections;
    FG_Section* m_pOrchards;
    int m_iLeadTile;
    int m_iTrailTile;
    int* m_piUsedSections;
    int* m_piUsedOrchards;
    int m_iNumSections;
    int m_iNumOrchards;
    int m_iUsedSections;
    int m_iUsedOrchards;
    bool m_bHasOrchards;
    bool m_bOrchardMode;
    bool m_bRandomOrder;
    math::Vec2D m_vParallax;
    math::Vec2D m_vScale;
    math::Vec2D m_vPos;
    math::Vec2D m_vDrift;
    math::Vec2D m_vWorldPos;
    ZOQ_Player* m_pPlayer;
    int m_iTileWidth;
    int m_iTileHeight;
    bool m_bCountsDistance;

private:
    bool LoadList(const char* p_szList, const char* p_szDir, FG_Section*& p_pOut, int& p_iCount, int*& p_piUsed);
    void SetTilePicture(gfx::Quad2D* p_pTile, const ZUL::sptr<gfx::Texture>& p_spTexture);
    int TileWidth(const gfx::Quad2D* p_pTile) const;
};

// Draws rand() % p_iCount + p_iBase until an index not in the no-repeat list
// (and not p_iAvoidA/B) comes up; a full list starts again, and after
// p_iCount + 10 repeats the list restarts and p_iFallback is used.
int DrawWithoutRepeat(int p_iCount, int p_iBase, int* p_piUsed, int& p_iUsed, int p_iFallback);

// On the 1024x600 screen the flight's and the race's worlds are measured in
// that screen's pixels. A layer whose pictures were drawn for the 480x272
// screen is scaled by the ratio of the two screens, so that it covers the
// whole width and stands where it does on the smaller screen, and is placed
// again at p_vWorldPos. The scale is rounded up so that two tiles never leave
// a gap. Other screens and wider pictures are left as they are.
void FitLayerToWideScreen(FG_Layer* p_pLayer, const math::Vec2D& p_vWorldPos);

}  // namespace zoq
