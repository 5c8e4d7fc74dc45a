#ifndef GAME_MINIGAMES_DATASETFILE_H
#define GAME_MINIGAMES_DATASETFILE_H

#include "ZUL_DebugPrintf.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

// Reads a minigame's question file and hands its top element to p_fnLoad
// while the document lives. The reader puts the file's top element under an
// artificial root; a file without one gives a log line (naming p_szOwner)
// and a null element, which the loaders take as an empty data set.
template <class F>
void LoadDataSetFile(const char* p_szFile, const char* p_szOwner, F p_fnLoad)
{
    xml::Document doc(p_szFile, false);
    const xml::Element* pTop = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (pTop == nullptr) DebugPrintf("%s: %s has no top-level element\n", p_szOwner, p_szFile);
    p_fnLoad(pTop);
}

}  // namespace zoq

#endif
