#include "PlaceholderMinigame.h"

#include "learn/CLogger.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "ZUL_DebugPrintf.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

namespace {

const char kButtonsFile[] = "gui/placeholder_answers.gui";

}  // namespace

PlaceholderMinigame* PlaceholderMinigame::Create(StateNames p_eID)
{
    // Lists, question ids and activity codes of the minigames.
    switch (p_eID) {
        case STATE_PREFLIGHT:
            return new PlaceholderMinigame(0, "PFW", 1);
        case STATE_SPINNER:
            return new PlaceholderMinigame(1, "SRP", 26);
        case STATE_WORD_PROBLEM:
            return new PlaceholderMinigame(2, "WP", 37);
        case STATE_APPLE_ORCHARD:
            return new PlaceholderMinigame(3, "AOP", 13);
        case STATE_FLIGHT:
            return new PlaceholderMinigame(-1, "FG", 0);
        default:
            return nullptr;
    }
}

PlaceholderMinigame::PlaceholderMinigame(int p_iList, const char* p_szCode, int p_iQuestionBase)
    : m_pLevelMgr(p_iList >= 0 ? new LevelManager(p_iList) : nullptr),
      m_szCode(p_szCode),
      m_iQuestionBase(p_iQuestionBase),
      m_pButtons(nullptr)
{
}

PlaceholderMinigame::~PlaceholderMinigame()
{
    delete m_pLevelMgr;
}

void PlaceholderMinigame::AttachButtons(gui::View* p_pRoot)
{
    if (p_pRoot == nullptr || m_pLevelMgr == nullptr || m_pButtons != nullptr) return;
    xml::Document doc(kButtonsFile, false);
    const xml::Element* pTop = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr, "view") : nullptr;
    if (pTop == nullptr) {
        DebugPrintf("PlaceholderMinigame: %s has no \"view\" element\n", kButtonsFile);
        return;
    }
    m_pButtons = new gui::View(pTop, nullptr, true, nullptr);
    p_pRoot->AddSubview(m_pButtons);
    m_pButtons->BringToFront();  // over the placeholder's background
    ShowSublevel();
}

void PlaceholderMinigame::ShowSublevel()
{
    gui::TextBox* pText = m_pButtons ? AsTextBox(m_pButtons->GetSubview("sublevel")) : nullptr;
    const char* szName = m_pLevelMgr ? m_pLevelMgr->GetSublevelName() : nullptr;
    if (pText != nullptr) pText->SetText(szName ? szName : "");
}

void PlaceholderMinigame::Start()
{
    CLogger* pLog = CLogger::m_pInstance;
    if (pLog == nullptr) return;
    if (m_pLevelMgr == nullptr) {
        pLog->LogGadgetStart(m_szCode, "1.0");
        return;
    }
    const char* szName = m_pLevelMgr->GetSublevelName();
    pLog->LogGadgetStart(m_szCode, szName ? szName : "");
}

void PlaceholderMinigame::Answer(bool p_bCorrect)
{
    if (m_pLevelMgr == nullptr) return;
    const int iQuestion = m_pLevelMgr->GetSublevelNum() + m_iQuestionBase;
    eSublevelChange change = m_pLevelMgr->QuestionAnswered(p_bCorrect, "", "", iQuestion, true);
    if (change != SUBLEVEL_UNCHANGED) ShowSublevel();
    if (change == SUBLEVEL_UP && GameData::m_pInstance != nullptr) GameData::m_pInstance->ShowLevelUp();
}

void PlaceholderMinigame::Stop()
{
    CLogger* pLog = CLogger::m_pInstance;
    if (pLog == nullptr) return;
    pLog->m_iActivityExitReason = 1;
    pLog->LogGadgetStop();
}

}  // namespace zoq
