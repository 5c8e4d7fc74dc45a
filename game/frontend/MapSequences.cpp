// The journey map's timed sequences: the unlock sequence after progress and
// the spoken summary of a completed journey. Both run through the map's own
// functor, one call a frame with the clamped time step.
#include "data/GameData.h"
#include "MapState.h"
#include "ZUL_String.h"
#include "gui/GUI_View.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

const math::Fixed kMinigamePause = math::Fixed(1.5);

// GetThemeIDForAssets counts from 1 and PlayerBexil is used from 0, hence the subtraction: theme 1
// asks about bexil 0.
bool CanBuy(GameData* p_pGD, int p_iJourney)
{
    const int iBexil = GameData::GetThemeIDForAssets(p_iJourney) - 1;
    return p_pGD->CanPlayerBuyAnyItem(static_cast<PlayerBexil>(iBexil), p_pGD->m_iGemCount);
}

}  // namespace

void MapState::StartWaypointUnlockedAnimations()
{
    // This lock is held through the whole sequence, so each path that ends it must call
    // UnlockInput exactly once.
    LockInput();
    GameData* gd = GameData::m_pInstance;
    const int w = gd != nullptr ? gd->m_MapData.GetLastUnlockedWaypoint(Journey()) : -1;
    // Without game data w is -1, so past this test gd is known to be set and w is a valid index.
    // With no waypoint to show, the sequence goes straight to the minigames.
    if (w < 0 || w >= kWaypoints) {
        m_iWaypointBeingUnlocked = -1;
        StartMiniGameUnlockedAnimations(math::Fixed(0));
        return;
    }
    m_iWaypointBeingUnlocked = w;
    char szAnim[48];
    GetAnimationNameForWaypoint(w, WP_UNLOCKED_ANIM, szAnim, sizeof szAnim);
    PlaySpriteAnim(m_pWaypoints[w], szAnim);
    gd->PlaySFXByID("FE_MAP_SFX_WPFANFARE", true, false, -1, true);
    m_Functor.SetMethod(&MapState::UpdateWaypointUnlockedAnimation);
}

void MapState::UpdateWaypointUnlockedAnimation(math::Fixed)
{
    const int w = m_iWaypointBeingUnlocked;
    if (w >= 0 && w < kWaypoints && !SpriteDone(m_pWaypoints[w])) return;
    // Switched off before MoveToWaypoint below, which may put its own walking step on the same
    // functor; done afterwards, this would stop the walk.
    m_Functor.m_bEnabled = false;
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr || gd->m_MapData.GetNextJustUnlockedMinigame(Journey(), -1) == -1) {
        // The sequence ends here: the waypoint's unlock is shown once, so its
        // unlock data is cleared and saved as at every other end.
        if (gd != nullptr) {
            gd->m_MapData.UpdateUnlockedData(Journey());
            gd->Save();
        }
        MoveToWaypoint(w < 0 ? m_iCurrentWaypoint : w, false);
        SelectMinigame(-1, false);
        UnlockInput();
        return;
    }
    // The input lock stays on through this pause, since the minigame part of the sequence releases
    // it.
    WaitBeforeCallingFunction(kMinigamePause, &MapState::StartMiniGameUnlockedAnimations, &m_Functor);
}

void MapState::StartMiniGameUnlockedAnimations(math::Fixed)
{
    // -1 makes the search start at the first minigame. It also tells
    // StartNextMiniGameUnlockedAnimations, if it is still -1 when nothing is found, that no
    // picture was shown.
    m_iUnlockIndex = -1;
    GameData* gd = GameData::m_pInstance;
    // The narration is played here, once for the whole group, and not for each picture.
    if (StartNextMiniGameUnlockedAnimations()) {
        if (gd != nullptr) gd->PlayVOByID("FE_MAP_NAR_GAMES_UNLOCKED", false, false);
    } else if (gd != nullptr) {
        gd->m_MapData.UpdateUnlockedData(Journey());
        gd->Save();
    }
}

