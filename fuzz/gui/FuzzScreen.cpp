// .gui bytes become a view tree; every event name of the tree is raised on
// every view, recursively, then ten frames are processed under a moving
// touch and drawn (normal pass, then the top-views pass) into a queue that
// records what it is given. Then the loaded animations' property sets are
// applied across each view's animations, every animation is started on its
// view, 30 animated frames run, every view finishes its animations, and the
// tree is saved and the saved text loaded again.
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
#include "io/IO_File.h"
#include "xml/XML_Writer.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"

namespace {

// Takes note of what is queued; nothing is drawn.
class RecordingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable* p_p) override
    {
        ++m_uAdded;
        m_pLast = p_p;
    }
    void RenderPrimitives(PrimitiveRenderType) override { ++m_uFlushes; }
    unsigned m_uAdded = 0;
    unsigned m_uFlushes = 0;
    gfx::Renderable* m_pLast = nullptr;
};

void CollectNames(gui::View* p_pView, std::vector<std::string>& p_names)
{
    for (int i = 0;; ++i) {
        gui::Event* e = p_pView->GetEvent(static_cast<unsigned>(i));
        if (e == nullptr) break;
        for (int t = 0; t < e->m_iNumTypes; ++t) p_names.push_back(e->m_aszTypes[t]);
    }
    for (int i = 0; i < p_pView->GetChildCount(); ++i)
        CollectNames(p_pView->GetChild(static_cast<unsigned>(i)), p_names);
}

// Each loaded animation's property set is collected and applied to the
// next one of the same view (of any kind, so values also cross types), and
// to itself.
void CrossApplyAnimationProperties(gui::View* p_pView)
{
    const int n = p_pView->GetLoadedAnimCount();
    for (int i = 0; i < n; ++i) {
        ZUL::sptr<gui::Animation> a = p_pView->GetLoadedAnimation(static_cast<unsigned>(i));
        ZUL::sptr<gui::Animation> b = p_pView->GetLoadedAnimation(static_cast<unsigned>((i + 1) % n));
        ent::PropertyStream s(ent::PropertyStream::MODE_COLLECT);
        a->Serialize(&s);
        s.m_iMode = ent::PropertyStream::MODE_APPLY;
        b->Serialize(&s);
        a->Serialize(&s);
    }
    for (int i = 0; i < p_pView->GetChildCount(); ++i)
        CrossApplyAnimationProperties(p_pView->GetChild(static_cast<unsigned>(i)));
}

void StartAllAnimations(gui::View* p_pView)
{
    for (int i = 0; i < p_pView->GetLoadedAnimCount(); ++i)
        p_pView->AddAnimation(p_pView->GetLoadedAnimation(static_cast<unsigned>(i)));
    for (int i = 0; i < p_pView->GetChildCount(); ++i) StartAllAnimations(p_pView->GetChild(static_cast<unsigned>(i)));
}

void FinishAll(gui::View* p_pView)
{
    p_pView->FinishAnimations();
    for (int i = 0; i < p_pView->GetChildCount(); ++i) FinishAll(p_pView->GetChild(static_cast<unsigned>(i)));
}

std::vector<char> SaveText(gui::View* p_pView)
{
    io::File* f = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 4096);
    {
        xml::Writer w(f);
        p_pView->Save(&w, true, 480, 272);
    }
    std::vector<char> text;
    unsigned char* p = f->GetMemFileBufferPtr();
    if (p != nullptr) text.assign(reinterpret_cast<char*>(p), reinterpret_cast<char*>(p) + f->GetSize());
    io::File::Close(f);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    static bool s_bReady = false;
    static gfxtest::ScreenPlatform* s_pPlatform = nullptr;
    static RecordingQueue* s_pQueue = nullptr;
    if (!s_bReady) {
        mem::CreateMasterHeap(16u << 20);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
        s_pPlatform = new gfxtest::ScreenPlatform();
        dravik::Platform::m_pPlatform = s_pPlatform;
        // The tags the shell registers, in its order, and a placeholder tag.
        gui::RegisterViewTypes();
        gui::View::RegisterType("unknown", gui::UnKnown::CreateFromXML);
        io::TouchManager::m_pInstance = new io::TouchManager();
        s_pQueue = new RecordingQueue();
        s_bReady = true;
    }
    if (p_uSize > 64 * 1024) return 0;
    std::vector<char> text(p_pData, p_pData + p_uSize);
    text.push_back('\0');
    gui::View* pRoot = nullptr;
    {
        xml::Document doc(text.data(), static_cast<int>(p_uSize));
        pRoot = new gui::View(doc.GetRoot(), nullptr, true, nullptr);
    }
    std::vector<std::string> names;
    CollectNames(pRoot, names);
    names.push_back("OnCreate");
    for (const std::string& n : names) pRoot->TriggerEvent(n.c_str(), true, 1, -1);

    gfx::RenderQueue::m_pActive = s_pQueue;
    standin::Reset();
    for (int f = 0; f < 10; ++f) {
        int x = (f * 53) % 480, y = (f * 31) % 272;
        if (f == 0)
            standin::InjectTouchDown(x, y);
        else if (f == 9)
            standin::InjectTouchUp(x, y);
        else
            standin::InjectTouchMove(x, y);
        standin::DispatchEvents();
        io::TouchManager::m_pInstance->Update(math::Fixed());
        pRoot->Update(math::Fixed::FromRaw(65536 / 60));
        // Keys reach any text edit that is editing.
        io::Keyboard::KeyPressed('a' + f);
        if (f == 5) io::Keyboard::BackspacePressed();
        pRoot->Render(true);
        gui::View::RenderTopViews();
    }

    CrossApplyAnimationProperties(pRoot);
    StartAllAnimations(pRoot);
    for (int f = 0; f < 30; ++f) {
        pRoot->Update(math::Fixed::FromRaw(2185));
        pRoot->Render(true);
        gui::View::RenderTopViews();
    }
    FinishAll(pRoot);
    gfx::RenderQueue::m_pActive = nullptr;

    std::vector<char> saved = SaveText(pRoot);
    delete pRoot;
    if (!saved.empty()) {
        const int iSize = static_cast<int>(saved.size());
        saved.push_back('\0');
        xml::Document doc(saved.data(), iSize);
        delete new gui::View(doc.GetRoot(), nullptr, true, nullptr);
    }
    delete gui::Atlas::m_pInstance;
    gui::Atlas::m_pInstance = nullptr;
    return 0;
}
