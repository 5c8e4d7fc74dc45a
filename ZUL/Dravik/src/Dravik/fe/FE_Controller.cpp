// Front-end controllers: flags, the view tree they load and the numbered
// animation walks.
#include "fe/FE_Controller.h"

#include <cstdio>

#include "ZUL_String.h"
#include "gui/GUI_View.h"

namespace fe {

Controller::Controller(int p_iPriority)
    : m_bDone(false),
      m_bUpdated(false),
      m_bEnabled(true),
      m_bPersistent(false),
      m_bLocked(false),
      m_sName(nullptr),
      m_bFinishRequested(false),
      m_iPriority(p_iPriority)
{
}

Controller::~Controller()
{
    delete[] m_sName;
}

void Controller::Update(math::Fixed)
{
    // The manager's render methods skip a controller until this flag is set, so an override that
    // neither calls this method nor sets the flag itself is not drawn.
    m_bUpdated = true;
}

void Controller::SetName(const char* p_szName)
{
    // A null name leaves the present one in place.
    if (p_szName == nullptr) return;
    // The copy is made before the old name is freed, since p_szName may be this controller's own
    // m_sName.
    char* s = str::dup(p_szName);
    delete[] m_sName;
    m_sName = s;
}

gui::View* Controller::LoadGuiFromXml(const char* p_szPath, bool p_bAttach)
{
    gui::View* pRoot = gui::View::LoadFromXml(p_szPath, nullptr, nullptr);
    // On failure the controller keeps its name and is attached to nothing.
    if (pRoot == nullptr) return nullptr;
    if (p_bAttach) pRoot->SetController(this);
    SetName(pRoot->GetName());
    return pRoot;
}

void Controller::AddAllAnims(const char* p_szPrefix, gui::View* p_pView)
{
    if (p_szPrefix == nullptr || p_pView == nullptr) return;
    char szName[36];
    for (int i = 1; i <= kMaxAnimsPerPrefix; ++i) {
        std::snprintf(szName, sizeof(szName), "%s%d", p_szPrefix, i);
        // A gap ends the walk: with idle1, idle2 and idle4 only the first two are started.
        if (!p_pView->HaveAnim(szName)) return;
        p_pView->AddAnimation(p_pView->FindAnim(szName));
    }
}

void Controller::RemoveAllAnims(const char* p_szPrefix, gui::View* p_pView)
{
    if (p_szPrefix == nullptr || p_pView == nullptr) return;
    char szName[36];
    for (int i = 1; i <= kMaxAnimsPerPrefix; ++i) {
        std::snprintf(szName, sizeof(szName), "%s%d", p_szPrefix, i);
        // Stops at the same gap as AddAllAnims.
        if (!p_pView->HaveAnim(szName)) return;
        p_pView->RemoveAnimation(szName);
    }
}

}  // namespace fe
