// Textures made from other textures: the children of an atlas description and
// composites of several source images.
#include <algorithm>
#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_List.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_AtlasChildTexture.h"
#include "gfx/common/GFX_MutexLock.h"
#include "gfx/common/GFX_TextureLimits.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"

namespace gfx {

namespace {

// Whole pixels of a 16.16 value (towards minus infinity); below 0 gives 0.
unsigned Pixels(math::Fixed p_f)
{
    const int i = p_f.ToInt();
    return i > 0 ? unsigned(i) : 0;
}

// Turns 0 to 1 into 0 to 255, rounding down, so 0.5 is 127.5 and gives 127. Values outside the
// range are held at its ends.
unsigned char ClampedByte(math::Fixed p_f)
{
    const int i = (p_f * math::Fixed(255)).ToInt();
    if (i <= 0) return 0;
    if (i > 254) return 255;
    return static_cast<unsigned char>(i);
}

math::Fixed Max(math::Fixed a, math::Fixed b)
{
    return a > b ? a : b;
}

math::Fixed Min(math::Fixed a, math::Fixed b)
{
    return a < b ? a : b;
}

}  // namespace

// Works in three passes: list the page images, load them, then make a child for each usable item.
// A bad entry is logged and skipped without failing the atlas. False means that the path is null,
// the file is missing, or the images or sources element is absent.
bool TextureManager::CreateAtlas(const char* p_szPath, Texture::Format p_eFormat, unsigned p_uiFlags, bool p_bReload,
                                 const Texture::ColorKeyDescription* p_pKey)
{
    if (p_szPath == nullptr) return false;
    int iLoaded = 0;
    // An atlas finished earlier is not read again, whatever the other arguments say, so its
    // children are not made twice.
    if (m_Atlases.TryGetValue(p_szPath, iLoaded)) return true;
    if (!io::File::Exists(p_szPath, false)) return false;

    xml::Document doc(p_szPath, false);
    const xml::Element* pAtlas = doc.GetRoot() ? doc.GetRoot()->FindChild("atlas") : nullptr;
    const xml::Element* pImages = pAtlas ? pAtlas->FindChild("images") : nullptr;
    if (pImages == nullptr) return false;

    ZUL::List<AtlasSrcImageDesc> lImages(64, mem::g_pCurrentHeap);
    for (const xml::Element* p = pImages->IterateChildren(nullptr); p; p = pImages->IterateChildren(p)) {
        const char* szFile = p->GetAttribute("file");
        if (szFile == nullptr) {
            dravik::Logger::LogWarning("Atlas image without a file, skipping it. atlas name = %s", p_szPath);
            continue;
        }
        AtlasSrcImageDesc desc;
        desc.m_sFile = szFile;
        desc.m_iIndex = p->GetAttributeInt("index", -1);
        lImages.Add(desc);
    }
    const xml::Element* pSources = pAtlas->FindChild("sources");
    // Checked before any page is loaded, so a description without sources costs no textures.
    if (pSources == nullptr) return false;
    for (uint32_t i = 0; i < lImages.GetCount(); ++i)
        lImages[i].m_spTexture = CreateTexture(lImages[i].m_sFile, p_eFormat, p_uiFlags, p_bReload, p_pKey);

    for (const xml::Element* p = pSources->IterateChildren(nullptr); p; p = pSources->IterateChildren(p)) {
        const char* szName = p->GetAttribute("src_file");
        if (p->GetAttributeBool("rotate", false)) {
            dravik::Logger::LogWarning(
                "Rotated atlas items is not supported, skipping item. atlas name = %s, item name = %s", p_szPath,
                szName ? szName : "(null)");
            continue;
        }
        if (szName == nullptr) {
            dravik::Logger::LogWarning("Atlas item must have a name");
            continue;
        }
        char szKey[kKeySize];
        // One key serves for the child's name, its standalone texture and its cache entry, so the
        // three stay in step.
        MakeKey(szName, szKey);
        const int iIndex = p->GetAttributeInt("dest_index", -1);
        const AtlasSrcImageDesc* pImage = nullptr;
        // The search runs to the end, so if two images share an index the later one is used. The
        // pointer stays valid because nothing is added to the list any more.
        for (uint32_t i = 0; i < lImages.GetCount(); ++i)
            if (lImages[i].m_iIndex == iIndex) pImage = &lImages[i];
        // Covers both an index that no image has and a page whose texture could not be made.
        if (pImage == nullptr || !pImage->m_spTexture) {
            dravik::Logger::LogWarning(
                "Failed to find index in source images, skipping item. atlas name = %s, item name = %s, index = %d",
                p_szPath, szName, iIndex);
            continue;
        }
        const math::Vec2D pos = p->GetAttributeVec2D("dest_pos");
        const math::Vec2D size = p->GetAttributeVec2D("src_size");
        AtlasChildTexture* pChild = new AtlasChildTexture(pImage->m_spTexture, szKey, Pixels(size.x), Pixels(size.y),
                                                          Pixels(pos.x), Pixels(pos.y));
        // Made before the cache entry is written below, so the child is what the key leads to in
        // the end, whatever was stored under it before.
        pChild->SetStandalone(CreateTexture(szKey, p_eFormat, p_uiFlags, p_bReload, p_pKey));
        // The cache holds no reference: the child lives, unreferenced, until a
        // holder takes it and lets it go.
        m_Textures[szKey] = pChild;
        DebugPrintf("adding image : %s\n", szKey);
    }
    // Marked only once the items have been gone through; the early exits leave the atlas unmarked,
    // and a later call can try again.
    m_Atlases[p_szPath] = 1;
    return true;
}

// Draws the sources in order, later ones over earlier ones, into a new RAM image, then uploads or
// drops it as the flags say. Sources are read through GetPixel, so an ordinary texture must still
// have its RAM pixels; without them it reads as transparent black. p_aPositions needs an entry for
// each source.
ZUL::sptr<Texture> TextureManager::CreateCompositeTexture(ZUL::sptr<Texture>* p_aSources, math::Vec2D* p_aPositions,
                                                          unsigned p_uiCount, Texture::Format p_eFormat,
                                                          const char* p_szName, unsigned p_uiWidth, unsigned p_uiHeight,
                                                          unsigned p_uiFlags, EAlphaCompositionMethod p_eAlphaMethod)
{
    // Held until the return, so the new texture's pixels are filled before another thread can take
    // the lock.
    MutexLock lock(m_Mutex);
    // If either size is 0, both are taken from the first source, even if the other was given.
    if ((p_uiWidth == 0 || p_uiHeight == 0) && p_uiCount > 0 && p_aSources[0]) {
        p_uiWidth = p_aSources[0]->GetWidth();
        p_uiHeight = p_aSources[0]->GetHeight();
    }
    bool bMade = false;
    ZUL::sptr<Texture> spTexture = NewBlankTexture(p_szName, p_uiWidth, p_uiHeight, p_eFormat, p_uiFlags, bMade);
    // Nothing new was made, so the result is handed back as it is and its pixels are not touched.
    if (!bMade) return spTexture;
    Texture& t = *spTexture;
    // Cleared, so areas no source covers are transparent black.
    t.m_pPixels = new uint8_t[size_t(t.m_uiPitch) * t.m_uiTexHeight + 1]();

    for (unsigned i = 0; i < p_uiCount; ++i) {
        Texture* pSource = p_aSources[i].get();
        bool bAlpha = false;
        if (pSource == nullptr || !CheckFormat(pSource->GetFormat(), &bAlpha)) {
            dravik::Logger::LogWarning(
                "Invalid texture format for composition, format must be within 4444, 5551, "
                "565, 888 or 8888.\n");
            continue;
        }
        // Positions are clipped to the image on every side.
        const int x0 = p_aPositions[i].x.ToInt();
        const int y0 = p_aPositions[i].y.ToInt();
        // The ranges are in source pixels. On an image 64 wide, a source of 32 at x -10 uses
        // columns 10 to 31, landing on 0 to 21; at x 50 it uses 0 to 13. The 64-bit type keeps the
        // negation and the differences from overflowing.
        const int64_t xFrom = x0 < 0 ? -int64_t(x0) : 0;
        const int64_t yFrom = y0 < 0 ? -int64_t(y0) : 0;
        const int64_t xTo = std::min<int64_t>(int64_t(p_uiWidth) - x0, pSource->GetWidth());
        const int64_t yTo = std::min<int64_t>(int64_t(p_uiHeight) - y0, pSource->GetHeight());
        if (xTo - xFrom < 1 || yTo - yFrom < 1) {
            dravik::Logger::LogWarning(
                "The ble area specified for texture %d has no intersection with target texture area.\n", int(i));
            continue;
        }
        // The first source is copied with its own alpha, since mixing it with the cleared image
        // would darken its translucent pixels. Sources without alpha simply replace what lies
        // below.
        const bool bBlend = bAlpha && i != 0;
        for (int64_t y = yFrom; y < yTo; ++y) {
            for (int64_t x = xFrom; x < xTo; ++x) {
                const unsigned dx = unsigned(x0 + x), dy = unsigned(y0 + y);
                Color4 c = pSource->GetPixel(unsigned(x), unsigned(y));
                if (bBlend) {
                    const Color4 d = t.GetPixel(dx, dy);
                    // Moves from the colour below towards the source by the source's alpha: 0.2
                    // under 1.0 at alpha 0.5 gives 0.6. The three colours must come before the
                    // switch, which may overwrite c.a.
                    c.r = d.r + (c.r - d.r) * c.a;
                    c.g = d.g + (c.g - d.g) * c.a;
                    c.b = d.b + (c.b - d.b) * c.a;
                    switch (p_eAlphaMethod) {
                        case ALPHA_MAX:
                            c.a = Max(d.a, c.a);
                            break;
                        case ALPHA_MIN:
                            c.a = Min(d.a, c.a);
                            break;
                        case ALPHA_SOURCE:
                            break;
                        default:
                            // Other methods keep the alpha already in the image, so a later source
                            // changes colour but not opacity.
                            c.a = d.a;
                            break;
                    }
                }
                // Each result is stored in the target format at once, so the next source blends
                // with the reduced value and not the exact one.
                Texture::SetColor(t.m_pPixels, p_eFormat, t.m_uiPitch, dx, dy, ClampedByte(c.r), ClampedByte(c.g),
                                  ClampedByte(c.b), ClampedByte(c.a));
            }
        }
    }
    if (p_uiFlags & Texture::FLAG_UPLOAD) t.UploadToVRAM(p_uiFlags, 0);
    // Matters when no upload was asked for; after an upload without the keep flag the pointer is
    // already null, and deleting it again does nothing.
    if (!(p_uiFlags & Texture::FLAG_KEEP_IN_RAM)) {
        delete[] t.m_pPixels;
        t.m_pPixels = nullptr;
    }
    return spTexture;
}

}  // namespace gfx
