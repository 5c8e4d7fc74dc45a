/*
 * Reads animation descriptions from a binary buffer or an XML element into one SpriteInfo
 * structure and keeps them in a list. LoadSprite parses and hands the result to Store, which lists
 * it with a use count of zero. CreateSprite lends it and raises the count, and DestroySprite
 * lowers it, so sprites must come back through DestroySprite. An entry unloaded while still lent
 * is hidden from Find but stays listed until its count reaches zero. Both parsers allocate alike,
 * so FreeInfo releases either result.
 */
#include "gfx/2D/GFX_SpriteManager.h"

#include <cstring>
#include <new>

#include "GLO_Logger.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_ReadLE.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace gfx {

using math::Fixed;

SpriteManager* SpriteManager::m_pInstance = nullptr;

namespace {

// The copy outlives the file buffer or XML document it came from, and FreeInfo releases it with
// delete[]. A missing name becomes an empty string, so it can be hashed without a null test.
char* CopyName(const char* p_sz)
{
    if (!p_sz) p_sz = "";
    const size_t n = std::strlen(p_sz);
    char* p = new char[n + 1];
    std::memcpy(p, p_sz, n + 1);
    return p;
}

// Without a texture manager or a file name the frame gets an empty pointer but is still kept in
// its animation.
ZUL::sptr<Texture> FrameTexture(const char* p_szFile)
{
    if (!TextureManager::m_pInstance || !p_szFile) return ZUL::sptr<Texture>();
    return TextureManager::m_pInstance->CreateTexture(p_szFile, Texture::FORMAT_FROM_FILE, 3, false, nullptr);
}

// Little-endian reads inside a buffer whose every offset is checked.
class Reader {
public:
    Reader(const uint8_t* p_p, uint32_t p_uSize) : m_p(p_p), m_uSize(p_uSize) {}
    bool Has(uint32_t p_uOffset, uint32_t p_uBytes) const
    {
        // The size is compared by subtraction because a sum could wrap: offset 0xFFFFFFF0 plus 32
        // bytes would give 16 and seem to fit.
        return p_uOffset <= m_uSize && p_uBytes <= m_uSize - p_uOffset;
    }
    // U32 and Fx check nothing themselves; the range has to be checked before they are called.
    uint32_t U32(uint32_t p_uOffset) const { return ReadU32(m_p + p_uOffset); }
    Fixed Fx(uint32_t p_uOffset) const { return Fixed::FromRaw(int32_t(U32(p_uOffset))); }
    // A NUL-terminated name that starts and ends inside the buffer, or null.
    const char* Name(uint32_t p_uOffset) const
    {
        if (p_uOffset >= m_uSize) return nullptr;
        const void* end = std::memchr(m_p + p_uOffset, 0, m_uSize - p_uOffset);
        return end ? reinterpret_cast<const char*>(m_p + p_uOffset) : nullptr;
    }

private:
    const uint8_t* m_p;
    uint32_t m_uSize;
};

}  // namespace

SpriteManager::SpriteManager() : m_LoadedSprites(8, nullptr) {}

SpriteManager::~SpriteManager()
{
    UnloadAllSprites();
    // Descriptions still lent to sprites go with the manager.
    for (uint32_t i = 0; i < m_LoadedSprites.GetCount(); ++i) {
        FreeInfo(m_LoadedSprites[i]->m_pInfo);
        delete m_LoadedSprites[i];
    }
    m_LoadedSprites.Clear();
}

// Unloaded entries are skipped, so a name can be loaded afresh while sprites still use the old
// description.
int SpriteManager::Find(const char* p_szName) const
{
    if (!p_szName) return -1;
    const uint32_t h = ZUL::StringToHash(p_szName, 0);
    for (uint32_t i = 0; i < m_LoadedSprites.GetCount(); ++i)
        if (!m_LoadedSprites[i]->m_bUnloaded && m_LoadedSprites[i]->m_hName == h &&
            str::cmp(m_LoadedSprites[i]->m_sName, p_szName) == 0)
            return int(i);
    return -1;
}

// Takes ownership of the description. A failed load passes null and leaves no entry, so the same
// name can be tried again. Callers have checked with Find that the name is free.
void SpriteManager::Store(const char* p_szName, Sprite::SpriteInfo* p_pInfo)
{
    if (!p_pInfo) return;
    m_LoadedSprites.Add(new LoadedSpriteInfo{0, p_pInfo, ZUL::StringToHash(p_szName, 0), false, str::dup(p_szName)});
}

