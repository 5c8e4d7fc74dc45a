/*
 * Reads a material technique from XML, keeps its passes as a singly linked chain and forwards
 * shader and save requests along it. Both loaders gather the passes with their index values and
 * hand them to ChainPasses, which sorts them and links them behind whatever the chain already
 * holds. After that only the order of the links remains of the index values, and stepping, writing
 * and cloning follow it. The technique owns the chain and deletes it, while currentPass is just a
 * cursor into it.
 */
#include "gfx/common/GFX_MaterialTechnique.h"

#include <tinyxml2.h>

#include "ZUL_List.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_MaterialPass.h"
#include "gfx/common/GFX_TinyXml.h"
#include "gfx/gles11/GFX_MaterialPassGLES11.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace gfx {

// The result is reversed against a usual comparison, so ChainPasses swaps neighbours on a negative
// value; equal indices give 0 and stay in place.
int PassCompProc(const MaterialPassWithIndex& p_a, const MaterialPassWithIndex& p_b)
{
    if (p_a.index > p_b.index) return -1;
    if (p_a.index < p_b.index) return 1;
    return 0;
}

MaterialTechnique::MaterialTechnique(Material* p_pMaterial)
    : name(), firstPass(nullptr), currentPass(nullptr), material(p_pMaterial), commonTechnique(CT_NONE)
{
}

MaterialTechnique::~MaterialTechnique()
{
    DeletePasses();
}

void MaterialTechnique::DeletePasses()
{
    MaterialPass* p = firstPass;
    while (p) {
        // The link is read before the delete, since the pass that holds it is gone afterwards.
        MaterialPass* pNext = p->next;
        delete p;
        p = pNext;
    }
    // Both pointers are cleared so that the chain can be filled again and the cursor does not
    // point at a deleted pass.
    firstPass = nullptr;
    currentPass = nullptr;
}

void MaterialTechnique::ChainPasses(MaterialPassWithIndex* p_pPasses, unsigned p_uCount)
{
    // Neighbour swaps until a sweep makes none: ascending by index, equal
    // indices in document order.
    bool bSwapped = true;
    while (bSwapped && p_uCount > 1) {
        bSwapped = false;
        // Indices 2, 0, 1 become 0, 2, 1 and then 0, 1, 2 in the first sweep; the second sweep
        // swaps nothing and ends the loop.
        for (unsigned i = 0; i + 1 < p_uCount; ++i) {
            if (PassCompProc(p_pPasses[i], p_pPasses[i + 1]) < 0) {
                MaterialPassWithIndex t = p_pPasses[i];
                p_pPasses[i] = p_pPasses[i + 1];
                p_pPasses[i + 1] = t;
                bSwapped = true;
            }
        }
    }
    MaterialPass* pLast = nullptr;
    // Only the new passes were sorted; they go behind the existing tail, whatever indices the
    // older ones had.
    for (MaterialPass* p = firstPass; p; p = p->next) pLast = p;
    for (unsigned i = 0; i < p_uCount; ++i) {
        p_pPasses[i].pass->next = nullptr;
        if (pLast)
            pLast->next = p_pPasses[i].pass;
        else
            firstPass = p_pPasses[i].pass;
        pLast = p_pPasses[i].pass;
    }
}

bool MaterialTechnique::LoadFromXml(const xml::Element* p_pTechnique)
{
    if (!p_pTechnique) return true;
    const char* szName = p_pTechnique->GetAttribute("name");
    str::cpy(name, sizeof(name), szName ? szName : "");
    // Without a pass child the technique element itself describes the single pass.
    if (!p_pTechnique->FindChild("pass")) {
        MaterialPass* pPass = new MaterialPassGLES11(this);
        pPass->LoadFromXml(p_pTechnique);
        MaterialPassWithIndex one = {0, pPass};
        ChainPasses(&one, 1);
        return true;
    }
    ZUL::List<MaterialPassWithIndex> lPasses(64, mem::g_pCurrentHeap);
    for (const xml::Element* c = p_pTechnique->FindChild("pass"); c; c = p_pTechnique->IterateChildren(c, "pass")) {
        MaterialPass* pPass = new MaterialPassGLES11(this);
        MaterialPassWithIndex entry = {c->GetAttributeInt("index", 0), pPass};
        pPass->LoadFromXml(c);
        lPasses.Add(entry);
    }
    ChainPasses(lPasses.GetData(), lPasses.GetCount());
    return true;
}

