// A steady frame of 70 widgets - atlas images, text boxes whose counters
// change every frame, scroll views, frame-sprite views, buttons and Vornak
// sprite views - processed and
// queued under a held touch: it must not touch the heap. The frame's cost is
// reported against the same tree of plain views (the view-tree walk alone).
#include "gfx/GfxTestPlatform.h"
#include "BenchMedian.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "FontFileWriter.h"
#include "VnkbWriter.h"
#include "GLO_Platform.h"
#include "StandIn.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gui/GUI_ViewTypes.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "input/IO_TouchManager.h"
#include "io/IO_TextTable.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"

#include "CountingNew.h"

namespace {

// Counts what is queued; draws nothing.
class CountingQueue : public gfx::RenderQueue {
public:
    // Only the number of calls is kept. The pointer is not stored, so the queue puts no demand on
    // the lifetime of what is added.
    void Add(gfx::Renderable*) override { ++m_uAdded; }
    void RenderPrimitives(PrimitiveRenderType) override {}
    unsigned m_uAdded = 0;
};

// Ends in a slash, so names are appended directly. Setup fills it before the first Put, and the
// clean-up at exit reads it again.
std::string g_sTitle;

void Put(const std::string& p_sName, const std::string& p_sBytes)
{
    // Creates each directory on the way to the file, outermost first: "a/b/c" makes "a" and then
    // "a/b". The result of mkdir is ignored because the directory often exists from an earlier
    // call.
    for (size_t i = p_sName.find('/'); i != std::string::npos; i = p_sName.find('/', i + 1))
        mkdir((g_sTitle + p_sName.substr(0, i)).c_str(), 0755);
    std::ofstream(g_sTitle + p_sName, std::ios::binary) << p_sBytes;
}

// Ten rows of seven widgets: an atlas image, two counters, a frame sprite,
// a scroll view with an image in its content, a button and a Vornak sprite.
std::string Screen(bool p_bWidgets)
{
    std::string s = "<view name=\"screen\" size=\"full\">";
    for (int r = 0; r < 10; ++r) {
        // Rows are 26 apart and the sized widgets are 24 high, which leaves a gap of 2 between
        // rows.
        const std::string y = std::to_string(r * 26);
        // The plain tree has seven views per row, 90 apart, numbered through from w0 to w69. It
        // has no text boxes, so a frame over it sets no text.
        if (!p_bWidgets) {
            for (int k = 0; k < 7; ++k)
                s += "<view name=\"w" + std::to_string(r * 7 + k) + "\" x=\"" + std::to_string(k * 90) + "\" y=\"" + y +
                     "\" size=\"80,24\" bg_color=\"20,20,60,200\"/>";
            continue;
        }
        // The atlas path and the image names here, as well as the font, sprite and animation names
        // below, have to match the files that Setup writes.
        s += "<image name=\"i" + std::to_string(r) + "\" atlas=\"ui/atlas.xml\" image=\"star\" y=\"" + y +
             "\" horizontal_flip=\"true\"/>";
        for (int k = 0; k < 2; ++k)
            s += "<textbox name=\"t" + std::to_string(r * 2 + k) +
                 "\" font=\"font/f\" text_size=\"10\" text=\"00000\" x=\"" + std::to_string(90 + k * 90) + "\" y=\"" +
                 y + "\" size=\"80,24\" text_align_x=\"left\"/>";
        s += "<sprite name=\"s" + std::to_string(r) +
             "\" sprite_path=\"art/bird.xml\" sprite_anim=\"loop\" x=\"270\" y=\"" + y + "\"/>";
        // The content view and its image are nested inside the scroll view and come on top of the
        // seven widgets of the row. The content is 300 wide in a window of 100, so there is
        // something to scroll and to clip.
        s += "<scroll_view name=\"v" + std::to_string(r) + "\" x=\"360\" y=\"" + y +
             "\" size=\"100,24\" clip=\"true\"><view name=\"content\" size=\"300,24\"><image atlas=\"ui/atlas.xml\" "
             "image=\"gem\"/></view></scroll_view>";
        s += "<button name=\"b" + std::to_string(r) + "\" file=\"art/button.vnkb\" x=\"10\" y=\"" + y + "\"/>";
        s += "<vornak_sprite name=\"h" + std::to_string(r) +
             "\" sprite_path=\"art/hero.vnkb\" default_anim=\"idle\" x=\"200\" y=\"" + y + "\"/>";
    }
    return s + "</view>";
}

void Setup()
{
    static bool s_bDone = false;
    // Several benchmark runs share one set-up, and the heap and the managers must be created just
    // once.
    if (s_bDone) return;
    char szDir[] = "/tmp/zoq_bench_widgets_XXXXXX";
    g_sTitle = std::string(mkdtemp(szDir) != nullptr ? szDir : ".") + "/";
    standin::SetTitlePath(g_sTitle);
    standin::SetDebugEcho(false);
    // The files are read later, when the views are built, so they are removed at exit and not
    // here. atexit takes a plain function, so the lambda captures nothing and uses the global
    // path. That string was constructed before main, so it is destroyed after this handler has
    // run.
    std::atexit([] {
        std::string cmd = "rm -rf '" + g_sTitle + "'";
        if (std::system(cmd.c_str()) != 0) return;
    });
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    dravik::Platform::m_pPlatform = new gfxtest::ScreenPlatform();
    // The language is part of the font's file name: Screen() asks for "font/f" and the file below
    // is "font/f_ENGLISH.fnt".
    std::snprintf(dravik::TextTable::s_strLanguage, sizeof dravik::TextTable::s_strLanguage, "ENGLISH");
    gfx2dtest::FntFields f;
    // The one size in the font is the text_size that the counters ask for.
    f.sizes = {10};
    std::vector<gfx2dtest::GlyphRec> recs;
    // Printable ASCII from 32 to 126, 95 glyphs that differ in their character code alone. The
    // counters need just the digits.
    for (uint16_t c = 32; c < 127; ++c) recs.push_back(gfx2dtest::GlyphRec{c, 0, 0, 0, 8, 10, 0, 8, 10});
    gfx2dtest::Bytes fnt = gfx2dtest::MakeFnt(f, recs);
    Put("font/f_ENGLISH.fnt", std::string(fnt.begin(), fnt.end()));
    Put("ui/atlas.xml",
        "<atlas image=\"gfx/icons.png\"><s name=\"star\"><r left=\"0\" top=\"0\" right=\"24\" "
        "bottom=\"24\"/></s><s name=\"gem\"><r left=\"24\" top=\"0\" right=\"48\" bottom=\"24\"/></s></atlas>");
    Put("art/bird.xml",
        "<sprite><anim name=\"loop\" type=\"LOOP\" frame_time=\"0.1\"><frame file=\"art/a.png\"/>"
        "<frame file=\"art/a.png\"/></anim></sprite>");
    // Vornak sprites: a button with a 40x20 "size" volume and a looping
    // three-part character.
    vnktest::WFile button, hero;
    vnktest::WAnim normal, idle;
    normal.name = "normal";
    normal.type = 1;
    idle.name = "idle";
    idle.type = 1;
    for (int i = 0; i < 4; ++i) {
        vnktest::WFrame fr;
        vnktest::WNode q;
        q.name = "body";
        q.resource = "art/a.png";
        // Starts as a copy of the body node, then drops the picture and takes a size of its own.
        vnktest::WNode size = q;
        size.name = "size";
        size.resource.clear();
        size.flags = 4 | 0x40;
        size.width = 40;
        size.height = 20;
        fr.nodes = {q, size};
        normal.frames.push_back(fr);
        // push_back stored a copy, so the same frame object can be refilled for the second
        // animation.
        fr.nodes = {q, q, q};
        for (int n = 0; n < 3; ++n) fr.nodes[n].name = "part" + std::to_string(n);
        idle.frames.push_back(fr);
    }
    button.anims.push_back(normal);
    hero.anims.push_back(idle);
    const vnktest::Bytes b = vnktest::WritePacked(button), h = vnktest::WritePacked(hero);
    // Stored with the ending "vnkbfx", while Screen() names the file "art/button.vnkb". The
    // character's file follows the same pattern.
    Put("art/button.vnkbfx", std::string(b.begin(), b.end()));
    Put("art/hero.vnkbfx", std::string(h.begin(), h.end()));
    gfx::SpriteManager::m_pInstance = new gfx::SpriteManager();
    gui::RegisterViewTypes();
    io::TouchManager::m_pInstance = new io::TouchManager();
    s_bDone = true;
}

// One frame: every counter set to a new value of the same width, the touch
// polled, the tree processed and queued, then the top views.
void Frame(gui::View* p_pRoot, std::vector<gui::TextBox*>& p_counters, int p_iFrame, math::Fixed p_fDt)
{
    char sz[16];
    for (size_t i = 0; i < p_counters.size(); ++i) {
        // Each counter moves on by 7 per frame, so its text differs from the one before. Counter 4
        // in frame 3 shows 3 * 7 + 4 = 25 as "00025". The remainder keeps the number to five
        // digits, the same length as the starting text.
        std::snprintf(sz, sizeof sz, "%05d", (p_iFrame * 7 + static_cast<int>(i)) % 100000);
        p_counters[i]->SetText(sz);
    }
    // The touch is polled first, so the tree handles this frame's input in the same frame. The top
    // views come last, after the tree has been rendered.
    io::TouchManager::m_pInstance->Update(p_fDt);
    p_pRoot->Update(p_fDt);
    p_pRoot->Render(true);
    gui::View::RenderTopViews();
}

void RunFrames(benchmark::State& p_state, bool p_bWidgets)
{
    Setup();
    CountingQueue queue;
    // The active queue is a global pointer to a local object. It is set before the first frame and
    // cleared at the end, because the queue is gone once this function returns.
    gfx::RenderQueue::m_pActive = &queue;
    const std::string text = Screen(p_bWidgets);
    std::vector<char> buffer(text.begin(), text.end());
    xml::Document doc(buffer.data(), static_cast<int>(buffer.size()));
    gui::View* root = new gui::View(doc.GetRoot(), nullptr, true, nullptr);
    std::vector<gui::TextBox*> counters;
    // The names t0 to t19 are the ones Screen() gives to its text boxes, which is what the cast
    // relies on. For the plain tree the loop does not run, and Frame gets an empty list.
    for (int i = 0; p_bWidgets && i < 20; ++i)
        counters.push_back(static_cast<gui::TextBox*>(root->GetSubview(("t" + std::to_string(i)).c_str())));
    // A finger held on a scroll view's row.
    standin::InjectTouchDown(400, 30);
    // The point (400, 30) lies in row 1, whose scroll view spans 360 to 460 across and 26 to 50
    // down.
    standin::DispatchEvents();
    const math::Fixed fDt = math::Fixed::FromRaw(65536 / 60);
    int iFrame = 0;
    // Three warm-up frames let the press land and the first allocations happen. The frame number
    // runs on into the timed loop, so the counters keep changing.
    for (; iFrame < 3; ++iFrame) Frame(root, counters, iFrame, fDt);
    const long iBefore = g_iAllocations.load();
    long iFrames = 0;
    for (auto _ : p_state) {
        Frame(root, counters, iFrame++, fDt);
        ++iFrames;
    }
    // Taken before the counters are filled in, since adding entries to that map allocates.
    const long iAllocations = g_iAllocations.load() - iBefore;
    p_state.counters["allocs_per_frame"] = iFrames > 0 ? static_cast<double>(iAllocations) / iFrames : 0.0;
    // The queue has counted since the first warm-up frame, so the three warm-up frames belong in
    // the divisor as well.
    p_state.counters["queued_per_frame"] = iFrames > 0 ? static_cast<double>(queue.m_uAdded) / (iFrames + 3) : 0.0;
    if (iAllocations != 0) p_state.SkipWithError("the steady frame allocated");
    // The touch manager is shared between runs, so the finger is lifted before the next run
    // presses again.
    standin::InjectTouchUp(400, 30);
    standin::DispatchEvents();
    delete root;
    gfx::RenderQueue::m_pActive = nullptr;
}

void BM_WidgetFrame_ours(benchmark::State& p_state)
{
    RunFrames(p_state, true);
}
BENCHMARK(BM_WidgetFrame_ours)->Name("BM_WidgetFrame/ours");

void BM_WidgetFrame_ref(benchmark::State& p_state)
{
    RunFrames(p_state, false);
}
// The "ref" run does the same polling, walking and queueing over plain views, so the ratio shows
// what the widgets add.
BENCHMARK(BM_WidgetFrame_ref)->Name("BM_WidgetFrame/ref");

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
