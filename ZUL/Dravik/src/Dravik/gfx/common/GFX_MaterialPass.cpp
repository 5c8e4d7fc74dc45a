/*
 * Holds the fixed render states of a pass, converts them to and from XML and property streams, and
 * pushes them into the render state before a draw. Both XML readers wrap their element in a source
 * object and share one routine, and both writers print the same list of prepared elements, so the
 * grammar stays the same for the two libraries. Name tables indexed by enumeration value translate
 * words in both directions. Whatever the input leaves out keeps the value the pass already had,
 * normally the constructor's default. Stencil settings have no text form here; they are only
 * copied and applied.
 */
#include "gfx/common/GFX_MaterialPass.h"

#include <tinyxml2.h>

#include "ZUL_List.h"
#include "ZUL_String.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_MaterialTechnique.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TinyXml.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace gfx {

// Position in the table is the enumeration value: reading "src_alpha" gives 4, and writing 4 gives
// "src_alpha". A new word therefore has to go in at the index of its enumerator, and the count
// that BuildOutput passes to NameOf (11 here, without the closing null) has to grow with it.
const char* const g_aBlendFactorNames[12] = {"zero",
                                             "one",
                                             "src_color",
                                             "one_minus_src_color",
                                             "src_alpha",
                                             "one_minus_src_alpha",
                                             "dst_alpha",
                                             "one_minus_dst_alpha",
                                             "dst_color",
                                             "one_minus_dst_color",
                                             "src_alpha_saturate",
                                             nullptr};
const char* const g_aBlendEquationNames[4] = {"add", "subtract", "reverse_subtract", nullptr};
const char* const g_aCompareFuncNames[9] = {"never",         "less",      "equal",  "less_equal", "greater",
                                            "greater_equal", "not_equal", "always", nullptr};
const char* const g_aCullModeNames[5] = {"none", "back", "front", "both", nullptr};

