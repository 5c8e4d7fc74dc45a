// The atlas registry: atlas files parsed once, shared by path, and the
// lookup of an entry's rectangle.
#include "gui/GUI_Atlas.h"

#include <cstdlib>

#include "GLO_Logger.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace gui {

// Keeps parsed atlas documents in a list, found by path and counted by use, and turns a named
// entry of one into a pixel rectangle. LoadAtlas has to come first, since GetImageInfo looks only
// at atlases already listed and parses nothing itself. A successful LoadAtlas takes one count and
// UnloadAtlas gives one back, the last one freeing the document. Image paths handed out live in
// that document and end with it.
Atlas* Atlas::m_pInstance = nullptr;

namespace {

// The root's first child carries the "image" attribute and has the entries as its children. A null
// document, a missing root and an empty root all give null, so callers need one test.
const xml::Element* TopElement(const xml::Document* p_pDoc)
{
    const xml::Element* root = p_pDoc != nullptr ? p_pDoc->GetRoot() : nullptr;
    return root != nullptr ? root->IterateChildren(nullptr) : nullptr;
}

bool HasName(const xml::Element* p_pElement, const char* p_szName)
{
    // An element without a "name" attribute matches nothing, not even an empty search name.
    const char* v = p_pElement->GetAttribute("name");
    return v != nullptr && str::cmp(v, p_szName) == 0;
}

// A coordinate as a fixed-point pixel; kept within +-16384 (textures are at
// most 4096 a side) so that width and height cannot overflow.
math::Fixed Coordinate(const char* p_szValue)
{
    // Text that is no number reads as 0, and trailing text is ignored: "12px" gives 12. NaN needs
    // its own test because both range comparisons are false for it.
    double d = std::atof(p_szValue);
    if (d != d) return math::Fixed();  // NaN
    if (d < -16384.0) d = -16384.0;
    if (d > 16384.0) d = 16384.0;
    return math::Fixed(d);
}

void FreeAtlasInfo(Atlas::AtlasInfo* p_pInfo)
{
    delete p_pInfo->m_pDocument;
    delete[] p_pInfo->m_szPath;
    delete p_pInfo;
}

}  // namespace

Atlas::Atlas() : m_lAtlases(mem::g_pCurrentHeap, nullptr, 16), m_pfnFillInfo(FillAtlasInfo) {}

Atlas::~Atlas()
{
    // Entries are freed whatever their count, so no image path may be used once the registry is
    // gone.
    for (ZUL::ListIterator it = m_lAtlases.First(); !it.IsEnd(); ++it) {
        FreeAtlasInfo(static_cast<AtlasInfo*>(*it));
    }
    m_lAtlases.Clear();
}

Atlas::AtlasInfo* Atlas::GetAtlasInfoStruct(unsigned p_uPathHash, unsigned)
{
    // Compares the hash alone: where two listed paths share one, the earlier entry is returned.
    // FindAtlas tells them apart.
    for (ZUL::ListIterator it = m_lAtlases.First(); !it.IsEnd(); ++it) {
        AtlasInfo* a = static_cast<AtlasInfo*>(*it);
        if (a->m_uPathHash == p_uPathHash) return a;
    }
    return nullptr;
}

Atlas::AtlasInfo* Atlas::FindAtlas(const char* p_szPath)
{
    const unsigned uHash = ZUL::StringToHash(p_szPath, 0);
    for (ZUL::ListIterator it = m_lAtlases.First(); !it.IsEnd(); ++it) {
        AtlasInfo* a = static_cast<AtlasInfo*>(*it);
        if (a->m_uPathHash == uHash && str::cmp(a->m_szPath, p_szPath) == 0) return a;
    }
    return nullptr;
}

