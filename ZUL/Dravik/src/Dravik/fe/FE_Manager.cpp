// Full-screen fades and front-end controllers: the fade view and its fade
// animations, the controller list, the modal stack and their frame order.
#include "fe/FE_Manager.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "fe/FE_Controller.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_View.h"
#include "memory/MEM_sys.h"

namespace fe {

gui::View* Manager::m_pFadeView = nullptr;
ZUL::LinkedList* Manager::m_pControllers = nullptr;
Manager::ModalEntry Manager::m_aModalStack[Manager::kMaxModal] = {};
// Index of the top entry; -1 means the stack is empty.
int Manager::m_iCurrModal = -1;

namespace {

// Bumped by every change of the controller list, so a pass that calls
// controllers (which may add or remove controllers) finds its next entry again.
uint32_t s_uEpoch = 0;
// Without a fade view (before Init, after Cleanup) a fade ends at once, so
// callers waiting for it do not wait for ever.
math::Fixed s_fFadeWithoutView;

const math::Fixed kOne = math::FIXED_ONE;

}  // namespace

// Callers that get false store the end value in s_fFadeWithoutView themselves and must not go on
// to StartFade, which uses m_pFadeView unchecked.
bool Manager::HasFadeView(const char* p_szCall)
{
    if (m_pFadeView != nullptr) return true;
    dravik::Logger::LogWarning("fe::Manager::%s without a fade view (before Init or after Cleanup); it ends at once",
                               p_szCall);
    return false;
}

void Manager::Init()
{
    if (m_pFadeView != nullptr) return;
    m_pFadeView = new gui::View("fade_view", nullptr);
    m_pFadeView->m_cColor = gfx::Color4{math::Fixed(), math::Fixed(), math::Fixed(), math::Fixed()};
    m_pFadeView->ColorChanged();
    m_pFadeView->SetBGColor(gfx::Color4{kOne, kOne, kOne, kOne});
    s_fFadeWithoutView = math::Fixed();
}

void Manager::StartFade(math::Fixed p_fEnd, math::Fixed p_fDuration)
{
    gui::FadeAnim* pFade = new gui::FadeAnim();
    // Starting from the present level lets a fade be turned round halfway without a jump: at 0.4 a
    // FadeOut runs from 0.4 to 1.0. A snap must therefore come before StartFade.
    pFade->m_fStart = GetFade();
    pFade->m_fEnd = p_fEnd;
    pFade->SetDuration(p_fDuration);
    m_pFadeView->AddAnimation(ZUL::sptr<gui::Animation>(pFade));
}

void Manager::FadeIn(math::Fixed p_fDuration, bool p_bSnap)
{
    if (!HasFadeView("FadeIn")) {
        s_fFadeWithoutView = math::Fixed();
        return;
    }
    if (p_bSnap) {
        m_pFadeView->m_cColor.a = kOne;
        m_pFadeView->ColorChanged();
    }
    StartFade(math::Fixed(), p_fDuration);
}

void Manager::FadeOut(math::Fixed p_fDuration, math::Fixed p_fR, math::Fixed p_fG, math::Fixed p_fB, bool p_bSnap)
{
    if (!HasFadeView("FadeOut")) {
        s_fFadeWithoutView = kOne;
        return;
    }
    if (p_bSnap) {
        m_pFadeView->m_cColor.a = math::Fixed();
        m_pFadeView->ColorChanged();
    }
    // GetFade is read after the snap and puts the current level back as alpha, so this assignment
    // changes only the colour.
    m_pFadeView->m_cColor = gfx::Color4{p_fR, p_fG, p_fB, GetFade()};
    m_pFadeView->ColorChanged();
    StartFade(kOne, p_fDuration);
}

math::Fixed Manager::GetFade()
{
    return m_pFadeView != nullptr ? m_pFadeView->GetFade() : s_fFadeWithoutView;
}

bool Manager::IsFadedOut()
{
    return GetFade() >= kOne;
}

bool Manager::IsFadedIn()
{
    return GetFade() <= math::Fixed();
}

// Puts a controller in the list after a first update, so that it can be drawn in the same frame.
// During that update it is not yet in the list, and p_szName replaces any name the update sets.
void Manager::Insert(Controller* p_pController, const char* p_szName, bool p_bFront)
{
    if (p_pController == nullptr) return;
    if (m_pControllers == nullptr) m_pControllers = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 16);
    p_pController->Update(math::Fixed::FromRaw(kAddUpdateRaw));
    if (p_szName != nullptr) p_pController->SetName(p_szName);
    ++s_uEpoch;
    if (p_bFront) {
        m_pControllers->PushFront(p_pController);
        return;
    }
    // The new entry goes before the first one with an equal or higher priority: 5 added to 1, 5, 9
    // lands in front of the old 5, so the later of two equals is updated and drawn first.
    for (ZUL::ListIterator it = m_pControllers->First(); !it.IsEnd(); ++it)
        if (static_cast<Controller*>(*it)->m_iPriority >= p_pController->m_iPriority) {
            m_pControllers->InsertBefore(it, p_pController);
            return;
        }
    m_pControllers->PushBack(p_pController);
}

