// Loading a 50-view screen (document parse plus view tree) against the bare
// XML parse of the same text, the natural reference for a screen file; and
// frames of the loaded screen under a held touch, processed and drawn, which
// must not touch the heap.
#include "BenchMedian.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "GLO_Platform.h"
#include "StandIn.h"
#include "gui/GUI_View.h"
#include "input/IO_TouchManager.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"

#include "CountingNew.h"

namespace {

class BenchPlatform : public dravik::Platform {
public:
    int GetType() override { return 0; }
    int GetNumScreens() override { return 1; }
    bool HasTouchCapabilities() override { return true; }
    bool HasDPad() override { return true; }
    bool HasAnalogStick() override { return false; }
    int GetNumButtons() override { return 0; }
    int GetScreenWidth(int) override { return 480; }
    int GetScreenHeight(int) override { return 272; }
};

// Ten panels of four buttons each, with events, alignments and colours:
// 1 + 10 x 5 = 51 views under the document's root.
std::string Screen()
{
    std::string s = "<view name=\"screen\" size=\"full\">";
    for (int p = 0; p < 10; ++p) {
        s += "<view name=\"panel" + std::to_string(p) + "\" size=\"40%,20%\" align_x=\"center\" y=\"" +
             std::to_string(p * 20) + "\" bg_color=\"20,20,60,200\">";
        for (int b = 0; b < 4; ++b) {
            s += "<view name=\"b" + std::to_string(p * 4 + b) + "\" x=\"" + std::to_string(b * 45) +
                 "\" size=\"40,30\" pivot=\"center\" rotation=\"5\" color=\"255,255,255\">"
                 "<event type=\"OnDown\" do=\"set(scale, 1.1)\"/><event type=\"OnTouch\" do=\"call(Press, " +
                 std::to_string(b) + ")\"/></view>";
        }
        s += "</view>";
    }
    return s + "</view>";
}

void Setup()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    dravik::Platform::m_pPlatform = new BenchPlatform();
    gui::View::RegisterType("view", gui::View::CreateFromXML);
    gui::View::RegisterType("include", gui::View::IncludeFile);
    io::TouchManager::m_pInstance = new io::TouchManager();
    s_bDone = true;
}

void BM_LoadScreen_ours(benchmark::State& p_state)
{
    Setup();
    const std::string text = Screen();
    std::vector<char> buffer(text.begin(), text.end());
    for (auto _ : p_state) {
        xml::Document doc(buffer.data(), static_cast<int>(buffer.size()));
        gui::View* root = new gui::View(doc.GetRoot(), nullptr, true, nullptr);
        benchmark::DoNotOptimize(root);
        delete root;
    }
}
BENCHMARK(BM_LoadScreen_ours)->Name("BM_LoadScreen/ours");

void BM_LoadScreen_ref(benchmark::State& p_state)
{
    Setup();
    const std::string text = Screen();
    std::vector<char> buffer(text.begin(), text.end());
    for (auto _ : p_state) {
        xml::Document doc(buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(doc.GetRoot());
    }
}
BENCHMARK(BM_LoadScreen_ref)->Name("BM_LoadScreen/ref");

void BM_HeldTouchFrame(benchmark::State& p_state)
{
    Setup();
    const std::string text = Screen();
    std::vector<char> buffer(text.begin(), text.end());
    xml::Document doc(buffer.data(), static_cast<int>(buffer.size()));
    gui::View* root = new gui::View(doc.GetRoot(), nullptr, true, nullptr);
    standin::InjectTouchDown(240, 30);
    standin::DispatchEvents();
    const math::Fixed fDt = math::Fixed::FromRaw(65536 / 60);
    // Two warm-up frames: the press lands, then it is held.
    for (int i = 0; i < 2; ++i) {
        io::TouchManager::m_pInstance->Update(fDt);
        root->Update(fDt);
        root->Render(true);
        gui::View::RenderTopViews();
    }
    long iBefore = g_iAllocations.load();
    long iFrames = 0;
    for (auto _ : p_state) {
        io::TouchManager::m_pInstance->Update(fDt);
        root->Update(fDt);
        root->Render(true);
        gui::View::RenderTopViews();
        ++iFrames;
    }
    long iAllocations = g_iAllocations.load() - iBefore;
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
    standin::InjectTouchUp(240, 30);
    standin::DispatchEvents();
    delete root;
}
BENCHMARK(BM_HeldTouchFrame);

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::MedianReporter reporter;
    benchsupport::RunWithMedians(argc, argv, reporter);
    reporter.PrintOursOverRef();
    benchmark::Shutdown();
    return 0;
}
