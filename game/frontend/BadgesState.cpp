/*
 * Shows the badges as one vertical scrolling list, reads the selected badge aloud and saves the
 * just-unlocked marks. Construction loads the layout, clones its single badge view once per
 * further badge and starts the list below the screen. After that, two functors run from Update:
 * one moves the list through its start, normal and finish phases, the other turns the arrows back
 * to normal. Buttons, touches and layout events meet in ChangeSelection, which only sets a scroll
 * target and a pending voice flag for later updates to act on. An animation lock holds input back
 * while the list slides in, and again from the moment the screen starts to close.
 */
#include "BadgesState.h"

#include "CallParams.h"
#include "data/GameData.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

const char kScreen[] = "BadgesState";
// The list approaches its target at this rate per second.
const math::Fixed kScrollRate = math::Fixed(5);
// The eased scroll closes in on its target without landing on it exactly, so the start phase ends
// once the gap is smaller than this.
const math::Fixed kStartSnap = math::Fixed::FromRaw(32768);
// The finish phase accepts a gap below this, since the list has slid away by then and needs no
// exact stop.
const math::Fixed kFinishClose = math::Fixed(1);
const math::Fixed kArrowTime = math::Fixed::FromRaw(22938);
// One item more than the badges: the last badge stops in the middle.
const int kListSlots = BADGE_COUNT + 1;

// Where the list starts (just below the screen) and how far it slides down
// when the screen is left, by screen mode.
const math::Fixed kStartY[3] = {math::Fixed::FromRaw(15728400), math::Fixed::FromRaw(17826000), math::Fixed(600)};
const math::Fixed kFinishSlide[3] = {math::Fixed::FromRaw(18349800), math::Fixed::FromRaw(20797000), math::Fixed(700)};

// Gives an index that fits the three-entry tables above. With no game data, or a mode outside 0 to
// 2, it falls back to 1.
int ModeIndex(const GameData* gd)
{
    if (gd == nullptr || gd->m_iScreenMode < 0 || gd->m_iScreenMode > 2) return 1;
    return gd->m_iScreenMode;
}

math::Fixed Abs(math::Fixed p_f)
{
    return p_f < math::Fixed(0) ? -p_f : p_f;
}

// Takes a null view, so callers can pass m_pList unchecked. The position fields are written
// directly, hence the PositionChanged call to tell the view about it.
void Place(gui::View* p_pView, math::Fixed p_fX, math::Fixed p_fY)
{
    if (p_pView == nullptr) return;
    p_pView->m_vPos.x = p_fX;
    p_pView->m_vPos.y = p_fY;
    p_pView->PositionChanged(false);
}

// Without game data a badge counts as locked, so its sprite shows the locked look.
bool Locked(int p_iBadge)
{
    GameData* gd = GameData::m_pInstance;
    return gd == nullptr || gd->m_BadgeData.IsBadgeLocked(p_iBadge);
}

}  // namespace

dravik::BaseState* BadgesState::Create(void* p_pParam0, void* p_pParam1)
{
    return new BadgesState(p_pParam0, p_pParam1);
}

// The screen is loaded and its start animation running by the time the constructor returns. Init
// called from here runs this class's version, even if a derived class overrides it.
BadgesState::BadgesState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_ScrollFunctor(this),
      m_ArrowFunctor(this),
      m_pView(nullptr),
      m_aBadges(),
      m_pList(nullptr),
      m_fItemHeight(0),
      m_fListBaseY(0),
      m_fListBaseX(0),
      m_fScrollPos(0),
      m_fScrollTarget(0),
      m_iSelection(0),
      m_iAnimLock(0),
      m_bDirectionCall(false),
      m_pArrowUp(nullptr),
      m_pArrowDown(nullptr),
      m_fArrowTimer(0),
      m_bExitRequested(false)
{
    ApplyNoFadePolicy(this);
    Init();
}

// CleanUp may already have run by now; it leaves m_pView null, so the delete in it then does
// nothing.
BadgesState::~BadgesState()
{
    BadgesState::CleanUp();
}

