// Buffers and the buffer manager against the recording GL seam: the exact GL
// sequence of creation, locks, unlocks and destruction.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "GLRecorder.h"
#include "StandIn.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_State.h"
#include "gfx/gles11/GFX_Buffer_GLES11.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace gfxtest {
namespace {

using gfx::Buffer;
using gfx::BufferManager;
using gfx::IndexBuffer;
using gfx::VertexBuffer;
using ZUL::sptr;
namespace glrec = zoqtest::glrec;

// Gives each test a fresh buffer manager and render state over the recorded GL calls, so a test
// can compare a whole call sequence from its first entry. GL names start again too, which is why
// tests can spell out name 1 for the first buffer they make. Tests that look at one later step
// call glrec::Reset() just before it.
class BufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The heap is made once and stays current for later tests, since TearDown leaves it in
        // place. A second creation and push would stack up with every test.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        standin::SetDebugEcho(false);
        standin::SetDebugCapture(true);
        standin::ClearCapturedDebugLines();
        BufferManager::m_pInstance = new BufferManager();
        // Binds go through the render state's cache.
        gfx::State::Create();
        // Comes last, so that GL calls made while the manager and state were set up don't stand in
        // front of the ones a test expects.
        glrec::Reset();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the state goes while the manager still exists. Both pointers are
        // cleared so that nothing reaches a deleted object between tests.
        delete gfx::State::m_pInstance;
        gfx::State::m_pInstance = nullptr;
        delete BufferManager::m_pInstance;
        BufferManager::m_pInstance = nullptr;
        standin::SetDebugCapture(false);
    }
    BufferManager& Manager() { return *BufferManager::m_pInstance; }
    // Counts captured lines that contain the text anywhere, so a fragment is enough; a line
    // holding it twice counts once.
    int DebugLines(const std::string& p_sText)
    {
        const auto& lines = standin::CapturedDebugLines();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& s) { return s.find(p_sText) != std::string::npos; }));
    }
};

TEST_F(BufferTest, VertexBufferCreationReservesTheStoreAndJoinsTheList)
{
    sptr<VertexBuffer> vb = Manager().CreateVertexBuffer(1024, 24, Buffer::USAGE_DYNAMIC);
    EXPECT_EQ(vb->GetSize(), 24576u);
    EXPECT_EQ(vb->GetNumVertices(), 1024u);
    EXPECT_EQ(vb->GetVertexSize(), 24u);
    // The caller's pointer is the only counted reference. The manager's list adds none, so
    // releasing that pointer destroys the buffer.
    EXPECT_EQ(vb->m_iRefCount, 1);
    EXPECT_FALSE(vb->IsLocked());
    EXPECT_TRUE(vb->IsUnwritten());
    EXPECT_EQ(Manager().GetBuffers().GetCount(), 1);
    // The null data pointer reserves 1024 * 24 = 24576 bytes without sending any; 0x8892 is
    // GL_ARRAY_BUFFER and 0x88E8 is GL_DYNAMIC_DRAW.
    EXPECT_EQ(glrec::CallStrings(),
              (std::vector<std::string>{"glGenBuffers(1, [1])", "glBindBuffer(0x8892, 1)",
                                        "glBufferData(0x8892, 24576, null, 0x88E8)", "glGetError()"}));
    EXPECT_EQ(DebugLines("glMapBufferOES support = false"), 1);
    EXPECT_EQ(DebugLines("Stream Draw"), 0);
}

TEST_F(BufferTest, UsageMapsToGLAndStreamWarnsOnce)
{
    // GLES 1.1 has no stream usage, so that case becomes dynamic and warns. The value 7 is no
    // listed usage and ends up as static (0x88E4) without a warning.
    const struct {
        Buffer::Usage eUsage;
        const char* szGL;
        int iWarnings;
    } cases[] = {{Buffer::USAGE_STATIC, "0x88E4", 0},
                 {Buffer::USAGE_DYNAMIC, "0x88E8", 0},
                 {Buffer::USAGE_STREAM, "0x88E8", 1},
                 {Buffer::Usage(7), "0x88E4", 0}};
    for (const auto& c : cases) {
        standin::ClearCapturedDebugLines();
        glrec::Reset();
        sptr<IndexBuffer> ib = Manager().CreateIndexBuffer(IndexBuffer::INDEX_16, 3, c.eUsage);
        // Entry 2 follows glGenBuffers and glBindBuffer. The size is 3 indices of 2 bytes, 6 in
        // all.
        EXPECT_EQ(glrec::CallStrings()[2], std::string("glBufferData(0x8893, 6, null, ") + c.szGL + ")");
        EXPECT_EQ(DebugLines("Warning: Stream Draw not supported on GLES1.1 - switching to Dynamic Draw\n"),
                  c.iWarnings);
    }
}