// A name already listed is left as it is, even when the file differs.
void SpriteManager::LoadSprite(const char* p_szName, const char* p_szFile, const char* /*category*/)
{
    if (!p_szName || !p_szFile || Find(p_szName) >= 0) return;
    Store(p_szName, str::sub(p_szFile, ".sprb") ? LoadFromSPRB(p_szFile) : LoadFromXml(p_szFile));
}

void SpriteManager::LoadSprite(const char* p_szName, const xml::Element* p_pElement, const char* /*category*/)
{
    if (!p_szName || !p_pElement || Find(p_szName) >= 0) return;
    Store(p_szName, LoadFromXml(p_pElement, 0));
}

// Gives null for a name that is not loaded. The raised count keeps the shared description alive
// until DestroySprite.
Sprite* SpriteManager::CreateSprite(const char* p_szName, const char* p_szId)
{
    const int i = Find(p_szName);
    if (i < 0) return nullptr;
    LoadedSpriteInfo* e = m_LoadedSprites[uint32_t(i)];
    Sprite* s = new Sprite(e->m_pInfo);
    s->SetId(p_szId ? p_szId : p_szName);
    ++e->m_iUseCount;
    return s;
}

// No sprite may still use the entry. Its destructor frees the name, and indexes from p_uIndex on
// are stale afterwards.
void SpriteManager::Release(uint32_t p_uIndex)
{
    LoadedSpriteInfo* e = m_LoadedSprites[p_uIndex];
    FreeInfo(e->m_pInfo);
    delete e;
    m_LoadedSprites.RemoveAt(p_uIndex, true);
}

// The entry is found by its description pointer and not by name, since an unloaded entry no longer
// answers to its name and a newer one may have taken it.
void SpriteManager::DestroySprite(Sprite* p_pSprite)
{
    if (!p_pSprite) return;
    // Read before the sprite is deleted, as it is needed afterwards to find the entry.
    Sprite::SpriteInfo* info = p_pSprite->GetSpriteInfo();
    delete p_pSprite;
    for (uint32_t i = 0; i < m_LoadedSprites.GetCount(); ++i) {
        LoadedSpriteInfo* e = m_LoadedSprites[i];
        if (e->m_pInfo != info) continue;
        if (e->m_iUseCount > 0) --e->m_iUseCount;
        // The last sprite takes the description with it even without an unload: load, create twice
        // and destroy twice runs the count 0, 1, 2, 1, 0, and the name must then be loaded again
        // before CreateSprite finds it.
        if (e->m_iUseCount == 0) Release(i);
        return;
    }
}

void SpriteManager::UnloadSprite(const char* p_szName)
{
    const int i = Find(p_szName);
    if (i < 0) return;
    LoadedSpriteInfo* e = m_LoadedSprites[uint32_t(i)];
    // Live sprites still read the description: it leaves its name now and
    // is freed with the last of them.
    if (e->m_iUseCount > 0)
        e->m_bUnloaded = true;
    else
        Release(uint32_t(i));
}

void SpriteManager::UnloadAllSprites()
{
    // Runs from the end because Release removes the entry: whatever moves into the gap comes from
    // an index already visited.
    for (uint32_t i = m_LoadedSprites.GetCount(); i > 0; --i) {
        LoadedSpriteInfo* e = m_LoadedSprites[i - 1];
        if (e->m_iUseCount > 0)
            e->m_bUnloaded = true;
        else
            Release(i - 1);
    }
}

// The counts drive the loops, so they must match the arrays. A description without animations has
// a null array, which delete[] accepts.
void SpriteManager::FreeInfo(Sprite::SpriteInfo* p_pInfo)
{
    if (!p_pInfo) return;
    for (int a = p_pInfo->m_iNumAnims - 1; a >= 0; --a) {
        Sprite::AnimInfo& anim = p_pInfo->m_pAnims[a];
        for (int f = anim.m_iNumFrames - 1; f >= 0; --f) anim.m_pFrames[f].m_pTexture.Release();
        delete[] anim.m_pFrames;
        delete[] anim.m_sName;
    }
    delete[] p_pInfo->m_pAnims;
    delete p_pInfo;
}

