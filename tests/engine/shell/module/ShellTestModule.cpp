// A small app module over the engine shell, for the end-to-end test: a game
// with two registered states, run by the host. The first state asks for the
// second by name after ten frames. Every step is written, one line each, to
// "shell_run.txt" in the title directory; at exit the module writes which
// engine singletons are still alive.
#include <GLES/gl.h>

#include <cstdio>
#include <string>

#include "audio/AUD_SoundManager.h"
#include "AppInterface.h"
#include "GLO_BaseState.h"
#include "GLO_Game.h"
#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "GLO_StateManager.h"
#include "SystemData.h"
#include "ZUL_Hash.h"
#include "input/IO_TouchManager.h"
#include "memory/MEM_sys.h"

namespace {

// Opened by ShellTestApp::Enter and closed by its destructor. It is null outside that span, and
// also when the file cannot be opened, so Line checks it and then drops the text.
FILE* g_pRecord = nullptr;

void Line(const std::string& p_sText)
{
    if (g_pRecord == nullptr) return;
    std::fprintf(g_pRecord, "%s\n", p_sText.c_str());
    // Flushing after each line keeps the record complete up to the last step even if the process
    // dies before the file is closed.
    std::fflush(g_pRecord);
}

const int kFramesBeforeChange = 10;

// Clears the screen to its colour and counts its frames.
class ColourState : public dravik::BaseState {
public:
    // p_szNext is kept as a bare pointer, so it must outlive the state; the creators below pass
    // string literals or null.
    ColourState(const char* p_szName, const char* p_szNext, float p_fRed, float p_fGreen)
        : m_sName(p_szName), m_szNext(p_szNext), m_fRed(p_fRed), m_fGreen(p_fGreen)
    {
        // The hash is logged here and again at the first update, so the record shows its value
        // both during construction and once the state runs.
        Line(m_sName + " created hash=" + std::to_string(m_hState));
    }
    ~ColourState() override { Line(m_sName + " deleted after " + std::to_string(m_iFrames) + " frames"); }
    void Update(math::Fixed) override
    {
        ++m_iFrames;
        if (m_iFrames == 1) Line(m_sName + " first update hash=" + std::to_string(m_hState));
        // Testing for equality makes the request go out once, on frame 10, even if this state is
        // updated again afterwards. With a null next name the test stops before the hash is built.
        if (m_szNext != nullptr && m_iFrames == kFramesBeforeChange)
            dravik::StateManager::ChangeState(ZUL::StringToHash(m_szNext, 0));
    }
    void Render() override
    {
        glClearColor(m_fRed, m_fGreen, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    std::string m_sName;
    const char* m_szNext;
    float m_fRed;
    float m_fGreen;
    int m_iFrames = 0;
};

// Matches the creator signature RegisterState takes; both arguments are ignored. The state is
// handed over as a raw pointer, and nothing in this module deletes it.
dravik::BaseState* CreateIntro(void*, void*)
{
    return new ColourState("intro", "play", 1.0f, 0.0f);
}

dravik::BaseState* CreatePlay(void*, void*)
{
    return new ColourState("play", nullptr, 0.0f, 1.0f);
}

class TwoStateGame : public dravik::Game {
public:
    void Init() override
    {
        // States are found by hash, so registration and every ChangeState must hash the same name
        // with the same second argument, here 0. Both creators are in place before the first
        // change is requested.
        dravik::StateManager::RegisterState(ZUL::StringToHash("intro", 0), CreateIntro);
        dravik::StateManager::RegisterState(ZUL::StringToHash("play", 0), CreatePlay);
        dravik::StateManager::ChangeState(ZUL::StringToHash("intro", 0));
    }
    void Update(math::Fixed p_fDt) override { dravik::StateManager::Update(p_fDt); }
    void Render() override { dravik::StateManager::Render(); }
    void Cleanup() override { dravik::StateManager::Cleanup(); }
    const char* GetName() override { return "ShellTestGame"; }
};

// Only compares the pointer with null and never follows it, so it can be called after the engine
// has been torn down.
std::string Alive(const char* p_szName, const void* p_pPointer)
{
    return std::string(p_szName) + (p_pPointer != nullptr ? "=alive" : "=gone");
}

// The app the host drives: Enter builds the platform and the game, Update runs one frame, Exit
// tears both down and the destructor closes the record. Update and Exit use the pointers set up by
// Enter without checking them, so Enter has to come first.
class ShellTestApp : public Quendrix::Tavu::CAppInterface {
public:
    ~ShellTestApp() override
    {
        Line("release");
        if (g_pRecord != nullptr) std::fclose(g_pRecord);
        // Clearing the pointer turns any later Line call into a no-op instead of a write to a
        // closed file.
        g_pRecord = nullptr;
    }

    void Enter() override
    {
        std::string sTitle = Quendrix::Tavu::CSystemData::Instance()->GetCurrentTitlePath().raw();
        // The file name is appended directly, so the title path must bring its own trailing
        // separator. Opening the record before the platform starts lets every later step be
        // logged.
        g_pRecord = std::fopen((sTitle + "shell_run.txt").c_str(), "w");
        dravik::Platform::Init(0x700000, math::Fixed(60), true, true);
        dravik::Platform* pPlatform = dravik::Platform::m_pPlatform;
        Line("screen " + std::to_string(pPlatform->GetScreenWidth(0)) + "x" +
             std::to_string(pPlatform->GetScreenHeight(0)));
        m_pGame = new TwoStateGame();
        m_pGame->Init();
        // The game is published only after its Init has registered the states and asked for the
        // first one.
        dravik::Game::m_pGame = m_pGame;
    }

    void Update() override
    {
        // A constant step, not measured time, keeps the run independent of the host's speed. The
        // integer division gives 1092 raw, slightly under 1/60 s in 16.16.
        math::Fixed fDt = math::Fixed::FromRaw(65536 / 60);
        dravik::Platform::m_pPlatform->Update(fDt);
        dravik::Platform::m_pPlatform->Render(fDt);
        ++m_iFrame;
        unsigned char rgba[4] = {0, 0, 0, 0};
        // Reads the bottom-left pixel after the render. With 8-bit channels intro gives 255,0 and
        // play gives 0,255, so the record shows which state drew each frame.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        Line("frame " + std::to_string(m_iFrame) + " pixel " + std::to_string(rgba[0]) + "," + std::to_string(rgba[1]));
    }

    void Exit() override
    {
        Line("exit elapsed_raw=" + std::to_string(dravik::Game::m_fElapsedTime.Raw()));
        // The states are cleaned up while the game and platform still exist. The global pointer is
        // cleared before the delete so that it never points at a dead game, and the platform goes
        // last.
        m_pGame->Cleanup();
        dravik::Game::m_pGame = nullptr;
        delete m_pGame;
        m_pGame = nullptr;
        dravik::Platform::Cleanup();
        Line(Alive("platform", dravik::Platform::m_pPlatform) + " " + Alive("touch", io::TouchManager::m_pInstance) +
             " " + Alive("soundevents", audio::SoundManager::m_pInstance) + " " +
             Alive("logoutputs", dravik::Logger::m_lLogOutput) + " " +
             Alive("states", dravik::StateManager::m_pCurrentState) + " " +
             Alive("creators", dravik::StateManager::m_plCreators) + " " + Alive("masterheap", mem::g_pMasterHeap) +
             " " + Alive("currentheap", mem::g_pCurrentHeap));
    }

private:
    TwoStateGame* m_pGame = nullptr;
    int m_iFrame = 0;
};

}  // namespace

// The entry point is looked up by its unmangled name and only ever called
// from C++, so its C++ return type is safe.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
// The shared pointer owns the app, so "release" is written when its last holder lets go.
extern "C" __attribute__((visibility("default"))) boost::shared_ptr<Quendrix::Tavu::CAppInterface> CreateApp(void*)
{
    return boost::shared_ptr<Quendrix::Tavu::CAppInterface>(new ShellTestApp());
}
