#ifndef ZOQHOST_PLAYERS_PLAYERSFLOW_H
#define ZOQHOST_PLAYERS_PLAYERSFLOW_H

// What the players' screen does, apart from how it is drawn: "Who is
// playing?" with the players of the folder, a new player (name, picture,
// grade), the guest, and the grown-ups' corner behind a question a young
// child cannot answer (rename, picture, grade, removal, the report, the
// window's volume and fullscreen). It takes the device's presses, typed text
// and touches of rows, changes the players' folder, and says what to show
// and, at the end, who plays. Time (the gate's wait) is the platform clock.

#include "PlayersGate.h"
#include "PlayersFolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zoqhost {

// What a change of grade does to a minigame's level, as the title's
// curriculum says.
struct GradeChangeRule {
    std::string m_sMinigame;  // its name as the title shows it ("Spin")
    bool m_bRestarts = true;  // from the new grade's first level; false: it keeps the level it reached
};
// What the grade change's confirmation says of the minigames and the rest;
// without rules (the curriculum could not be read), what may happen.
std::string GradeChangeText(const std::vector<GradeChangeRule>& p_lRules);

class PlayersFlow {
public:
    enum class Screen { List, Name, Picture, Grade, Gate, Corner, PlayerMenu, ConfirmGrade, ConfirmRemove };
    enum class Key { Up, Down, Left, Right, A, B, Home };

    struct Row {
        std::string m_sText;
        int m_iPicture = -1;  // the picture drawn before the text, -1 for none
        std::string m_sNote;  // a word after the text ("its profile could not be read")
    };

    // p_fCanDraw: whether the screen's font has a character (a code point).
    PlayersFlow(const std::string& p_sRoot, uint32_t p_uSeed, std::function<bool(uint32_t)> p_fCanDraw);
    // Keeps the gate's count of wrong answers in the players' folder.
    ~PlayersFlow();
    PlayersFlow(const PlayersFlow&) = delete;
    PlayersFlow& operator=(const PlayersFlow&) = delete;

    // Window settings the corner shows and changes.
    void SetWindowSettings(bool p_bWindow, int p_iVolume, bool p_bFullscreen);
    // The clock the gate's wait is measured on, in microseconds (the
    // platform clock unless a test gives its own).
    void SetClock(std::function<uint64_t()> p_fNowUsec) { m_fNowUsec = std::move(p_fNowUsec); }
    // What a grade change does to each minigame, read from the title.
    void SetGradeChangeRules(std::vector<GradeChangeRule> p_lRules) { m_lGradeRules = std::move(p_lRules); }
    // Time passed: true when what the screen shows changed (the seconds left
    // of the gate's wait, or its next question).
    bool Tick();
    // The clock's time at which Tick will next change what the screen shows,
    // if no input comes first: the next second of the gate's countdown or
    // its question; kNoChange when only input changes the screen.
    uint64_t NextChangeUsec() const;
    static constexpr uint64_t kNoChange = UINT64_MAX;
    // The furthest a change by itself lies ahead: the gate's longest wait.
    static constexpr uint64_t kLongestChangeUsec = 61000000;

    void Press(Key p_eKey);
    // UTF-8 text typed on a keyboard: each character goes into the field
    // being edited, refused when the font lacks it or the field is full.
    void Type(const std::string& p_sText);
    // A touch on a row: it is selected and chosen.
    void Tap(int p_iRow);
    void Select(int p_iRow);
    // Whether a touch put down now is taken: not in the first half second
    // of a page, so that the second click of a double click, or a second
    // tap on the same place, does not act on the page the first one opened
    // (a desktop's double click lasts up to about that long).
    bool TakesTouches() const { return Now() - m_uScreenSince >= kTouchWaitUsec; }
    static constexpr uint64_t kTouchWaitUsec = 500000;
    // The screen's Back button: the screen before, whatever the field holds.
    void GoBack()
    {
        if (!m_bDone) Back();
    }
    // A line for the person (what the host could not do).
    void Say(const std::string& p_sMessage) { m_sMessage = p_sMessage; }

    // What to show.
    Screen CurrentScreen() const { return m_eScreen; }
    const std::string& Title() const { return m_sTitle; }
    const std::string& Message() const { return m_sMessage; }
    const std::vector<Row>& Rows() const { return m_lRows; }
    int Selected() const { return m_iSelected; }
    bool Editing() const { return m_eScreen == Screen::Name || m_eScreen == Screen::Gate; }
    const std::string& Field() const { return m_sField; }
    const std::string& Hint() const { return m_sHint; }
    // The whole seconds before the gate asks its next question; 0 when it
    // asks one (input is then taken) or on another screen.
    int GateSecondsLeft() const { return m_eScreen == Screen::Gate ? m_gate.SecondsLeft() : 0; }

    // Asks of the host, taken once each.
    bool TakeReportRequest();
    bool TakeFullscreenChange(bool& p_rFullscreen);
    int Volume() const { return m_iVolume; }
    bool Fullscreen() const { return m_bFullscreen; }

    // The end: the player chosen (kGuestPlayer for the guest), or 0 to quit.
    bool Done() const { return m_bDone; }
    int Chosen() const { return m_iChosen; }

private:
    void ShowList();
    void ShowName(bool p_bNew);
    void ShowPicture();
    void ShowGrade();
    void ShowGate();
    void ShowCorner();
    void ShowPlayerMenu();
    void SetRows(std::vector<Row> p_lRows, int p_iSelected);
    // Another page: the time it shows from is noted.
    void SetScreen(Screen p_eScreen);
    void Choose();
    void Back();
    void ChooseOnList();
    void ChooseInCorner();
    void ChooseInPlayerMenu();
    void FinishName();
    void FinishGate();
    // The gate's question, or its wait with the seconds left.
    void ShowGateText();
    // On the gate while its wait runs (the time looked at first).
    bool GateWaits();
    // Keeps the wrong answers in a row in the players' folder, so that the
    // next run of the game waits as this one would have.
    void KeepGateCount();
    uint64_t Now() const;
    void Play(int p_iPlayer);
    void Failed(const std::string& p_sError);
    void EditField(Key p_eKey);
    void AddCharacter(uint32_t p_uCode, const std::string& p_sBytes);
    const PlayerEntry* Player(int p_iId) const;
    void Reload();

    PlayersFolder m_folder;
    std::function<bool(uint32_t)> m_fCanDraw;
    std::function<uint64_t()> m_fNowUsec;
    std::vector<GradeChangeRule> m_lGradeRules;
    std::vector<PlayerEntry> m_lPlayers;
    Screen m_eScreen = Screen::List;
    uint64_t m_uScreenSince = 0;  // the clock when the page showed
    std::string m_sTitle;
    std::string m_sMessage;
    std::string m_sHint;
    std::vector<Row> m_lRows;
    int m_iSelected = 0;
    std::string m_sField;
    // A new player being made, or the player the corner is changing.
    bool m_bNewPlayer = false;
    int m_iPlayer = 0;
    std::string m_sNewName;
    int m_iNewPicture = 0;
    int m_iNewGrade = -1;
    GrownUpsGate m_gate;
    bool m_bGateUsed = false;
    bool m_bWindow = false;
    int m_iVolume = 100;
    bool m_bFullscreen = false;
    bool m_bFullscreenChanged = false;
    bool m_bReport = false;
    bool m_bDone = false;
    int m_iChosen = 0;
};

}  // namespace zoqhost

#endif