void Manager::AddController(Controller* p_pController, const char* p_szName)
{
    Insert(p_pController, p_szName, false);
}

void Manager::AddControllerToFront(Controller* p_pController, const char* p_szName)
{
    Insert(p_pController, p_szName, true);
}

bool Manager::AddModalController(Controller* p_pController, const char* p_szName, ModalCallback p_pfnCallback,
                                 void* p_pUserData)
{
    if (p_pController == nullptr) return false;
    if (m_iCurrModal + 1 >= kMaxModal) {
        dravik::Logger::LogError("fe::Manager: modal stack full (%d controllers); '%s' not pushed", kMaxModal,
                                 p_szName != nullptr ? p_szName : "?");
        return false;
    }
    if (p_szName != nullptr) p_pController->SetName(p_szName);
    ++m_iCurrModal;
    // Unlike in Insert, the controller is named and on the stack before its first update, so that
    // update can find it by name or push a further modal controller above it.
    m_aModalStack[m_iCurrModal] = ModalEntry{p_pController, p_pfnCallback, p_pUserData};
    p_pController->Update(math::Fixed::FromRaw(kAddUpdateRaw));
    return true;
}

void Manager::Drop(Controller* p_pController)
{
    if (m_pControllers == nullptr) return;
    // Taken out before the delete, so a destructor that looks at the list no longer finds the
    // controller there. A persistent one stays alive and must be freed elsewhere.
    m_pControllers->Remove(p_pController);
    ++s_uEpoch;
    if (!p_pController->Persistent()) delete p_pController;
}

// Hands the controller back without deleting it, persistent or not. The modal stack is not
// searched.
void Manager::RemoveController(Controller* p_pController)
{
    if (m_pControllers == nullptr) return;
    m_pControllers->Remove(p_pController);
    ++s_uEpoch;
}

void Manager::RemoveAllControllers()
{
    // The loop takes the first entry afresh each time, because a destructor may itself change the
    // list. Persistent controllers leave the list too.
    if (m_pControllers == nullptr) return;
    while (m_pControllers->GetCount() > 0) Drop(static_cast<Controller*>(*m_pControllers->First()));
}

void Manager::RemoveAllModalControllers()
{
    while (m_iCurrModal >= 0) {
        Controller* c = m_aModalStack[m_iCurrModal].m_pController;
        // The entry is cleared before the destructor runs, so code called from there no longer
        // sees this controller on the stack. Modal controllers are deleted even when persistent,
        // and their callbacks are not called.
        m_aModalStack[m_iCurrModal] = ModalEntry{};
        --m_iCurrModal;
        delete c;
    }
}

int Manager::GetNumberOfControllers()
{
    return m_pControllers != nullptr ? m_pControllers->GetCount() : 0;
}

bool Manager::HasController(const char* p_szName)
{
    if (p_szName == nullptr) return false;
    for (int i = 0; i <= m_iCurrModal; ++i) {
        const char* n = m_aModalStack[i].m_pController->GetName();
        if (n != nullptr && str::cmp(n, p_szName) == 0) return true;
    }
    if (m_pControllers == nullptr) return false;
    for (ZUL::ListIterator it = m_pControllers->First(); !it.IsEnd(); ++it) {
        const char* n = static_cast<Controller*>(*it)->GetName();
        if (n != nullptr && str::cmp(n, p_szName) == 0) return true;
    }
    return false;
}

