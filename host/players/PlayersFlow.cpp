#include "PlayersFlow.h"

#include "PlayerRecords.h"
#include "StandIn.h"

#include <algorithm>

namespace zoqhost {

namespace {

const size_t kMaxNameCharacters = 20;
const size_t kMaxAnswerDigits = 6;
// The characters a d-pad steps through, in order; those the font lacks are
// passed over.
const char kPickLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -'";
const char kPickDigits[] = "0123456789";
const int kVolumeStep = 10;

// The number of characters (code points) of UTF-8 text.
size_t CharacterCount(const std::string& p_sText)
{
    size_t count = 0;
    for (char c : p_sText)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The next character of p_sText from p_rPos, its code point and its bytes in
// p_rBytes; false at the end. A byte that starts no UTF-8 character (a broken
// or overlong sequence, a surrogate) comes back alone with no bytes, so that
// it is refused and the field only ever holds whole characters.
bool NextCharacter(const std::string& p_sText, size_t& p_rPos, uint32_t& p_rCode, std::string& p_rBytes)
{
    if (p_rPos >= p_sText.size()) return false;
    const size_t length = standin::Utf8Sequence(reinterpret_cast<const unsigned char*>(p_sText.data()) + p_rPos,
                                                p_sText.size() - p_rPos, p_rCode);
    p_rBytes = p_sText.substr(p_rPos, length);
    p_rPos += length == 0 ? 1 : length;
    return true;
}

void RemoveLastCharacter(std::string& p_rText)
{
    while (!p_rText.empty()) {
        const unsigned char c = static_cast<unsigned char>(p_rText.back());
        p_rText.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

// "A, B and C" of the names.
std::string JoinNames(const std::vector<std::string>& p_lNames)
{
    std::string joined;
    for (size_t i = 0; i < p_lNames.size(); ++i)
        joined += (i == 0 ? "" : i + 1 == p_lNames.size() ? " and " : ", ") + p_lNames[i];
    return joined;
}

}  // namespace

std::string GradeChangeText(const std::vector<GradeChangeRule>& p_lRules)
{
    const std::string rest = " Journeys, badges and saves stay.";
    if (p_lRules.empty()) return "The minigames may start again from the new grade's first level." + rest;
    std::vector<std::string> restart, keep;
    for (const GradeChangeRule& rule : p_lRules) (rule.m_bRestarts ? restart : keep).push_back(rule.m_sMinigame);
    if (keep.empty()) return "Every minigame starts again from the new grade's first level." + rest;
    if (restart.empty()) return "Every minigame keeps the level it has reached." + rest;
    return JoinNames(restart) + (restart.size() == 1 ? " starts" : " start") +
           " again from the new grade's first level; " + JoinNames(keep) +
           (keep.size() == 1 ? " keeps the level it has" : " keep the levels they have") + " reached." + rest;
}

PlayersFlow::PlayersFlow(const std::string& p_sRoot, uint32_t p_uSeed, std::function<bool(uint32_t)> p_fCanDraw)
    : m_folder(p_sRoot),
      m_fCanDraw(p_fCanDraw ? std::move(p_fCanDraw) : DrawsPrintableAscii),
      m_fNowUsec(standin::ClockUsec),
      m_gate(p_uSeed, m_folder.GateWrongAnswers())
{
    m_folder.SetCanDraw(m_fCanDraw);
    Reload();
    // What was passed over in the players' folder is said once, at the start.
    const std::vector<std::string>& notes = m_folder.Notes();
    if (!notes.empty() && m_sMessage.empty())
        m_sMessage = notes.front() + (notes.size() > 1 ? " (and " + std::to_string(notes.size() - 1) + " more)" : "");
    // On a first run there is nobody to choose: the first player is made.
    if (m_lPlayers.empty())
        ShowName(true);
    else
        ShowList();
    // The first page takes touches at once: no touch of this screen came
    // before it (the clock's arithmetic wraps, so the difference is exact).
    m_uScreenSince = Now() - kTouchWaitUsec;
}

PlayersFlow::~PlayersFlow()
{
    KeepGateCount();
}

void PlayersFlow::KeepGateCount()
{
    // Written as each answer is judged, so that a kill or a power cut at the
    // gate keeps the wait, and again as the screen is left. A folder that
    // cannot be written keeps it for this run only.
    if (!m_bGateUsed) return;
    std::string ignored;
    m_folder.SetGateWrongAnswers(m_gate.WrongInARow(), ignored);
}

uint64_t PlayersFlow::Now() const
{
    return m_fNowUsec ? m_fNowUsec() : 0;
}

bool PlayersFlow::Tick()
{
    if (m_bDone || m_eScreen != Screen::Gate || !m_gate.Update(Now())) return false;
    ShowGateText();
    return true;
}

bool PlayersFlow::GateWaits()
{
    Tick();
    return m_eScreen == Screen::Gate && !m_gate.Asked();
}

void PlayersFlow::SetWindowSettings(bool p_bWindow, int p_iVolume, bool p_bFullscreen)
{
    m_bWindow = p_bWindow;
    m_iVolume = std::max(0, std::min(100, p_iVolume));
    m_bFullscreen = p_bFullscreen;
}

void PlayersFlow::Reload()
{
    std::string error;
    if (!m_folder.List(m_lPlayers, error)) m_sMessage = error;
}

const PlayerEntry* PlayersFlow::Player(int p_iId) const
{
    for (const PlayerEntry& player : m_lPlayers)
        if (player.m_iId == p_iId) return &player;
    return nullptr;
}

void PlayersFlow::SetRows(std::vector<Row> p_lRows, int p_iSelected)
{
    m_lRows = std::move(p_lRows);
    m_iSelected = m_lRows.empty() ? 0 : std::max(0, std::min(p_iSelected, static_cast<int>(m_lRows.size()) - 1));
}

void PlayersFlow::SetScreen(Screen p_eScreen)
{
    if (p_eScreen == m_eScreen) return;
    m_eScreen = p_eScreen;
    m_uScreenSince = Now();
}

void PlayersFlow::ShowList()
{
    SetScreen(Screen::List);
    m_sTitle = "Who is playing?";
    m_sHint = "Arrows, then Z or Enter to play";
    std::vector<Row> rows;
    for (const PlayerEntry& player : m_lPlayers) {
        Row row;
        row.m_sText = player.ShownName();
        row.m_iPicture = player.m_iPicture;
        if (!player.m_bReadable) row.m_sNote = "(its profile could not be read)";
        rows.push_back(row);
    }
    rows.push_back({"New player", -1, ""});
    rows.push_back({"Guest", -1, "(nothing is kept)"});
    rows.push_back({"Grown-ups", -1, ""});
    // The last player is already selected: the list is most recent first.
    SetRows(rows, 0);
}

void PlayersFlow::ShowName(bool p_bNew)
{
    m_bNewPlayer = p_bNew;
    SetScreen(Screen::Name);
    const PlayerEntry* player = p_bNew ? nullptr : Player(m_iPlayer);
    m_sTitle = p_bNew ? "What is your name?" : "A new name for " + (player ? player->ShownName() : "the player");
    m_sHint = "Type it, or pick its letters with the arrows; then Enter";
    m_sField = p_bNew || !player ? "" : player->m_sName;
    SetRows({}, 0);
}

void PlayersFlow::ShowPicture()
{
    SetScreen(Screen::Picture);
    m_sTitle = "Choose a picture";
    m_sHint = "Arrows, then Z or Enter";
    std::vector<Row> rows;
    for (int i = 0; i < kPictureCount; ++i) rows.push_back({PictureName(i), i, ""});
    const PlayerEntry* player = m_bNewPlayer ? nullptr : Player(m_iPlayer);
    SetRows(rows, player && player->m_iPicture >= 0 ? player->m_iPicture : m_iNewPicture);
}

void PlayersFlow::ShowGrade()
{
    SetScreen(Screen::Grade);
    m_sTitle = m_bNewPlayer ? "Which school year?"
                            : "A new grade for " + (Player(m_iPlayer) ? Player(m_iPlayer)->ShownName() : "");
    m_sHint = "Arrows, then Z or Enter";
    std::vector<Row> rows;
    for (int i = 0; i < kGradeCount; ++i) rows.push_back({GradeName(GradeAt(i)), -1, ""});
    const PlayerEntry* player = m_bNewPlayer ? nullptr : Player(m_iPlayer);
    const int current = player ? GradeIndex(player->m_iGrade) : -1;
    SetRows(rows, current >= 0 ? current : GradeIndex(0));
}

void PlayersFlow::ShowGate()
{
    SetScreen(Screen::Gate);
    m_sTitle = "For grown-ups";
    m_sField.clear();
    SetRows({}, 0);
    m_bGateUsed = true;
    m_gate.Update(Now());
    ShowGateText();
}

void PlayersFlow::ShowGateText()
{
    if (m_gate.Asked()) {
        m_sHint = m_gate.Question().m_sText + " Type the answer, Enter";
        m_sMessage.clear();
        return;
    }
    // While the wait runs nothing is typed: the field stays empty.
    const int seconds = m_gate.SecondsLeft();
    m_sField.clear();
    m_sHint = "Wrong answers make the next question wait. B goes back.";
    m_sMessage = "That is not the answer: the next question comes in " + std::to_string(seconds) +
                 (seconds == 1 ? " second." : " seconds.");
}

void PlayersFlow::ShowCorner()
{
    SetScreen(Screen::Corner);
    m_sTitle = "Grown-ups' corner";
    Reload();
    m_sHint = m_lPlayers.empty() ? "No players yet: a new player is made on the players' screen"
                                 : "Choose a player to change, rename or remove";
    std::vector<Row> rows;
    for (const PlayerEntry& player : m_lPlayers)
        rows.push_back({player.ShownName(), player.m_iPicture, std::string("(") + GradeName(player.m_iGrade) + ")"});
    rows.push_back({"Progress report", -1, ""});
    if (m_bWindow) {
        rows.push_back({"Volume " + std::to_string(m_iVolume), -1, "(Left and Right)"});
        rows.push_back({std::string("Fullscreen ") + (m_bFullscreen ? "on" : "off"), -1, ""});
    }
    rows.push_back({"Back", -1, ""});
    SetRows(rows, m_iSelected);
}

void PlayersFlow::ShowPlayerMenu()
{
    SetScreen(Screen::PlayerMenu);
    Reload();
    const PlayerEntry* player = Player(m_iPlayer);
    const std::string name = player ? player->ShownName() : "";
    m_sTitle = name;
    m_sHint = "";
    SetRows({{"Change the name", -1, ""},
             {"Change the picture", player ? player->m_iPicture : -1, ""},
             {"Change the grade", -1, std::string("(now ") + (player ? GradeName(player->m_iGrade) : "") + ")"},
             {"Remove " + name, -1, ""},
             {"Back", -1, ""}},
            0);
}

void PlayersFlow::Press(Key p_eKey)
{
    if (m_bDone) return;
    if (p_eKey == Key::Home) {
        // Home leaves the game from the players' list, as from the main
        // menu; elsewhere it comes back to the list.
        if (m_eScreen == Screen::List) {
            m_bDone = true;
            m_iChosen = 0;
        } else {
            m_sMessage.clear();
            Reload();
            ShowList();
        }
        return;
    }
    if (Editing()) {
        EditField(p_eKey);
        return;
    }
    const int count = static_cast<int>(m_lRows.size());
    switch (p_eKey) {
        case Key::Up:
            if (m_iSelected > 0) --m_iSelected;
            break;
        case Key::Down:
            if (m_iSelected + 1 < count) ++m_iSelected;
            break;
        case Key::Left:
        case Key::Right:
            if (m_eScreen == Screen::Corner && m_bWindow && m_iSelected == static_cast<int>(m_lPlayers.size()) + 1) {
                m_iVolume = std::max(0, std::min(100, m_iVolume + (p_eKey == Key::Left ? -kVolumeStep : kVolumeStep)));
                ShowCorner();
            }
            break;
        case Key::A:
            Choose();
            break;
        case Key::B:
            Back();
            break;
        case Key::Home:
            break;
    }
}

void PlayersFlow::Select(int p_iRow)
{
    if (!m_bDone && p_iRow >= 0 && p_iRow < static_cast<int>(m_lRows.size())) m_iSelected = p_iRow;
}

void PlayersFlow::Tap(int p_iRow)
{
    if (m_bDone || p_iRow < 0 || p_iRow >= static_cast<int>(m_lRows.size())) return;
    m_iSelected = p_iRow;
    Choose();
}

void PlayersFlow::Type(const std::string& p_sText)
{
    if (m_bDone || !Editing()) return;
    // Nothing is typed while the gate's wait runs.
    if (GateWaits()) return;
    size_t pos = 0;
    uint32_t code = 0;
    std::string bytes;
    while (NextCharacter(p_sText, pos, code, bytes)) AddCharacter(code, bytes);
}

void PlayersFlow::AddCharacter(uint32_t p_uCode, const std::string& p_sBytes)
{
    const bool digits = m_eScreen == Screen::Gate;
    if (p_sBytes.empty() || (digits ? (p_uCode < '0' || p_uCode > '9') : !m_fCanDraw(p_uCode))) {
        m_sMessage = digits ? "Only digits answer it." : "That letter cannot be written here.";
        return;
    }
    if (CharacterCount(m_sField) >= (digits ? kMaxAnswerDigits : kMaxNameCharacters)) {
        m_sMessage = digits ? "That is enough digits." : "A name has at most 20 letters.";
        return;
    }
    m_sField += p_sBytes;
    m_sMessage.clear();
}

// Up and Down step the last character through the letters the font has;
// Right adds a character, Left and B rub one out, A is done.
void PlayersFlow::EditField(Key p_eKey)
{
    // While the gate's wait runs only B (back) is taken.
    if (p_eKey != Key::B && GateWaits()) return;
    const std::string letters = m_eScreen == Screen::Gate ? kPickDigits : kPickLetters;
    std::string pickable;
    for (char c : letters)
        if (m_eScreen == Screen::Gate || m_fCanDraw(static_cast<unsigned char>(c))) pickable += c;
    switch (p_eKey) {
        case Key::Up:
        case Key::Down: {
            if (pickable.empty()) return;
            if (m_sField.empty()) {
                AddCharacter(static_cast<unsigned char>(pickable[0]), pickable.substr(0, 1));
                return;
            }
            const size_t at = pickable.find(m_sField.back());
            const size_t n = pickable.size();
            const size_t next = at == std::string::npos ? 0 : (p_eKey == Key::Down ? at + 1 : at + n - 1) % n;
            RemoveLastCharacter(m_sField);
            m_sField += pickable[next];
            m_sMessage.clear();
            break;
        }
        case Key::Right:
            if (!pickable.empty()) AddCharacter(static_cast<unsigned char>(pickable[0]), pickable.substr(0, 1));
            break;
        case Key::Left:
            RemoveLastCharacter(m_sField);
            break;
        case Key::B:
            if (m_sField.empty()) {
                Back();
                return;
            }
            RemoveLastCharacter(m_sField);
            break;
        case Key::A:
            if (m_eScreen == Screen::Gate)
                FinishGate();
            else
                FinishName();
            break;
        case Key::Home:
            break;
    }
}

void PlayersFlow::Choose()
{
    switch (m_eScreen) {
        case Screen::List:
            ChooseOnList();
            break;
        case Screen::Picture:
            if (m_bNewPlayer) {
                m_iNewPicture = m_iSelected;
                ShowGrade();
            } else {
                std::string error;
                if (!m_folder.SetPicture(m_iPlayer, m_iSelected, error)) return Failed(error);
                ShowPlayerMenu();
            }
            break;
        case Screen::Grade:
            if (m_bNewPlayer) {
                m_iNewGrade = GradeAt(m_iSelected);
                int id = 0;
                std::string error;
                if (!m_folder.Create(m_sNewName, m_iNewPicture, m_iNewGrade, id, error)) return Failed(error);
                Play(id);
            } else {
                m_iNewGrade = GradeAt(m_iSelected);
                const PlayerEntry* player = Player(m_iPlayer);
                const std::string name = player ? player->ShownName() : "";
                SetScreen(Screen::ConfirmGrade);
                m_sTitle = "Change " + name + "'s grade to " + GradeName(m_iNewGrade) + "?";
                m_sHint = GradeChangeText(m_lGradeRules);
                SetRows({{"Yes, change the grade", -1, ""}, {"No", -1, ""}}, 1);
            }
            break;
        case Screen::ConfirmGrade:
            if (m_iSelected == 0) {
                std::string error;
                if (!m_folder.SetGrade(m_iPlayer, m_iNewGrade, error)) return Failed(error);
            }
            ShowPlayerMenu();
            break;
        case Screen::ConfirmRemove:
            if (m_iSelected == 1) {
                std::string error;
                if (!m_folder.Remove(m_iPlayer, TodayDate(), error)) return Failed(error);
                Reload();
                m_iSelected = 0;
                ShowCorner();
            } else {
                ShowPlayerMenu();
            }
            break;
        case Screen::Corner:
            ChooseInCorner();
            break;
        case Screen::PlayerMenu:
            ChooseInPlayerMenu();
            break;
        case Screen::Name:
        case Screen::Gate:
            break;
    }
}

void PlayersFlow::ChooseOnList()
{
    const int players = static_cast<int>(m_lPlayers.size());
    m_sMessage.clear();
    if (m_iSelected < players)
        Play(m_lPlayers[m_iSelected].m_iId);
    else if (m_iSelected == players)
        ShowName(true);
    else if (m_iSelected == players + 1)
        Play(kGuestPlayer);
    else
        ShowGate();
}

void PlayersFlow::ChooseInCorner()
{
    const int players = static_cast<int>(m_lPlayers.size());
    m_sMessage.clear();
    if (m_iSelected < players) {
        m_iPlayer = m_lPlayers[m_iSelected].m_iId;
        ShowPlayerMenu();
    } else if (m_iSelected == players) {
        m_bReport = true;
        m_sMessage = "The progress report is written; it opens in the browser.";
    } else if (m_bWindow && m_iSelected == players + 2) {
        m_bFullscreen = !m_bFullscreen;
        m_bFullscreenChanged = true;
        ShowCorner();
    } else if (m_iSelected == static_cast<int>(m_lRows.size()) - 1) {
        ShowList();
    }
}

void PlayersFlow::ChooseInPlayerMenu()
{
    m_sMessage.clear();
    m_bNewPlayer = false;
    const PlayerEntry* player = Player(m_iPlayer);
    switch (m_iSelected) {
        case 0:
            ShowName(false);
            break;
        case 1:
            ShowPicture();
            break;
        case 2:
            ShowGrade();
            break;
        case 3: {
            const std::string name = player ? player->ShownName() : "";
            SetScreen(Screen::ConfirmRemove);
            m_sTitle = "Remove " + name + "?";
            m_sHint = name + "'s files are moved aside in the players' folder, not deleted.";
            // "No" comes first and is chosen: a slip keeps the player.
            SetRows({{"No, keep " + name, -1, ""}, {"Yes, remove " + name, -1, ""}}, 0);
            break;
        }
        default:
            ShowCorner();
            break;
    }
}

void PlayersFlow::FinishName()
{
    // Blanks at either end are not part of the name.
    const std::string name = TrimName(m_sField);
    const std::string problem = m_folder.NameProblem(name, m_bNewPlayer ? 0 : m_iPlayer);
    if (!problem.empty()) {
        m_sMessage = name.empty() ? "A name needs at least one letter." : problem;
        return;
    }
    m_sMessage.clear();
    if (m_bNewPlayer) {
        m_sNewName = name;
        m_iNewPicture = static_cast<int>(m_lPlayers.size()) % kPictureCount;
        ShowPicture();
        return;
    }
    std::string error;
    if (!m_folder.Rename(m_iPlayer, name, error)) return Failed(error);
    ShowPlayerMenu();
}

void PlayersFlow::FinishGate()
{
    // Enter on nothing is no answer, and costs no wait.
    if (m_sField.empty()) {
        m_sMessage = "Type the answer, then Enter.";
        return;
    }
    const GrownUpsGate::Verdict verdict = m_gate.Judge(m_sField, Now());
    if (verdict == GrownUpsGate::Verdict::NotAsked) return;
    if (verdict == GrownUpsGate::Verdict::Right) {
        KeepGateCount();
        m_sMessage.clear();
        m_iSelected = 0;
        ShowCorner();
        return;
    }
    // A wrong answer keeps the corner shut; the next question waits.
    KeepGateCount();
    ShowGateText();
}

void PlayersFlow::Back()
{
    m_sMessage.clear();
    switch (m_eScreen) {
        case Screen::Name:
        case Screen::Picture:
        case Screen::Grade:
            if (m_bNewPlayer) {
                Reload();
                ShowList();
            } else {
                ShowPlayerMenu();
            }
            break;
        case Screen::ConfirmGrade:
        case Screen::ConfirmRemove:
            ShowPlayerMenu();
            break;
        case Screen::PlayerMenu:
            ShowCorner();
            break;
        case Screen::Gate:
        case Screen::Corner:
            Reload();
            ShowList();
            break;
        case Screen::List:
            break;
    }
}

void PlayersFlow::Play(int p_iPlayer)
{
    std::string error;
    if (!m_folder.MarkPlayed(p_iPlayer, error)) {
        // Who played last is not kept; the game itself still runs.
        m_sMessage = error;
    }
    m_iChosen = p_iPlayer;
    m_bDone = true;
    KeepGateCount();
}

void PlayersFlow::Failed(const std::string& p_sError)
{
    // Said on the screen; what was on disk stays as it was.
    m_sMessage = p_sError.empty() || p_sError.back() == '.' ? p_sError : p_sError + ": nothing was changed.";
    Reload();
}

bool PlayersFlow::TakeReportRequest()
{
    const bool asked = m_bReport;
    m_bReport = false;
    return asked;
}

bool PlayersFlow::TakeFullscreenChange(bool& p_rFullscreen)
{
    const bool changed = m_bFullscreenChanged;
    m_bFullscreenChanged = false;
    p_rFullscreen = m_bFullscreen;
    return changed;
}

uint64_t PlayersFlow::NextChangeUsec() const
{
    if (m_bDone || m_eScreen != Screen::Gate) return kNoChange;
    // The gate changes what it shows at a time its wait gives (the seconds
    // left go down, the question comes): found on copies of it, the first
    // microsecond at which one would say it changed, as Tick asks. A copy
    // changes nothing of the screen's own.
    const uint64_t now = Now();
    const auto changesBy = [this](uint64_t p_uUsec) {
        GrownUpsGate probe = m_gate;
        return probe.Update(p_uUsec);
    };
    if (changesBy(now)) return now;
    // The seconds left change within a second, and a wait is a minute at
    // most; past that nothing changes (a question asked waits for input).
    uint64_t low = now, high = now + kLongestChangeUsec;
    if (!changesBy(high)) return kNoChange;
    while (high - low > 1) {
        const uint64_t middle = low + (high - low) / 2;
        (changesBy(middle) ? high : low) = middle;
    }
    return high;
}

}  // namespace zoqhost
