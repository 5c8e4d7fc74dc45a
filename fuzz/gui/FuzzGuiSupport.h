#ifndef FUZZ_GUI_FUZZGUISUPPORT_H
#define FUZZ_GUI_FUZZGUISUPPORT_H

#include <string>
#include <vector>

#include "GLO_Platform.h"
#include "StandIn.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gui/GUI_UnKnown.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewTypes.h"
#include "input/IO_Keyboard.h"
#include "input/IO_TouchManager.h"
#include "memory/MEM_sys.h"

namespace fuzzgui {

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

// The gui's side of a run, made once (the master heap already current): a
// 480 x 272 platform, the tags the shell registers, in its order, and a
// placeholder tag, the touch manager, and the queue the frames draw into.
inline RecordingQueue& SetupGui()
{
    static RecordingQueue* s_pQueue = nullptr;
    if (s_pQueue == nullptr) {
        dravik::Platform::m_pPlatform = new gfxtest::ScreenPlatform();
        gui::RegisterViewTypes();
        gui::View::RegisterType("unknown", gui::UnKnown::CreateFromXML);
        io::TouchManager::m_pInstance = new io::TouchManager();
        s_pQueue = new RecordingQueue();
    }
    return *s_pQueue;
}

// Every event name of the tree.
inline void CollectEventNames(gui::View* p_pView, std::vector<std::string>& p_names)
{
    for (int i = 0;; ++i) {
        gui::Event* e = p_pView->GetEvent(static_cast<unsigned>(i));
        if (e == nullptr) break;
        for (int t = 0; t < e->m_iNumTypes; ++t) p_names.push_back(e->m_aszTypes[t]);
    }
    for (int i = 0; i < p_pView->GetChildCount(); ++i)
        CollectEventNames(p_pView->GetChild(static_cast<unsigned>(i)), p_names);
}

// Every event name of the tree (and "OnCreate") raised on every view, recursively.
inline void RaiseAllEvents(gui::View* p_pRoot)
{
    std::vector<std::string> names;
    CollectEventNames(p_pRoot, names);
    names.push_back("OnCreate");
    for (const std::string& n : names) p_pRoot->TriggerEvent(n.c_str(), true, 1, -1);
}

// Ten frames under a touch that goes down, moves and goes up, with typed keys
// reaching any text edit that is editing; each frame is drawn (normal pass,
// then the top-views pass) into the active queue. No touch is left down.
inline void TouchFrames(gui::View* p_pRoot)
{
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
        p_pRoot->Update(math::Fixed::FromRaw(65536 / 60));
        io::Keyboard::KeyPressed('a' + f);
        if (f == 5) io::Keyboard::BackspacePressed();
        p_pRoot->Render(true);
        gui::View::RenderTopViews();
    }
}

inline void StartAllAnimations(gui::View* p_pView)
{
    for (int i = 0; i < p_pView->GetLoadedAnimCount(); ++i)
        p_pView->AddAnimation(p_pView->GetLoadedAnimation(static_cast<unsigned>(i)));
    for (int i = 0; i < p_pView->GetChildCount(); ++i) StartAllAnimations(p_pView->GetChild(static_cast<unsigned>(i)));
}

// A number of animated frames at 30 a second, each drawn.
inline void AnimatedFrames(gui::View* p_pRoot, int p_iFrames)
{
    for (int f = 0; f < p_iFrames; ++f) {
        p_pRoot->Update(math::Fixed::FromRaw(2185));
        p_pRoot->Render(true);
        gui::View::RenderTopViews();
    }
}

inline void FinishAll(gui::View* p_pView)
{
    p_pView->FinishAnimations();
    for (int i = 0; i < p_pView->GetChildCount(); ++i) FinishAll(p_pView->GetChild(static_cast<unsigned>(i)));
}

}  // namespace fuzzgui

#endif
