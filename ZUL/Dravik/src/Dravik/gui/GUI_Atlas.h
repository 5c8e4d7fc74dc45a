#ifndef GUI_ATLAS_H
#define GUI_ATLAS_H

#include "ZUL_LinkedList.h"
#include "math/MATH_Fixed.h"

namespace xml {
class Document;
class Element;
}  // namespace xml

namespace gui {

// The registry of atlas files: XML lists of named pixel rectangles of one
// texture. Each file is parsed once and kept, with a count of its users, until
// the registry is destroyed.
class Atlas {
public:
    // One entry's rectangle in texture pixels.
    struct sAtlasImageInfo {
        math::Fixed left, top, right, bottom, width, height;
    };
    // One loaded atlas file.
    struct AtlasInfo {
        int m_iRefCount;
        xml::Document* m_pDocument;
        unsigned m_uPathHash;
        // The path itself, owned: two paths of one hash are two atlases.
        char* m_szPath;
    };
    typedef bool (*FillFunc)(const xml::Element* p_pEntry, sAtlasImageInfo* p_pInfo);

    Atlas();
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // The atlas texture path of the file (loaded on first use), or null.
    const char* LoadAtlas(const char* p_szPath);
    void UnloadAtlas(const char* p_szPath);
    // Fills the rectangle of the named entry; false when there is none.
    bool GetImageInfo(const char* p_szAtlasPath, const char* p_szName, sAtlasImageInfo* p_pInfo);
    AtlasInfo* GetAtlasInfoStruct(unsigned p_uPathHash, unsigned p_uUnused);
    // The atlas of that path (the hash picks, the path decides); null when not loaded.
    AtlasInfo* FindAtlas(const char* p_szPath);
    // The first element named p_szName on the chain of first children below
    // p_pElement, or null.
    static const xml::Element* RecursiveSearchChild(const xml::Element* p_pElement, const char* p_szName);
    int GetNumAtlases() const { return m_lAtlases.GetCount(); }

    static Atlas* m_pInstance;

    ZUL::LinkedList m_lAtlases;
    FillFunc m_pfnFillInfo;
};

// Reads an entry's rectangle from its first child element ("left", "top",
// "right", "bottom"); false when it has no child or lacks a coordinate.
bool FillAtlasInfo(const xml::Element* p_pEntry, Atlas::sAtlasImageInfo* p_pInfo);

}  // namespace gui

#endif