bool MaterialTechnique::LoadFromXml(const tinyxml2::XMLElement* p_pTechnique)
{
    if (!p_pTechnique) return true;
    const char* szName = tinyxml::Attribute(p_pTechnique, "name");
    str::cpy(name, sizeof(name), szName ? szName : "");
    if (!tinyxml::FirstChild(p_pTechnique, "pass")) {
        MaterialPass* pPass = new MaterialPassGLES11(this);
        pPass->LoadFromXml(p_pTechnique);
        MaterialPassWithIndex one = {0, pPass};
        ChainPasses(&one, 1);
        return true;
    }
    ZUL::List<MaterialPassWithIndex> lPasses(64, mem::g_pCurrentHeap);
    for (const tinyxml2::XMLElement* c = tinyxml::FirstChild(p_pTechnique, "pass"); c;
         c = tinyxml::NextSibling(c, "pass")) {
        MaterialPass* pPass = new MaterialPassGLES11(this);
        const char* szIndex = tinyxml::Attribute(c, "index");
        // A pass without an index counts as 0, so the indices none, 2, none put the first and
        // third pass, in that order, before the second.
        MaterialPassWithIndex entry = {szIndex ? str::toInt(szIndex) : 0, pPass};
        pPass->LoadFromXml(c);
        lPasses.Add(entry);
    }
    ChainPasses(lPasses.GetData(), lPasses.GetCount());
    return true;
}

void MaterialTechnique::WriteToXml(xml::Writer* p_pWriter)
{
    if (!p_pWriter) return;
    p_pWriter->WriteLineBreak();
    int i = 0;
    for (MaterialPass* p = firstPass; p; p = p->next, ++i) {
        char szIndex[16];
        // The number written is the place in the chain, not the index once read: passes loaded
        // with 5 and 9 are written as 0 and 1, which keeps their order.
        str::print(szIndex, sizeof(szIndex), "%d", i);
        p_pWriter->WriteElement("pass", false, "index", szIndex);
        p->WriteToXml(p_pWriter);
        p_pWriter->WriteClosingTag("pass");
        p_pWriter->WriteLineBreak();
    }
}

void MaterialTechnique::WriteToXml(tinyxml2::XMLElement* p_pTechnique)
{
    if (!p_pTechnique) return;
    int i = 0;
    for (MaterialPass* p = firstPass; p; p = p->next, ++i) p->WriteToXml(p_pTechnique, i);
}

bool MaterialTechnique::HasMultiPasses() const
{
    return firstPass && firstPass->next;
}

MaterialPass* MaterialTechnique::MoveToNextPass()
{
    // A loop that stops before it gets null leaves the cursor midway, and the next call goes on
    // from there.
    currentPass = currentPass ? currentPass->next : firstPass;
    return currentPass;
}

bool MaterialTechnique::BuildShaders()
{
    bool bResult = true;
    // The first pass that fails ends the loop and the later ones are not tried; an empty chain
    // counts as success.
    for (MaterialPass* p = firstPass; p && bResult; p = p->next) bResult = p->BuildShaders();
    return bResult;
}

void MaterialTechnique::DestroyShaders()
{
    for (MaterialPass* p = firstPass; p; p = p->next) p->DestroyShaders();
}

bool MaterialTechnique::SaveCompiledShaders()
{
    bool bResult = true;
    for (MaterialPass* p = firstPass; p && bResult; p = p->next) bResult = p->SaveCompiledShaders();
    return bResult;
}

void MaterialTechnique::Serialize(ent::PropertyStream* p_pStream)
{
    if (firstPass) firstPass->Serialize(p_pStream);
}

MaterialTechnique* MaterialTechnique::Clone(Material* p_pMaterial) const
{
    MaterialTechnique* pClone = new MaterialTechnique(p_pMaterial);
    str::cpy(pClone->name, sizeof(pClone->name), name);
    pClone->commonTechnique = commonTechnique;
    MaterialPass* pLast = nullptr;
    for (const MaterialPass* p = firstPass; p; p = p->next) {
        MaterialPass* pCopy = p->Clone(pClone);
        // A pass that yields no copy is left out of the new chain. The link of a copy is cleared
        // before use, so it cannot lead into the source's chain, and the clone's cursor stays null
        // from its constructor.
        if (!pCopy) continue;
        pCopy->next = nullptr;
        if (pLast)
            pLast->next = pCopy;
        else
            pClone->firstPass = pCopy;
        pLast = pCopy;
    }
    return pClone;
}

unsigned MaterialTechnique::GetPassCount() const
{
    unsigned n = 0;
    for (const MaterialPass* p = firstPass; p; p = p->next) ++n;
    return n;
}

}  // namespace gfx
