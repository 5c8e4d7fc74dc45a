// Loaded sprite files: the shared file record, the table of loaded files,
// loading by path, preloading, variants and unloading.
#include <cstring>
#include <new>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_Texture.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"
#include "vornak/VNK_Loading.h"
#include "vornak/VNK_Sprite.h"

namespace vornak {

// Keeps one shared record per key for loaded sprite files, so a second request gets the record
// already in memory. Load looks the key up, reads the file and hands the bytes to the .vnkb or XML
// loader; Preload adds a reference of its own, which Unload takes back before it decides whether
// to delete the record. The statics carry state into a load: the variant name replaces the path as
// key, while the path prefix and replacement table steer how atlas names resolve. The table is
// made on demand and deleted once empty, so its pointer may be null between calls.
ZUL::HashTable<Sprite::LoadedFile*>* Sprite::m_loadedFiles = nullptr;
const char* Sprite::m_strVariantName = nullptr;
// Borrowed from the caller of CreateVariant for the length of one load, then cleared.
ZUL::HashTable<const char*>* Sprite::m_pReplacementAtlasTable = nullptr;
char Sprite::m_strPathPrefix[256] = {0};
char Sprite::m_strFullPath[256] = {0};

namespace {

void EnsureTable()
{
    if (!Sprite::m_loadedFiles) Sprite::m_loadedFiles = new ZUL::HashTable<Sprite::LoadedFile*>(mem::g_pMasterHeap);
}

void DeleteTableWhenEmpty()
{
    // After this call m_loadedFiles may be null, so code that goes on using the table must test it
    // or call EnsureTable again.
    if (Sprite::m_loadedFiles && Sprite::m_loadedFiles->GetCount() == 0) {
        delete Sprite::m_loadedFiles;
        Sprite::m_loadedFiles = nullptr;
    }
}

}  // namespace

void RegisterFile(Sprite::LoadedFile* p_pFile, const char* p_szKey)
{
    EnsureTable();
    delete[] p_pFile->m_sKey;
    // The file keeps its own copy of the key, because UnregisterFile needs it long after the
    // caller's string may be gone.
    p_pFile->m_sKey = str::dup(p_szKey);
    (*Sprite::m_loadedFiles)[p_szKey] = p_pFile;
}

void UnregisterFile(Sprite::LoadedFile* p_pFile)
{
    if (!Sprite::m_loadedFiles || !p_pFile->m_sKey) return;
    Sprite::LoadedFile* entry = nullptr;
    // Another file may have been registered under the same key since; comparing the pointers
    // leaves that newer entry in place.
    if (Sprite::m_loadedFiles->TryGetValue(p_pFile->m_sKey, entry) && entry == p_pFile) {
        Sprite::m_loadedFiles->Remove(p_pFile->m_sKey);
    }
    // The key is freed only after Remove has used it, and the null left behind makes a second call
    // return at once.
    delete[] p_pFile->m_sKey;
    p_pFile->m_sKey = nullptr;
    DeleteTableWhenEmpty();
}

// A new file starts with one reference, held for whoever asked for it; LoadFromVNKB sets it to 0
// for a preload, since Preload counts its own. The key stays null until RegisterFile, so a file
// that fails to load can be deleted without touching the table.
Sprite::LoadedFile::LoadedFile(const char* p_szName)
    : m_pData(nullptr),
      m_iRefCount(1),
      m_iNumQuadSlots(0),
      m_iNumEffectSlots(0),
      m_textures(mem::g_pMasterHeap),
      m_lMaterials(64, nullptr),
      m_sName(str::dup(p_szName)),
      m_bPreloaded(0),
      m_bPacked(0),
      m_npAnims(mem::g_pMasterHeap),
      m_vnkbAnims(mem::g_pMasterHeap),
      m_uHeaderFlags(0),
      m_uDataSize(0),
      m_lTextureList(64, nullptr),
      m_textureIndices(mem::g_pMasterHeap),
      m_sKey(nullptr),
      m_bFromXml(0),
      m_iNumPreloads(0)
{
}

Sprite::LoadedFile::~LoadedFile()
{
    // The animation records of a .vnkb file lie inside this buffer, so pointers taken from the
    // tables end with it. The destructor does not remove the table entry; a registered file must
    // go through UnregisterFile first, as Unload does.
    delete[] m_pData;
    delete[] m_sName;
    delete[] m_sKey;
}

int Sprite::LoadedFile::GetNumAnims() const
{
    return static_cast<int>(m_bPacked ? m_vnkbAnims.GetCount() : m_npAnims.GetCount());
}

bool Sprite::LoadedFile::HasKey(const char* p_szName) const
{
    return m_bPacked ? m_vnkbAnims.HasKey(p_szName) : m_npAnims.HasKey(p_szName);
}

void Sprite::LoadedFile::InsertAnim(const char* p_szName, VNKBAnim* p_pAnim)
{
    m_vnkbAnims[p_szName] = p_pAnim;
}

void Sprite::LoadedFile::InsertAnim(const char* p_szName, NPAnimData* p_pAnim)
{
    m_npAnims[p_szName] = p_pAnim;
}

// The index counts occupied slots in table order, which need not be the order of the animations in
// the file. A negative index, or one past the last animation, gives null.
const char* Sprite::LoadedFile::GetAnim(int p_iIndex) const
{
    if (p_iIndex < 0) return nullptr;
    int position = 0;
    if (m_bPacked) {
        for (uint32_t s = m_vnkbAnims.FirstSlot(); s < m_vnkbAnims.EndSlot(); s = m_vnkbAnims.NextSlot(int(s))) {
            if (position++ == p_iIndex) return m_vnkbAnims.EntryAt(s).value->name.Get();
        }
    } else {
        for (uint32_t s = m_npAnims.FirstSlot(); s < m_npAnims.EndSlot(); s = m_npAnims.NextSlot(int(s))) {
            if (position++ == p_iIndex) return m_npAnims.EntryAt(s).value->name.Get();
        }
    }
    return nullptr;
}

// A packed file fills only m_pVNKBAnim; a keyframed one fills the data record and, if p_pAnims is
// given, the sprite's own tree. A name that is not found is no error: the wrapper's pointers stay
// null.
Sprite::AnimWrapper Sprite::LoadedFile::GetAnim(const char* p_szName, NPAnim* p_pAnims) const
{
    AnimWrapper w = {nullptr, nullptr, nullptr};
    if (m_bPacked) {
        m_vnkbAnims.TryGetValue(p_szName, w.m_pVNKBAnim);
        return w;
    }
    int position = 0;
    // The slots are walked instead of looked up because the position is needed: GenerateAnims
    // filled p_pAnims in this same slot order, so the third occupied slot belongs to p_pAnims[2].
    // Adding an animation between the two calls could break that match.
    for (uint32_t s = m_npAnims.FirstSlot(); s < m_npAnims.EndSlot(); s = m_npAnims.NextSlot(int(s)), ++position) {
        NPAnimData* anim = m_npAnims.EntryAt(s).value;
        if (str::icmp(anim->name.Get(), p_szName) == 0) {
            w.m_pNPAnimData = anim;
            w.m_pNPAnim = p_pAnims ? &p_pAnims[position] : nullptr;
            return w;
        }
    }
    // A name matched by hash but spelled otherwise: the table's record, no tree.
    m_npAnims.TryGetValue(p_szName, w.m_pNPAnimData);
    return w;
}

void Sprite::LoadedFile::PopulateChildFrameNodes(FrameNode* p_pNode, NPNodeData* p_pData)
{
    p_pNode->m_iNumChildren = p_pData->childCount;
    NPNodeData* first = p_pData->firstChild.Get();
    if (!first) p_pNode->m_iNumChildren = 0;
    if (p_pNode->m_iNumChildren == 0) return;
    // Children are consecutive records starting at firstChild, so child c is simply first + c.
    // SortNonPackedNodes has already lowered childCount to the length of that run, and the
    // loader's depth limit bounds this recursion.
    p_pNode->m_pChildren = new FrameNode[p_pNode->m_iNumChildren];
    for (uint32_t c = 0; c < p_pNode->m_iNumChildren; ++c) {
        p_pNode->m_pChildren[c].m_pNodeData = first + c;
        PopulateChildFrameNodes(&p_pNode->m_pChildren[c], first + c);
    }
}

void Sprite::LoadedFile::GenerateAnims(unsigned& p_uCount, NPAnim*& p_pAnims) const
{
    // Both outputs are reset first, so a packed or empty file yields a count of 0 and a null
    // array. Otherwise the caller receives an array from new[], holding one tree per animation
    // that points at the file's node records.
    p_uCount = 0;
    p_pAnims = nullptr;
    if (m_bPacked || m_npAnims.GetCount() == 0) return;
    p_uCount = m_npAnims.GetCount();
    p_pAnims = new NPAnim[p_uCount];
    unsigned a = 0;
    for (uint32_t s = m_npAnims.FirstSlot(); s < m_npAnims.EndSlot(); s = m_npAnims.NextSlot(int(s)), ++a) {
        NPAnimBody* body = m_npAnims.EntryAt(s).value->body.Get();
        NPAnim& anim = p_pAnims[a];
        anim.m_uNumRoots = body->rootCount;
        anim.m_pRoots = anim.m_uNumRoots ? new FrameNode[anim.m_uNumRoots] : nullptr;
        // The roots are the records without a parent, in array order (the
        // first root-count records of a well-ordered array).
        NPNodeData* nodes = body->nodes.Get();
        unsigned r = 0;
        // The test on r keeps the writes inside m_pRoots even if more parentless records exist
        // than rootCount says.
        for (unsigned i = 0; i < body->nodeCount && r < anim.m_uNumRoots; ++i) {
            if (nodes[i].parent != -1) continue;
            anim.m_pRoots[r].m_pNodeData = &nodes[i];
            PopulateChildFrameNodes(&anim.m_pRoots[r], &nodes[i]);
            ++r;
        }
    }
}

unsigned Sprite::LoadedFile::GetTextureCreationFlags() const
{
    return (m_uHeaderFlags & rec::kHeaderPointSampling) ? 1u : 3u;
}

Sprite::LoadedFile* Sprite::GetPreloadedFile(const char* p_szName)
{
    if (!m_loadedFiles) return nullptr;
    LoadedFile* file = nullptr;
    // While a variant name is set it wins over the path, so a variant never picks up the plain
    // file loaded from the same path.
    const char* key = m_strVariantName ? m_strVariantName : p_szName;
    if (!key) return nullptr;
    m_loadedFiles->TryGetValue(key, file);
    return file;
}

// Reads a whole file into a new buffer; null (logged under the shown name)
// when it is missing or cannot be read in full.
static char* ReadWhole(const char* p_szPath, const char* p_szShown, int& p_iSize)
{
    p_iSize = 0;
    io::File* in = p_szPath ? io::File::Open(p_szPath, io::File::FM_READ_BINARY, false) : nullptr;
    if (!in) {
        dravik::Logger::LogError("Missing vornak file %s", p_szShown ? p_szShown : "");
        return nullptr;
    }
    const int size = in->GetSize();
    // An empty file still gets a one-byte buffer, so that null can mean failure alone. The caller
    // owns the result and frees it with delete[].
    char* buffer = new (std::nothrow) char[size > 0 ? size : 1];
    const int read = buffer ? in->Read(buffer, size, size) : 0;
    io::File::Close(in);
    if (!buffer || read != size) {
        delete[] buffer;
        dravik::Logger::LogError("Missing vornak file %s", p_szShown ? p_szShown : "");
        return nullptr;
    }
    p_iSize = size;
    return buffer;
}

// The file on disk is named by the path plus "fx", but the table and the error messages use the
// path as given. The reference count of a file found in the table is left alone here.
Sprite::LoadedFile* Sprite::Load(const char* p_szPath, bool p_bPreload)
{
    static char strFxFile[256];
    EnsureTable();
    if (!p_szPath) return nullptr;
    if (LoadedFile* found = GetPreloadedFile(p_szPath)) {
        DeleteTableWhenEmpty();
        return found;
    }
    // Two characters of suffix and the terminator must fit in 256 bytes, so the longest accepted
    // path has 253 characters.
    if (str::len(p_szPath) + 2 >= sizeof(strFxFile)) {
        dravik::Logger::LogError("Vornak file name too long: %s", p_szPath);
        DeleteTableWhenEmpty();
        return nullptr;
    }
    str::print(strFxFile, sizeof(strFxFile), "%sfx", p_szPath);
    int size = 0;
    char* buffer = ReadWhole(strFxFile, p_szPath, size);
    if (!buffer) {
        DeleteTableWhenEmpty();
        return nullptr;
    }
    const bool isVnkb = std::strstr(p_szPath, ".vnkb") != nullptr;
    LoadedFile* file = Load(p_szPath, buffer, size, p_bPreload);
    // The .vnkb loader takes over its buffer on success and on failure, while the XML loader
    // leaves it with the caller. Freeing both here would release the .vnkb data twice.
    if (!isVnkb) delete[] buffer;
    DeleteTableWhenEmpty();
    return file;
}

Sprite::LoadedFile* Sprite::Load(const char* p_szPath, char* p_pBuffer, int p_iSize, bool p_bPreload)
{
    EnsureTable();
    const bool isVnkb = p_szPath && std::strstr(p_szPath, ".vnkb");
    if (LoadedFile* found = GetPreloadedFile(p_szPath)) {
        // A .vnkb buffer is handed over; the file already loaded keeps its own.
        if (isVnkb) delete[] p_pBuffer;
        return found;
    }
    if (isVnkb) return LoadFromVNKB(p_szPath, p_pBuffer, p_iSize, p_bPreload);
    return LoadFromXml(p_szPath, p_pBuffer, p_iSize, p_bPreload);
}

// Unlike Load, this opens the path exactly as given and does not look in the table first.
Sprite::LoadedFile* Sprite::LoadFromVNKB(const char* p_szPath, bool p_bPreload)
{
    int size = 0;
    char* buffer = ReadWhole(p_szPath, p_szPath, size);
    if (!buffer) return nullptr;
    return LoadFromVNKB(p_szPath, buffer, size, p_bPreload);
}

Sprite::LoadedFile* Sprite::LoadFromXml(const char* p_szPath, bool p_bPreload)
{
    int size = 0;
    char* buffer = ReadWhole(p_szPath, p_szPath, size);
    if (!buffer) return nullptr;
    LoadedFile* file = LoadFromXml(p_szPath, buffer, size, p_bPreload);
    delete[] buffer;
    return file;
}

void Sprite::GetPathPrefix(const char* p_szPath)
{
    m_strPathPrefix[0] = 0;
    const int n = static_cast<int>(str::len(p_szPath));
    // The search runs from the end and keeps the last separator: "ui/icons/a.vnkb" gives
    // "ui/icons/". A path without one, or with one only at index 0, leaves the prefix empty, as
    // does a directory part too long for the array.
    for (int i = n - 1; i >= 1; --i) {
        if (p_szPath[i] == '/' || p_szPath[i] == '\\') {
            if (i <= 254) {
                std::memcpy(m_strPathPrefix, p_szPath, static_cast<size_t>(i) + 1);
                m_strPathPrefix[i + 1] = 0;
            }
            return;
        }
    }
}

void Sprite::Preload(const char* p_szPath, char* p_pBuffer, int p_iSize)
{
    // The prefix must be in place before the load, because ResolveAtlas reads it while the nodes
    // are being relocated.
    GetPathPrefix(p_szPath);
    LoadedFile* file = (p_pBuffer && p_iSize) ? Load(p_szPath, p_pBuffer, p_iSize, true) : Load(p_szPath, true);
    if (!file) {
        // A failed load from a caller's buffer can leave behind the empty table that Load created.
        DeleteTableWhenEmpty();
        return;
    }
    file->m_bPreloaded = 1;
    // A freshly preloaded file goes from 0 to 1 here; one that already had two references goes to
    // 3. m_iNumPreloads records how many of them came from preloading, so Unload can take back
    // exactly that many.
    ++file->m_iRefCount;
    ++file->m_iNumPreloads;
    file->PreloadAllEffects();
}

void Sprite::CreateVariant(const char* p_szVariantName, const char* p_szPath,
                           ZUL::HashTable<const char*>* p_pReplacements)
{
    // For the length of this one load the statics change the key and the atlas names. They are
    // cleared afterwards, or later loads would be looked up and registered under this variant's
    // name.
    m_strVariantName = p_szVariantName;
    m_pReplacementAtlasTable = p_pReplacements;
    Preload(p_szPath, nullptr, 0);
    m_strVariantName = nullptr;
    m_pReplacementAtlasTable = nullptr;
}

// Drops a preloaded file. A file that live sprites still use is logged and
// taken out of the table, but it is destroyed only with its last sprite (the
// sprites would otherwise read freed records).
void Sprite::Unload(const char* p_szName)
{
    EnsureTable();
    LoadedFile* file = GetPreloadedFile(p_szName);
    if (!file) {
        DeleteTableWhenEmpty();
        return;
    }
    // For a preloaded file a count of 1 is the preload's own reference; anything else is reported.
    if (file->m_iRefCount != (file->m_bPreloaded ? 1 : 0)) {
        dravik::Logger::LogError("Not all instances of this preloaded vornak file have been deleted. %s", p_szName);
    }
    file->UnloadAllEffects();
    UnregisterFile(file);
    // With one preload and two other references the count falls from 3 to 2 and the record
    // survives, though its name no longer finds it. With the preload alone it reaches 0 and the
    // record is deleted.
    file->m_iRefCount -= file->m_iNumPreloads;
    file->m_iNumPreloads = 0;
    file->m_bPreloaded = 0;
    if (file->m_iRefCount <= 0) delete file;
}

void Sprite::DestroyVariant(const char* p_szVariantName)
{
    m_strVariantName = p_szVariantName;
    Unload(p_szVariantName);
    m_strVariantName = nullptr;
}

void Sprite::DumpLoadedFiles(io::File* p_pOut)
{
    // Guarantees a table to read from even if nothing is loaded; the call at the end drops it
    // again if it is empty.
    EnsureTable();
    if (m_loadedFiles->GetCount() > 0) {
        dravik::Logger::LogMessage("Loaded vornak files:");
        char line[512];
        for (uint32_t s = m_loadedFiles->FirstSlot(); s < m_loadedFiles->EndSlot();
             s = m_loadedFiles->NextSlot(int(s))) {
            // This prints the path the file was loaded from, not its key, so a variant shows up
            // under its source path.
            str::print(line, sizeof(line), "Vornak: %s \n", m_loadedFiles->EntryAt(s).value->m_sName);
            if (p_pOut) p_pOut->Write(line, static_cast<int>(str::len(line)));
            dravik::Logger::LogMessage("%s", line);
        }
    }
    DeleteTableWhenEmpty();
}

}  // namespace vornak