Controller* Manager::GetController(const char* p_szName)
{
    if (p_szName == nullptr) return nullptr;
    // From the top down, so of two modal controllers with the same name the upper one is returned,
    // and either comes before a list controller.
    for (int i = m_iCurrModal; i >= 0; --i) {
        Controller* c = m_aModalStack[i].m_pController;
        if (c->GetName() != nullptr && str::icmp(c->GetName(), p_szName) == 0) return c;
    }
    if (m_pControllers == nullptr) return nullptr;
    for (ZUL::ListIterator it = m_pControllers->First(); !it.IsEnd(); ++it) {
        Controller* c = static_cast<Controller*>(*it);
        if (c->GetName() != nullptr && str::icmp(c->GetName(), p_szName) == 0) return c;
    }
    return nullptr;
}

// Only sets flags, which the updates turn into m_bDone. With modal controllers this takes several
// frames: one Update handles only the top one, and list controllers that are not overlays do not
// act on the flag until the stack is empty.
void Manager::SetAllControllersFinished()
{
    for (int i = 0; i <= m_iCurrModal; ++i) m_aModalStack[i].m_pController->m_bFinishRequested = true;
    if (m_pControllers == nullptr) return;
    for (ZUL::ListIterator it = m_pControllers->First(); !it.IsEnd(); ++it)
        static_cast<Controller*>(*it)->m_bFinishRequested = true;
}

// Overlays are updated even when locked, ordinary controllers only when enabled and unlocked, and
// under a modal controller only those of them with IgnoreModal.
void Manager::UpdatePass(math::Fixed p_fDt, bool p_bOverlays, bool p_bModal)
{
    if (m_pControllers == nullptr) return;
    ZUL::ListIterator it = m_pControllers->First();
    while (m_pControllers != nullptr && !it.IsEnd()) {
        Controller* c = static_cast<Controller*>(*it);
        ZUL::ListIterator next = it;
        ++next;
        // Kept as a pointer because an update can remove the entry that next stands on. When
        // s_uEpoch has moved, the pointer is looked up again from the head; it is only compared,
        // so it may belong to a deleted controller. Controllers inserted before it wait for the
        // next pass.
        Controller* pNext = next.IsEnd() ? nullptr : static_cast<Controller*>(*next);
        const uint32_t uEpoch = s_uEpoch;
        if (c->IsOverlay() == p_bOverlays) {
            if (p_bOverlays) {
                if (c->m_bFinishRequested) c->m_bDone = true;
                if (!c->m_bDone && c->m_bEnabled) c->Update(p_fDt);
            } else if (p_bModal) {
                // Under a modal controller a list controller found done goes;
                // one that finishes in its update goes at the next pass.
                if (c->m_bDone) {
                    Drop(c);
                } else if (c->IgnoreModal() && c->m_bEnabled && !c->m_bLocked) {
                    c->Update(p_fDt);
                }
                // An update or a destructor may have called Cleanup, which deletes the list.
                if (m_pControllers == nullptr) return;
                if (uEpoch != s_uEpoch)
                    next = pNext == nullptr
                               ? m_pControllers->End()
                               : m_pControllers->Find(m_pControllers->First(), m_pControllers->End(), pNext);
                it = next;
                continue;
            } else {
                if (c->m_bFinishRequested) c->m_bDone = true;
                if (!c->m_bDone && c->m_bEnabled && !c->m_bLocked) c->Update(p_fDt);
            }
            // The controller may have taken itself out while it ran.
            if (c->m_bDone && m_pControllers != nullptr &&
                !m_pControllers->Find(m_pControllers->First(), m_pControllers->End(), c).IsEnd())
                Drop(c);
        }
        if (m_pControllers == nullptr) return;
        if (uEpoch != s_uEpoch)
            next = pNext == nullptr ? m_pControllers->End()
                                    : m_pControllers->Find(m_pControllers->First(), m_pControllers->End(), pNext);
        it = next;
    }
}