bool MapState::StartNextMiniGameUnlockedAnimations()
{
    GameData* gd = GameData::m_pInstance;
    const int iNext = gd != nullptr ? gd->m_MapData.GetNextJustUnlockedMinigame(Journey(), m_iUnlockIndex) : -1;
    char szAnim[48];
    if (iNext >= 0 && iNext < kMinigames) {
        m_iUnlockIndex = iNext;
        gui::View* pCentre = m_pView != nullptr ? m_pView->GetSubview("minigame_unlocked") : nullptr;
        if (pCentre != nullptr) {
            pCentre->m_vScale = math::Vec2D(math::Fixed(0), math::Fixed(0));
            pCentre->m_bVisible = true;
            const math::Vec2D vSize = pCentre->GetSize(false);
            // The pivot goes to the middle, so a picture of 100 by 60 grows from (50, 30) and not
            // from its corner. The scale was set to zero first, so nothing shows before the event
            // animates it.
            pCentre->m_vPivot = math::Vec2D(vSize.x / math::Fixed(2), vSize.y / math::Fixed(2));
            str::print(szAnim, sizeof szAnim, "minigame_%d_minigame_unlocked", iNext + 1);
            PlaySpriteAnim(GetVornakSprite(m_pView, "minigame_unlocked"), szAnim);
            // The view answers the end of this animation with unlockMinigameScaledDownComplete, on
            // which MapState::Call sets m_bScaledDown.
            pCentre->TriggerEvent("unlockMinigame", false, 1, -1);
            m_bScaledDown = false;
        } else {
            // No centre picture to wait for: the next one follows at once.
            m_bScaledDown = true;
        }
        m_Functor.SetMethod(&MapState::UpdateMiniGameUnlockedAnimation_CenterPicture);
        return true;
    }
    // No minigame was new at all, so the lock is released here and no reveal follows.
    if (m_iUnlockIndex < 0) {
        m_Functor.m_bEnabled = false;
        UnlockInput();
        return false;
    }
    // All new minigames are revealed in the row together. This relies on their just-unlocked
    // marks, so UpdateUnlockedData has to wait until the reveal is over.
    for (int m = 0; m < kMinigames; ++m) {
        if (gd == nullptr || !gd->m_MapData.IsMinigameJustUnlocked(Journey(), m)) continue;
        str::print(szAnim, sizeof szAnim, "minigame_%d_reveal_anim", m + 1);
        PlaySpriteAnim(m_pMinigames[m], szAnim);
    }
    m_Functor.SetMethod(&MapState::UpdateMiniGameUnlockedAnimation_BarPicture);
    return false;
}

void MapState::UpdateMiniGameUnlockedAnimation_CenterPicture(math::Fixed)
{
    if (!m_bScaledDown) return;
    // Reset before the next picture starts, because that call sets the flag itself when there is
    // no centre picture. Resetting it afterwards would lose that and leave the sequence waiting.
    m_bScaledDown = false;
    StartNextMiniGameUnlockedAnimations();
}

void MapState::UpdateMiniGameUnlockedAnimation_BarPicture(math::Fixed)
{
    // Waits for every sprite in the row, not just the revealed ones, and starts over on the next
    // frame if one is still playing.
    for (int m = 0; m < kMinigames; ++m)
        if (!SpriteDone(m_pMinigames[m])) return;
    m_Functor.m_bEnabled = false;
    GameData* gd = GameData::m_pInstance;
    if (gd != nullptr) {
        gd->m_MapData.UpdateUnlockedData(Journey());
        gd->Save();
    }
    UnlockInput();
    MoveToWaypoint(Progression(), false);
    SelectMinigame(-1, false);
}

void MapState::UpdateCompletedJourneySpeal(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) {
        m_Functor.m_bEnabled = false;
        return;
    }
    // Set again on each frame of the speech; the last step is what turns input back on.
    gd->m_bInputEnabled = false;
    char szAnim[32];
    switch (m_iSpealStep) {
        case 0:
            // Init may have left the store button flashing, so it is calmed here to make the flash
            // in step 2 stand out.
            if (m_pStoreBtn != nullptr && CanBuy(gd, Journey())) PlaySpriteAnim(m_pStoreBtn, "normal_store_btn");
            gd->PlayVOByID("FE_MAP_NAR_COMPLETE_1", false, false);
            m_iSpealStep = 1;
            break;
        case 1:
            if (gd->IsVoicePlaying()) break;
            m_fSpealTimer = math::Fixed(1);
            gd->PlayVOByID("FE_MAP_NAR_COMPLETE_2", false, false);
            m_iSpealStep = 2;
            for (int m = 0; m < kMinigames; ++m) {
                if (m == m_iSelectedMinigame) continue;
                str::print(szAnim, sizeof szAnim, "minigame_%d_flash", m + 1);
                PlaySpriteAnim(m_pMinigames[m], szAnim);
            }
            break;
        case 2:
            // The timer of 1 runs only in silence, so the store line comes that long after the
            // second line has ended.
            if (!gd->IsVoicePlaying()) m_fSpealTimer = m_fSpealTimer - p_fDt;
            if (m_fSpealTimer > math::Fixed(0)) break;
            m_fSpealTimer = math::Fixed(2.5);
            gd->PlayVOByID("FE_MAP_NAR_COMPLETE_3", false, false);
            PlaySpriteAnim(m_pStoreBtn, "flash_store_btn");
            m_iSpealStep = 3;
            break;
        case 3:
            // Here the time runs whether or not the voice is speaking, unlike in step 2.
            m_fSpealTimer = m_fSpealTimer - p_fDt;
            if (m_fSpealTimer > math::Fixed(0)) break;
            // The button returns to what Init would show: flashing while something can be bought,
            // normal otherwise.
            PlaySpriteAnim(m_pStoreBtn, CanBuy(gd, Journey()) ? "flash_store_btn" : "normal_store_btn");
            m_iSpealStep = 4;
            break;
        default:
            if (gd->IsVoicePlaying()) break;
            gd->m_bInputEnabled = true;
            m_iSpealStep = 0;
            m_Functor.m_bEnabled = false;
            break;
    }
}

}  // namespace zoq
