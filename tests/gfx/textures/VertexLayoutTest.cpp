// Vertex declarations and definitions: element storage and growth, and the
// client-array calls each element resolves to.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "GLRecorder.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_VertexDefinition.h"
#include "gfx/gles11/GFX_VertexDeclaration_GLES11.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace gfxtest {
namespace {

using namespace gfx;
using ZUL::sptr;
namespace glrec = zoqtest::glrec;

// A null material handle; the material type is incomplete here, so the handle
// lives for the whole program and is never destroyed.
const sptr<Material>& NoMaterial()
{
    static sptr<Material>* s_pNone = new sptr<Material>();
    return *s_pNone;
}

// The GL calls of resolving every element of a layout, then finalizing it.
std::vector<std::string> ResolveCalls(VertexDeclaration& p_decl)
{
    // Only calls recorded from here on are returned. The set of enabled client arrays is not reset
    // here, so it carries over from one layout to the next, and callers that need a known start
    // call ForgetClientArrays first.
    glrec::Reset();
    for (int i = 0; i < p_decl.GetCount(); ++i) p_decl.ResolveAttribute(i, NoMaterial());
    p_decl.FinalizeAttributes();
    return glrec::CallStrings();
}

// Seventeen elements cross two growth steps, 8 to 16 and 16 to 32, and every element is read back
// afterwards to show that both copies kept its fields.
TEST(VertexDeclaration, GrowsByDoublingAndKeepsItsElements)
{
    VertexDeclarationGLES11 decl;
    EXPECT_FALSE(decl.HaveAttribute(ATTR_POSITION));
    decl.Begin();
    EXPECT_TRUE(decl.IsBuilding());
    for (int i = 0; i < 17; ++i) {
        // The offsets run 0, 4, ... 64 within a stride of 68 (17 x 4), so each element has its own
        // offset and a misplaced copy would show. Attribute numbers wrap at 16, so the last
        // element uses attribute 0 again.
        decl.AddAttribute(Attribute(i % 16), ATTRTYPE_FIXED, 3, uint16_t(4 * i), 68, uint8_t(i % 8));
        if (i == 7) {
            // The eighth element fills the array without growing it. Growth waits for the add that
            // finds no room, the ninth.
            EXPECT_EQ(decl.GetCapacity(), 8);
        }
        if (i == 8) {
            EXPECT_EQ(decl.GetCapacity(), 16);
        }
    }
    decl.End();
    EXPECT_FALSE(decl.IsBuilding());
    EXPECT_EQ(decl.GetCount(), 17);
    // The seventeenth element finds 16 slots taken, so the capacity doubles once more.
    EXPECT_EQ(decl.GetCapacity(), 32);
    for (int i = 0; i < 17; ++i) {
        const VertexElement& e = decl.GetElement(i);
        EXPECT_EQ(e.attribute, Attribute(i % 16));
        EXPECT_EQ(e.offset, 4 * i);
        EXPECT_EQ(e.stream, i % 8);
        EXPECT_EQ(e.stride, 68u);
        EXPECT_EQ(e.components, 3);
        // The normalise flag is not passed to AddAttribute. It is looked up by attribute, so
        // element 16 has the same flag as element 0.
        EXPECT_EQ(e.normalise, gs_aNormalizeMap[i % 16]);
    }
    EXPECT_TRUE(decl.HaveAttribute(ATTR_BINORMAL));
}

TEST(VertexDeclaration, ResolvesEachUseToItsClientArray)
{
    VertexDeclarationGLES11 decl;
    decl.AddAttribute(ATTR_POSITION, ATTRTYPE_FIXED, 3, 0, 24, 0);
    decl.AddAttribute(Attribute(2), ATTRTYPE_FLOAT, 2, 12, 24, 0);
    decl.AddAttribute(ATTR_NORMAL, ATTRTYPE_SHORT, 3, 8, 24, 0);
    // A packed colour resolves to four unsigned bytes whatever its component count says: 1 is
    // given here and glColorPointer gets 4. The ATTRTYPE_UBYTE colour below keeps its own count of
    // 3.
    decl.AddAttribute(ATTR_COLOR, ATTRTYPE_COLOR, 1, 20, 24, 0);
    decl.AddAttribute(ATTR_COLOR, ATTRTYPE_UBYTE, 3, 20, 24, 0);
    decl.AddAttribute(ATTR_POINT_SIZE, ATTRTYPE_FIXED, 1, 16, 20, 0);
    // Tangent and binormal have no client array in OpenGL ES 1.x, so these two elements add
    // nothing to the expected calls.
    decl.AddAttribute(ATTR_TANGENT, ATTRTYPE_FLOAT, 3, 0, 24, 0);
    decl.AddAttribute(ATTR_BINORMAL, ATTRTYPE_FLOAT, 3, 0, 24, 0);
    decl.AddAttribute(ATTR_POSITION, ATTRTYPE_INT, 3, 0, 24, 0);
    decl.AddAttribute(ATTR_POSITION, ATTRTYPE_NONE, 3, 0, 24, 0);
    // The enabled set is shared by all layouts, so arrays left on by an earlier test would
    // otherwise suppress the enable calls expected here.
    VertexDeclarationGLES11::ForgetClientArrays();
    // An array already enabled by an earlier element is not enabled again.
    const std::vector<std::string> expected = {
        "glVertexPointer(3, 0x140C, 24, null)",  "glEnableClientState(0x8074)",
        "glTexCoordPointer(2, 0x1406, 24, 0xc)", "glEnableClientState(0x8078)",
        "glNormalPointer(0x1402, 24, 0x8)",      "glEnableClientState(0x8075)",
        "glColorPointer(4, 0x1401, 24, 0x14)",   "glEnableClientState(0x8076)",
        "glColorPointer(3, 0x1401, 24, 0x14)",   "glPointSizePointerOES(0x140C, 20, 0x10)",
        "glEnableClientState(0x8B9C)",           "glVertexPointer(3, 0x0500, 24, null)",
    };
    // The layout uses all five arrays that are tracked, so finalizing it has nothing to disable
    // and the list ends with a pointer call.
    EXPECT_EQ(ResolveCalls(decl), expected);
}

// The client-array calls of one layout's resolve and finalize, leaving out
// the pointer calls.
std::vector<std::string> ArrayCallsOf(VertexDeclaration& p_decl)
{
    std::vector<std::string> calls;
    // The substring matches both the enable and the disable calls, and their order is kept.
    for (const std::string& s : ResolveCalls(p_decl))
        if (s.find("ClientState") != std::string::npos) calls.push_back(s);
    return calls;
}

// Each layout should issue only the difference between its own arrays and those the layout before
// it left on, so the steps depend on their order.
TEST(VertexDeclaration, EachLayoutLeavesExactlyItsOwnArraysEnabled)
{
    VertexDeclarationGLES11 quad, plain, coloured;
    quad.AddAttribute(ATTR_POSITION, ATTRTYPE_FIXED, 3, 0, 24, 0);
    quad.AddAttribute(ATTR_TEXCOORD0, ATTRTYPE_FIXED, 2, 12, 24, 0);
    quad.AddAttribute(ATTR_COLOR, ATTRTYPE_COLOR, 4, 20, 24, 0);
    plain.AddAttribute(ATTR_POSITION, ATTRTYPE_FIXED, 3, 0, 12, 0);
    coloured.AddAttribute(ATTR_POSITION, ATTRTYPE_FIXED, 3, 0, 16, 0);
    coloured.AddAttribute(ATTR_COLOR, ATTRTYPE_COLOR, 4, 12, 16, 0);
    VertexDeclarationGLES11::ForgetClientArrays();
    // Vertex 0x8074, normal 0x8075, colour 0x8076, texture coordinates
    // 0x8078, point size 0x8B9C. At first nothing is known of the device, so
    // the arrays the layout lacks are disabled explicitly.
    const struct {
        // The layout to resolve in this step. A layout may come up repeatedly, and an immediate
        // repeat must issue no client-array call.
        VertexDeclaration* pDecl;
        std::vector<std::string> calls;
    } kSteps[] = {
        {&quad,
         {"glEnableClientState(0x8074)", "glEnableClientState(0x8078)", "glEnableClientState(0x8076)",
          "glDisableClientState(0x8075)", "glDisableClientState(0x8B9C)"}},
        {&quad, {}},
        {&plain, {"glDisableClientState(0x8078)", "glDisableClientState(0x8076)"}},
        {&plain, {}},
        {&coloured, {"glEnableClientState(0x8076)"}},
        {&quad, {"glEnableClientState(0x8078)"}},
        {&coloured, {"glDisableClientState(0x8078)"}},
    };
    int iStep = 0;
    // Enables appear while the elements are resolved, disables when the layout is finalized. From
    // plain to coloured only 0x8076 is enabled, because the vertex array stayed on; from quad to
    // coloured only 0x8078 is disabled.
    for (const auto& step : kSteps) EXPECT_EQ(ArrayCallsOf(*step.pDecl), step.calls) << "step " << iStep++;
    // A new context starts with every array off; once the tracked set is
    // forgotten the next layout enables all of its own again.
    VertexDeclarationGLES11::ForgetClientArrays();
    // Plain was not the last layout resolved, yet with nothing known its vertex array is enabled
    // and the four others are disabled one by one.
    EXPECT_EQ(ArrayCallsOf(plain),
              (std::vector<std::string>{"glEnableClientState(0x8074)", "glDisableClientState(0x8078)",
                                        "glDisableClientState(0x8075)", "glDisableClientState(0x8076)",
                                        "glDisableClientState(0x8B9C)"}));
}

TEST(VertexDeclaration, BlendElementsAreSkippedWithoutTheMatrixPalette)
{
    VertexDeclarationGLES11 decl;
    decl.AddAttribute(ATTR_BLEND_WEIGHTS, ATTRTYPE_FIXED, 2, 0, 8, 0);
    decl.AddAttribute(ATTR_BLEND_INDICES, ATTRTYPE_UBYTE, 2, 0, 8, 0);
    glrec::Reset();
    decl.ResolveAttribute(0, NoMaterial());
    decl.ResolveAttribute(1, NoMaterial());
    // Only pointer calls are ruled out. Other GL calls made while resolving would not fail the
    // test.
    for (const std::string& s : glrec::CallNames()) EXPECT_EQ(s.find("Pointer"), std::string::npos) << s;
}

// Follows the reference counts through a definition's life: it takes one reference to each buffer
// and to the declaration, and gives them back when deleted.
TEST(VertexDefinition, SharesItsBuffersAndBindsTheirStreams)
{
    // The heap is created once for the process and stays current, so a run in which it already
    // exists must not create a second one.
    if (!mem::g_pMasterHeap) {
        mem::CreateMasterHeap(0x700000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
    // The inner block below makes the smart pointers let go of their buffers before the manager
    // that created them is deleted.
    BufferManager::m_pInstance = new BufferManager();
    {
        sptr<VertexBuffer> vb = BufferManager::m_pInstance->CreateVertexBuffer(4, 8, Buffer::USAGE_STATIC);
        sptr<IndexBuffer> ib =
            BufferManager::m_pInstance->CreateIndexBuffer(IndexBuffer::INDEX_16, 6, Buffer::USAGE_STATIC);
        sptr<VertexDeclaration> decl = BufferManager::m_pInstance->CreateVertexDeclaration();
        VertexDefinition* pDef = new VertexDefinition();
        pDef->SetDeclaration(decl);
        pDef->SetDataSource(3, vb);
        pDef->SetIndexBuffer(ib);
        // One reference is held by vb and one by stream 3 of the definition.
        EXPECT_EQ(vb->m_iRefCount, 2);
        // Setting a stream to the buffer it already holds must neither leak a reference nor drop
        // the last one on the way.
        pDef->SetDataSource(3, pDef->GetDataSource(3));
        EXPECT_EQ(vb->m_iRefCount, 2);
        glrec::Reset();
        pDef->BindDataSource(3);
        pDef->BindIndexBuffer();
        // 0x8892 is the array buffer target and 0x8893 the element array target. The names 1 and 2
        // follow the order in which the buffers were created above.
        EXPECT_EQ(glrec::CallStrings(),
                  (std::vector<std::string>{"glBindBuffer(0x8892, 1)", "glBindBuffer(0x8893, 2)"}));
        // The definition is deleted while the local pointers still hold on, so the counts can be
        // read afterwards and must be back to one.
        delete pDef;
        EXPECT_EQ(vb->m_iRefCount, 1);
        EXPECT_EQ(ib->m_iRefCount, 1);
        EXPECT_EQ(decl->m_iRefCount, 1);
    }
    delete BufferManager::m_pInstance;
    BufferManager::m_pInstance = nullptr;
}

}  // namespace
}  // namespace gfxtest
