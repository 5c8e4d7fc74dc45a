/*
 * Shows a loading picture and fades it in and out by means of a replaceable phase method. Show and
 * Hide start a fade and select the phase that polls it; when the fade is complete, that phase sets
 * the view's visibility and hands over to the empty idle phase. Update must therefore keep running
 * during a fade, or the phase never ends. The view is built on first use and kept between showings
 * unless Hide is told to release it.
 */
#include "shell/LoadingScreen.h"

#include "data/GameData.h"
#include "ZUL_DebugPrintf.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_View.h"
#include "shell/ShellServices.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

namespace {
// Raw 0x8000 is half of 0x10000, so a fade lasts 0.5 seconds.
const math::Fixed kLoadingFadeSeconds = math::Fixed::FromRaw(0x8000);
const char* const kLoadingFile = "gui/loading.gui";
}  // namespace

LoadingScreen* LoadingScreen::m_pInstance = nullptr;

LoadingScreen::LoadingScreen() : m_Controller(), m_pView(nullptr), m_PhaseFunctor(this, &LoadingScreen::UpdateMain) {}

LoadingScreen::~LoadingScreen()
{
    // Done in the destructor body, while m_Controller still exists, because the view holds a
    // pointer to it.
    ReleaseView();
}

void LoadingScreen::LoadView()
{
    xml::Document doc(kLoadingFile, false);
    const xml::Element* pRoot = doc.GetRoot();
    if (pRoot == nullptr || pRoot->IterateChildren(nullptr) == nullptr) {
        DebugPrintf("LoadingScreen: %s holds no views; the loading screen is blank\n", kLoadingFile);
    }
    m_pView = new gui::View(pRoot, nullptr, true, nullptr);
    // Loading alone shows nothing; Show makes the view visible.
    m_pView->m_bVisible = false;
    m_pView->SetController(&m_Controller);
    gui::View* pBackground = m_pView->GetSubview("background");
    if (pBackground == nullptr) {
        DebugPrintf("LoadingScreen: %s has no view \"background\"\n", kLoadingFile);
        return;
    }
    math::Vec2D vPos(pBackground->m_vPos.x, pBackground->m_vPos.y);
    if (GameData::m_pInstance != nullptr) vPos = GameData::m_pInstance->OffsetVec2D(vPos);
    // The offset is added to the position from the file, so it is applied once per load rather
    // than at each Show.
    pBackground->m_vPos = math::Vec3D(vPos.x, vPos.y, math::Fixed(0));
    pBackground->PositionChanged(false);
    // The 320x240 screen shows the middle of the picture, which would cut
    // the moon at its right edge: there the moon stands 30 px further left.
    static const ViewShift kSmallScreenMoon[] = {{"moon", -30}};
    if (GameData::m_pInstance != nullptr && GameData::m_pInstance->m_iScreenMode == 0)
        ShiftViews(m_pView, kSmallScreenMoon, 1);
}

void LoadingScreen::Show()
{
    if (m_pView == nullptr) LoadView();
    m_pView->m_bVisible = true;
    fe::Manager::FadeIn(kLoadingFadeSeconds, false);
    m_PhaseFunctor.SetMethod(&LoadingScreen::UpdateEnter);
}

void LoadingScreen::Hide(bool p_bRelease, bool p_bImmediate)
{
    if (m_pView == nullptr) return;
    // Release wins over the other flag: Hide(true, false) still drops the view at once, with no
    // fade. Resetting the phase in both early exits stops a fade check that was still pending.
    if (p_bRelease) {
        ReleaseView();
        m_PhaseFunctor.SetMethod(&LoadingScreen::UpdateMain);
        return;
    }
    if (p_bImmediate) {
        m_pView->m_bVisible = false;
        m_PhaseFunctor.SetMethod(&LoadingScreen::UpdateMain);
        return;
    }
    // The view stays visible until UpdateExit sees the fade finished; hiding it here would cut the
    // picture off before the fade.
    fe::Manager::FadeOut(kLoadingFadeSeconds, math::Fixed(0), math::Fixed(0), math::Fixed(0), true);
    m_PhaseFunctor.SetMethod(&LoadingScreen::UpdateExit);
}

bool LoadingScreen::IsVisible() const
{
    return m_pView != nullptr && m_pView->m_bVisible;
}

void LoadingScreen::Update(math::Fixed p_fDt)
{
    if (m_pView != nullptr) m_pView->Update(p_fDt);
    if (m_PhaseFunctor.m_bEnabled) m_PhaseFunctor(p_fDt);
}

void LoadingScreen::UpdateEnter(math::Fixed)
{
    if (!fe::Manager::IsFadedIn()) return;
    if (m_pView != nullptr) m_pView->m_bVisible = true;
    m_PhaseFunctor.SetMethod(&LoadingScreen::UpdateMain);
}

void LoadingScreen::UpdateMain(math::Fixed) {}

void LoadingScreen::UpdateExit(math::Fixed)
{
    if (!fe::Manager::IsFadedOut()) return;
    if (m_pView != nullptr) m_pView->m_bVisible = false;
    m_PhaseFunctor.SetMethod(&LoadingScreen::UpdateMain);
}

void LoadingScreen::Render()
{
    // Being visible implies that the view exists, so it is used below without a null check.
    if (!IsVisible()) return;
    m_pView->Render(true);
    fe::Manager::Render2D();
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState == nullptr) return;
    gfx::Camera2D* pCamera = pState->m_pCamera2D;
    // The camera is taken away for this pass so the queued primitives are drawn without it, then
    // put back for whoever draws next.
    pState->m_pCamera2D = nullptr;
    pState->Begin2D();
    if (gfx::RenderQueue::m_pActive != nullptr) gfx::RenderQueue::m_pActive->RenderPrimitives(gfx::PRT_ALL);
    pState->End2D();
    pState->m_pCamera2D = pCamera;
}

void LoadingScreen::ReleaseView()
{
    delete m_pView;
    // Null makes the next Show load the view again and makes Hide do nothing.
    m_pView = nullptr;
}

}  // namespace zoq
