/*
 * Builds a gui file's view tree while the parsed document is alive; the document goes when the
 * function returns, and the caller gets the new view or null.
 */
#include "minigames/GuiTree.h"

#include "ZUL_DebugPrintf.h"
#include "gui/GUI_View.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

gui::View* LoadGuiTree(const char* p_szFile, const char* p_szOwner)
{
    xml::Document doc(p_szFile, false);
    const xml::Element* pTop = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (pTop == nullptr) {
        DebugPrintf("%s: %s has no top element\n", p_szOwner, p_szFile);
        return nullptr;
    }
    return new gui::View(pTop, nullptr, true, nullptr);
}

}  // namespace zoq