namespace {

// The index of a word in a null-terminated table, or -1.
int FindWord(const char* const* p_pTable, const char* p_szWord, bool p_bCaseSensitive)
{
    // Lets callers hand over the result of an attribute lookup directly; an absent attribute
    // counts as an unknown word.
    if (!p_szWord) return -1;
    for (int i = 0; p_pTable[i]; ++i)
        if (str::equals(p_pTable[i], p_szWord, p_bCaseSensitive)) return i;
    return -1;
}

// The name of a value in a table of p_iCount names; "" outside it.
const char* NameOf(const char* const* p_pTable, int p_iCount, int p_iValue)
{
    // The count leaves out the closing null entry, so a value equal to it yields an empty string
    // and not a null pointer that would end up as an attribute value.
    return p_iValue >= 0 && p_iValue < p_iCount ? p_pTable[p_iValue] : "";
}

// "on" (any case) is true, any other value false; no value keeps the field.
void ReadSwitch(const char* p_szValue, bool& p_bField)
{
    // Words such as "true" or "1" also turn the switch off, because the comparison accepts nothing
    // but "on".
    if (p_szValue) p_bField = str::icmp(p_szValue, "on") == 0;
}

// Sets an enumeration field from a word. An absent or unknown word makes FindWord return -1 and
// the field keeps its value; "less_equal" in the compare table is found at 3 and stored as that
// enumerator.
template <class E>
void ReadWord(const char* const* p_pTable, const char* p_szValue, bool p_bCaseSensitive, E& p_field)
{
    int i = FindWord(p_pTable, p_szValue, p_bCaseSensitive);
    if (i >= 0) p_field = static_cast<E>(i);
}

const char* OnOff(bool p_b)
{
    return p_b ? "on" : "off";
}

// Attribute lookups shared by the two XML readers.
struct XmlSource {
    virtual ~XmlSource() {}
    // Makes the named child the current one and tells whether it exists. Get reads from the
    // current child, so it may be called only after Select has returned true; the next Select
    // replaces the child.
    virtual bool Select(const char* p_szChild) = 0;
    virtual const char* Get(const char* p_szAttribute) const = 0;
};

// Source over the engine's own XML tree. It borrows the pass element, which has to outlive it, and
// Get dereferences the selected child without a check.
struct EngineSource : XmlSource {
    explicit EngineSource(const xml::Element* p_pPass) : m_pPass(p_pPass), m_pChild(nullptr) {}
    bool Select(const char* p_szChild) override
    {
        m_pChild = m_pPass->FindChild(p_szChild);
        return m_pChild != nullptr;
    }
    const char* Get(const char* p_szAttribute) const override { return m_pChild->GetAttribute(p_szAttribute); }
    const xml::Element* m_pPass;
    const xml::Element* m_pChild;
};

// The same source over a tinyxml2 tree, with the lookups going through the tinyxml helper
// functions.
struct TinySource : XmlSource {
    explicit TinySource(const tinyxml2::XMLElement* p_pPass) : m_pPass(p_pPass), m_pChild(nullptr) {}
    bool Select(const char* p_szChild) override
    {
        m_pChild = tinyxml::FirstChild(m_pPass, p_szChild);
        return m_pChild != nullptr;
    }
    const char* Get(const char* p_szAttribute) const override { return tinyxml::Attribute(m_pChild, p_szAttribute); }
    const tinyxml2::XMLElement* m_pPass;
    const tinyxml2::XMLElement* m_pChild;
};

// Fills the pass from whichever child elements exist. With a depth element that has only
// test="off", depthTest becomes false while depthWrite and depthFunc stay as they were.
void ReadPass(MaterialPass& p, XmlSource& src)
{
    if (src.Select("shaders")) {
        const char* vs = src.Get("vs");
        const char* ps = src.Get("ps");
        // Both names are replaced together: an element with only "vs" clears the pixel program
        // name, unlike the other settings, which keep their value when the attribute is missing.
        p.SetShader(vs ? vs : "", ps ? ps : "");
    }
    // Cull words must match in case, so "Back" is unknown and keeps the current mode; the other
    // word tables ignore case.
    if (src.Select("culling")) ReadWord(g_aCullModeNames, src.Get("mode"), true, p.cullMode);
    if (src.Select("depth")) {
        ReadSwitch(src.Get("test"), p.depthTest);
        ReadSwitch(src.Get("write"), p.depthWrite);
        ReadWord(g_aCompareFuncNames, src.Get("func"), false, p.depthFunc);
    }
    if (src.Select("scissor")) ReadSwitch(src.Get("test"), p.scissorTest);
    // Ends the function when there is no alpha element, so reading of any further element has to
    // be placed before this line.
    if (!src.Select("alpha")) return;
    ReadSwitch(src.Get("test"), p.alphaTest);
    ReadSwitch(src.Get("blend"), p.blend);
    ReadWord(g_aCompareFuncNames, src.Get("func"), false, p.alphaFunc);
    if (const char* ref = src.Get("ref")) p.alphaRef = str::toFlt(ref);
    // Unlike ReadWord, an unknown factor word does not keep the old value but stores BLEND_UNSET;
    // only a missing attribute leaves the field alone.
    if (const char* s = src.Get("src")) p.srcBlend = ConvertStringToBlendMode(s);
    if (const char* d = src.Get("dst")) p.dstBlend = ConvertStringToBlendMode(d);
    ReadWord(g_aBlendEquationNames, src.Get("equation"), false, p.blendEquation);
}

// One element of the pass's output, as (name, value) pairs.
struct OutElement {
    const char* name;
    // Names and values alternate and are borrowed pointers, not copies. Add does not check the
    // bound: the fullest element, alpha with blending and testing on, has seven pairs and uses 14
    // of the 16 places.
    const char* attrs[16];
    int count;
    void Add(const char* p_szName, const char* p_szValue)
    {
        attrs[count++] = p_szName;
        attrs[count++] = p_szValue;
    }
};

// The five elements of a pass in their written form; p_szRef holds the
// printed alpha reference.
int BuildOutput(const MaterialPass& p, OutElement* p_pOut, char* p_szRef, unsigned p_uRefSize)
{
    // The caller's array needs room for five elements. The entries point into the pass's name
    // buffers and into p_szRef, so both must stay alive and unchanged until the output has been
    // written.
    int n = 0;
    p_pOut[n] = {"shaders", {}, 0};
    p_pOut[n].Add("vs", p.vertexShader);
    p_pOut[n++].Add("ps", p.pixelShader);
    p_pOut[n] = {"alpha", {}, 0};
    p_pOut[n].Add("blend", OnOff(p.blend));
    // Factors and equation are written only while blending is on; with it off, a later load leaves
    // those three fields at whatever the receiving pass holds. The alpha test's reference and
    // function follow the same pattern.
    if (p.blend) {
        p_pOut[n].Add("src", NameOf(g_aBlendFactorNames, 11, p.srcBlend));
        p_pOut[n].Add("dst", NameOf(g_aBlendFactorNames, 11, p.dstBlend));
        p_pOut[n].Add("equation", NameOf(g_aBlendEquationNames, 3, p.blendEquation));
    }
    p_pOut[n].Add("test", OnOff(p.alphaTest));
    if (p.alphaTest) {
        // Printed as decimal text, so a reference of 0.5 is written as "0.500000" and is read back
        // through str::toFlt.
        str::print(p_szRef, p_uRefSize, "%f", static_cast<double>(p.alphaRef.ToFloat()));
        p_pOut[n].Add("ref", p_szRef);
        p_pOut[n].Add("func", NameOf(g_aCompareFuncNames, 8, p.alphaFunc));
    }
    ++n;
    p_pOut[n] = {"culling", {}, 0};
    p_pOut[n++].Add("mode", NameOf(g_aCullModeNames, 4, p.cullMode));
    p_pOut[n] = {"depth", {}, 0};
    p_pOut[n].Add("test", OnOff(p.depthTest));
    if (p.depthTest) p_pOut[n].Add("func", NameOf(g_aCompareFuncNames, 8, p.depthFunc));
    p_pOut[n++].Add("write", OnOff(p.depthWrite));
    p_pOut[n] = {"scissor", {}, 0};
    p_pOut[n++].Add("test", OnOff(p.scissorTest));
    return n;
}

// Declares an enumeration field as an enum property over a name table.
template <class E>
void SerializeEnum(ent::PropertyStream* p_pStream, const char* p_szName, E& p_field, const char* const* p_pNames)
{
    // The stream works on a 32-bit integer, so the value goes through a local and is stored back
    // afterwards; without the store, a value supplied by the stream would never reach the field.
    int32_t iValue = static_cast<int32_t>(p_field);
    ent::Property::Params params = ent::Property::Params::Literals(p_pNames);
    p_pStream->Serialize(ent::PT_ENUM, p_szName, &iValue, &params, true, nullptr);
    p_field = static_cast<E>(iValue);
}

}  // namespace

