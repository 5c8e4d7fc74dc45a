// Text layout and drawing. Layout: a 200-character paragraph set into a box
// and built into glyph quads, against a plain greedy word wrap over the same
// advances that only computes pen positions. Drawing: a frame of 500 glyphs
// (world matrices, owner colour, submission to a queue, vertex rebuild as the
// batcher reads them); a counting allocator checks a steady frame allocates
// nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "StandIn.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "math/MATH_Matrix4.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

#include "BenchFont.h"
#include "CountingNew.h"

namespace {

const char kParagraph[] =
    "The quick brown fox jumps over the lazy dog while the children count the stars. "
    "Every letter here becomes one quad, cut from the page of a bitmap font, and lines "
    "break where the box ends, one by one!!";
// sizeof counts the terminating zero, hence the - 1. Layout200_ref has 200 written into its arrays
// and its loop, so a change of the text's length has to be made there too.
static_assert(sizeof(kParagraph) - 1 == 200, "a 200-character paragraph");

int Advance(unsigned p_c)
{
    return BenchFontAdvance(p_c);
}

// The first call does the setup for the process (title folder, heap, font file) and later calls
// return the same font. The font is not deleted here, so text boxes may keep using it.
gfx::Font* MakeFont()
{
    static gfx::Font* s_pFont = nullptr;
    if (s_pFont) return s_pFont;
    char szTemplate[] = "/tmp/zoq_bench_text_XXXXXX";
    std::string title = std::string(mkdtemp(szTemplate)) + "/";
    standin::SetTitlePath(title);
    standin::SetDebugEcho(false);
    io::File::SetFilenamePrefix("");
    mem::CreateMasterHeap(0x700000);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    dravik::TextTable::s_strLanguage[0] = 0;
    const std::vector<uint8_t> f = BenchFontBytes();
    FILE* out = std::fopen((title + "bench.fnt").c_str(), "wb");
    std::fwrite(f.data(), 1, f.size(), out);
    // Closing writes out the buffered bytes, so it has to come before the font is constructed from
    // the file.
    std::fclose(out);
    s_pFont = new gfx::Font("bench");
    return s_pFont;
}

// A queue that keeps the submitted quads in a fixed array and, as its draw,
// reads their vertices the way the batcher does.
class FixedQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable* p_p) override
    {
        // Submissions beyond kMax are dropped silently. The fixed array means that queueing itself
        // allocates nothing, which the allocation count in Draw500_ours relies on.
        if (m_iCount < kMax) m_aItems[m_iCount++] = p_p;
    }
    uint32_t Flush()
    {
        uint32_t sum = 0;
        for (int i = 0; i < m_iCount; ++i) {
            const uint8_t* v = static_cast<const uint8_t*>(m_aItems[i]->BatchGetVertexData());
            std::memcpy(m_aVerts, v, 96);
            // Adding up one byte of each copy gives the caller a result that depends on the copied
            // vertices, so the copying cannot be discarded as unused.
            sum += m_aVerts[20];
        }
        // Empties the queue for the next frame. At 500 quads a frame, the third frame without this
        // would run past the 1024 slots.
        m_iCount = 0;
        return sum;
    }
    static const int kMax = 1024;
    // Borrowed pointers: the submitted objects must stay alive until Flush has read them.
    gfx::Renderable* m_aItems[kMax];
    int m_iCount = 0;
    uint8_t m_aVerts[96];
};

void Setup(gfx::TextBox& p_box, int p_iWidth)
{
    p_box.SetFont(MakeFont());
    p_box.SetFontSize(16);
    p_box.m_rect[2] = math::Fixed(p_iWidth);
    p_box.m_rect[3] = math::Fixed(2000);
    p_box.SetAlignment(gfx::TextBox::ALIGN_LEFT);
    p_box.SetAlignment(gfx::TextBox::ALIGN_TOP);
}

void Layout200_ours(benchmark::State& p_state)
{
    gfx::TextBox box;
    Setup(box, 240);
    // The text is set before the loop, so the timing covers BuildGeometry and not the setting of
    // the text.
    box.SetText(kParagraph);
    for (auto _ : p_state) {
        box.BuildGeometry();
        benchmark::DoNotOptimize(box.GetQuad(0));
    }
    p_state.counters["lines"] = box.m_uiLineCount;
    p_state.counters["quads"] = box.GetQuadCount();
}

