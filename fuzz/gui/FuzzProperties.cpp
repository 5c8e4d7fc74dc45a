// An XML property block is applied to every view of a screen holding each
// widget kind and to a bare widget of every registered tag; the views are
// then processed under a touch and drawn, and each view's collected set is
// applied back to it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/GfxTestPlatform.h"
#include "GLO_Platform.h"
#include "StandIn.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gui/GUI_ViewTypes.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_UnKnown.h"
#include "gui/GUI_View.h"
#include "input/IO_Keyboard.h"
#include "input/IO_TouchManager.h"
#include "io/IO_TextTable.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

// Takes note of what is queued; nothing is drawn.
class RecordingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override { ++m_uAdded; }
    void RenderPrimitives(PrimitiveRenderType) override {}
    unsigned m_uAdded = 0;
};

// Every widget kind once; the files they name are not there.
const char kScreen[] =
    "<view name=\"root\" size=\"480,272\">"
    "<image name=\"img\" image=\"gfx/a.png\" subimage=\"0,0,2,2\"/>"
    "<image name=\"atl\" atlas=\"ui/a.xml\" image=\"e\"/>"
    "<textbox name=\"tb\" font=\"font/f\" text_size=\"10\" text=\"hi\" size=\"100,20\"/>"
    "<textedit name=\"te\" font=\"font/f\" text_size=\"10\" prompt=\"p\" max_length=\"3\" size=\"100,20\"/>"
    "<sprite name=\"sp\" sprite_path=\"art/s.xml\" sprite_anim=\"a\"/>"
    "<button name=\"bt\" file=\"art/b.vnkb\" anim_children_with_node=\"n\"><view name=\"kid\"/></button>"
    "<vornak_sprite name=\"vs\" sprite_path=\"art/v.vnkb\" default_anim=\"a\"/>"
    "<scroll_view name=\"sv\" size=\"100,100\"><view name=\"content\" size=\"300,100\"/></scroll_view>"
    "<unknown name=\"un\" spin=\"fast\"/>"
    "</view>";

// The same tags as in kScreen, used at the end to make each widget without XML, parent or
// children.
const char* const kTags[] = {"view",   "image",         "textbox",     "textedit", "sprite",
                             "button", "vornak_sprite", "scroll_view", "unknown"};

// Lists a view before its children. The pointers are borrowed from the tree and are valid only
// until the root is deleted.
void Gather(gui::View* p_pView, std::vector<gui::View*>& p_views)
{
    p_views.push_back(p_pView);
    for (int i = 0; i < p_pView->GetChildCount(); ++i) Gather(p_pView->GetChild(static_cast<unsigned>(i)), p_views);
}

// Sets the mode each time because a stream may arrive in collect mode, as each view's own set does
// below; Serialize then writes into the view instead of reading from it.
void Apply(ent::PropertyStream& p_stream, gui::View* p_pView)
{
    p_stream.m_iMode = ent::PropertyStream::MODE_APPLY;
    p_pView->Serialize(&p_stream);
}

// The first frame presses, the last releases and those between move: a count of 4 touches (20,20),
// (57,43), (94,66), (131,89), while 2 is a press and a release with no move. The count must be at
// least 2, since frame 0 is tested first and a single frame would never release.
void Frames(gui::View* p_pRoot, int p_iCount)
{
    for (int f = 0; f < p_iCount; ++f) {
        const int x = 20 + (f * 37) % 200, y = 20 + (f * 23) % 100;
        if (f == 0)
            standin::InjectTouchDown(x, y);
        else if (f + 1 == p_iCount)
            standin::InjectTouchUp(x, y);
        else
            standin::InjectTouchMove(x, y);
        // Dispatch, touch manager, then views: in this order a touch injected above can reach the
        // views within the same frame.
        standin::DispatchEvents();
        io::TouchManager::m_pInstance->Update(math::Fixed());
        // 65536 raw is 1.0, so this is 1092 raw, about a sixtieth of a second.
        p_pRoot->Update(math::Fixed::FromRaw(65536 / 60));
        io::Keyboard::KeyPressed('a' + f);
        p_pRoot->Render(true);
        gui::View::RenderTopViews();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    // Kept across inputs: the heap, platform, tag registry, touch manager and queue are set up on
    // the first call only, with the heap made current before the objects are created.
    static bool s_bReady = false;
    static RecordingQueue* s_pQueue = nullptr;
    if (!s_bReady) {
        mem::CreateMasterHeap(16u << 20);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
        dravik::Platform::m_pPlatform = new gfxtest::ScreenPlatform();
        gui::RegisterViewTypes();
        gui::View::RegisterType("unknown", gui::UnKnown::CreateFromXML);
        io::TouchManager::m_pInstance = new io::TouchManager();
        s_pQueue = new RecordingQueue();
        std::strcpy(dravik::TextTable::s_strLanguage, "ENGLISH");
        s_bReady = true;
    }
    if (p_uSize > 64 * 1024) return 0;
    std::vector<char> text(p_pData, p_pData + p_uSize);
    // The terminator is not counted in the size given to the document, and it keeps the buffer
    // non-empty for an empty input.
    text.push_back('\0');
    ent::PropertyStream stream(ent::PropertyStream::MODE_APPLY);
    {
        xml::Document doc(text.data(), static_cast<int>(p_uSize));
        const xml::Element* pTop = doc.GetRoot();
        // The block is the root's first child; without a root or a child, null is passed on.
        stream.ReadFromXML(pTop != nullptr ? pTop->IterateChildren(nullptr) : nullptr, nullptr);
    }

    // A fresh copy for each input, as the document is given a writable pointer and kScreen is
    // const.
    std::string screen = kScreen;
    gui::View* pRoot = nullptr;
    {
        xml::Document doc(&screen[0], static_cast<int>(screen.size()));
        pRoot = new gui::View(doc.GetRoot(), nullptr, true, nullptr);
    }
    gfx::RenderQueue::m_pActive = s_pQueue;
    standin::Reset();

    std::vector<gui::View*> views;
    Gather(pRoot, views);
    for (gui::View* v : views) Apply(stream, v);
    Frames(pRoot, 4);
    // Each view's own set, collected and applied back.
    for (gui::View* v : views) {
        // Collecting fills this stream from the view, and Apply then switches the same stream over
        // and writes the values back.
        ent::PropertyStream own(ent::PropertyStream::MODE_COLLECT);
        v->Serialize(&own);
        Apply(own, v);
    }
    // Ends with a release, so no touch is still down when the tree is deleted.
    Frames(pRoot, 2);
    delete pRoot;

    for (const char* tag : kTags) {
        gui::View* pBare = gui::View::CreateFromType(tag);
        if (pBare == nullptr) continue;
        // The input's block again, now on a widget that has only its defaults.
        Apply(stream, pBare);
        pBare->Update(math::Fixed::FromRaw(65536 / 60));
        pBare->Render(true);
        gui::View::RenderTopViews();
        delete pBare;
    }
    // Global state is put back for the next input. The atlas goes after the views that may use it,
    // and deleting it is harmless if none was made.
    gfx::RenderQueue::m_pActive = nullptr;
    io::Keyboard::Hide();
    delete gui::Atlas::m_pInstance;
    gui::Atlas::m_pInstance = nullptr;
    return 0;
}
