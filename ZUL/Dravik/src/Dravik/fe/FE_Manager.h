#ifndef FE_MANAGER_H
#define FE_MANAGER_H

#include "ZUL_LinkedList.h"
#include "math/MATH_Fixed.h"

namespace gui {
class View;
}

namespace fe {

class Controller;

// The full-screen fade between screens and the front-end controllers. Static
// members only: the fade is a root view whose background covers the screen
// in one colour at the fade alpha (0 shows the game, 1.0 hides it).
class Manager {
public:
    Manager() = delete;

    typedef void (*ModalCallback)(Controller*, void*);
    struct ModalEntry {
        Controller* m_pController;
        ModalCallback m_pfnCallback;
        void* m_pUserData;
    };
    static constexpr int kMaxModal = 16;
    // 1/30 s rounded up: the update a controller gets when it is added.
    static constexpr int32_t kAddUpdateRaw = 2185;

    // Fade.
    static void Init();
    static void Cleanup();
    static void FadeIn(math::Fixed p_fDuration, bool p_bSnap);
    static void FadeOut(math::Fixed p_fDuration, math::Fixed p_fR, math::Fixed p_fG, math::Fixed p_fB, bool p_bSnap);
    static math::Fixed GetFade();
    static bool IsFadedOut();
    static bool IsFadedIn();

    // Frame.
    static void Update(math::Fixed p_fDt);
    static void Render2D();
    static void Render3D();

    // Controllers.
    static void AddController(Controller* p_pController, const char* p_szName);
    static void AddControllerToFront(Controller* p_pController, const char* p_szName);
    // False, with a logged error, when the modal stack is full: the
    // controller is then not taken and stays the caller's.
    static bool AddModalController(Controller* p_pController, const char* p_szName, ModalCallback p_pfnCallback,
                                   void* p_pUserData);
    static void AddController(const char*, const char*, const char*) {}
    static void AddModalController(const char*, const char*, const char*) {}
    static void RemoveController(Controller* p_pController);
    static void RemoveAllControllers();
    static void RemoveAllModalControllers();
    static int GetNumberOfControllers();
    static bool HasController(const char* p_szName);
    static Controller* GetController(const char* p_szName);
    static void SetAllControllersFinished();

    static gui::View* m_pFadeView;
    static ZUL::LinkedList* m_pControllers;
    static ModalEntry m_aModalStack[kMaxModal];
    static int m_iCurrModal;

private:
    static void Insert(Controller* p_pController, const char* p_szName, bool p_bFront);
    // Takes the controller out of the list and deletes it unless persistent.
    static void Drop(Controller* p_pController);
    // One pass over the list's overlay (or other) controllers.
    static void UpdatePass(math::Fixed p_fDt, bool p_bOverlays, bool p_bModal);
    static void DropDone(bool p_bOverlays);
    static void StartFade(math::Fixed p_fEnd, math::Fixed p_fDuration);
    static bool HasFadeView(const char* p_szCall);
};

}  // namespace fe

#endif
