#ifndef FUZZ_GAME_SHELL_FUZZSHELLSUPPORT_H
#define FUZZ_GAME_SHELL_FUZZSHELLSUPPORT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLO_Platform.h"
#include "StandIn.h"
#include "fe/FE_Manager.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewTypes.h"
#include "input/IO_TouchManager.h"
#include "memory/MEM_sys.h"

namespace fuzzshell {

// Takes note of what is queued; nothing is drawn.
class RecordingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override { ++m_uAdded; }
    void RenderPrimitives(PrimitiveRenderType) override {}
    unsigned m_uAdded = 0;
};

// A title folder of its own, the engine's view types and a screen platform,
// made once per process.
inline const std::string& Setup()
{
    static std::string s_sDir;
    if (!s_sDir.empty()) return s_sDir;
    char szTemplate[] = "/tmp/zoq_fuzz_shell_XXXXXX";
    const char* szDir = mkdtemp(szTemplate);
    s_sDir = szDir != nullptr ? std::string(szDir) + "/" : std::string("/tmp/");
    std::system(("mkdir -p '" + s_sDir + "gui'").c_str());
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    dravik::Platform::m_pPlatform = new gfxtest::ScreenPlatform();
    gui::RegisterViewTypes();
    io::TouchManager::m_pInstance = new io::TouchManager();
    gfx::RenderQueue::m_pActive = new RecordingQueue();
    standin::SetDebugEcho(false);
    standin::SetTitlePath(s_sDir);
    fe::Manager::Init();
    return s_sDir;
}

inline void WriteTitleFile(const std::string& p_sName, const uint8_t* p_pData, size_t p_uSize)
{
    FILE* f = std::fopen((Setup() + p_sName).c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(p_pData, 1, p_uSize, f);
    std::fclose(f);
}

// Every event name of the tree, and every function name its "call" actions use.
inline void CollectNames(gui::View* p_pView, std::vector<std::string>& p_names)
{
    if (p_pView == nullptr) return;
    for (int i = 0;; ++i) {
        gui::Event* e = p_pView->GetEvent(static_cast<unsigned>(i));
        if (e == nullptr) break;
        for (int t = 0; t < e->m_iNumTypes; ++t) p_names.push_back(e->m_aszTypes[t]);
    }
    for (int i = 0; i < p_pView->GetChildCount(); ++i)
        CollectNames(p_pView->GetChild(static_cast<unsigned>(i)), p_names);
}

inline void RaiseAll(gui::View* p_pView)
{
    if (p_pView == nullptr) return;
    std::vector<std::string> names;
    CollectNames(p_pView, names);
    for (const std::string& n : names) p_pView->TriggerEvent(n.c_str(), true, 1, -1);
}

}  // namespace fuzzshell

#endif