BlendFactor ConvertStringToBlendMode(const char* p_szName)
{
    int i = FindWord(g_aBlendFactorNames, p_szName, false);
    return i >= 0 ? static_cast<BlendFactor>(i) : BLEND_UNSET;
}

// These defaults stand for everything a material file does not mention. Blending starts off, but
// its factors are already set for ordinary transparency: once it is enabled, a source alpha of
// 0.25 gives a quarter of the source colour plus three quarters of the destination.
MaterialPass::MaterialPass(MaterialTechnique* p_pTechnique)
    : technique(p_pTechnique),
      vertexShader(),
      pixelShader(),
      depthTest(true),
      depthWrite(true),
      depthFunc(COMPARE_LESS_EQUAL),
      scissorTest(false),
      alphaTest(false),
      alphaFunc(COMPARE_GREATER),
      alphaRef(),
      blend(false),
      srcBlend(BLEND_SRC_ALPHA),
      dstBlend(BLEND_ONE_MINUS_SRC_ALPHA),
      blendEquation(BLENDEQUATION_ADD),
      stencilTest(false),
      cullMode(CULL_BACK),
      stencilFailOp(STENCILOP_KEEP),
      stencilDepthFailOp(STENCILOP_KEEP),
      stencilPassOp(STENCILOP_KEEP),
      stencilFunc(COMPARE_ALWAYS),
      stencilRef(0),
      stencilMask(0),
      stencilWriteMask(15),
      next(nullptr)
{
}

