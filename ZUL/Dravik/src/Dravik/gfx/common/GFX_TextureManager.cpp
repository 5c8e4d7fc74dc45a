/*
 * Makes textures and shares the named ones through a table of raw pointers that keeps none of them
 * alive. A creation call lower-cases the name into a key, returns the cached texture if there is
 * one, and otherwise makes a TextureGLES11, gives it an id, fills it and enters it in the table.
 * Because the table owns nothing, a texture has to be reported to NotifyDeleted as it dies, or its
 * entry would dangle. Render targets are kept in a list of their own and are recreated through it,
 * apart from the cached textures.
 */
#include "gfx/common/GFX_TextureManager.h"

#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_MutexLock.h"
#include "gfx/common/GFX_RenderTarget.h"
#include "gfx/common/GFX_TextureLimits.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"

namespace gfx {

TextureManager* TextureManager::m_pInstance = nullptr;

namespace {

const char kWhiteTextureName[] = "__s_white";

}  // namespace

// Bytes per row; 0 for an empty row (the formula would wrap).
unsigned TexturePitch(unsigned p_uiBpp, unsigned p_uiTexWidth)
{
    if (p_uiBpp == 0 || p_uiTexWidth == 0) return 0;
    // Rounds bits up to whole bytes: 3 pixels of 16 bits are 48 bits, and (47 >> 3) + 1 = 6; 9
    // pixels of 1 bit give 2.
    return ((p_uiBpp * p_uiTexWidth - 1) >> 3) + 1;
}

TextureManager::TextureManager()
    : m_Textures(mem::g_pMasterHeap),
      m_lRenderTargets(mem::g_pCurrentHeap, nullptr, 16),
      m_Atlases(mem::g_pMasterHeap),
      m_iNextTextureId(0)
{
}

// Cached textures belong to their holders, except atlas children nobody ever
// took (reference count 0): nothing else can free them.
TextureManager::~TextureManager()
{
    for (uint32_t s = m_Textures.FirstSlot(); s < m_Textures.EndSlot(); s = m_Textures.NextSlot(int(s))) {
        Texture* pTexture = m_Textures.ValueAt(s);
        if (pTexture == nullptr || pTexture->m_iRefCount != 0) continue;
        // The entry goes before the texture does, so the table never holds a pointer to a deleted
        // one.
        m_Textures.Remove(m_Textures.KeyAt(s));
        delete pTexture;
    }
}

// p_szKey must have room for kKeySize bytes. A null name gives the empty key, and names that
// differ only in letter case share one key.
void TextureManager::MakeKey(const char* p_szName, char* p_szKey)
{
    p_szKey[0] = 0;
    if (p_szName != nullptr) str::toLower(p_szName, p_szKey, kKeySize);
}

Texture* TextureManager::FindCached(const char* p_szName)
{
    char szKey[kKeySize];
    MakeKey(p_szName, szKey);
    MutexLock lock(m_Mutex);
    Texture* pTexture = nullptr;
    // The lock ends with this call and no reference is taken, so the pointer is good only while
    // someone else holds the texture.
    if (!m_Textures.TryGetValue(szKey, pTexture)) return nullptr;
    return pTexture;
}

ZUL::sptr<Texture> TextureManager::CreateTexture(const char* p_szPath, Texture::Format p_eFormat, unsigned p_uiFlags,
                                                 bool p_bReload, const Texture::ColorKeyDescription* p_pKey)
{
    // Files asked for in 24 or 32 bits are stored in 16: a 256 x 256 RGBA image takes 131072 bytes
    // instead of 262144. Other formats, FORMAT_FROM_FILE among them, pass through unchanged.
    if (p_eFormat == Texture::FORMAT_RGB888) p_eFormat = Texture::FORMAT_RGB565;
    if (p_eFormat == Texture::FORMAT_RGBA8888) p_eFormat = Texture::FORMAT_RGBA4444;
    MutexLock lock(m_Mutex);
    char szKey[kKeySize];
    MakeKey(p_szPath, szKey);
    Texture* pCached = nullptr;
    if (m_Textures.TryGetValue(szKey, pCached) && pCached != nullptr) {
        // The key is the name alone, so a hit comes back in the format, flags and colour key it
        // was first made with, whatever this call asks for.
        if (!p_bReload) return ZUL::sptr<Texture>(pCached);
        // A reload makes a new texture object. Those who hold the old one keep it, and only later
        // requests get the new one.
        m_Textures.Remove(szKey);
        // An atlas child nobody ever took has no holder that could free it
        // once it leaves the cache.
        if (pCached->m_iRefCount == 0) delete pCached;
    }
    TextureGLES11* pTexture = new TextureGLES11();
    ZUL::sptr<Texture> spTexture(pTexture);
    if (p_uiFlags & Texture::FLAG_MIPMAPS) pTexture->GenerateMipmaps();
    // Ids are 16 bits wide and start again at 0 after 65535.
    pTexture->SetId(m_iNextTextureId++);
    if (pTexture->Load(p_szPath, p_eFormat, p_uiFlags, p_pKey)) {
        m_Textures[szKey] = pTexture;
    } else {
        // A file that exists but cannot be decoded is shown as the missing
        // texture and not cached, so a later request tries the file again.
        dravik::Logger::LogError("Failed to load texture: %s", p_szPath != nullptr ? p_szPath : "(null)");
        pTexture->LoadMissingTexture(p_eFormat, p_uiFlags);
    }
    return spTexture;
}

ZUL::sptr<Texture> TextureManager::NewBlankTexture(const char* p_szName, unsigned p_uiWidth, unsigned p_uiHeight,
                                                   Texture::Format p_eFormat, unsigned p_uiFlags, bool& p_bMade)
{
    // Stays false on a cache hit, which tells the caller that the texture has its pixels already
    // and must not be filled again.
    p_bMade = false;
    char szKey[kKeySize];
    MakeKey(p_szName, szKey);
    Texture* pCached = nullptr;
    // An empty key is neither looked up nor entered, so each unnamed request gets a texture of its
    // own.
    if (szKey[0] != 0 && m_Textures.TryGetValue(szKey, pCached) && pCached != nullptr)
        return ZUL::sptr<Texture>(pCached);

    TextureGLES11* pTexture = new TextureGLES11();
    ZUL::sptr<Texture> spTexture(pTexture);
    pTexture->SetId(m_iNextTextureId++);
    pTexture->CreateTexture();
    pTexture->Bind(static_cast<unsigned char>(0));
    if (p_uiFlags & Texture::FLAG_MIPMAPS) pTexture->GenerateMipmaps();
    if (szKey[0] != 0) {
        pTexture->SetFile(p_szName);
        m_Textures[szKey] = pTexture;
    }
    const bool bPow2 = (p_uiFlags & Texture::FLAG_POW2) != 0;
    pTexture->m_uiWidth = p_uiWidth;
    pTexture->m_uiHeight = p_uiHeight;
    // The picture size and the storage size are kept apart: with FLAG_POW2 a width of 100 is
    // stored as 128, and the pitch below counts all 128 pixels, 256 bytes at 16 bits.
    pTexture->m_uiTexWidth = bPow2 ? Texture::NextPow2(p_uiWidth) : p_uiWidth;
    pTexture->m_uiTexHeight = bPow2 ? Texture::NextPow2(p_uiHeight) : p_uiHeight;
    pTexture->m_eFormat = p_eFormat;
    pTexture->m_uiFlags = p_uiFlags;
    pTexture->m_uiBpp = p_eFormat == Texture::FORMAT_RGB888 ? 24 : p_eFormat == Texture::FORMAT_RGBA8888 ? 32 : 16;
    pTexture->m_uiPitch = TexturePitch(pTexture->m_uiBpp, pTexture->m_uiTexWidth);
    p_bMade = true;
    return spTexture;
}

ZUL::sptr<Texture> TextureManager::CreateTexture(unsigned p_uiWidth, unsigned p_uiHeight, Texture::Format p_eFormat,
                                                 void* p_pPixels, const char* p_szName, unsigned p_uiFlags)
{
    MutexLock lock(m_Mutex);
    bool bMade = false;
    ZUL::sptr<Texture> spTexture = NewBlankTexture(p_szName, p_uiWidth, p_uiHeight, p_eFormat, p_uiFlags, bMade);
    // For a name already cached, the size, format and pixels passed in are ignored.
    if (!bMade) return spTexture;
    Texture* pTexture = spTexture.get();
    pTexture->SetData(pTexture->m_uiTexWidth, pTexture->m_uiTexHeight, p_eFormat, p_pPixels, 0);
    // Makes the RAM copy only if SetData left none. It reads pitch times storage height from
    // p_pPixels: 100 x 60 in RGB565 with FLAG_POW2 is 256 * 64 = 16384 bytes, so a buffer of just
    // the picture's size would be read past its end.
    if ((p_uiFlags & Texture::FLAG_KEEP_IN_RAM) && pTexture->m_pPixels == nullptr && p_pPixels != nullptr) {
        const size_t uiBytes = size_t(pTexture->m_uiPitch) * pTexture->m_uiTexHeight;
        // Has to come from new[], as the PNG loader frees m_pPixels with delete[] when it replaces
        // the pixels.
        pTexture->m_pPixels = new uint8_t[uiBytes];
        std::memcpy(pTexture->m_pPixels, p_pPixels, uiBytes);
    }
    pTexture->UploadToVRAM(p_uiFlags, 0);
    return spTexture;
}

ZUL::sptr<Texture> TextureManager::CreateTexture(const char* p_szName, char*, unsigned, Texture::Format, unsigned)
{
    MutexLock lock(m_Mutex);
    char szKey[kKeySize];
    MakeKey(p_szName, szKey);
    Texture* pCached = nullptr;
    // The reference is taken while the lock is still held, unlike with FindCached.
    if (m_Textures.TryGetValue(szKey, pCached) && pCached != nullptr) return ZUL::sptr<Texture>(pCached);
    return ZUL::sptr<Texture>();
}

// The texture gets no name and no cache entry, so Reload, Invalidate, Visit and the VRAM total do
// not reach it.
ZUL::sptr<Texture> TextureManager::CreateRenderTargetTexture(unsigned p_uiWidth, unsigned p_uiHeight,
                                                             Texture::Format p_eFormat)
{
    TextureGLES11* pTexture = new TextureGLES11();
    ZUL::sptr<Texture> spTexture(pTexture);
    pTexture->SetId(m_iNextTextureId++);
    pTexture->CreateRenderTargetTexture(p_uiWidth, p_uiHeight, p_eFormat);
    pTexture->Bind(static_cast<unsigned char>(0));
    return spTexture;
}

void TextureManager::NotifyDeleted(Texture* p_pTexture)
{
    MutexLock lock(m_Mutex);
    if (p_pTexture == nullptr || p_pTexture->GetName() == nullptr) return;
    char szKey[kKeySize];
    MakeKey(p_pTexture->GetName(), szKey);
    Texture* pCached = nullptr;
    // The pointer is compared because a reload may have put a newer texture under the same name;
    // the death of the old one must not drop that entry.
    if (m_Textures.TryGetValue(szKey, pCached) && pCached == p_pTexture) m_Textures.Remove(szKey);
}

void TextureManager::Reload()
{
    MutexLock lock(m_Mutex);
    for (uint32_t s = m_Textures.FirstSlot(); s < m_Textures.EndSlot(); s = m_Textures.NextSlot(int(s))) {
        Texture* pTexture = m_Textures.ValueAt(s);
        if (pTexture == nullptr) continue;
        const char* szName = pTexture->GetName();
        // The white texture does not go through Texture::Reload: its GL object is dropped if there
        // is one, then made, bound and uploaded again, in that order.
        if (szName != nullptr && str::cmp(szName, kWhiteTextureName) == 0) {
            if (pTexture->Created()) pTexture->DestroyTexture();
            pTexture->CreateTexture();
            pTexture->Bind(static_cast<unsigned char>(0));
            pTexture->UploadToVRAM(15, 0);
        } else if (!pTexture->IsAtlasChild()) {
            // An atlas child is a window into its page, which is cached and
            // reloaded itself; loading the item's file into the child would
            // overwrite its rectangle and free the page's opacity mask.
            pTexture->Reload();
        }
    }
}

void TextureManager::Invalidate()
{
    for (uint32_t s = m_Textures.FirstSlot(); s < m_Textures.EndSlot(); s = m_Textures.NextSlot(int(s))) {
        // Atlas children are included here, while Reload passes them over.
        if (Texture* pTexture = m_Textures.ValueAt(s)) pTexture->Invalidate();
    }
}

void TextureManager::Visit(TextureManagerVisitor* p_pVisitor)
{
    MutexLock lock(m_Mutex);
    for (uint32_t s = m_Textures.FirstSlot(); s < m_Textures.EndSlot(); s = m_Textures.NextSlot(int(s))) {
        // The lock is held during each callback, so a slow visitor keeps other threads waiting to
        // create or look up textures.
        if (Texture* pTexture = m_Textures.ValueAt(s)) p_pVisitor->VisitTexture(pTexture);
    }
}

// Counts cached textures only; unnamed ones and render targets are not in the sum.
int TextureManager::GetTotalVRAMUsage()
{
    MutexLock lock(m_Mutex);
    int iTotal = 0;
    for (uint32_t s = m_Textures.FirstSlot(); s < m_Textures.EndSlot(); s = m_Textures.NextSlot(int(s))) {
        if (Texture* pTexture = m_Textures.ValueAt(s)) iTotal += int(pTexture->GetVRAMFootprint());
    }
    return iTotal;
}

// p_pFile may be null, in which case the list goes to the log alone.
void TextureManager::DumpTextures(io::File* p_pFile)
{
    dravik::Logger::LogMessage("Loaded textures:");
    MutexLock lock(m_Mutex);
    for (uint32_t s = m_Textures.FirstSlot(); s < m_Textures.EndSlot(); s = m_Textures.NextSlot(int(s))) {
        Texture* pTexture = m_Textures.ValueAt(s);
        if (pTexture == nullptr) continue;
        char szLine[512];
        str::print(szLine, sizeof(szLine), "Texture: %s , size: %d bytes \n",
                   pTexture->GetName() ? pTexture->GetName() : "", int(pTexture->GetVRAMFootprint()));
        if (p_pFile != nullptr) p_pFile->Write(szLine, int(str::len(szLine)));
        dravik::Logger::LogMessage("%s", szLine);
    }
}

void TextureManager::AddRenderTarget(RenderTarget* p_pTarget)
{
    // The list stores the bare pointer, so a target must be taken out with RemoveRenderTarget
    // before it is destroyed; the two loops below call every entry.
    m_lRenderTargets.PushFront(p_pTarget);
}

void TextureManager::RemoveRenderTarget(RenderTarget* p_pTarget)
{
    if (p_pTarget == nullptr) return;
    m_lRenderTargets.Remove(static_cast<void*>(p_pTarget));
}

void TextureManager::ResetRenderTargets()
{
    for (ZUL::ListIterator it = m_lRenderTargets.First(); !it.IsEnd(); ++it)
        static_cast<RenderTarget*>(*it)->Recreate();
}

// Tells the render targets only; cached textures are handled through Invalidate and Reload.
void TextureManager::OnDeviceLost()
{
    for (ZUL::ListIterator it = m_lRenderTargets.First(); !it.IsEnd(); ++it)
        static_cast<RenderTarget*>(*it)->OnDeviceLost();
}

void TextureManager::Update(math::Fixed) {}

bool CheckFormat(Texture::Format p_eFormat, bool* p_pHasAlpha)
{
    // The unsigned cast lets one test refuse both ends, as -1 becomes 4294967295. On false,
    // *p_pHasAlpha is left unwritten.
    if (unsigned(p_eFormat) > 4) return false;
    *p_pHasAlpha = p_eFormat == Texture::FORMAT_RGBA4444 || p_eFormat == Texture::FORMAT_RGBA5551 ||
                   p_eFormat == Texture::FORMAT_RGBA8888;
    return true;
}

}  // namespace gfx