void BadgesState::Init()
{
    ZOQBaseState::Init();
    LoadAssets();
    StartCall(math::Fixed(0));
}

void BadgesState::LoadAssets()
{
    // A second call must not build another view: the first would be lost and the badges cloned
    // again.
    if (m_pView != nullptr) return;
    GameData* gd = GameData::m_pInstance;
    m_pView = LoadScreenView("gui/badges.gui", this);
    if (m_pView == nullptr) return;
    if (FindScreenView(m_pView, "arrow_up", kScreen) != nullptr) m_pArrowUp = GetVornakSprite(m_pView, "arrow_up");
    if (FindScreenView(m_pView, "arrow_down", kScreen) != nullptr)
        m_pArrowDown = GetVornakSprite(m_pView, "arrow_down");
    m_pList = FindScreenView(m_pView, "View_badges", kScreen);
    gui::View* pArt = m_pList != nullptr ? FindScreenView(m_pList, "View_badge_art", kScreen) : nullptr;
    if (m_pList != nullptr) {
        // The layout's own position is kept as the origin. X stays fixed while scrolling, and Y is
        // added to each target in GetYOffsetForSelection.
        m_fListBaseX = m_pList->m_vPos.x;
        m_fListBaseY = m_pList->m_vPos.y;
    }
    if (pArt != nullptr) {
        // Badge 0 uses the layout's own view; the others are clones of it. Its art and height must
        // be in place before the loop, which stacks the clones by that height.
        BadgeRecord& first = m_aBadges[0];
        first.m_pArt = pArt;
        first.m_pImage = FindScreenView(pArt, "Image_badge_1", kScreen);
        first.m_pSprite = GetVornakSprite(pArt, "Image_badge_1");
        first.m_pName = dynamic_cast<gui::TextBox*>(FindScreenView(pArt, "textbox_badge_1", kScreen));
        if (first.m_pName != nullptr) first.m_pName->SetText("TXT_BADGE_NAME_01");
        first.m_pNewIcon = FindScreenView(pArt, "image_new_icon", kScreen);
        if (first.m_pNewIcon != nullptr)
            first.m_pNewIcon->m_bVisible = gd != nullptr && gd->m_BadgeData.IsBadgeJustUnlocked(0);
        Place(pArt, math::Fixed(0), math::Fixed(0));
        m_fItemHeight = pArt->GetSize(false).y;
        char szText[32];
        for (int i = 1; i < BADGE_COUNT; ++i) {
            gui::View* pClone = pArt->Clone();
            // A badge whose clone fails keeps an empty record, so later code has to expect null
            // pointers in m_aBadges.
            if (pClone == nullptr) continue;
            BadgeRecord& b = m_aBadges[i];
            b.m_pArt = pClone;
            // Clones keep the template's view names, so the lookup starts from the clone. A search
            // from the whole list could find another badge's image.
            b.m_pImage = pClone->GetSubview("Image_badge_1");
            b.m_pSprite = GetVornakSprite(pClone, "Image_badge_1");
            PlaySpriteAnim(b.m_pSprite, Locked(i) ? "locked_badge" : "normal_badge");
            b.m_pName = dynamic_cast<gui::TextBox*>(pClone->GetSubview("textbox_badge_1"));
            if (b.m_pName != nullptr) {
                b.m_pName->BringToFront();
                // Text numbers start at 1 and are padded to two digits: index 8 gives
                // TXT_BADGE_NAME_09, index 9 gives TXT_BADGE_NAME_10.
                str::print(szText, sizeof szText, i < 9 ? "TXT_BADGE_NAME_0%d" : "TXT_BADGE_NAME_%d", i + 1);
                b.m_pName->SetText(szText);
            }
            b.m_pNewIcon = pClone->GetSubview("image_new_icon");
            if (b.m_pNewIcon != nullptr)
                b.m_pNewIcon->m_bVisible = gd != nullptr && gd->m_BadgeData.IsBadgeJustUnlocked(i);
            gui::View* pNewFrame = pClone->GetSubview("View_new_icon");
            if (pNewFrame != nullptr) pNewFrame->BringToFront();
            if (b.m_pImage != nullptr) {
                // A touch comes back through Call as SelectOption with the zero-based index,
                // unlike the one-based text names.
                str::print(szText, sizeof szText, "call(SelectOption,%d)", i);
                b.m_pImage->AddEvent("OnTouch", szText);
            }
            m_pList->AddSubview(pClone);
            Place(pClone, math::Fixed(0), math::Fixed(i) * m_fItemHeight);
        }
        // Added after the loop, so the clones were taken from an image without this handler and
        // carry only their own index.
        if (first.m_pImage != nullptr) first.m_pImage->AddEvent("OnTouch", "call(SelectOption,0)");
        PlaySpriteAnim(first.m_pSprite, Locked(0) ? "locked_select_badge" : "select_badge");
    }
    m_iSelection = 0;
    // The list starts off its target on purpose: the gap between the two is what the start phase
    // scrolls through.
    m_fScrollPos = kStartY[ModeIndex(gd)];
    m_fScrollTarget = GetYOffsetForSelection(0);
    Place(m_pList, m_fListBaseX, m_fScrollPos);
    m_pView->Update(math::Fixed(0));
    if (gd != nullptr) {
        // Must follow the badge setup above, which reads IsBadgeJustUnlocked to decide which new
        // icons to show.
        gd->m_BadgeData.UpdateJustUnlockedBadges();
        gd->Save();
    }
}

