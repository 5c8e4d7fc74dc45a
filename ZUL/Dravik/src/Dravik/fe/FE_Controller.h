#ifndef FE_CONTROLLER_H
#define FE_CONTROLLER_H

#include "gui/GUI_ViewController.h"
#include "math/MATH_Fixed.h"

namespace gui {
class View;
}

namespace fe {

// A front-end controller: a view controller with its own update and draw
// cycle, kept in fe::Manager's list (ordered by priority) or on its modal
// stack.
class Controller : public gui::ViewController {
public:
    explicit Controller(int p_iPriority);
    ~Controller() override;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual void Update(math::Fixed p_fDt);
    virtual void Render2D() {}
    virtual void Render3D() {}
    virtual void SetPersistent() { m_bPersistent = true; }
    virtual bool Persistent() { return m_bPersistent; }
    virtual void DialogBoxResult(int) {}
    virtual void Enable() { m_bEnabled = true; }
    virtual void Disable() { m_bEnabled = false; }
    virtual bool IsEnabled() { return m_bEnabled; }
    virtual void Lock() { m_bLocked = true; }
    virtual void UnLock() { m_bLocked = false; }
    virtual bool IsLocked() { return m_bLocked; }
    // Starts (or stops) the animations prefix1, prefix2, ... up to prefix20
    // of the view, stopping at the first name the view does not know.
    virtual void AddAllAnims(const char* p_szPrefix, gui::View* p_pView);
    virtual void RemoveAllAnims(const char* p_szPrefix, gui::View* p_pView);
    virtual bool IsOverlay() const { return false; }
    virtual bool IgnoreModal() { return false; }

    // Loads a view tree without parent; attaches this controller to its root
    // when asked and takes the root's name. The caller owns the tree.
    gui::View* LoadGuiFromXml(const char* p_szPath, bool p_bAttach);
    void SetName(const char* p_szName);
    const char* GetName() const { return m_sName; }

    static constexpr int kMaxAnimsPerPrefix = 20;

    bool m_bDone;
    bool m_bUpdated;
    bool m_bEnabled;
    bool m_bPersistent;
    bool m_bLocked;
    char* m_sName;
    bool m_bFinishRequested;
    int m_iPriority;
};

}  // namespace fe

#endif