const char* Atlas::LoadAtlas(const char* p_szPath)
{
    if (p_szPath == nullptr) return nullptr;
    const unsigned uHash = ZUL::StringToHash(p_szPath, 0);
    if (AtlasInfo* a = FindAtlas(p_szPath)) {
        const xml::Element* top = TopElement(a->m_pDocument);
        const char* szImage = top != nullptr ? top->GetAttribute("image") : nullptr;
        if (szImage != nullptr) ++a->m_iRefCount;
        return szImage;
    }
    xml::Document* pDoc = new xml::Document(p_szPath, false);
    const xml::Element* top = TopElement(pDoc);
    const char* szImage = top != nullptr ? top->GetAttribute("image") : nullptr;
    // A file that yields no image path is not listed, so the next call for it reads the file
    // again.
    if (szImage == nullptr) {
        delete pDoc;
        return nullptr;
    }
    AtlasInfo* a = new AtlasInfo{1, pDoc, uHash, str::dup(p_szPath)};
    if (!m_lAtlases.PushBack(a)) {
        FreeAtlasInfo(a);
        return nullptr;
    }
    return szImage;
}

void Atlas::UnloadAtlas(const char* p_szPath)
{
    if (p_szPath == nullptr) return;
    AtlasInfo* a = FindAtlas(p_szPath);
    // After two loads the count is 2: the first unload leaves 1 and returns, the second reaches 0
    // and goes on to free.
    if (a == nullptr || --a->m_iRefCount > 0) return;
    m_lAtlases.Remove(a);
    FreeAtlasInfo(a);
}

const xml::Element* Atlas::RecursiveSearchChild(const xml::Element* p_pElement, const char* p_szName)
{
    if (p_pElement == nullptr || p_szName == nullptr) return nullptr;
    // The chain of first children; the reader bounds the nesting depth.
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c != nullptr; c = c->IterateChildren(nullptr))
        if (HasName(c, p_szName)) return c;
    return nullptr;
}

bool Atlas::GetImageInfo(const char* p_szAtlasPath, const char* p_szName, sAtlasImageInfo* p_pInfo)
{
    if (p_szAtlasPath == nullptr || p_szName == nullptr || p_pInfo == nullptr) return false;
    AtlasInfo* a = FindAtlas(p_szAtlasPath);
    const xml::Element* top = a != nullptr ? TopElement(a->m_pDocument) : nullptr;
    if (top == nullptr) return false;
    for (const xml::Element* c = top->IterateChildren(nullptr); c != nullptr; c = top->IterateChildren(c)) {
        // Below a direct child only first children are followed; an entry nested as a second child
        // is not found.
        const xml::Element* pEntry = HasName(c, p_szName) ? c : RecursiveSearchChild(c, p_szName);
        // The first entry of that name decides: if its rectangle cannot be read the result is
        // false, and later namesakes are not tried.
        if (pEntry != nullptr) return m_pfnFillInfo(pEntry, p_pInfo);
    }
    return false;
}

bool FillAtlasInfo(const xml::Element* p_pEntry, Atlas::sAtlasImageInfo* p_pInfo)
{
    const xml::Element* r = p_pEntry != nullptr ? p_pEntry->IterateChildren(nullptr) : nullptr;
    if (r == nullptr || p_pInfo == nullptr) return false;
    // All four texts are checked before anything is written, so on false p_pInfo keeps its old
    // contents.
    const char* v[4] = {r->GetAttribute("left"), r->GetAttribute("top"), r->GetAttribute("right"),
                        r->GetAttribute("bottom")};
    // A rectangle short of a coordinate is no rectangle: the entry is not
    // filled, as for an entry without one.
    if (v[0] == nullptr || v[1] == nullptr || v[2] == nullptr || v[3] == nullptr) {
        dravik::Logger::LogWarning("gui atlas entry '%s' lacks one of left, top, right and bottom; not used",
                                   p_pEntry->GetAttribute("name") != nullptr ? p_pEntry->GetAttribute("name") : "");
        return false;
    }
    p_pInfo->left = Coordinate(v[0]);
    p_pInfo->top = Coordinate(v[1]);
    p_pInfo->right = Coordinate(v[2]);
    p_pInfo->bottom = Coordinate(v[3]);
    // Left 10 and right 74 give width 64. The edges are not put in order, so a right below left
    // gives a negative width.
    p_pInfo->width = p_pInfo->right - p_pInfo->left;
    p_pInfo->height = p_pInfo->bottom - p_pInfo->top;
    return true;
}

}  // namespace gui
