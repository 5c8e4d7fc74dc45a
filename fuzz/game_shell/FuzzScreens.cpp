// The same bytes are loaded as the loading screen, the home and pause menu
// and the badge overlay; every event of each tree is raised, every call the
// menu answers is made, the banners are awarded, and frames run and draw.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzShellSupport.h"
#include "shell/HUD.h"
#include "shell/HomeMenu.h"
#include "shell/LoadingScreen.h"

namespace {

const math::Fixed kStep = math::Fixed::FromRaw(65536 / 10);
const char* const kMenuCalls[] = {"startup_anim_finished",      "no",   "unpause", "yes", "finish_anim_finished",
                                  "pause_finish_anim_finished", "other"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    static bool s_bLinked = false;
    const std::string& sDir = fuzzshell::Setup();
    if (p_uSize > 64 * 1024) return 0;
    if (!s_bLinked) {
        // The three screens read one file: written once a run, not three times.
        s_bLinked = true;
        if (symlink("loading.gui", (sDir + "gui/home.gui").c_str()) != 0 ||
            symlink("loading.gui", (sDir + "gui/badge_overlay.gui").c_str()) != 0) {
            std::fprintf(stderr, "fuzz: the screen links could not be made\n");
            std::abort();
        }
    }
    fuzzshell::WriteTitleFile("gui/loading.gui", p_pData, p_uSize);

    zoq::LoadingScreen* pLoading = new zoq::LoadingScreen();
    pLoading->Show();
    fuzzshell::RaiseAll(pLoading->m_pView);
    for (int f = 0; f < 12; ++f) {
        if (f == 6) pLoading->Hide(false, false);
        fe::Manager::Update(kStep);
        pLoading->Update(kStep);
        pLoading->Render();
    }
    pLoading->Hide(false, true);
    pLoading->Hide(true, false);
    delete pLoading;

    HomeMenu* pMenu = new HomeMenu();
    for (int mode = 0; mode < 2; ++mode) {
        pMenu->Show(mode == 1);
        fuzzshell::RaiseAll(pMenu->m_pView);
        for (const char* szCall : kMenuCalls) {
            pMenu->Call(szCall, nullptr, 0);
            pMenu->Update(kStep);
            pMenu->Render();
        }
        pMenu->Hide();
        for (int f = 0; f < 12; ++f) pMenu->Update(kStep);
    }
    delete pMenu;

    BadgeScreen* pBadges = new BadgeScreen();
    fuzzshell::RaiseAll(pBadges->m_pView);
    pBadges->AwardBadge("TXT_BADGE_NAME_01");
    pBadges->AwardBadge(nullptr);
    pBadges->AwardLevelUp();
    for (int f = 0; f < 40; ++f) {
        pBadges->Update(kStep);
        pBadges->Render();
    }
    delete pBadges;
    return 0;
}