Sprite::SpriteInfo* SpriteManager::LoadFromSPRB(const char* p_szFile)
{
    io::File* f = io::File::Open(p_szFile, io::File::FM_READ_BINARY, false);
    if (!f) return nullptr;
    int size = 0;
    uint8_t* data = static_cast<uint8_t*>(f->ReadWholeFile(size));
    io::File::Close(f);
    if (!data) return nullptr;
    Sprite::SpriteInfo* info = LoadFromSPRB(data, size);
    delete[] data;
    if (!info) dravik::Logger::LogError("Bad sprite file: %s", p_szFile);
    return info;
}

Sprite::SpriteInfo* SpriteManager::LoadFromSPRB(const uint8_t* p_pData, int p_iSize)
{
    // The 24 header bytes hold the animation count at 4, the table offset at 8 and the hot spot at
    // 16 and 20, all read without a further check.
    if (!p_pData || p_iSize < 24) return nullptr;
    const Reader r(p_pData, uint32_t(p_iSize));
    // Comparing the count with size / 28 first keeps numAnims * 28 from wrapping: a file of 1000
    // bytes allows at most 35 records, or 980 bytes.
    const uint32_t numAnims = r.U32(4), animTable = r.U32(8);
    // Every count, offset and name is checked against the bytes read; a file
    // that runs outside them is refused whole.
    if (numAnims > uint32_t(p_iSize) / 28 || !r.Has(animTable, numAnims * 28)) return nullptr;
    // Animations may share a frame table, but every frame made is a record in
    // memory: a file makes at most one frame per byte it holds, so sharing
    // one table among many animations cannot multiply its size.
    uint64_t totalFrames = 0;
    // This pass only checks and builds nothing, so a refusal leaves nothing to free.
    for (uint32_t a = 0; a < numAnims; ++a) {
        const uint32_t rec = animTable + a * 28;
        const uint32_t numFrames = r.U32(rec + 12), frameTable = r.U32(rec + 16);
        if (!r.Name(r.U32(rec))) return nullptr;
        if (numFrames > uint32_t(p_iSize) / 56 || !r.Has(frameTable, numFrames * 56)) return nullptr;
        totalFrames += numFrames;
        // In a file of 100000 bytes, 100 animations sharing one table of 1000 frames just pass;
        // the 101st brings the total to 101000 and the file is refused.
        if (totalFrames > uint64_t(p_iSize)) {
            dravik::Logger::LogError("Sprite file: its animations make more frames than it has bytes");
            return nullptr;
        }
        for (uint32_t k = 0; k < numFrames; ++k) {
            const uint32_t fr = frameTable + k * 56;
            if (!r.Name(r.U32(fr)) || !r.Name(r.U32(fr + 4))) return nullptr;
        }
    }
    Sprite::SpriteInfo* info = new Sprite::SpriteInfo();
    info->m_iNumAnims = int(numAnims);
    info->m_vHotSpot = math::Vec2D(r.Fx(16), r.Fx(20));
    info->m_pAnims = numAnims ? new Sprite::AnimInfo[numAnims] : nullptr;
    for (uint32_t a = 0; a < numAnims; ++a) {
        const uint32_t rec = animTable + a * 28;
        Sprite::AnimInfo& anim = info->m_pAnims[a];
        const uint32_t animFlags = r.U32(rec + 4);
        const uint32_t numFrames = r.U32(rec + 12), frameTable = r.U32(rec + 16);
        anim.m_sName = CopyName(r.Name(r.U32(rec)));
        anim.m_hName = ZUL::StringToHash(anim.m_sName, 0);
        anim.m_ePlayMode = Sprite::PlayMode(r.U32(rec + 20));
        anim.m_bFlip = r.U32(rec + 24) == 1;
        anim.m_iNumFrames = int(numFrames);
        anim.m_pFrames = numFrames ? new Sprite::FrameInfo[numFrames] : nullptr;
        for (uint32_t k = 0; k < numFrames; ++k) {
            const uint32_t fr = frameTable + k * 56;
            Sprite::FrameInfo& frame = anim.m_pFrames[k];
            const uint32_t flags = r.U32(fr + 8);
            frame.m_pTexture = FrameTexture(r.Name(r.U32(fr + 4)));
            // The frame's own time wins, then the animation's, then 1. With bit 0 clear in the
            // frame flags and set in the animation flags, a raw 0x8000 at rec + 8 gives a duration
            // of 0.5.
            frame.m_fDuration = (flags & 1) ? r.Fx(fr + 12) : (animFlags & 1) ? r.Fx(rec + 8) : Fixed(1);
            frame.m_bHasHotSpot = (flags & 2) != 0;
            if (frame.m_bHasHotSpot) frame.m_vHotSpot = math::Vec2D(r.Fx(fr + 16), r.Fx(fr + 20));
            for (int v = 0; v < 4; ++v) frame.m_aRect[v] = r.Fx(fr + 24 + 4 * uint32_t(v));
            frame.m_vOffset = math::Vec2D(r.Fx(fr + 40), r.Fx(fr + 44));
            frame.m_aExtra[0] = r.Fx(fr + 48);
            frame.m_aExtra[1] = r.Fx(fr + 52);
        }
    }
    return info;
}