// Raises the lock that UpdateStartAnimationScrollPosition lowers once the list has arrived. Until
// then ProcessInput returns at once and Call handles little besides PlaySFX.
void BadgesState::StartCall(math::Fixed)
{
    if (m_pView != nullptr) m_pView->TriggerEvent("startup", true, 1, -1);
    ++m_iAnimLock;
    m_ScrollFunctor.SetMethod(&BadgesState::UpdateStartAnimationScrollPosition);
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlayVOByID("FE_BADG_NAR_INTRO", false, false);
}

void BadgesState::Update(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    // The voice waits until the previous ZELM line has ended and then reads m_iSelection as it is
    // now. Several quick moves therefore end in one reading, that of the badge finally chosen.
    if (gd != nullptr && gd->m_bZELMVOPending && !gd->IsZELMPlaying()) {
        PlayBadgeVO(static_cast<EBadgeID>(m_iSelection));
        gd->ResetZELMVO();
    }
    ZOQBaseState::Update(p_fDt);
    // The scroll, arrows and view share the clamped step; the base update gets the raw one.
    // ScrollStep depends on a small step, see there.
    const math::Fixed dt = ClampMenuStep(p_fDt);
    ZOQBaseState::ProcessTouch(dt);
    m_ScrollFunctor.Call(dt);
    m_ArrowFunctor.Call(dt);
    if (m_pView != nullptr) m_pView->Update(dt);
    // The mark set by SelectOnDirection does not outlive an Update, so it cannot swallow a call
    // from a later one.
    m_bDirectionCall = false;
}

void BadgesState::Render()
{
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState != nullptr) {
        pState->SetClearColor(math::Fixed(0), math::Fixed(0), math::Fixed(1), math::Fixed(1));
        pState->ClearFramebuffer(true, false);
    }
    if (m_pView != nullptr) m_pView->Render(true);
}

void BadgesState::CleanUp()
{
    delete m_pView;
    m_pView = nullptr;
    m_pList = nullptr;
    // The records, the list and the arrows point into the view just deleted, so they are reset
    // with it. The functors are switched off below because their steps use those pointers.
    for (BadgeRecord& b : m_aBadges) b = BadgeRecord();
    m_pArrowUp = nullptr;
    m_pArrowDown = nullptr;
    m_ScrollFunctor.m_bEnabled = false;
    m_ArrowFunctor.m_bEnabled = false;
    ZOQBaseState::CleanUp();
}