MaterialPass::~MaterialPass() {}

// The base cannot create a copy because it is abstract, so it returns null; an override can create
// its own type and fill the shared settings with CloneBaseMembers.
MaterialPass* MaterialPass::Clone(MaterialTechnique*) const
{
    return nullptr;
}

Material* MaterialPass::GetParentMaterial() const
{
    // A pass created without a technique has no parent material.
    return technique ? technique->material : nullptr;
}

void MaterialPass::SetShader(const char* p_szVertexShader, const char* p_szPixelShader)
{
    str::cpy(vertexShader, sizeof(vertexShader), p_szVertexShader ? p_szVertexShader : "");
    str::cpy(pixelShader, sizeof(pixelShader), p_szPixelShader ? p_szPixelShader : "");
}

// Copies the settings into an existing pass. The target keeps its own technique and next link, so
// it stays where it is in its chain. A field added to the class needs a line here, or copies will
// miss it.
void MaterialPass::CloneBaseMembers(MaterialPass* p_pTo) const
{
    if (!p_pTo) return;
    MaterialTechnique* pTechnique = p_pTo->technique;
    MaterialPass* pNext = p_pTo->next;
    p_pTo->SetShader(vertexShader, pixelShader);
    p_pTo->depthTest = depthTest;
    p_pTo->depthWrite = depthWrite;
    p_pTo->depthFunc = depthFunc;
    p_pTo->scissorTest = scissorTest;
    p_pTo->alphaTest = alphaTest;
    p_pTo->alphaFunc = alphaFunc;
    p_pTo->alphaRef = alphaRef;
    p_pTo->blend = blend;
    p_pTo->srcBlend = srcBlend;
    p_pTo->dstBlend = dstBlend;
    p_pTo->blendEquation = blendEquation;
    p_pTo->stencilTest = stencilTest;
    p_pTo->cullMode = cullMode;
    p_pTo->stencilFailOp = stencilFailOp;
    p_pTo->stencilDepthFailOp = stencilDepthFailOp;
    p_pTo->stencilPassOp = stencilPassOp;
    p_pTo->stencilFunc = stencilFunc;
    p_pTo->stencilRef = stencilRef;
    p_pTo->stencilMask = stencilMask;
    p_pTo->stencilWriteMask = stencilWriteMask;
    p_pTo->technique = pTechnique;
    p_pTo->next = pNext;
}

bool MaterialPass::LoadFromXml(const xml::Element* p_pPass)
{
    // A missing element is not an error: the pass keeps its current settings and the load counts
    // as successful.
    if (!p_pPass) return true;
    EngineSource src(p_pPass);
    ReadPass(*this, src);
    return true;
}

bool MaterialPass::LoadFromXml(const tinyxml2::XMLElement* p_pPass)
{
    if (!p_pPass) return true;
    TinySource src(p_pPass);
    ReadPass(*this, src);
    return true;
}

// Writes only the five child elements; the enclosing pass element is not opened here, whereas the
// tinyxml2 version creates it.
void MaterialPass::WriteToXml(xml::Writer* p_pWriter)
{
    if (!p_pWriter) return;
    OutElement aOut[5];
    char szRef[32];
    const int n = BuildOutput(*this, aOut, szRef, sizeof(szRef));
    p_pWriter->WriteLineBreak();
    for (int i = 0; i < n; ++i) {
        // Fresh lists for each element keep the attributes of one from appearing on the next; the
        // pairs are split so that equal positions in both lists belong together.
        ZUL::List<const char*> lNames(16, mem::g_pCurrentHeap);
        ZUL::List<const char*> lValues(16, mem::g_pCurrentHeap);
        for (int a = 0; a < aOut[i].count; a += 2) {
            lNames.Add(aOut[i].attrs[a]);
            lValues.Add(aOut[i].attrs[a + 1]);
        }
        p_pWriter->WriteElement(aOut[i].name, true, lNames, lValues);
        p_pWriter->WriteLineBreak();
    }
}