// Greedy word wrap with the same advances: pen positions only.
void Layout200_ref(benchmark::State& p_state)
{
    int xs[200], ys[200];
    for (auto _ : p_state) {
        // wordStart is the index of the current word's first character and wordX the pen position
        // where that word began.
        int x = 0, y = 0, wordStart = 0, wordX = 0;
        for (int i = 0; i < 200; ++i) {
            const unsigned c = static_cast<unsigned char>(kParagraph[i]);
            if (c == ' ') {
                wordStart = i + 1;
                wordX = x + Advance(c);
            }
            // A space may hang over the edge; any other character that would end past 240 takes
            // its whole word to the next line. With wordX = 200, x = 236 and an advance of 8, 244
            // is too far: the word's earlier letters move left by 200 and down by 16, and this one
            // is placed at x = 36.
            if (x + Advance(c) > 240 && c != ' ') {
                int shift = wordX;
                for (int k = wordStart; k < i; ++k) {
                    xs[k] -= shift;
                    ys[k] += 16;
                }
                x -= shift;
                y += 16;
                // The moved word now begins at the left edge of its new line.
                wordX = 0;
            }
            xs[i] = x;
            ys[i] = y;
            x += Advance(c);
        }
        benchmark::DoNotOptimize(xs);
        benchmark::DoNotOptimize(ys);
    }
}

void Draw500_ours(benchmark::State& p_state)
{
    std::string text;
    while (text.size() < 500) text += "Glyphs0123456789abcdefghijklmnopqrstuvwxyz";
    // The string grows by 42 characters at a time and reaches 504 after twelve rounds, so it is
    // cut back to exactly 500.
    text.resize(500);
    gfx::TextBox box;
    Setup(box, 100000);
    box.SetText(text.c_str());
    box.BuildGeometry();
    FixedQueue queue;
    // Must be set before the first Draw, so that the box's quads are submitted to this queue.
    gfx::RenderQueue::m_pActive = &queue;
    math::Matrix4 m;
    const gfx::Color4 colour{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
    int frame = 0;
    auto runFrame = [&]() {
        // The x offset cycles through 0 to 63, so each frame has a different transform from the
        // one before.
        m.TranslationMatrix(math::Fixed(frame & 63), math::Fixed(10), math::Fixed());
        box.SetTransform(m);
        box.SetColor(colour, gfx::TextBox::KEEP_TAGGED);
        box.Draw();
        benchmark::DoNotOptimize(queue.Flush());
        ++frame;
    };
    // One frame outside the count, so that allocations made only on first use are not charged to
    // the steady frames.
    runFrame();
    const long before = g_iAllocations.load();
    long frames = 0;
    for (auto _ : p_state) {
        runFrame();
        ++frames;
    }
    // Taken before the counters are filled in, since adding entries to that map allocates.
    const long allocs = g_iAllocations.load() - before;
    // The queue is a local object, so the global pointer must not outlive this function.
    gfx::RenderQueue::m_pActive = nullptr;
    p_state.counters["glyphs"] = box.GetQuadCount();
    p_state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    if (allocs != 0) p_state.SkipWithError("a steady text frame allocated");
}

// The same frame's work on plain quad vertex blocks: a translation written
// into each block and the block copied out.
void Draw500_ref(benchmark::State& p_state)
{
    // Five 32-bit values and four colour bytes make 24 bytes, so a quad of four vertices is the 96
    // bytes copied below, the same size that FixedQueue::Flush copies.
    struct V {
        int32_t x, y, z, u, v;
        uint8_t c[4];
    };
    static V verts[500][4];
    uint8_t out[96];
    int frame = 0;
    for (auto _ : p_state) {
        // Positions are 16.16 fixed point: an offset of 3 is stored as 196608.
        const int32_t tx = (frame & 63) << 16;
        uint32_t sum = 0;
        for (int q = 0; q < 500; ++q) {
            for (int k = 0; k < 4; ++k) {
                // Quads stand 10 apart and are 9 wide, with corners 1 and 2 on the right: for q =
                // 2 the left edge is 20 and the right 29, plus the offset. Corners 2 and 3 lie 14
                // further along y.
                verts[q][k].x = tx + ((q * 10 + (k == 1 || k == 2 ? 9 : 0)) << 16);
                verts[q][k].y = (10 + (k >= 2 ? 14 : 0)) << 16;
                verts[q][k].c[0] = verts[q][k].c[1] = verts[q][k].c[2] = verts[q][k].c[3] = 255;
            }
            std::memcpy(out, verts[q], 96);
            // Byte 20 is the first vertex's c[0], just after its five 32-bit fields. It is 255
            // here, so a frame sums to 500 * 255 = 127500.
            sum += out[20];
        }
        benchmark::DoNotOptimize(sum);
        ++frame;
    }
}

}  // namespace

// The shared prefix lets one filter, such as TextLayout200, select a case together with its
// reference.
BENCHMARK(Layout200_ours)->Name("TextLayout200/ours");
BENCHMARK(Layout200_ref)->Name("TextLayout200/ref");
BENCHMARK(Draw500_ours)->Name("TextDraw500/ours");
BENCHMARK(Draw500_ref)->Name("TextDraw500/ref");

BENCHMARK_MAIN();