// Catches controllers marked done after their own turn in UpdatePass, for example by one further
// down the list, so they go in the same frame.
void Manager::DropDone(bool p_bOverlays)
{
    if (m_pControllers == nullptr) return;
    ZUL::ListIterator it = m_pControllers->First();
    while (!it.IsEnd()) {
        ZUL::ListIterator next = it;
        ++next;
        Controller* c = static_cast<Controller*>(*it);
        if (c->IsOverlay() == p_bOverlays && c->m_bDone) Drop(c);
        it = next;
    }
}

void Manager::Update(math::Fixed p_fDt)
{
    if (m_pFadeView != nullptr) m_pFadeView->Process(p_fDt);
    if (m_iCurrModal < 0) {
        UpdatePass(p_fDt, false, false);
        DropDone(false);
    } else {
        // A copy, because the slot is cleared before the callback and its user data are used.
        ModalEntry entry = m_aModalStack[m_iCurrModal];
        Controller* c = entry.m_pController;
        if (c->m_bFinishRequested) c->m_bDone = true;
        // m_bDone is not tested here: a modal controller asked to finish still gets this last
        // update if it is enabled.
        if (c->m_bEnabled) c->Update(p_fDt);
        // The update may have changed the stack; only a controller still on
        // top is taken off.
        if (c->m_bDone && m_iCurrModal >= 0 && m_aModalStack[m_iCurrModal].m_pController == c) {
            // Popped before the callback, so the callback can push a successor into the same slot;
            // deleted after it, so the callback can still read the controller.
            m_aModalStack[m_iCurrModal] = ModalEntry{};
            --m_iCurrModal;
            if (entry.m_pfnCallback != nullptr) entry.m_pfnCallback(c, entry.m_pUserData);
            delete c;
        }
        // This stays the modal kind of pass even when the controller above has just closed; normal
        // updates start again with the next frame.
        UpdatePass(p_fDt, false, true);
    }
    UpdatePass(p_fDt, true, false);
    DropDone(true);
}

// Draws from back to front: list, top modal controller, fade view, overlays. A full fade therefore
// covers everything but the overlays, and modal controllers below the top one are not drawn.
void Manager::Render2D()
{
    if (m_pControllers != nullptr)
        for (ZUL::ListIterator it = m_pControllers->First(); !it.IsEnd(); ++it) {
            Controller* c = static_cast<Controller*>(*it);
            if (!c->IsOverlay() && c->m_bUpdated && c->m_bEnabled) c->Render2D();
        }
    if (m_iCurrModal >= 0) {
        Controller* c = m_aModalStack[m_iCurrModal].m_pController;
        if (c->m_bUpdated && c->m_bEnabled) c->Render2D();
    }
    if (m_pFadeView != nullptr) m_pFadeView->Render(true);
    if (m_pControllers != nullptr)
        for (ZUL::ListIterator it = m_pControllers->First(); !it.IsEnd(); ++it) {
            Controller* c = static_cast<Controller*>(*it);
            if (c->IsOverlay() && c->m_bUpdated && c->m_bEnabled) c->Render2D();
        }
}

void Manager::Render3D()
{
    if (m_pControllers != nullptr)
        for (ZUL::ListIterator it = m_pControllers->First(); !it.IsEnd(); ++it) {
            Controller* c = static_cast<Controller*>(*it);
            if (!c->IsOverlay() && c->m_bUpdated && c->m_bEnabled) c->Render3D();
        }
    if (m_iCurrModal >= 0) {
        Controller* c = m_aModalStack[m_iCurrModal].m_pController;
        if (c->m_bUpdated && c->m_bEnabled) c->Render3D();
    }
    if (m_pControllers != nullptr)
        for (ZUL::ListIterator it = m_pControllers->First(); !it.IsEnd(); ++it) {
            Controller* c = static_cast<Controller*>(*it);
            if (c->IsOverlay() && c->m_bUpdated && c->m_bEnabled) c->Render3D();
        }
}

void Manager::Cleanup()
{
    delete m_pFadeView;
    m_pFadeView = nullptr;
    s_fFadeWithoutView = math::Fixed();
    // List controllers are deleted while the list still exists, modal ones after it is gone; a
    // RemoveController call from a modal destructor then returns at once.
    RemoveAllControllers();
    delete m_pControllers;
    m_pControllers = nullptr;
    ++s_uEpoch;
    RemoveAllModalControllers();
}

}  // namespace fe
