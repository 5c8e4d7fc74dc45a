/*
 * Scrolls one backdrop layer made of two quads side by side: when the leading one has passed the
 * camera it moves behind the other and gets the next picture. Pictures come from list files
 * through LoadBinaryGFX or from numbered files through LoadGFX, and a layer may hold a second set
 * for the orchard. Load first, then Init, which builds the quads; without them Update and Render
 * do nothing. Drawing a picture can also change the flight phase kept in GameData, so it reaches
 * beyond the layer.
 */
#include "flight/FG_Layer.h"

#include <cstdlib>

#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "flight/FG_CurrentCamera.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "flight/FlightFiles.h"
#include "flight/ZOQ_Player.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_File.h"

namespace zoq {

namespace {

const math::Fixed kLayerBoostScroll = math::Fixed::FromRaw(328);
const math::Fixed kLayerWideX = math::Fixed::FromRaw(139810);  // 1024/480
const math::Fixed kLayerWideY = math::Fixed::FromRaw(144565);  // 600/272
const int kMaxPictures = 256;

ZUL::sptr<gfx::Texture> LoadPicture(const char* p_szPath)
{
    if (!gfx::TextureManager::m_pInstance) return ZUL::sptr<gfx::Texture>();
    return gfx::TextureManager::m_pInstance->CreateTexture(
        p_szPath, gfx::Texture::FORMAT_FROM_FILE,
        gfx::Texture::FLAG_UPLOAD | gfx::Texture::FLAG_MIPMAPS | gfx::Texture::FLAG_COVERAGE, false, nullptr);
}

}  // namespace

// Returns a number from p_iBase to p_iBase + p_iCount - 1 that is not among the first p_iUsed
// entries of p_piUsed, which needs room for p_iCount numbers. A count of 3 and a base of 2
// normally give 2, 3 and 4 in some order; then a new round starts, which may open with the number
// that closed the last. After p_iCount + 11 misses the round is dropped and p_iFallback returned.
int DrawWithoutRepeat(int p_iCount, int p_iBase, int* p_piUsed, int& p_iUsed, int p_iFallback)
{
    if (p_iCount <= 0 || !p_piUsed) return p_iFallback;
    if (p_iUsed < 0 || p_iUsed >= p_iCount) p_iUsed = 0;
    for (int tries = 0; tries <= p_iCount + 10; ++tries) {
        const int k = std::rand() % p_iCount + p_iBase;
        bool used = false;
        for (int i = 0; i < p_iUsed && !used; ++i) used = p_piUsed[i] == k;
        if (used) continue;
        p_piUsed[p_iUsed++] = k;
        if (p_iUsed >= p_iCount) p_iUsed = 0;
        return k;
    }
    p_iUsed = 0;
    return p_iFallback;
}

FG_Layer::FG_Layer(bool p_bHasOrchards)
    : m_pTiles{nullptr, nullptr},
      m_pRegions{nullptr, nullptr},
      m_pSections(nullptr),
      m_pOrchards(nullptr),
      m_iLeadTile(0),
      m_iTrailTile(1),
      m_piUsedSections(nullptr),
      m_piUsedOrchards(nullptr),
      m_iNumSections(0),
      m_iNumOrchards(0),
      m_iUsedSections(0),
      m_iUsedOrchards(0),
      m_bHasOrchards(p_bHasOrchards),
      m_bOrchardMode(false),
      m_bRandomOrder(false),
      m_vParallax(math::Fixed(1), math::Fixed(1)),
      m_vScale(math::Fixed(1), math::Fixed(1)),
      m_pPlayer(nullptr),
      m_iTileWidth(0),
      m_iTileHeight(0),
      m_bCountsDistance(false)
{
}

FG_Layer::~FG_Layer()
{
    UnloadQuads();
}

// Leaves null pointers and zero counts, so the layer can be loaded again. Scale, parallax and the
// player pointer are kept, and new quads need another Init.
void FG_Layer::UnloadQuads()
{
    delete[] m_pSections;
    delete[] m_pOrchards;
    delete[] m_piUsedSections;
    delete[] m_piUsedOrchards;
    delete m_pTiles[0];
    delete m_pTiles[1];
    delete m_pRegions[0];
    delete m_pRegions[1];
    m_pSections = m_pOrchards = nullptr;
    m_piUsedSections = m_piUsedOrchards = nullptr;
    m_pTiles[0] = m_pTiles[1] = nullptr;
    m_pRegions[0] = m_pRegions[1] = nullptr;
    m_iNumSections = m_iNumOrchards = 0;
    m_iUsedSections = m_iUsedOrchards = 0;
}

// Overwrites the outputs without freeing what they held, so they must be empty, as after
// UnloadQuads. On false nothing was set; a list with no entries still returns true.
bool FG_Layer::LoadList(const char* p_szList, const char* p_szDir, FG_Section*& p_pOut, int& p_iCount, int*& p_piUsed)
{
    io::File* f = io::File::Open(p_szList, io::File::FM_READ_BINARY, false);
    if (!f) {
        DebugPrintf("%s Cannot open %s\n", "LoadBinaryGFX", p_szList);
        return false;
    }
    int size = 0;
    uint8_t* data = static_cast<uint8_t*>(f->ReadWholeFile(size));
    io::File::Close(f);
    const int count = data ? LayerListCount(data, size, p_szList) : -1;
    if (count < 0) {
        delete[] data;
        return false;
    }
    p_pOut = new FG_Section[count > 0 ? count : 1];
    p_piUsed = new int[count > 0 ? count : 1]();
    p_iCount = 0;
    for (int i = 0; i < count; ++i) {
        char path[256];
        if (!LayerListName(data, i, p_szDir, path, sizeof(path))) continue;
        // Only names that could be built take a place, so the pictures stay packed from 0.
        p_pOut[p_iCount++].m_spTexture = LoadPicture(path);
    }
    delete[] data;
    return true;
}

void FG_Layer::LoadBinaryGFX(FG_Phase p_ePhase, bool p_bSinglePicture)
{
    UnloadQuads();
    if (p_ePhase == FG_PHASE_ORCHARD) return;
    const int theme = GD() ? GD()->GetThemeIDForAssets() : 1;
    char list[128], dir[128];
    str::print(list, sizeof(list), "theme_gfx/bexil_0%d_travel.bin", theme);
    str::print(dir, sizeof(dir), "theme_gfx/bexil_0%d_travel", theme);
    if (!LoadList(list, dir, m_pSections, m_iNumSections, m_piUsedSections)) return;
    if (m_bHasOrchards) {
        str::print(list, sizeof(list), "theme_gfx/bexil_0%d_orchard.bin", theme);
        str::print(dir, sizeof(dir), "theme_gfx/bexil_0%d_orchard", theme);
        if (!LoadList(list, dir, m_pOrchards, m_iNumOrchards, m_piUsedOrchards)) return;
    }
    // Hides the other pictures by the count alone; they stay loaded until UnloadQuads.
    if (p_bSinglePicture && m_iNumSections > 1) m_iNumSections = 1;
}

void FG_Layer::NumberedPicture(char* p_szOut, int p_iSize, const char* p_szDir, const char* p_szName, int p_iK,
                               const char* p_szExt)
{
    if (p_iK <= 10)
        str::print(p_szOut, static_cast<unsigned>(p_iSize), "%s/%s_0%d%s", p_szDir, p_szName, p_iK, p_szExt);
    else
        str::print(p_szOut, static_cast<unsigned>(p_iSize), "%s/%s_%d%s", p_szDir, p_szName, p_iK, p_szExt);
}

// Counts the files before loading, so that the array gets its exact size. Counting starts at 1 and
// ends at the first missing number: with pictures 1, 2 and 4 on disk, two are found.
void FG_Layer::LoadGFX(FG_Phase p_ePhase, const char* p_szName, bool p_bSinglePicture)
{
    UnloadQuads();
    if (p_ePhase == FG_PHASE_ORCHARD || !p_szName) return;
    const int theme = GD() ? GD()->GetThemeIDForAssets() : 1;
    char dir[128];
    str::print(dir, sizeof(dir), "theme_gfx/bexil_0%d_travel", theme);
    const char* ext = ScreenMode() == 2 ? ".png" : ".zut";
    const int limit = p_bSinglePicture ? 1 : kMaxPictures;
    int found = 0;
    char path[256];
    while (found < limit) {
        // The screen's own file, or the picture it is made from: the texture
        // loader takes the ".png" name in either case.
        NumberedPicture(path, sizeof(path), dir, p_szName, found + 1, ext);
        bool exists = io::File::IsSafePath(path) && io::File::Exists(path, false);
        NumberedPicture(path, sizeof(path), dir, p_szName, found + 1, ".png");
        exists = exists || (io::File::IsSafePath(path) && io::File::Exists(path, false));
        if (!exists) break;
        ++found;
    }
    DebugPrintf("%s : Found %d files in %s\n", "LoadGFX", found, dir);
    if (found == 0) {
        DebugPrintf("ALARM!!!! no files found for this layer\n");
        return;
    }
    m_pSections = new FG_Section[found];
    m_piUsedSections = new int[found]();
    for (int k = 1; k <= found; ++k) {
        NumberedPicture(path, sizeof(path), dir, p_szName, k, ".png");
        m_pSections[k - 1].m_spTexture = LoadPicture(path);
    }
    m_iNumSections = found;
}

// A picture 101 pixels wide at scale 1.5 gives 151: the product 151.5 is cut, not the scale.
int FG_Layer::TileWidth(const gfx::Quad2D* p_pTile) const
{
    // The whole pixels the tile covers as drawn: with a fractional scale the
    // whole part of the scale alone would step the tiles short of their width,
    // and each would cover the right end of the one before it.
    return p_pTile ? (m_vScale.x * math::Fixed(p_pTile->GetWidth().ToInt())).ToInt() : 0;
}

// An empty pointer, as LoadPicture gives without a texture manager, leaves the tile with the
// picture it has.
void FG_Layer::SetTilePicture(gfx::Quad2D* p_pTile, const ZUL::sptr<gfx::Texture>& p_spTexture)
{
    if (p_pTile && p_spTexture.get()) p_pTile->SetTexture(p_spTexture, true);
}

// Needs loaded pictures; without them the tiles stay null. The layer ends up at world position 0,
// so any other place has to be set afterwards.
void FG_Layer::Init(ZOQ_Player* p_pPlayer, const math::Vec2D& p_vParallax, bool p_bRandom)
{
    m_iUsedSections = 0;
    delete m_pTiles[0];
    delete m_pTiles[1];
    m_pTiles[0] = m_pTiles[1] = nullptr;
    m_iLeadTile = 0;
    m_iTrailTile = 1;
    if (m_iNumSections > 0) {
        for (int i = 0; i < 2; ++i) {
            m_pTiles[i] = new gfx::Quad2D(math::Fixed(0), math::Fixed(0));
            if (m_pRegions[i] == nullptr) m_pRegions[i] = new gfx::QuadRegions();
            // With orchard mode on, this draw can already move the game's phase on.
            SetTilePicture(m_pTiles[i], DrawNewSection());
            m_pTiles[i]->m_vScale = m_vScale;
            m_pTiles[i]->MarkDirty();
        }
        m_iTileWidth = TileWidth(m_pTiles[0]);
        m_iTileHeight = (m_vScale.y * math::Fixed(m_pTiles[0]->GetHeight().ToInt())).ToInt();
    } else {
        DebugPrintf("FG_Layer: no pictures; the layer stays empty\n");
    }
    m_vPos = math::Vec2D();
    m_vParallax = p_vParallax;
    m_bRandomOrder = p_bRandom;
    m_pPlayer = p_pPlayer;
    SetWorldPos(math::Vec2D());
}

// Puts tile 0 in front whichever tile leads, which fits the state after Init. The y kept here is
// what ResetLayerInY goes back to.
void FG_Layer::SetWorldPos(const math::Vec2D& p_vPos)
{
    m_vWorldPos = p_vPos;
    if (!m_pTiles[0] || !m_pTiles[1]) return;
    m_pTiles[0]->SetPos(p_vPos);
    m_pTiles[1]->SetPos(math::Vec2D(p_vPos.x + math::Fixed(TileWidth(m_pTiles[0])), p_vPos.y));
}

// The tiles are not moved, though their spacing depends on the scale; FitLayerToWideScreen
// therefore calls SetWorldPos afterwards.
void FG_Layer::SetScale(const math::Vec2D& p_vScale)
{
    m_vScale = p_vScale;
    for (gfx::Quad2D* t : m_pTiles) {
        if (t && (t->m_vScale.x != p_vScale.x || t->m_vScale.y != p_vScale.y)) {
            t->m_vScale = p_vScale;
            t->MarkDirty();
        }
    }
}

void FG_Layer::ResetLayerInY()
{
    for (gfx::Quad2D* t : m_pTiles)
        if (t) t->SetPos(math::Vec2D(t->GetX(), m_vWorldPos.y));
}

// Puts the orchard's starting picture in front and a travel picture behind it. The travel picture
// is drawn at random even when the layer runs in order.
void FG_Layer::SetStartTextures()
{
    if (!m_pTiles[0] || !m_pTiles[1]) return;
    if (m_iNumOrchards > 0) SetTilePicture(m_pTiles[m_iLeadTile], m_pOrchards[0].m_spTexture);
    SetTilePicture(m_pTiles[m_iTrailTile], DrawRandomSection());
}

// In the orchard set, picture 0 is the start, 1 the way in, and 2 and on the orchard itself. The
// first draw in orchard mode gives the way in and sets the phase to FG_PHASE_ORCHARD; later draws
// see that phase and go on through the set. The phase belongs to GameData, so a change made
// elsewhere counts here too.
ZUL::sptr<gfx::Texture> FG_Layer::DrawNewSection()
{
    GameData* gd = GD();
    const int phase = gd ? gd->m_iFGPhase : FG_PHASE_TRAVEL;
    if (m_bOrchardMode && m_iNumOrchards > 0) {
        if (phase == FG_PHASE_ORCHARD) return m_bRandomOrder ? DrawRandomOrchard() : DrawNextOrchard();
        if (gd) gd->m_iFGPhase = FG_PHASE_ORCHARD;
        // The way into the orchard; a set of one picture has only its start.
        return m_pOrchards[m_iNumOrchards > 1 ? 1 : 0].m_spTexture;
    }
    return m_bRandomOrder ? DrawRandomSection() : DrawNextSection();
}

// Here m_iUsedSections is the index of the next picture, so three pictures come as 0, 1, 2, 0.
// DrawRandomSection uses the same counter as the length of its used list, so its meaning depends
// on the order in use.
ZUL::sptr<gfx::Texture> FG_Layer::DrawNextSection()
{
    if (m_iNumSections <= 0) return ZUL::sptr<gfx::Texture>();
    if (m_iUsedSections < 0 || m_iUsedSections >= m_iNumSections) m_iUsedSections = 0;
    const int k = m_iUsedSections++;
    if (m_iUsedSections >= m_iNumSections) m_iUsedSections = 0;
    return m_pSections[k].m_spTexture;
}

ZUL::sptr<gfx::Texture> FG_Layer::DrawRandomSection()
{
    if (m_iNumSections <= 0) return ZUL::sptr<gfx::Texture>();
    return m_pSections[DrawWithoutRepeat(m_iNumSections, 0, m_piUsedSections, m_iUsedSections, 0)].m_spTexture;
}

ZUL::sptr<gfx::Texture> FG_Layer::DrawNextOrchard()
{
    if (m_iNumOrchards <= 0) return ZUL::sptr<gfx::Texture>();
    if (m_iUsedOrchards < 0 || m_iUsedOrchards >= m_iNumOrchards) m_iUsedOrchards = 0;
    const int k = m_iUsedOrchards++;
    if (m_iUsedOrchards >= m_iNumOrchards) m_iUsedOrchards = 0;
    return m_pOrchards[k].m_spTexture;
}

ZUL::sptr<gfx::Texture> FG_Layer::DrawRandomOrchard()
{
    // The orchard itself is pictures 2 and on; a shorter set repeats its last picture.
    if (m_iNumOrchards <= 0) return ZUL::sptr<gfx::Texture>();
    if (m_iNumOrchards < 3) return m_pOrchards[m_iNumOrchards - 1].m_spTexture;
    // Five pictures give a count of 3 and a base of 2, hence 2, 3 or 4; a set of three can only
    // give 2.
    return m_pOrchards[DrawWithoutRepeat(m_iNumOrchards - 2, 2, m_piUsedOrchards, m_iUsedOrchards, 2)].m_spTexture;
}

// Moves the leading tile against the player's motion and places the trailing one from it. Unlike
// the pick-up layer, it stands still without a player.
void FG_Layer::Update(math::Fixed p_fDt)
{
    const gfx::Camera2D* cam = CurrentCamera();
    if (!cam || !m_pPlayer || !m_pTiles[0] || !m_pTiles[1]) return;
    gfx::Quad2D* lead = m_pTiles[m_iLeadTile];
    gfx::Quad2D* trail = m_pTiles[m_iTrailTile];
    const math::Vec2D p = lead->GetPos();
    const math::Fixed camX = cam->pos.x;
    // Measured each frame, because the leading tile's scale or picture may have changed since the
    // last one.
    m_iTileWidth = TileWidth(lead);
    const math::Fixed f =
        m_pPlayer->m_bVerticalScroll ? m_pPlayer->GetGravityForce() - m_pPlayer->m_fLift : math::Fixed(0);
    // A parallax of 0.5 and a boost factor of 1 give about 0.505 of the player's speed.
    const math::Fixed h = (math::Fixed(1) - m_vParallax.x) + m_pPlayer->m_fBoostFactor * kLayerBoostScroll;
    const math::Fixed dx = m_pPlayer->m_vVelocity.x * h * p_fDt;
    const math::Fixed dy = (m_pPlayer->m_vVelocity.y + f) * (math::Fixed(1) - m_vParallax.y) * p_fDt;
    math::Vec2D np;
    if (ScreenMode() == 2) {
        np.x = p.x - kLayerWideX * dx - kLayerWideX * (m_vDrift.x * h) * p_fDt;
        np.y = p.y - kLayerWideY * dy;
    } else {
        np.x = p.x - dx - m_vDrift.x * h;
        np.y = p.y - dy;
    }
    m_vPos = np;
    lead->SetPos(np);
    // A tile whose left edge is at or right of the camera is set 5 units left of it, so that the
    // layer covers that edge: with the camera at 100, a tile at 100 or beyond goes to 95.
    if (camX <= np.x) lead->SetPos(math::Vec2D(camX - math::Fixed(5), np.y));
    const math::Fixed width(m_iTileWidth);
    trail->SetPos(math::Vec2D(np.x + width, np.y));
    if (camX >= lead->GetX() + width) {
        // One width serves both tiles, so the pictures of a layer need the same width to join
        // without gap or overlap. With a width of 1024 and the camera at 0, a leader at -1024 goes
        // to 1024, behind the other tile at 0.
        lead->SetPos(math::Vec2D(trail->GetX() + width, np.y));
        SetTilePicture(lead, DrawNewSection());
        const int t = m_iLeadTile;
        m_iLeadTile = m_iTrailTile;
        m_iTrailTile = t;
        GameData* gd = GD();
        // One passed tile counts as one section. Every layer with m_bCountsDistance set adds to
        // the same player counters, so a second such layer would count the distance twice.
        if (m_bCountsDistance && !(gd && gd->m_bFlightHowToPlayFirstTime)) {
            ++m_pPlayer->m_iSectionsFlown;
            ++m_pPlayer->m_iSectionsSinceLanding;
            // Once the distance is reached, the badge is asked for again at each further tile
            // until the count since landing drops.
            if (gd && m_pPlayer->m_iSectionsSinceLanding >= gd->m_iPegasusDistance)
                gd->EarnBadge(static_cast<EBadgeID>(24));
        }
    }
    if (m_bCountsDistance) m_pPlayer->m_iLegSectionsFlown = m_pPlayer->m_iSectionsFlown;
}

// Stretches pictures made for 480x272 over 1024x600; a tile wider than 480 is left alone. Call it
// after Init, as it needs tile 0.
void FitLayerToWideScreen(FG_Layer* p_pLayer, const math::Vec2D& p_vWorldPos)
{
    if (p_pLayer == nullptr || ScreenMode() != 2 || p_pLayer->m_pTiles[0] == nullptr) return;
    const int kSmallW = 480, kSmallH = 272, kWideW = 1024, kWideH = 600;
    if (p_pLayer->m_pTiles[0]->GetWidth().ToInt() > kSmallW) return;
    // Rounded up because TileWidth cuts the product: 480 * 139811 / 65536 is just over 1024, while
    // 139810 would give 1023 and leave the tile a pixel short.
    const math::Fixed sx = math::Fixed::FromRaw((kWideW * 65536 + kSmallW - 1) / kSmallW);
    const math::Fixed sy = math::Fixed::FromRaw((kWideH * 65536 + kSmallH - 1) / kSmallH);
    p_pLayer->SetScale(math::Vec2D(sx, sy));
    p_pLayer->SetWorldPos(p_vWorldPos);
}

void FG_Layer::Render()
{
    const gfx::Camera2D* cam = CurrentCamera();
    if (!cam) return;
    for (int i = 0; i < 2; ++i) {
        gfx::Quad2D* t = m_pTiles[i];
        if (!t || !t->GetTexture()) continue;
        const math::Fixed x0 = t->GetX(), y0 = t->GetY();
        const math::Fixed x1 = x0 + t->GetWidth() * t->m_vScale.x;
        const math::Fixed y1 = y0 + t->GetHeight() * t->m_vScale.y;
        // A tile outside the view, or only touching its edge, is skipped. The whole quad is drawn
        // only when the tile has no regions or their Render returns false.
        if (x0 < cam->viewBox[2] && x1 > cam->viewBox[0] && y0 < cam->viewBox[3] && y1 > cam->viewBox[1] &&
            !(m_pRegions[i] && m_pRegions[i]->Render(*t)))
            t->Render();
    }
}

}  // namespace zoq
