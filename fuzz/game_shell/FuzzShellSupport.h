#ifndef FUZZ_GAME_SHELL_FUZZSHELLSUPPORT_H
#define FUZZ_GAME_SHELL_FUZZSHELLSUPPORT_H

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzTitle.h"
#include "GLO_Platform.h"
#include "StandIn.h"
#include "fe/FE_Manager.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewTypes.h"
#include "input/IO_TouchManager.h"

namespace fuzzshell {

// Takes note of what is queued; nothing is drawn.
class RecordingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override { ++m_uAdded; }
    void RenderPrimitives(PrimitiveRenderType) override {}
    unsigned m_uAdded = 0;
};

// A title folder of its own (in memory where the machine has a tmpfs, removed
// at exit), the engine's view types and a screen platform, made once per
// process.
inline const std::string& Setup()
{
    static bool s_bDone = false;
    const std::string& sDir = fuzzsupport::SetupTitle("shell", 16u << 20);
    if (s_bDone) return sDir;
    s_bDone = true;
    std::error_code ec;
    std::filesystem::create_directories(sDir + "gui", ec);
    dravik::Platform::m_pPlatform = new gfxtest::ScreenPlatform();
    gui::RegisterViewTypes();
    io::TouchManager::m_pInstance = new io::TouchManager();
    gfx::RenderQueue::m_pActive = new RecordingQueue();
    fe::Manager::Init();
    return sDir;
}

inline void WriteTitleFile(const std::string& p_sName, const uint8_t* p_pData, size_t p_uSize)
{
    Setup();
    fuzzsupport::WriteFile(p_sName, p_pData, p_uSize);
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