Sprite::SpriteInfo* SpriteManager::LoadFromXml(const char* p_szFile)
{
    xml::Document doc(p_szFile, false);
    const xml::Element* root = doc.GetRoot();
    // Only the first child of the root is read as the sprite.
    const xml::Element* first = root ? root->IterateChildren(nullptr) : nullptr;
    if (!first) return nullptr;
    return LoadFromXml(first, ZUL::StringToHash(p_szFile, 0));
}

// Walks the animations, and the frames of each, twice: once to count them for the array size and
// once to fill the array. Both walks must use the same tag, or the count and the filled records
// would differ.
Sprite::SpriteInfo* SpriteManager::LoadFromXml(const xml::Element* p_pElement, unsigned int p_uiSource)
{
    if (!p_pElement) return nullptr;
    Sprite::SpriteInfo* info = new Sprite::SpriteInfo();
    if (const char* hot = p_pElement->GetAttribute("hotspot")) info->m_vHotSpot = str::toVec2D(hot);
    info->m_hSource = p_uiSource;
    int numAnims = 0;
    for (const xml::Element* e = p_pElement->IterateChildren(nullptr, "anim"); e;
         e = p_pElement->IterateChildren(e, "anim"))
        ++numAnims;
    info->m_iNumAnims = numAnims;
    info->m_pAnims = numAnims ? new Sprite::AnimInfo[numAnims] : nullptr;
    int a = 0;
    for (const xml::Element* e = p_pElement->IterateChildren(nullptr, "anim"); e && a < numAnims;
         e = p_pElement->IterateChildren(e, "anim"), ++a) {
        Sprite::AnimInfo& anim = info->m_pAnims[a];
        const char* type = e->GetAttribute("type");
        anim.m_ePlayMode = type && str::icmp(type, "play_once") == 0 ? Sprite::PLAY_ONCE
                           : type && str::icmp(type, "toggle") == 0  ? Sprite::TOGGLE
                                                                     : Sprite::LOOP;
        const char* flip = e->GetAttribute("flip");
        anim.m_bFlip = flip && std::strcmp(flip, "true") == 0;
        anim.m_sName = CopyName(e->GetAttribute("name"));
        anim.m_hName = ZUL::StringToHash(anim.m_sName, 0);
        const Fixed defaultTime = e->GetAttribute("frame_time") ? e->GetAttributeFlt("frame_time") : Fixed(1);
        int numFrames = 0;
        for (const xml::Element* fe = e->IterateChildren(nullptr, "frame"); fe; fe = e->IterateChildren(fe, "frame"))
            ++numFrames;
        anim.m_iNumFrames = numFrames;
        anim.m_pFrames = numFrames ? new Sprite::FrameInfo[numFrames] : nullptr;
        int k = 0;
        for (const xml::Element* fe = e->IterateChildren(nullptr, "frame"); fe && k < numFrames;
             fe = e->IterateChildren(fe, "frame"), ++k) {
            Sprite::FrameInfo& frame = anim.m_pFrames[k];
            frame.m_pTexture = FrameTexture(fe->GetAttribute("file"));
            frame.m_fDuration = fe->GetAttribute("frame_time") ? fe->GetAttributeFlt("frame_time") : defaultTime;
            if (const char* hot = fe->GetAttribute("hotspot")) {
                frame.m_bHasHotSpot = true;
                frame.m_vHotSpot = str::toVec2D(hot);
            }
            // No rectangle is read from the XML, so the frame spans its whole texture.
            if (frame.m_pTexture) {
                frame.m_aRect[2] = Fixed(int(frame.m_pTexture->GetWidth()));
                frame.m_aRect[3] = Fixed(int(frame.m_pTexture->GetHeight()));
            }
        }
    }
    return info;
}

}  // namespace gfx
