// Loading a 50-view screen (document parse plus view tree) against the bare
// XML parse of the same text, the natural reference for a screen file;
// frames of the loaded screen under a held touch, processed and drawn, which
// must not touch the heap; and frames of 200 views each running a slide, a
// scale and a fade (easeInOut, looping) against the same views standing
// still, which must not touch the heap either.
#include "gfx/GfxTestPlatform.h"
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
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_View.h"
#include "input/IO_TouchManager.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"

#include "CountingNew.h"

namespace {

// Ten panels of four buttons each, with events, alignments and colours:
// 1 + 10 x 5 = 51 views under the document's root.
std::string Screen()
{
    std::string s = "<view name=\"screen\" size=\"full\">";
    for (int p = 0; p < 10; ++p) {
        s += "<view name=\"panel" + std::to_string(p) + "\" size=\"40%,20%\" align_x=\"center\" y=\"" +
             std::to_string(p * 20) + "\" bg_color=\"20,20,60,200\">";
        for (int b = 0; b < 4; ++b) {
            // Buttons are numbered through the whole screen: button 3 of panel 2 is "b11" and
            // stands at x = 135.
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
    // The benchmark library may call a benchmark function several times with growing iteration
    // counts, and several benchmarks share this set-up. The heap, the platform and the touch
    // manager must still be created just once.
    if (s_bDone) return;
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    dravik::Platform::m_pPlatform = new gfxtest::ScreenPlatform();
    // Screen() builds its tree from "view" elements, so the type is registered before a document
    // is turned into views.
    gui::View::RegisterType("view", gui::View::CreateFromXML);
    gui::View::RegisterType("include", gui::View::IncludeFile);
    io::TouchManager::m_pInstance = new io::TouchManager();
    s_bDone = true;
}

void BM_LoadScreen_ours(benchmark::State& p_state)
{
    Setup();
    const std::string text = Screen();
    // The document takes a pointer to writable characters, so the text is copied into a vector
    // once, outside the timed loop. The iterations parse this same buffer.
    std::vector<char> buffer(text.begin(), text.end());
    NotCounting notCounting;
    for (auto _ : p_state) {
        xml::Document doc(buffer.data(), static_cast<int>(buffer.size()));
        gui::View* root = new gui::View(doc.GetRoot(), nullptr, true, nullptr);
        benchmark::DoNotOptimize(root);
        // The tree is deleted inside the iteration, while the document it was built from is still
        // alive. The time therefore covers parsing, building and tearing down.
        delete root;
    }
}
BENCHMARK(BM_LoadScreen_ours)->Name("BM_LoadScreen/ours");

void BM_LoadScreen_ref(benchmark::State& p_state)
{
    Setup();
    const std::string text = Screen();
    std::vector<char> buffer(text.begin(), text.end());
    NotCounting notCounting;
    for (auto _ : p_state) {
        // The same text and the same parse as in the "ours" run, so the gap between the two is the
        // cost of the view tree.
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
    // The document stays in scope until the function returns, so it outlives the tree built from
    // it.
    xml::Document doc(buffer.data(), static_cast<int>(buffer.size()));
    gui::View* root = new gui::View(doc.GetRoot(), nullptr, true, nullptr);
    standin::InjectTouchDown(240, 30);
    // The press is dispatched once, before the first Update. No release follows until the timing
    // is over, so the timed frames see a held finger.
    standin::DispatchEvents();
    // The division is in whole numbers and gives 1092 raw units, a sixtieth of 65536 rounded down.
    const math::Fixed fDt = math::Fixed::FromRaw(65536 / 60);
    // Two warm-up frames: the press lands, then it is held.
    for (int i = 0; i < 2; ++i) {
        io::TouchManager::m_pInstance->Update(fDt);
        root->Update(fDt);
        root->Render(true);
        gui::View::RenderTopViews();
    }
    // Read after the warm-up, so what the press and the first drawing allocate does not count
    // against the steady frames.
    long iBefore = g_iAllocations.load();
    long iFrames = 0;
    for (auto _ : p_state) {
        io::TouchManager::m_pInstance->Update(fDt);
        root->Update(fDt);
        root->Render(true);
        gui::View::RenderTopViews();
        ++iFrames;
    }
    // Taken before the counters are filled in, because adding an entry to that map allocates.
    long iAllocations = g_iAllocations.load() - iBefore;
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
    // The touch manager outlives this run, so the finger is lifted again before another run can
    // press it.
    standin::InjectTouchUp(240, 30);
    standin::DispatchEvents();
    delete root;
}
// Registered without a "ref" partner. Its result is the allocation count, and a count other than
// zero turns into an error.
BENCHMARK(BM_HeldTouchFrame);

// 200 views under one root; with p_bAnimate each runs its own slide, scale
// and fade, easeInOut and looping for ever.
gui::View* AnimatedScreen(bool p_bAnimate)
{
    gui::View* root = new gui::View("root", nullptr);
    ZUL::sptr<gui::Animation> slide, scale, fade;
    {
        // The raw pointers serve to set the fields of the concrete type. After that the shared
        // pointer owns the object, and the block keeps the raw names from being used further down.
        gui::SlideAnim* a = new gui::SlideAnim();
        a->m_vStart = math::Vec2D(math::Fixed(-100), math::Fixed(0));
        a->m_vEnd = math::Vec2D(math::Fixed(100), math::Fixed(20));
        slide = ZUL::sptr<gui::Animation>(a);
        gui::ScaleAnim* s = new gui::ScaleAnim();
        s->m_vStart = math::Vec2D(math::Fixed(1), math::Fixed(1));
        s->m_vEnd = math::Vec2D(math::Fixed(2), math::Fixed(0.5));
        scale = ZUL::sptr<gui::Animation>(s);
        gui::FadeAnim* f = new gui::FadeAnim();
        f->m_fStart = math::Fixed(1);
        f->m_fEnd = math::Fixed(0.25);
        fade = ZUL::sptr<gui::Animation>(f);
    }
    int k = 0;
    for (const ZUL::sptr<gui::Animation>& a : {slide, scale, fade}) {
        a->m_eMotion = gui::Animation::MOTION_EASE_IN_OUT;
        a->SetType(gui::Animation::ANIM_LOOP);
        // The durations come out as 0.75, 1.75 and 2.75, so the three loops restart at different
        // moments.
        a->SetDuration(math::Fixed(0.75) + math::Fixed(k++));
    }
    for (int i = 0; i < 200; ++i) {
        gui::View* v = new gui::View("v", root);
        root->AddSubview(v);
        v->SetSize(math::Fixed(20), math::Fixed(20));
        // A grid of 20 columns and 10 rows, 24 apart, which leaves a gap of 4 between views of
        // size 20. View 47 stands in column 7 of row 2, at (168, 48).
        v->m_vPos = math::Vec3D(math::Fixed((i % 20) * 24), math::Fixed((i / 20) * 24), math::Fixed());
        // The still version gets the same 200 views at the same places, so the two runs differ by
        // the animations alone.
        if (!p_bAnimate) continue;
        // The three animations are built once, and the same pointers are passed for each view.
        v->AddAnimation(slide);
        v->AddAnimation(scale);
        v->AddAnimation(fade);
    }
    return root;
}

void AnimatedFrames(benchmark::State& p_state, bool p_bAnimate)
{
    Setup();
    gui::View* root = AnimatedScreen(p_bAnimate);
    const math::Fixed fDt = math::Fixed::FromRaw(65536 / 60);
    // One frame runs ahead of the count, to take first-use allocations out of it.
    root->Update(fDt);
    root->Render(true);
    long iBefore = g_iAllocations.load();
    long iFrames = 0;
    for (auto _ : p_state) {
        root->Update(fDt);
        root->Render(true);
        ++iFrames;
    }
    long iAllocations = g_iAllocations.load() - iBefore;
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    // Each iteration handles 200 views, so the reported rate is views per second and not frames.
    p_state.SetItemsProcessed(p_state.iterations() * 200);
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
    delete root;
}

void BM_AnimatedViews_ours(benchmark::State& p_state)
{
    AnimatedFrames(p_state, true);
}
BENCHMARK(BM_AnimatedViews_ours)->Name("BM_AnimatedViews/ours");

void BM_AnimatedViews_ref(benchmark::State& p_state)
{
    AnimatedFrames(p_state, false);
}
BENCHMARK(BM_AnimatedViews_ref)->Name("BM_AnimatedViews/ref");

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
