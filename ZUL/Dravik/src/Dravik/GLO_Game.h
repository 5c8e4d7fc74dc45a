#ifndef GLO_GAME_H
#define GLO_GAME_H

#include "io/IO_File.h"
#include "math/MATH_Fixed.h"

namespace dravik {

// The game object that the platform drives frame by frame. The concrete game
// derives from it; the application stores the running game in m_pGame.
class Game {
public:
    virtual ~Game() {}
    virtual void Init() = 0;
    virtual void Update(math::Fixed p_fDt) = 0;
    virtual void Render() = 0;
    virtual void Cleanup() = 0;
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual void EnterBackground() {}
    virtual void EnterForeground() {}
    // -1 means no wish for that dimension.
    virtual int DesiredScreenWidth() { return -1; }
    virtual int DesiredScreenHeight() { return -1; }
    virtual void OnFileError(const char* p_szPath, io::File::FileOperation p_eOperation);
    virtual const char* GetName() { return "UnnamedGame"; }
    virtual void UpdateElapsedTime(math::Fixed p_fDt);

    // The running game, null when there is none.
    static Game* m_pGame;
    // Total game time in seconds since start-up; only UpdateElapsedTime moves it.
    static math::Fixed m_fElapsedTime;
};

}  // namespace dravik

#endif
