#ifndef GAME_ZOQGAME_H
#define GAME_ZOQGAME_H

#include "GLO_Game.h"
#include "math/MATH_Fixed.h"

class HomeMenu;

namespace zoq {

class ZOQBaseState;

// The loading protocol's flags.
extern bool g_bLoadingAssets;
extern bool g_bHasCalledLoadAssets;
extern bool g_bLoadingScreenComplete;

// The one game object: creates the game's singletons, registers the states,
// and each frame runs the loading protocol, the home and pause menu or the
// state manager with the HUD, then draws the frame.
class ZOQGame : public dravik::Game {
public:
    ZOQGame();
    ~ZOQGame() override;
    ZOQGame(const ZOQGame&) = delete;
    ZOQGame& operator=(const ZOQGame&) = delete;

    void Init() override;
    void Update(math::Fixed p_fDt) override;
    void Render() override;
    void Cleanup() override;
    void Suspend() override;
    void Resume() override;
    int DesiredScreenWidth() override;
    int DesiredScreenHeight() override;

    bool ProcessHomeMenu(math::Fixed p_fDt, ZOQBaseState* p_pState);

    int m_iFrameCount;
    math::Fixed m_fFrameTimer;
    HomeMenu* m_pHomeMenu;
    bool m_bUseArchive;
    // Set when the title could not be read: the game closes at once and
    // leaves everything of the player's as it was.
    bool m_bTitleUnreadable;

private:
    void CountFrame(math::Fixed p_fDt);
    // Loads the archive; false, with the reason, when the title cannot be read.
    bool LoadTitle(const char*& p_rszWhy);
};

}  // namespace zoq

// The game object, alive while the module is loaded.
extern zoq::ZOQGame game;

#endif
