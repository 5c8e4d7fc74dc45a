#ifndef FUZZ_GAME_FRONTEND_FUZZFRONTENDSUPPORT_H
#define FUZZ_GAME_FRONTEND_FUZZFRONTENDSUPPORT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GLO_Platform.h"
#include "data/GameData.h"
#include "StandIn.h"
#include "fe/FE_Manager.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gui/GUI_ViewTypes.h"
#include "input/IO_TouchManager.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"

namespace fuzzfe {

// Takes note of what is queued; nothing is drawn.
class RecordingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override {}
    void RenderPrimitives(PrimitiveRenderType) override {}
};

// A title folder and player data of their own, the engine's view types, a
// screen platform and the game's data, made once per process.
inline const std::string& Setup()
{
    static std::string s_sDir;
    if (!s_sDir.empty()) return s_sDir;
    char szTemplate[] = "/tmp/zoq_fuzz_fe_XXXXXX";
    const char* szDir = mkdtemp(szTemplate);
    s_sDir = szDir != nullptr ? std::string(szDir) + "/" : std::string("/tmp/");
    std::system(("mkdir -p '" + s_sDir + "title/gui' '" + s_sDir + "players/1/zoq'").c_str());
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    dravik::Platform::m_pPlatform = new gfxtest::ScreenPlatform();
    gui::RegisterViewTypes();
    io::TouchManager::m_pInstance = new io::TouchManager();
    gfx::RenderQueue::m_pActive = new RecordingQueue();
    standin::SetDebugEcho(false);
    standin::SetTitlePath(s_sDir + "title/");
    standin::SetPlayerDataRoot(s_sDir + "players/");
    standin::SetPackageID("zoq");
    standin::SetCurrentPlayer(1);
    io::File::SetFilenamePrefix("");
    fe::Manager::Init();
    GameData::m_pInstance = new GameData();
    return s_sDir;
}

inline void WriteTitleFile(const std::string& p_sName, const uint8_t* p_pData, size_t p_uSize)
{
    FILE* f = std::fopen((Setup() + "title/" + p_sName).c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(p_pData, 1, p_uSize, f);
    std::fclose(f);
}

}  // namespace fuzzfe

#endif