void MaterialPass::WriteToXml(tinyxml2::XMLElement* p_pTechnique, int p_iIndex)
{
    if (!p_pTechnique) return;
    tinyxml2::XMLElement* pPass = p_pTechnique->InsertNewChildElement("pass");
    pPass->SetAttribute("index", p_iIndex);
    OutElement aOut[5];
    char szRef[32];
    const int n = BuildOutput(*this, aOut, szRef, sizeof(szRef));
    for (int i = 0; i < n; ++i) {
        tinyxml2::XMLElement* pChild = pPass->InsertNewChildElement(aOut[i].name);
        // tinyxml2 copies names and values into the document, so the local buffers may go away
        // when the function returns.
        for (int a = 0; a < aOut[i].count; a += 2) pChild->SetAttribute(aOut[i].attrs[a], aOut[i].attrs[a + 1]);
    }
}

// Declares the editable settings by label. Shader names, the scissor switch and the stencil
// settings are not part of it.
void MaterialPass::Serialize(ent::PropertyStream* p_pStream)
{
    if (!p_pStream) return;
    p_pStream->Serialize(ent::PT_BOOL, "Alpha Blend", &blend, nullptr, true, nullptr);
    SerializeEnum(p_pStream, "Src Factor", srcBlend, g_aBlendFactorNames);
    SerializeEnum(p_pStream, "Dst Factor", dstBlend, g_aBlendFactorNames);
    SerializeEnum(p_pStream, "Blend Eqn", blendEquation, g_aBlendEquationNames);
    p_pStream->Serialize(ent::PT_BOOL, "Alpha Test", &alphaTest, nullptr, true, nullptr);
    SerializeEnum(p_pStream, "Alpha Func", alphaFunc, g_aCompareFuncNames);
    p_pStream->Serialize(ent::PT_FLOAT, "Alpha Ref", &alphaRef, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_BOOL, "Depth Test", &depthTest, nullptr, true, nullptr);
    p_pStream->Serialize(ent::PT_BOOL, "Depth Write", &depthWrite, nullptr, true, nullptr);
    SerializeEnum(p_pStream, "Depth Func", depthFunc, g_aCompareFuncNames);
    SerializeEnum(p_pStream, "Cull Mode", cullMode, g_aCullModeNames);
}

// Sets or clears each switch explicitly, so nothing enabled by a previously drawn pass carries
// over. Without a state object it does nothing.
void MaterialPass::ApplyStates()
{
    State* s = State::m_pInstance;
    if (!s) return;
    if (depthTest)
        s->Enable(RENDERSTATE_DEPTH_TEST);
    else
        s->Disable(RENDERSTATE_DEPTH_TEST);
    if (depthWrite)
        s->Enable(RENDERSTATE_DEPTH_WRITE);
    else
        s->Disable(RENDERSTATE_DEPTH_WRITE);
    // Sent even when the depth test is off, while the stencil, alpha and blend parameters below
    // are sent only when their switch is on.
    s->SetDepthFunc(depthFunc);
    if (stencilTest) {
        s->Enable(RENDERSTATE_STENCIL_TEST);
        s->SetStencilFunc(stencilFunc, stencilRef, stencilMask);
        s->SetStencilMask(stencilWriteMask);
        s->SetStencilOp(stencilFailOp, stencilDepthFailOp, stencilPassOp);
    } else {
        s->Disable(RENDERSTATE_STENCIL_TEST);
    }
    s->SetCullMode(cullMode);
    if (scissorTest)
        s->Enable(RENDERSTATE_SCISSOR_TEST);
    else
        s->Disable(RENDERSTATE_SCISSOR_TEST);
    if (alphaTest) {
        s->Enable(RENDERSTATE_ALPHA_TEST);
        s->SetAlphaFunc(alphaFunc, alphaRef);
    } else {
        s->Disable(RENDERSTATE_ALPHA_TEST);
    }
    if (blend) {
        s->Enable(RENDERSTATE_BLEND);
        s->SetBlendMode(srcBlend, dstBlend);
        s->SetBlendEquation(blendEquation);
    } else {
        s->Disable(RENDERSTATE_BLEND);
    }
}

}  // namespace gfx
