/*
 * Shows badge and level-up banners from one gui file and lets only one badge banner run at a time.
 * AwardBadge either starts the banner or stores the text; the end of the slide-out animation
 * clears the showing flags, and the next Update takes a waiting text and awards it again. The
 * queue counter is shared by both paths, so AwardBadge and Update must keep it in step.
 */
#include "shell/HUD.h"

#include "shell/ShellServices.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

HUD* HUD::m_pInstance = nullptr;

HUD::HUD() : m_pBadgeScreen(new BadgeScreen()) {}

HUD::~HUD()
{
    delete m_pBadgeScreen;
}

void HUD::Update(math::Fixed p_fDt)
{
    m_pBadgeScreen->Update(p_fDt);
}

void HUD::Render()
{
    m_pBadgeScreen->Render();
}

BadgeScreen::BadgeScreen()
    : m_pView(nullptr),
      m_pBadgeOverlay(nullptr),
      m_pLevelUpOverlay(nullptr),
      m_bBadgeShowing(false),
      m_iQueuedBadges(0),
      m_bLevelUpShowing(false)
{
    for (int i = 0; i < kQueueSlots; ++i) m_szQueuedBadges[i][0] = '\0';
    LoadGuiFromXml("gui/badge_overlay.gui");
}

BadgeScreen::~BadgeScreen()
{
    delete m_pView;
}

gui::View* BadgeScreen::LoadGuiFromXml(const char* p_szPath)
{
    xml::Document doc(p_szPath, false);
    const xml::Element* pTop = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr, "view") : nullptr;
    if (pTop == nullptr) {
        DebugPrintf("BadgeScreen: %s has no \"view\" element; no banners are shown\n", p_szPath);
        return nullptr;
    }
    // The old view goes only once the new file has proved usable, so a failed load keeps the
    // current screen. Both overlay pointers refer into the view and must be fetched again after
    // each replacement.
    delete m_pView;
    m_pView = new gui::View(pTop, nullptr, true, nullptr);
    m_pView->SetController(this);
    m_pBadgeOverlay = m_pView->GetSubview("badge_overlay");
    m_pLevelUpOverlay = m_pView->GetSubview("levelup_overlay");
    if (m_pBadgeOverlay == nullptr) DebugPrintf("BadgeScreen: %s has no view \"badge_overlay\"\n", p_szPath);
    if (m_pLevelUpOverlay == nullptr) DebugPrintf("BadgeScreen: %s has no view \"levelup_overlay\"\n", p_szPath);
    return m_pView;
}

bool BadgeScreen::Call(const char*, gui::Param*, int)
{
    return true;
}

void BadgeScreen::AnimFinished(gui::View*, const char* p_szAnimation)
{
    // One animation name ends both kinds of banner, so either one finishing clears both flags.
    if (p_szAnimation != nullptr && str::icmp(p_szAnimation, "slide_out2") == 0) {
        m_bBadgeShowing = false;
        m_bLevelUpShowing = false;
    }
}

void BadgeScreen::AwardBadge(const char* p_szText)
{
    // Counts this badge in before it is known whether it must wait. While a banner shows, the new
    // count is also its slot: with two waiting, the next text goes to slot 3.
    const int n = ++m_iQueuedBadges;
    if (m_bBadgeShowing) {
        // Slots 1..24 hold waiting texts; a badge past them is dropped.
        if (n >= kQueueSlots) {
            // Takes back the increment: the 25th waiting badge makes n 25, and the count returns
            // to 24.
            m_iQueuedBadges = kQueueSlots - 1;
            DebugPrintf("Badge queue is full; dropped %s\n", p_szText != nullptr ? p_szText : "(null)");
            return;
        }
        str::cpy(m_szQueuedBadges[n], kTextSize, p_szText != nullptr ? p_szText : "");
        DebugPrintf("Qeued a Badge %s\n", p_szText != nullptr ? p_szText : "(null)");
        return;
    }
    if (p_szText != nullptr && m_pBadgeOverlay != nullptr) {
        gui::TextBox* pText = zoq::AsTextBox(m_pBadgeOverlay->GetSubview("text_badge"));
        if (pText != nullptr)
            pText->SetText(p_szText);
        else
            DebugPrintf("BadgeScreen: \"text_badge\" is missing or not a text box\n");
    }
    if (m_pBadgeOverlay != nullptr) m_pBadgeOverlay->TriggerEvent("badge_overlay", false, 1, -1);
    // This badge is on screen rather than waiting, so its increment is undone.
    m_iQueuedBadges = m_iQueuedBadges - 1 < 0 ? 0 : m_iQueuedBadges - 1;
    m_bBadgeShowing = true;
}

void BadgeScreen::AwardLevelUp()
{
    if (m_pLevelUpOverlay != nullptr) m_pLevelUpOverlay->TriggerEvent("levelup_overlay", false, 1, -1);
    m_bLevelUpShowing = true;
}

void BadgeScreen::Update(math::Fixed p_fDt)
{
    if (m_pView != nullptr) m_pView->Process(p_fDt);
    if (m_iQueuedBadges > 0 && !m_bBadgeShowing) {
        const int n = m_iQueuedBadges;
        // Takes the newest text first. With three waiting, n is 3 and the count drops to 2;
        // AwardBadge raises it to 3 and lowers it to 2 again, leaving slots 1 and 2.
        m_iQueuedBadges = n - 1;
        // A badge queued without a text keeps the box's last text, as it would at once.
        AwardBadge(m_szQueuedBadges[n][0] != '\0' ? m_szQueuedBadges[n] : nullptr);
    }
}

void BadgeScreen::Render()
{
    // Nothing is drawn between banners, though Update goes on processing the view.
    if ((m_bBadgeShowing || m_bLevelUpShowing) && m_pView != nullptr) m_pView->Render(true);
}
