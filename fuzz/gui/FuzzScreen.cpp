// .gui bytes become a view tree; every event name of the tree is raised on
// every view, recursively, then ten frames are processed under a moving
// touch and drawn (normal pass, then the top-views pass) into a queue that
// records what it is given. Then the loaded animations' property sets are
// applied across each view's animations, every animation is started on its
// view, 30 animated frames run, every view finishes its animations, and the
// tree is saved and the saved text loaded again.
#include <cstdint>
#include <vector>

#include "FuzzGuiSupport.h"
#include "ent/ENT_PropertyStream.h"
#include "gui/GUI_Atlas.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Writer.h"

namespace {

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
    static fuzzgui::RecordingQueue* s_pQueue = [] {
        mem::CreateMasterHeap(16u << 20);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
        return &fuzzgui::SetupGui();
    }();
    if (p_uSize > 64 * 1024) return 0;
    std::vector<char> text(p_pData, p_pData + p_uSize);
    text.push_back('\0');
    gui::View* pRoot = nullptr;
    {
        xml::Document doc(text.data(), static_cast<int>(p_uSize));
        pRoot = new gui::View(doc.GetRoot(), nullptr, true, nullptr);
    }
    fuzzgui::RaiseAllEvents(pRoot);

    gfx::RenderQueue::m_pActive = s_pQueue;
    standin::Reset();
    fuzzgui::TouchFrames(pRoot);

    CrossApplyAnimationProperties(pRoot);
    fuzzgui::StartAllAnimations(pRoot);
    fuzzgui::AnimatedFrames(pRoot, 30);
    fuzzgui::FinishAll(pRoot);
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