TEST_F(BufferTest, IndexSizesFollowTheType)
{
    EXPECT_EQ(Manager().CreateIndexBuffer(IndexBuffer::INDEX_16, 10, Buffer::USAGE_STATIC)->GetSize(), 20u);
    EXPECT_EQ(Manager().CreateIndexBuffer(IndexBuffer::INDEX_32, 10, Buffer::USAGE_STATIC)->GetSize(), 40u);
    // A type value outside the two tested above gets the 4-byte index size.
    EXPECT_EQ(Manager().CreateIndexBuffer(IndexBuffer::IndexType(5), 10, Buffer::USAGE_STATIC)->GetIndexSize(), 4u);
}

TEST_F(BufferTest, WriteAndReadTouchExactlyTheirRange)
{
    sptr<VertexBuffer> vb = Manager().CreateVertexBuffer(4, 4, Buffer::USAGE_STATIC);
    // Zero for both numbers locks the whole store, here 4 vertices of 4 bytes, which the memset
    // then fills.
    uint8_t* p = static_cast<uint8_t*>(vb->Lock(0, 0, Buffer::LOCK_WRITE));
    std::memset(p, 0xAA, 16);
    vb->Unlock();
    const uint8_t src[3] = {1, 2, 3};
    // The arguments are source, byte count, byte offset: bytes 5, 6 and 7 change and both
    // neighbours keep 0xAA.
    vb->Write(src, 3, 5);
    uint8_t back[16];
    vb->Read(back, 16, 0);
    const uint8_t expected[16] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 1,    2,    3,
                                  0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(0, std::memcmp(back, expected, 16));
    uint8_t part[3] = {};
    vb->Read(part, 3, 5);
    EXPECT_EQ(0, std::memcmp(part, src, 3));
    EXPECT_FALSE(vb->IsLocked());
}

TEST_F(BufferTest, DynamicWritesOrphanTheStoreAndEveryUnlockUploadsTheWholeShadow)
{
    // The order of creation matters: the static buffer, made second, stays bound, so the write to
    // the dynamic one has to bind name 1 again.
    sptr<VertexBuffer> dyn = Manager().CreateVertexBuffer(2, 4, Buffer::USAGE_DYNAMIC);
    sptr<VertexBuffer> stat = Manager().CreateVertexBuffer(2, 4, Buffer::USAGE_STATIC);
    const auto* pShadow = static_cast<gfx::VertexBufferGLES11*>(dyn.get())->GetShadow();
    char szShadow[32];
    // The recorded upload contains the data pointer as text, so the shadow's address is printed
    // the same way to match it.
    std::snprintf(szShadow, sizeof(szShadow), "%p", static_cast<const void*>(pShadow));
    glrec::Reset();
    const uint8_t src[2] = {9, 9};
    dyn->Write(src, 2, 2);
    // The static buffer was bound last; the dynamic one is bound once, its
    // store orphaned, and the whole shadow sent.
    EXPECT_EQ(glrec::CallStrings(),
              (std::vector<std::string>{"glBindBuffer(0x8892, 1)", "glBufferData(0x8892, 8, null, 0x88E8)",
                                        std::string("glBufferData(0x8892, 8, ") + szShadow + ", 0x88E8)"}));
    glrec::Reset();
    stat->Write(src, 2, 0);
    // A static buffer is not orphaned: one bind and one upload.
    EXPECT_EQ(glrec::CallNames(), (std::vector<std::string>{"glBindBuffer", "glBufferData"}));
    glrec::Reset();
    uint8_t back[2];
    stat->Read(back, 2, 0);
    // Even a read ends in an unlock and so uploads. No bind appears because the write just above
    // left this buffer bound.
    EXPECT_EQ(glrec::CallNames(), (std::vector<std::string>{"glBufferData"}));
}