void BadgesState::ProcessInput(math::Fixed p_fDt)
{
    if (m_iAnimLock > 0) return;
    GameData* gd = GameData::m_pInstance;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    // Screen mode 0 moves through the list with up and down; the other modes, or no game data, use
    // left and right.
    const bool bSmall = gd != nullptr && gd->m_iScreenMode == 0;
    const uint32_t uPrev = bSmall ? io::Input::BUTTON_UP : io::Input::BUTTON_LEFT;
    const uint32_t uNext = bSmall ? io::Input::BUTTON_DOWN : io::Input::BUTTON_RIGHT;
    if ((uPressed & uPrev) != 0) {
        ChangeSelection(-1);
        SelectArrow(m_pArrowUp);
    }
    if ((uPressed & uNext) != 0) {
        ChangeSelection(1);
        SelectArrow(m_pArrowDown);
    }
    if ((uPressed & io::Input::BUTTON_B) != 0) {
        DebugPrintf("QMDEBUG: B Pressed\n");
        // Raises the lock, so from the next frame on this method returns at the top and B cannot
        // start the closing twice.
        StartFinishAnimations();
        PressBackButton();
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

bool BadgesState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    // The ends of both animations are decided by the scroll position, not by these layout events.
    // They are dropped before the direction mark is looked at, so they do not use it up.
    if (str::icmp(p_szFunction, "finish_anim_finished") == 0 || str::icmp(p_szFunction, "startup_anim_finished") == 0)
        return false;
    // Sounds pass both the direction mark and the lock, so clicks are still heard while the list
    // slides.
    if (str::icmp(p_szFunction, "PlaySFX") != 0) {
        // After a SelectOnDirection, the next call other than a sound is swallowed, so that one
        // touch does not also select a badge or leave the screen.
        if (m_bDirectionCall) {
            m_bDirectionCall = false;
            return false;
        }
        if (m_iAnimLock > 0) return false;
    }
    if (str::icmp(p_szFunction, "Back") == 0) {
        if (GameData::m_pInstance != nullptr) GameData::m_pInstance->StopDialogue();
        StartFinishAnimations();
        return true;
    }
    if (str::icmp(p_szFunction, "SelectOption") == 0) {
        int n = 0;
        if (!ParamInt(p_pParams, p_iCount, 0, n) || n < 0 || n >= BADGE_COUNT) {
            DebugPrintf("%s: SelectOption without a badge number in range; ignored\n", kScreen);
            return true;
        }
        // Turns the absolute index into a step. Touching the selected badge gives a step of 0,
        // which still goes through ChangeSelection and so has its lines read again.
        if (IsSelectionOnScreen(n)) ChangeSelection(n - m_iSelection);
        return true;
    }
    if (str::icmp(p_szFunction, "SelectOnDirection") == 0) {
        int d = 0;
        if (!ParamInt(p_pParams, p_iCount, 0, d)) {
            DebugPrintf("%s: SelectOnDirection without a direction; ignored\n", kScreen);
            return true;
        }
        ChangeSelection(d);
        if (d > 0) SelectArrow(m_pArrowDown);
        if (d < 0) SelectArrow(m_pArrowUp);
        m_bDirectionCall = true;
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

// Finds the list position that puts the middle of the chosen item at the middle of the list's
// height H, limited so that the list does not scroll past its ends. With H = 272 and items 80
// high, badge 0 gives 136 - 0 - 40 = 96 and badge 1 gives 16, both cut to 0; badge 2 gives -64 and
// is the first to scroll. The lower limit counts kListSlots items, one more than there are badges.
math::Fixed BadgesState::GetYOffsetForSelection(int p_iSelection) const
{
    const math::Fixed H = m_pList != nullptr ? m_pList->GetSize(false).y : math::Fixed(0);
    const math::Fixed h = m_fItemHeight;
    const math::Fixed halfH = math::Fixed::FromRaw(H.Raw() / 2);
    math::Fixed y = halfH - math::Fixed(p_iSelection) * h - h * math::Fixed::FromRaw(32768);
    if (y > math::Fixed(0)) {
        y = math::Fixed(0);
    } else {
        const math::Fixed lowest = H - math::Fixed(kListSlots) * h;
        if (y < lowest) y = lowest;
    }
    return y + m_fListBaseY;
}

// Judges by index, not by position. With badge 0 selected, the list is at its top and badges up to
// 2 can be touched; otherwise only the selected one and its neighbours, such as 4 to 6 when 5 is
// selected.
bool BadgesState::IsSelectionOnScreen(int p_iSelection) const
{
    if (p_iSelection <= 2 && m_iSelection == 0) return true;
    return p_iSelection >= m_iSelection - 1 && p_iSelection <= m_iSelection + 1;
}

void BadgesState::ShowBadgeSprite(int p_iBadge, bool p_bSelected)
{
    if (p_iBadge < 0 || p_iBadge >= BADGE_COUNT) return;
    const bool bLocked = Locked(p_iBadge);
    const char* szAnim =
        p_bSelected ? (bLocked ? "locked_select_badge" : "select_badge") : (bLocked ? "locked_badge" : "normal_badge");
    PlaySpriteAnim(m_aBadges[p_iBadge].m_pSprite, szAnim);
}

void BadgesState::ChangeSelection(int p_iDelta)
{
    const int iOld = m_iSelection;
    int iNew = iOld + p_iDelta;
    // Steps past either end stop at the first or last badge, so the index stays valid for
    // m_aBadges whatever number the layout passes.
    if (iNew < 0) iNew = 0;
    if (iNew > BADGE_COUNT - 1) iNew = BADGE_COUNT - 1;
    m_iSelection = iNew;
    m_fScrollTarget = GetYOffsetForSelection(iNew);
    // Old before new: at an end of the list both can be the same badge, which must finish with the
    // selected look.
    ShowBadgeSprite(iOld, false);
    ShowBadgeSprite(iNew, true);
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) {
        // Only asks for the voice; Update plays it. Stopping the current dialogue here keeps the
        // old badge's description from running on.
        gd->m_bZELMVOPending = true;
        gd->StopDialogue();
    }
}

// Speaks the badge's name, then its _DESC line if locked or its _HAVE line if owned. Index 3, for
// example, gives FE_BADG_NAR_04_NAME followed by FE_BADG_NAR_04_DESC or FE_BADG_NAR_04_HAVE.
void BadgesState::PlayBadgeVO(EBadgeID p_eID)
{
    GameData* gd = GameData::m_pInstance;
    const int id = static_cast<int>(p_eID);
    if (gd == nullptr || id < 0 || id >= BADGE_COUNT) return;
    char szBase[16];
    char szLine[32];
    str::print(szBase, sizeof szBase, id <= 8 ? "FE_BADG_NAR_0%d" : "FE_BADG_NAR_%d", id + 1);
    str::print(szLine, sizeof szLine, "%s_NAME", szBase);
    gd->PlayVOByID(szLine, false, false);
    const bool bLocked = gd->m_BadgeData.IsBadgeLocked(id);
    str::print(szLine, sizeof szLine, bLocked ? "%s_DESC" : "%s_HAVE", szBase);
    gd->PlayVOByID(szLine, true, false);
    // Badges 10 and 25 (indices 9 and 24) have a sentence in parts: a clip whose name is held in
    // the game data goes between the line above and a closing part.
    if (id == 9) {
        gd->PlayVOByID(gd->m_sCelestialCollectorFilename, true, false);
        gd->PlayVOByID(bLocked ? "FE_BADG_NAR_10_DESC_PART2" : "FE_BADG_NAR_10_HAVE_PART2", true, false);
    } else if (id == 24) {
        gd->PlayVOByID(gd->m_sPegasusDistanceFilename, true, false);
        gd->PlayVOByID(bLocked ? "FE_BADG_NAR_25_DESC2" : "FE_BADG_NAR_25_HAVE2", true, false);
    }
}

void BadgesState::SelectArrow(vornak::Sprite* p_pArrow)
{
    PlaySpriteAnim(p_pArrow, "select_arrow");
    // Another press restarts the time, so the arrow stays lit until the full interval after the
    // last press.
    m_fArrowTimer = kArrowTime;
    m_ArrowFunctor.SetMethod(&BadgesState::DeselectArrows);
}

// One timer serves both arrows, so both are reset together, and the functor then switches itself
// off until the next SelectArrow.
void BadgesState::DeselectArrows(math::Fixed p_fDt)
{
    m_fArrowTimer -= p_fDt;
    if (!(m_fArrowTimer < math::Fixed(0))) return;
    PlaySpriteAnim(m_pArrowUp, "normal_arrow");
    PlaySpriteAnim(m_pArrowDown, "normal_arrow");
    m_ArrowFunctor.m_bEnabled = false;
}

void BadgesState::StartFinishAnimations()
{
    // The list leaves downwards, which would bring the badges above the screen into view. Those
    // three or more places above the selection are hidden first: with 5 selected, badges 0 to 2.
    for (int i = 0; i <= m_iSelection - 3; ++i) {
        BadgeRecord& b = m_aBadges[i];
        gui::View* apViews[4] = {b.m_pName, b.m_pArt, b.m_pNewIcon, b.m_pImage};
        for (gui::View* p : apViews)
            if (p != nullptr) p->m_bVisible = false;
    }
    // Measured from where the list is now, not from its target, so closing in the middle of a
    // scroll slides just as far.
    m_fScrollTarget = m_fScrollPos + kFinishSlide[ModeIndex(GameData::m_pInstance)];
    if (m_pView != nullptr) m_pView->TriggerEvent("finish", true, 1, -1);
    // Not lowered again by the finish phase, so input stays blocked until the state is gone.
    ++m_iAnimLock;
    m_ScrollFunctor.SetMethod(&BadgesState::UpdateFinishAnimationScrollPosition);
}

void BadgesState::PressBackButton()
{
    PlaySpriteAnim(GetVornakSprite(m_pView, "back_btn"), "press_back_btn");
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->PlaySFXByID("L_ZELM_BackSfx_6", true, false, -1, true);
}

// Covers a share of the remaining distance, the step times kScrollRate, so the list slows as it
// arrives. With 100 left and a step of 0.1 s it moves 50, then 25. A step above 0.2 s would make
// the share exceed 1 and carry the list past its target.
void BadgesState::ScrollStep(math::Fixed p_fDt)
{
    m_fScrollPos += ((m_fScrollTarget - m_fScrollPos) * p_fDt) * kScrollRate;
    Place(m_pList, m_fListBaseX, m_fScrollPos);
}

void BadgesState::UpdateStartAnimationScrollPosition(math::Fixed p_fDt)
{
    ScrollStep(p_fDt);
    if (!(Abs(m_fScrollPos - m_fScrollTarget) < kStartSnap)) return;
    // Lands exactly on the target, then releases the lock taken in StartCall and hands over to the
    // normal scroll.
    m_fScrollPos = m_fScrollTarget;
    Place(m_pList, m_fListBaseX, m_fScrollPos);
    if (m_iAnimLock > 0) --m_iAnimLock;
    m_ScrollFunctor.SetMethod(&BadgesState::UpdateScrollPosition);
}

void BadgesState::UpdateScrollPosition(math::Fixed p_fDt)
{
    ScrollStep(p_fDt);
}

void BadgesState::UpdateFinishAnimationScrollPosition(math::Fixed p_fDt)
{
    ScrollStep(p_fDt);
    if (m_bExitRequested || !(Abs(m_fScrollPos - m_fScrollTarget) < kFinishClose)) return;
    GameData* gd = GameData::m_pInstance;
    // Leaves the exit flag unset while a voice is speaking, so the test repeats each frame and the
    // screen changes once the line has ended.
    if (gd != nullptr && gd->IsVoicePlaying()) return;
    // The change takes effect frames later: ask and save once.
    m_bExitRequested = true;
    ChangeState(StateHash(STATE_MAIN_MENU), false);
    if (gd != nullptr) {
        gd->m_BadgeData.UpdateJustUnlockedBadges();
        gd->Save();
    }
}

}  // namespace zoq
