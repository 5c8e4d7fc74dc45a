#ifndef FUZZ_SUPPORT_FUZZDATASET_H
#define FUZZ_SUPPORT_FUZZDATASET_H

// For targets that run game rules on their own: the engine heap and a quiet
// platform stand-in, and the reading of input bytes as a question file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "StandIn.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace fuzzsupport {

// Makes the heap and silences the stand-in's debug echo on the first call.
inline void ReadyRulesHeap()
{
    static bool s_bReady = false;
    if (s_bReady) return;
    s_bReady = true;
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    standin::SetDebugEcho(false);
}

// Reads the bytes as an XML document and calls p_fnLoad with its first top
// element (null when there is none) while the document lives.
template <class F>
void LoadTopElement(const uint8_t* p_pData, size_t p_uSize, F p_fnLoad)
{
    std::vector<char> text(p_pData, p_pData + p_uSize);
    text.push_back('\0');
    xml::Document doc(text.data(), static_cast<int>(p_uSize));
    const xml::Element* root = doc.GetRoot();
    p_fnLoad(root ? root->IterateChildren(nullptr) : nullptr);
}

}  // namespace fuzzsupport

#endif
