// The prototype cache: one parsed effect per file name, counted references.
#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_Effect.h"

namespace pfx {

// Keeps one prototype per file name so that later effects of that file are cloned rather than
// parsed. Loading an effect registers the prototype, effects and preloads hold counted references
// on its entry, and the entry goes with the last of them. The table is made on first use and
// deleted when the last reference empties it, so a null table means that nothing is cached.
ZUL::HashTable<Effect::LoadedEffect*>* Effect::m_pLoadedEffects = nullptr;

Effect::LoadedEffect::~LoadedEffect()
{
    // The prototype holds no reference on the entry, so destroying it does not release one again.
    delete m_pPrototype;
}

Effect::LoadedEffect* Effect::FindLoadedEffect(const char* p_szFile)
{
    LoadedEffect* pEntry = nullptr;
    if (!m_pLoadedEffects || !p_szFile || !m_pLoadedEffects->TryGetValue(p_szFile, pEntry)) return nullptr;
    return pEntry;
}

void Effect::RegisterPrototype()
{
    if (!m_sFileName || m_pLoadedEffect || FindLoadedEffect(m_sFileName)) return;
    // A separate copy, so later changes to this effect do not reach effects cloned from the cache.
    Effect* pPrototype = new Effect();
    pPrototype->Clone(this);
    pPrototype->SetName(m_szName);
    if (!m_pLoadedEffects) m_pLoadedEffects = new ZUL::HashTable<LoadedEffect*>(mem::g_pMasterHeap);
    m_pLoadedEffect = new LoadedEffect(pPrototype);
    (*m_pLoadedEffects)[m_sFileName] = m_pLoadedEffect;
}

void Effect::DropReference(const char* p_szFile)
{
    LoadedEffect* pEntry = FindLoadedEffect(p_szFile);
    if (!pEntry || --pEntry->m_iRefCount > 0) return;
    m_pLoadedEffects->Remove(p_szFile);
    delete pEntry;
    if (m_pLoadedEffects->GetCount() == 0) {
        delete m_pLoadedEffects;
        m_pLoadedEffects = nullptr;
    }
}

// Only the entry this effect took its reference on is released: an entry
// dropped by UnloadAll and made again is not this effect's to release.
void Effect::ReleaseCacheReference()
{
    // m_pLoadedEffect is only compared, not followed, because UnloadAll may have deleted that
    // entry.
    if (m_pLoadedEffect && m_sFileName && FindLoadedEffect(m_sFileName) == m_pLoadedEffect) DropReference(m_sFileName);
    m_pLoadedEffect = nullptr;
}

void Effect::PreloadEffect(const char* p_szFile, char* p_pBuffer, int p_iSize)
{
    if (!p_szFile) return;
    if (!m_pLoadedEffects) m_pLoadedEffects = new ZUL::HashTable<LoadedEffect*>(mem::g_pMasterHeap);
    LoadedEffect* pEntry = FindLoadedEffect(p_szFile);
    if (pEntry) {
        ++pEntry->m_iRefCount;
    } else {
        Effect* pTemporary = new Effect(p_szFile, p_pBuffer, p_iSize, nullptr);
        pEntry = FindLoadedEffect(p_szFile);
        // Taken before the temporary is deleted: its own reference makes 1, this one 2, and its
        // release leaves 1. Otherwise the count would fall to 0 and the entry would go at once.
        // Each further preload needs its own UnloadEffect.
        if (pEntry) ++pEntry->m_iRefCount;
        delete pTemporary;
    }
    if (pEntry) {
        pEntry->m_bPreloaded = true;
    } else if (m_pLoadedEffects && m_pLoadedEffects->GetCount() == 0) {
        delete m_pLoadedEffects;
        m_pLoadedEffects = nullptr;
    }
}

void Effect::UnloadEffect(const char* p_szFile)
{
    DropReference(p_szFile);
}

void Effect::UnloadAll()
{
    if (!m_pLoadedEffects) return;
    // Entries are deleted whatever their count; effects cloned from them own their emitters and
    // affectors and live on.
    for (uint32_t s = m_pLoadedEffects->FirstSlot(); s < m_pLoadedEffects->EndSlot();
         s = m_pLoadedEffects->NextSlot(static_cast<int>(s)))
        delete m_pLoadedEffects->ValueAt(s);
    delete m_pLoadedEffects;
    m_pLoadedEffects = nullptr;
}

void Effect::DumpLoadedEffects(io::File* p_pOut)
{
    dravik::Logger::LogMessage("Loaded effects:");
    if (!m_pLoadedEffects) return;
    for (uint32_t s = m_pLoadedEffects->FirstSlot(); s < m_pLoadedEffects->EndSlot();
         s = m_pLoadedEffects->NextSlot(static_cast<int>(s))) {
        const LoadedEffect* pEntry = m_pLoadedEffects->ValueAt(s);
        if (!pEntry || !pEntry->m_pPrototype) continue;
        char szLine[512];
        str::print(szLine, sizeof(szLine), "Effect: %s \n", pEntry->m_pPrototype->m_szName);
        // Without a file the lines go to the log alone.
        if (p_pOut) p_pOut->WriteString(szLine);
        dravik::Logger::LogMessage("%s", szLine);
    }
}

}  // namespace pfx
