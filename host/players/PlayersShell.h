#ifndef ZOQHOST_PLAYERS_PLAYERSSHELL_H
#define ZOQHOST_PLAYERS_PLAYERSSHELL_H

// What the app manager's own apps (the players' screen, a notice) share as
// apps of the app interface: the engine's shell with the title's archive,
// text table and a render queue, a frame drawn as one pass in the screen's
// pixels, the device's buttons and touch screen, one pop when the app is
// done, and the engine's cleanup on the way out.

#include "AppInterface.h"
#include "EventMPI.h"

#include <vector>

#include "GLO_Game.h"

namespace zoqhost {

class PlayersShell : public Quendrix::Tavu::CAppInterface {
public:
    PlayersShell(const PlayersShell&) = delete;
    PlayersShell& operator=(const PlayersShell&) = delete;

    // Starts the engine, has the app build what it shows (Open), then hands
    // the engine the frame and listens to the buttons and the touch screen.
    void Enter() final;
    // Says in the log when the app takes its first input, has it take the
    // frame's input (Step), runs the engine's frame and pops the app once it
    // is done.
    void Update() final;
    // Stops listening and drawing, has the app let go of what it built
    // (Close), and stops the engine.
    void Exit() final;

protected:
    // p_iHeapBytes: the engine's heap. p_szUpLine: the log's line when the
    // app takes its first input.
    PlayersShell(int p_iHeapBytes, const char* p_szUpLine);

    // Builds what the app shows on a screen of this size; the engine, the
    // title's archive and text table and the render queue are there.
    virtual void Open(int p_iWidth, int p_iHeight) = 0;
    // Takes the frame's input, before the engine's frame.
    virtual void Step() = 0;
    // Queues the frame's drawables, between the clear and the pass that
    // draws the render queue.
    virtual void Draw() = 0;
    // Whether the app is done, asked after the frame until it is.
    virtual bool Done() = 0;
    // Lets go of what Open built, before the engine stops.
    virtual void Close() = 0;

    // The buttons pressed since the last call (a press shorter than a frame
    // still counts), and those down now.
    Quendrix::Tavu::U32 TakePressed();
    Quendrix::Tavu::U32 ButtonsDown() const;
    // The touch screen's records since the last call; null when none came.
    std::vector<Quendrix::Tavu::tTouchData>* TakeTouches();

private:
    class Buttons : public Quendrix::Tavu::IEventListener {
    public:
        Buttons();
        Quendrix::Tavu::tEventStatus Notify(const Quendrix::Tavu::IEventMessage& p_msg) override;
        Quendrix::Tavu::U32 m_uDown = 0;
        Quendrix::Tavu::U32 m_uPressed = 0;
    };
    // What the engine drives: a frame of the shell's.
    class Frame : public dravik::Game {
    public:
        explicit Frame(PlayersShell& p_rShell) : m_rShell(p_rShell) {}
        void Init() override {}
        void Update(math::Fixed) override {}
        void Cleanup() override {}
        void Render() override { m_rShell.Render(); }

    private:
        PlayersShell& m_rShell;
    };

    void Render();

    const int m_iHeapBytes;
    const char* const m_szUpLine;
    Frame m_frame;
    Buttons m_buttons;
    Quendrix::Tavu::CTouchEventQueue m_touch;
    bool m_bArchive = false;
    bool m_bPopped = false;
    bool m_bUp = false;
};

}  // namespace zoqhost

#endif
