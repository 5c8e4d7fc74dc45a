// The players' screen as an app of the app manager's own, run by the host
// through the app interface before the game on the players' shell: the
// title's archive, font and pictures, the device's buttons and touch screen,
// and typed text while a name or an answer is asked.
#include "PlayersApp.h"

#include "HostFrameLoop.h"

#include "ButtonMPI.h"
#include "KernelMPI.h"
#include "PlayersCurriculum.h"
#include "PlayersDraw.h"
#include "PlayersGlyphs.h"
#include "PlayersNotice.h"
#include "PlayersShell.h"
#include "StandIn.h"

#include <algorithm>
#include <memory>

namespace zoqhost {

namespace {

using namespace Quendrix::Tavu;

const int kHeapBytes = 0x200000;
// A held arrow repeats after this many frames, then every few.
const int kRepeatDelay = 24;
const int kRepeatEvery = 6;
// Where a touch put down while the screen takes none is noted: on no control, so
// that its lift chooses nothing.
const int kTouchNotTaken = -100;
const U32 kArrows = kButtonUp | kButtonDown | kButtonLeft | kButtonRight;
// While a report is written beside the screen, it is looked at this often.
const uint64_t kReportPollUsec = 100000;

class PlayersApp : public PlayersShell, public StillApp {
public:
    PlayersApp(const Options& p_rOptions, PlayersChoice& p_rChoice)
        : PlayersShell(kHeapBytes, "[players] the players' screen is up"), m_rOptions(p_rOptions), m_rChoice(p_rChoice)
    {
    }

    // The screen changes only with input, but for a held arrow (it repeats
    // every few frames), the gate's countdown (each second) and a report
    // being written (looked at a few times a second, so that its end or
    // failure is said and its opener answered).
    uint64_t StillUntilUsec() const override
    {
        if (!m_pFlow || m_bActed || (ButtonsDown() & kArrows) != 0) return 0;
        const uint64_t change = m_pFlow->NextChangeUsec();
        if (!m_pReport) return change;
        return std::min(change, standin::ClockUsec() + kReportPollUsec);
    }

private:
    void Open(int p_iWidth, int p_iHeight) override
    {
        m_pDraw.reset(new PlayersDraw(p_iWidth, p_iHeight));
        const bool font = m_pDraw->Load();
        // The grown-ups' questions follow the clock at the screen's start:
        // a pinned clock's start value, on the real clock too, so that a run
        // on a pinned clock asks the same questions every time.
        CKernelMPI kernel;
        const uint32_t seed = m_rOptions.m_bClockPinned ? m_rOptions.m_uClockStartMs : kernel.GetElapsedTimeAsMSecs();
        PlayersDraw* draw = m_pDraw.get();
        m_pFlow.reset(new PlayersFlow(m_rOptions.m_sPlayerDataDir, seed,
                                      [draw](uint32_t p_uCode) { return draw->CanDraw(p_uCode); }));
        m_pFlow->SetWindowSettings(m_rOptions.m_bWindow, m_rChoice.m_iVolume, m_rChoice.m_bFullscreen);
        m_pFlow->SetGradeChangeRules(ReadGradeChangeRules());
        if (!font) m_pFlow->Say("The title's font cannot be read: no name can be typed.");
        m_bChanged = true;
        // A first run asks a name at once: its first letter is typed before
        // the first frame.
        standin::SetTextInput(m_pFlow->Editing());
    }

    void Step() override
    {
        standin::SetTextInput(m_pFlow->Editing());
        const std::string typed = standin::TakeTypedText();
        if (!typed.empty()) m_pFlow->Type(typed);
        // The screen is laid out again only when something was pressed,
        // typed or touched: a still screen costs no allocation a frame.
        const bool pressed = ReadButtons();
        const bool touched = ReadTouch();
        // The gate's wait counts down once a second.
        const bool ticked = m_pFlow->Tick();
        m_bActed = !typed.empty() || pressed || touched || ticked;
        m_bChanged = m_bChanged || m_bActed;
        if (m_pFlow->TakeReportRequest()) OpenReport();
        FollowReport(false);
        bool fullscreen = false;
        if (m_pFlow->TakeFullscreenChange(fullscreen)) standin::SetWindowFullscreen(fullscreen);
        m_rChoice.m_iVolume = m_pFlow->Volume();
        m_rChoice.m_bFullscreen = m_pFlow->Fullscreen();
    }

    void Draw() override
    {
        m_pDraw->Draw(*m_pFlow, m_bChanged);
        m_bChanged = false;
        // The batches keep one set of buffers from frame to frame, as the
        // game's do: a still screen then repeats its frames call for call,
        // and the window neither draws nor shows it again.
    }

    bool Done() override
    {
        if (!m_pFlow->Done()) return false;
        m_rChoice.m_iPlayer = m_pFlow->Chosen();
        return true;
    }

