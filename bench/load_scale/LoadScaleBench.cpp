// Loads that must grow linearly with their file: each case runs at 1x, 2x, 4x
// and 8x its base size, and the program ends with the time per element at 8x
// over the time per element at 1x (1.0: linear; 8.0: quadratic).
//  - a cut-scene script read into a new player's command list from its parsed
//    document (the XML parse itself is measured by the XML benchmarks);
//  - a curriculum list read into a new set's sublevel lists from its parsed
//    document;
//  - material instances of one material let go of newest first, as when a
//    screen of many glyph quads is left;
//  - one word without a break laid out in a text box narrower than the word.
#include "BenchFont.h"
#include "BenchMedian.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZUL_SharedPtr.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_TextBox.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "frontend/NISState.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "learn/SublevelSet.h"
#include "memory/MEM_sys.h"
#include "StandIn.h"
#include "xml/XML_Document.h"

namespace {

std::string s_sTitle;

void SetupOnce()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    char szTemplate[] = "/tmp/zoq_bench_scale_XXXXXX";
    const char* szDir = mkdtemp(szTemplate);
    s_sTitle = std::string(szDir != nullptr ? szDir : "/tmp") + "/";
    standin::SetTitlePath(s_sTitle);
    standin::SetDebugEcho(false);
    io::File::SetFilenamePrefix("");
    mem::CreateMasterHeap(256u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    dravik::TextTable::s_strLanguage[0] = 0;
}

// A script of n commands, one in four a fade, as a long cut-scene holds them.
std::string ScriptText(int p_iCommands)
{
    std::string s = "<NIS>\n";
    for (int i = 0; i < p_iCommands; ++i) {
        switch (i % 4) {
            case 0:
                s += "<fadebg time=\"2.5\"/>\n";
                break;
            case 1:
                s += "<playvo src=\"voice/line_0001\"/>\n";
                break;
            case 2:
                s += "<bgoffset x=\"12\" y=\"-4\"/>\n";
                break;
            default:
                s += "<wait duration=\"1.25\"/>\n";
                break;
        }
    }
    return s + "</NIS>\n";
}

void BM_CutSceneScript(benchmark::State& p_state)
{
    SetupOnce();
    const int n = 16384 * static_cast<int>(p_state.range(0));
    std::string text = ScriptText(n);
    const xml::Document doc(&text[0], static_cast<int>(text.size()));
    for (auto _ : p_state) {
        zoq::NISState* pState = new zoq::NISState(nullptr, nullptr);
        pState->ParseScript(doc, "bench.nis");
        benchmark::DoNotOptimize(pState->m_lCommands.GetCount());
        delete pState;
    }
    p_state.counters["per_element_ns"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CutSceneScript)->ArgName("x")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// A curriculum list of n sublevels with tutorials, milestones and achievements.
std::string CurriculumText(int p_iSublevels)
{
    std::string s = "<Curriculum><CurriculumList1><Levels Number=\"" + std::to_string(p_iSublevels) + "\">\n";
    for (int i = 0; i < p_iSublevels; ++i) {
        s += "<Sublevel Name=\"" + std::to_string(i / 4 + 1) + "." + std::to_string(i % 4 + 1) + "\"";
        if (i % 2 == 0) s += " Tutorial=\"tut_" + std::to_string(i) + "\"";
        if (i % 10 == 5) {
            s += " Milestone=\"Milestone_" + std::to_string(i) + "\"";
        } else if (i % 3 == 1) {
            s += " Achievement=\"" + std::to_string(100 + i % 50) + "\"";
        }
        s += "/>\n";
    }
    return s + "</Levels></CurriculumList1></Curriculum>\n";
}

void BM_CurriculumSublevels(benchmark::State& p_state)
{
    SetupOnce();
    const int n = 25000 * static_cast<int>(p_state.range(0));
    std::string text = CurriculumText(n);
    const xml::Document doc(&text[0], static_cast<int>(text.size()));
    for (auto _ : p_state) {
        SublevelSet* pSet = new SublevelSet();
        pSet->Init(doc, 1);
        benchmark::DoNotOptimize(pSet->m_tLevel.m_lSublevelNames.GetCount());
        delete pSet;
    }
    p_state.counters["per_element_ns"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CurriculumSublevels)->ArgName("x")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// n instances of a new material made, then let go of newest first: each one
// leaves its material's list of instances. The material is new each time, as
// on the first visit of a long text screen: a pool of emptied chunks filled
// again walks its full chunks by the pool's rule, which is not measured here,
// nor is the material's own end.
void BM_MaterialInstancesLeave(benchmark::State& p_state)
{
    SetupOnce();
    const int n = 4000 * static_cast<int>(p_state.range(0));
    std::vector<ZUL::sptr<gfx::MaterialInstance> > made(static_cast<size_t>(n));
    for (auto _ : p_state) {
        p_state.PauseTiming();
        ZUL::sptr<gfx::Material> material(new gfx::Material());
        p_state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            made[static_cast<size_t>(i)] = ZUL::sptr<gfx::MaterialInstance>(material->CreateInstance());
        for (int i = n - 1; i >= 0; --i) made[static_cast<size_t>(i)].Release();
        benchmark::DoNotOptimize(material->instances.GetCount());
        // The material's end (its node pool giving its chunks back to the
        // heap) is not part of leaving the screen.
        p_state.PauseTiming();
        material.Release();
        p_state.ResumeTiming();
    }
    p_state.counters["per_element_ns"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MaterialInstancesLeave)->ArgName("x")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// A bitmap font of one size (16) with the printable ASCII letters, written to
// the title folder and loaded.
gfx::Font* MakeFont()
{
    static gfx::Font* s_pFont = nullptr;
    if (s_pFont) return s_pFont;
    const std::vector<uint8_t> f = BenchFontBytes();
    FILE* out = std::fopen((s_sTitle + "scale.fnt").c_str(), "wb");
    if (out == nullptr) return nullptr;
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
    s_pFont = new gfx::Font("scale");
    return s_pFont;
}

// One word of n letters laid out in a box 240 wide that may not shrink its
// font: the box widens as the word goes on.
void BM_TextBoxUnbrokenWord(benchmark::State& p_state)
{
    SetupOnce();
    const int n = 4096 * static_cast<int>(p_state.range(0));
    std::string word;
    for (int i = 0; i < n; ++i) word += static_cast<char>('a' + i % 26);
    gfx::TextBox box;
    box.SetFont(MakeFont());
    box.SetFontSize(16);
    box.m_bAutoResize = false;
    box.m_rect[3] = math::Fixed(2000);
    box.SetAlignment(gfx::TextBox::ALIGN_LEFT);
    box.SetAlignment(gfx::TextBox::ALIGN_TOP);
    box.SetText(word.c_str());
    // The first layout makes the box's quads, once; laid out before the
    // timed loop, so that every timed layout does the same work whatever the
    // number of iterations the benchmark settles on.
    box.BuildGeometry();
    for (auto _ : p_state) {
        box.m_rect[0] = math::Fixed(0);
        box.m_rect[2] = math::Fixed(240);
        box.BuildGeometry();
        benchmark::DoNotOptimize(box.GetQuad(0));
    }
    p_state.counters["lines"] = box.m_uiLineCount;
    p_state.counters["per_element_ns"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextBoxUnbrokenWord)->ArgName("x")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::MedianReporter reporter;
    benchsupport::RunWithMedians(argc, argv, reporter);
    const char* cases[] = {"BM_CutSceneScript", "BM_CurriculumSublevels", "BM_MaterialInstancesLeave",
                           "BM_TextBoxUnbrokenWord"};
    bool first = true;
    for (const char* c : cases) {
        const double one = reporter.Time(std::string(c) + "/x:1");
        const double eight = reporter.Time(std::string(c) + "/x:8");
        if (one <= 0 || eight <= 0) continue;
        if (first) std::printf("\ntime per element at 8x over 1x, of the medians (1.0: linear, 8.0: quadratic)\n");
        first = false;
        std::printf("  %-26s %.2f\n", c, eight / (8.0 * one));
    }
    benchmark::Shutdown();
    return 0;
}
