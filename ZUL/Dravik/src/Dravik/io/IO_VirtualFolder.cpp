/*
 * Keeps a list of folder renamings and rewrites paths in place by it. ResolveVirtualFileName first
 * tries to replace the start of the directory part, and only if no folder matches does it rename
 * single components. The list exists from the first AddVirtualFolder until ClearVirtualFolderList,
 * and a null list means paths stay as they are.
 */
#include "io/IO_File.h"

#include "ZUL_LinkedList.h"
#include "ZUL_String.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

#include <cstring>

namespace io {

namespace {

struct tVirtualFolder {
    char* m_szFrom;
    char* m_szTo;
};

const tVirtualFolder* FolderForDirectory(const char* p_szDirectory)
{
    for (ZUL::ListIterator it = File::m_plVirtualFolders->First(); !it.IsEnd(); ++it) {
        const tVirtualFolder* p = static_cast<const tVirtualFolder*>(*it);
        // Compares only the length of m_szFrom, so subdirectories match too: "gfx" matches
        // "gfx/ui". The folder added first wins.
        if (str::ncmp(p->m_szFrom, p_szDirectory, int(str::len(p->m_szFrom))) == 0) return p;
    }
    return nullptr;
}

const char* RenameComponent(const char* p_szComponent)
{
    for (ZUL::ListIterator it = File::m_plVirtualFolders->First(); !it.IsEnd(); ++it) {
        const tVirtualFolder* p = static_cast<const tVirtualFolder*>(*it);
        if (str::cmp(p->m_szFrom, p_szComponent) == 0) return p->m_szTo;
    }
    return p_szComponent;
}

}  // namespace

void File::AddVirtualFolder(const char* p_szFrom, const char* p_szTo)
{
    if (!p_szFrom || !p_szTo) return;
    if (!m_plVirtualFolders) m_plVirtualFolders = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 16);
    // The entry owns copies of both strings, which ClearVirtualFolderList releases.
    tVirtualFolder* pFolder = new tVirtualFolder{str::dup(p_szFrom), str::dup(p_szTo)};
    m_plVirtualFolders->PushBack(pFolder);
}

void File::ClearVirtualFolderList()
{
    if (!m_plVirtualFolders) return;
    for (ZUL::ListIterator it = m_plVirtualFolders->First(); !it.IsEnd(); ++it) {
        tVirtualFolder* p = static_cast<tVirtualFolder*>(*it);
        delete[] p->m_szFrom;
        delete[] p->m_szTo;
        delete p;
    }
    delete m_plVirtualFolders;
    // Null lets the next AddVirtualFolder create a new list.
    m_plVirtualFolders = nullptr;
}

void File::ResolveVirtualFileName(char* p_szPath, int p_iSize)
{
    if (!m_plVirtualFolders || !p_szPath || p_iSize < 1) return;
    unsigned uiSize = unsigned(p_iSize);
    char aLocal[256];
    char* pWork = uiSize <= sizeof(aLocal) ? aLocal : new char[uiSize];
    // Sizes up to 256 build the result in the shared g_strVFBuff, larger ones on the heap. Both
    // buffers follow the same size test, so checking pWork at the end decides for both.
    char* pResult = uiSize <= sizeof(aLocal) ? g_strVFBuff : new char[uiSize];
    str::cpy(pWork, uiSize, p_szPath);
    pResult[0] = 0;
    char* pSlash = std::strrchr(pWork, '/');
    const tVirtualFolder* pFolder = nullptr;
    if (pSlash) {
        *pSlash = 0;
        const char* szFile = pSlash + 1;
        pFolder = FolderForDirectory(pWork);
        if (pFolder) {
            unsigned uiFrom = str::len(pFolder->m_szFrom);
            // What follows the matched start is kept: with "gfx" renamed to "hd", "gfx/ui/a.png"
            // leaves "/ui" and becomes "hd/ui/a.png".
            if (str::len(pWork) > uiFrom)
                str::print(pResult, uiSize, "%s%s/%s", pFolder->m_szTo, pWork + uiFrom, szFile);
            else
                str::print(pResult, uiSize, "%s/%s", pFolder->m_szTo, szFile);
        } else {
            *pSlash = '/';
        }
    }
    if (!pFolder) {
        // Rename whole components that name a folder exactly.
        char* pPart = pWork;
        // With the same renaming, "x/gfx/a.png" becomes "x/hd/a.png". The slash goes before every
        // part but the first, so a leading slash survives as an empty first part.
        for (bool bFirst = true;; bFirst = false) {
            char* pNext = std::strchr(pPart, '/');
            if (pNext) *pNext = 0;
            if (!bFirst) str::cat(pResult, uiSize, "/");
            str::cat(pResult, uiSize, RenameComponent(pPart));
            if (!pNext) break;
            pPart = pNext + 1;
        }
    }
    str::cpy(p_szPath, uiSize, pResult);
    if (pWork != aLocal) {
        delete[] pWork;
        delete[] pResult;
    }
}

}  // namespace io