    void Close() override
    {
        // A report still being written is stopped: the run ends.
        m_pReport.reset();
        standin::SetTextInput(false);
        m_pDraw.reset();
    }

    // True when a button acted on the screen.
    bool ReadButtons()
    {
        const U32 pressed = TakePressed();
        // A held arrow walks through a long list.
        const U32 held = ButtonsDown() & kArrows;
        m_iHeldFrames = held != 0 && held == m_uHeld ? m_iHeldFrames + 1 : 0;
        m_uHeld = held;
        U32 act = pressed;
        if (m_iHeldFrames >= kRepeatDelay && (m_iHeldFrames - kRepeatDelay) % kRepeatEvery == 0) act |= held;
        static const struct {
            U32 m_uButton;
            PlayersFlow::Key m_eKey;
        } kKeys[] = {{kButtonUp, PlayersFlow::Key::Up},     {kButtonDown, PlayersFlow::Key::Down},
                     {kButtonLeft, PlayersFlow::Key::Left}, {kButtonRight, PlayersFlow::Key::Right},
                     {kButtonA, PlayersFlow::Key::A},       {kButtonB, PlayersFlow::Key::B},
                     {kButtonMenu, PlayersFlow::Key::Home}};
        for (const auto& key : kKeys) {
            if (!(act & key.m_uButton)) continue;
            // On a page of tiles the arrows move as the tiles are laid out.
            const int to = m_pDraw->Layout().Move(*m_pFlow, key.m_eKey);
            if (to >= 0)
                m_pFlow->Select(to);
            else
                m_pFlow->Press(key.m_eKey);
        }
        return act != 0;
    }

    // A touch chooses what it was put down and lifted on, as a button does.
    // True when it acted on the screen.
    bool ReadTouch()
    {
        std::vector<tTouchData>* records = TakeTouches();
        if (!records) return false;
        bool acted = false;
        for (const tTouchData& record : *records) {
            const int hit = m_pDraw->Layout().HitTest(record.x, record.y);
            if (record.touchState != 0) {
                // A touch put down too soon after the page changed is let go.
                if (!m_bTouching) m_iTouchDown = m_pFlow->TakesTouches() ? hit : kTouchNotTaken;
                m_bTouching = true;
                continue;
            }
            m_bTouching = false;
            if (hit != m_iTouchDown) continue;
            acted = true;
            if (hit >= 0)
                m_pFlow->Tap(hit);
            else if (hit == kHitOk)
                m_pFlow->Press(PlayersFlow::Key::A);
            else if (hit == kHitBack)
                m_pFlow->GoBack();
            else if (hit == kHitScrollUp || hit == kHitScrollDown)
                m_pFlow->Select(m_pDraw->Layout().Page(*m_pFlow, hit == kHitScrollUp ? -1 : 1));
        }
        return acted;
    }

    // The report is written beside the screen, which goes on meanwhile; on
    // the virtual clock the screen waits for it, so a run repeats exactly.
    void OpenReport()
    {
        std::string error;
        if (m_pReport)
            return;
        else if (!m_rChoice.m_fOpenReport)
            m_pFlow->Say("This program cannot write the report.");
        else if (!(m_pReport = m_rChoice.m_fOpenReport(error)))
            m_pFlow->Say("The report cannot be written: " + error);
        m_bChanged = true;
        FollowReport(!m_rOptions.m_bRealTime);
    }

    void FollowReport(bool p_bWait)
    {
        if (!m_pReport) return;
        std::string error;
        const ReportJob::State state = m_pReport->Poll(p_bWait, error);
        if (state == ReportJob::State::Running) return;
        if (state == ReportJob::State::Failed) m_pFlow->Say("The report cannot be written: " + error);
        m_pReport.reset();
        m_bChanged = true;
    }

    const Options& m_rOptions;
    PlayersChoice& m_rChoice;
    std::unique_ptr<PlayersDraw> m_pDraw;
    std::unique_ptr<PlayersFlow> m_pFlow;
    std::unique_ptr<ReportJob> m_pReport;  // the report being written
    bool m_bChanged = true;                // the screen changed since it was last laid out
    bool m_bActed = true;                  // the last frame's input or time changed the screen
    bool m_bTouching = false;
    int m_iTouchDown = kHitNothing;
    U32 m_uHeld = 0;
    int m_iHeldFrames = 0;
};

}  // namespace

Quendrix::Tavu::CAppInterface* MakePlayersApp(const Options& p_rOptions, PlayersChoice& p_rChoice)
{
    return new PlayersApp(p_rOptions, p_rChoice);
}

const PlayersScreens* DrawnPlayersScreens()
{
    static const PlayersScreens s_screens = {MakePlayersApp, MakeNoticeApp, ReadTitleGlyphs};
    return &s_screens;
}

}  // namespace zoqhost