// Every unlock sends the whole shadow, the bytes no lock has written too: a
// new buffer's are zeros, whatever the memory held before it was given to
// the buffer, so that what reaches GL (and a window's frame hash, which
// tells a repeated frame by it) is the same in every run.
TEST_F(BufferTest, ANewStoreHoldsZerosWhateverTheMemoryHeldBefore)
{
    for (const unsigned size : {24u, 4096u, 24576u}) {
        // Memory of the store's size, written and given back just before:
        // the store may well be made in it.
        uint8_t* used = new uint8_t[size];
        std::memset(used, 0xA5, size);
        delete[] used;
        sptr<VertexBuffer> vb = Manager().CreateVertexBuffer(size / 4, 4, Buffer::USAGE_DYNAMIC);
        const uint8_t* shadow = static_cast<gfx::VertexBufferGLES11*>(vb.get())->GetShadow();
        EXPECT_EQ(size, static_cast<unsigned>(std::count(shadow, shadow + size, uint8_t(0)))) << size;
        // size / 2 indices of 2 bytes fill the same number of bytes as the vertex buffer. Only the
        // last 24 are read back, which for size 24 is the whole store.
        sptr<IndexBuffer> ib = Manager().CreateIndexBuffer(IndexBuffer::INDEX_16, size / 2, Buffer::USAGE_DYNAMIC);
        uint8_t back[24];
        ib->Read(back, sizeof(back), size - sizeof(back));
        EXPECT_EQ(sizeof(back), static_cast<size_t>(std::count(back, back + sizeof(back), uint8_t(0)))) << size;
    }
}

TEST_F(BufferTest, DestructionDeletesTheNameAndLeavesTheList)
{
    sptr<VertexBuffer> vb = Manager().CreateVertexBuffer(2, 4, Buffer::USAGE_STATIC);
    sptr<IndexBuffer> ib = Manager().CreateIndexBuffer(IndexBuffer::INDEX_16, 2, Buffer::USAGE_STATIC);
    EXPECT_EQ(Manager().GetBuffers().GetCount(), 2);
    glrec::Reset();
    // Drops the last reference, so the buffer is destroyed here, deletes GL name 1 and takes
    // itself off the list (2 entries become 1).
    vb.Release();
    EXPECT_EQ(glrec::CallStrings(), (std::vector<std::string>{"glDeleteBuffers(1, [1])"}));
    EXPECT_EQ(Manager().GetBuffers().GetCount(), 1);
    // An invalidated index buffer forgets its name and deletes nothing.
    Manager().Invalidate();
    glrec::Reset();
    ib.Release();
    EXPECT_TRUE(glrec::CallStrings().empty());
    EXPECT_EQ(Manager().GetBuffers().GetCount(), 0);
}

// A buffer that makes no GL calls and only counts device losses. The counter lives in the test and
// is held by reference, so it outlasts the buffer.
struct CountingBuffer : VertexBuffer {
    explicit CountingBuffer(int& p_iLost) : VertexBuffer(1, 4, USAGE_STATIC), m_iLost(p_iLost) {}
    void OnDeviceLost() override { ++m_iLost; }
    void Bind(unsigned char) override {}
    void* ActualLock(unsigned, unsigned, LockMode) override { return nullptr; }
    void ActualUnlock() override {}
    int& m_iLost;
};

TEST_F(BufferTest, DeviceLossReachesOnlyLiveBuffersAndDeclarationsAreNotListed)
{
    // With no buffers listed, the notice has to pass without effect.
    Manager().OnDeviceLost();
    sptr<gfx::VertexDeclaration> decl = Manager().CreateVertexDeclaration();
    EXPECT_EQ(Manager().GetBuffers().GetCount(), 0);
    int iLost = 0;
    auto* pBuffer = new CountingBuffer(iLost);
    sptr<VertexBuffer> held(pBuffer);
    Manager().RemoveBuffer(nullptr);
    // Built directly and not through a Create call, this buffer is not on the list yet, so the
    // test adds it by hand. Listed twice, it would count 2 losses below.
    const_cast<ZUL::LinkedList&>(Manager().GetBuffers()).PushBack(static_cast<Buffer*>(pBuffer));
    Manager().OnDeviceLost();
    EXPECT_EQ(iLost, 1);
    // Destroys the buffer, which must also unlist itself: the next notice would otherwise go to a
    // deleted object.
    held.Release();
    Manager().OnDeviceLost();
    EXPECT_EQ(Manager().GetBuffers().GetCount(), 0);
}

}  // namespace
}  // namespace gfxtest
