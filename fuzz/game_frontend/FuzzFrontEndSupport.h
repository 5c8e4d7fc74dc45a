#ifndef FUZZ_GAME_FRONTEND_FUZZFRONTENDSUPPORT_H
#define FUZZ_GAME_FRONTEND_FUZZFRONTENDSUPPORT_H

#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzTitle.h"
#include "GLO_Platform.h"
#include "data/GameData.h"
#include "StandIn.h"
#include "fe/FE_Manager.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewTypes.h"
#include "input/IO_TouchManager.h"

namespace fuzzfe {

// Takes note of what is queued; nothing is drawn.
class RecordingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override {}
    void RenderPrimitives(PrimitiveRenderType) override {}
};

// A title folder and player data of their own (in memory where the machine
// has a tmpfs, removed at exit), the engine's view types, a screen platform
// and the game's data, made once per process.
inline const std::string& Setup()
{
    static bool s_bDone = false;
    const std::string& sDir = fuzzsupport::SetupGameTitle("fe", 16u << 20);
    if (s_bDone) return sDir;
    s_bDone = true;
    std::error_code ec;
    std::filesystem::create_directories(sDir + "title/gui", ec);
    dravik::Platform::m_pPlatform = new gfxtest::ScreenPlatform();
    gui::RegisterViewTypes();
    io::TouchManager::m_pInstance = new io::TouchManager();
    gfx::RenderQueue::m_pActive = new RecordingQueue();
    fe::Manager::Init();
    GameData::m_pInstance = new GameData();
    return sDir;
}

// Ends a run as the game's next frames would: the screen fades a state
// started run to their end and leave the fade view, so they neither pile up
// nor carry over into the next run (the game's frame loop advances them;
// these runs do not). A run then frees what it allocated, and the fuzzer
// does not run it again to look for a leak.
inline void SettleFades()
{
    gui::View* pFade = fe::Manager::m_pFadeView;
    if (pFade == nullptr) return;
    // A second frame runs what the fades' ends queued for the next frame;
    // a finished fade that holds its colour until the next fade goes too.
    for (int i = 0; i < 2; ++i) pFade->Process(math::Fixed(60));
    pFade->RemoveAllAnimations();
}

inline void WriteTitleFile(const std::string& p_sName, const uint8_t* p_pData, size_t p_uSize)
{
    Setup();
    fuzzsupport::WriteFile("title/" + p_sName, p_pData, p_uSize);
}

}  // namespace fuzzfe

#endif
