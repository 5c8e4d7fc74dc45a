#ifndef GAME_FRONTEND_MICROMODSSTATE_H
#define GAME_FRONTEND_MICROMODSSTATE_H

#include "FrontEnd.h"
#include "data/GameTypes.h"
#include "shell/ZOQBaseState.h"

namespace gui {
class View;
}
namespace vornak {
class Sprite;
}

namespace zoq {

// The eight micromods as two rows of four icons: the narrator says what each
// one does and whether it is downloaded; a touch or A switches a downloaded
// micromod on or off.
class MicroModsState : public ZOQBaseState {
public:
    static const char* const s_strMicromodAnimationNames[MDL_COUNT];

    MicroModsState(void* p_pParam0, void* p_pParam1);
    ~MicroModsState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void Update(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override { ZOQBaseState::UpdateEnter(p_fDt); }
    void UpdateMain(math::Fixed p_fDt) override;
    void Render() override;
    void CleanUp() override;
    void Exit() override {}
    void ProcessInput(math::Fixed p_fDt) override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;

    // The icon animation of a micromod for its state and the selection,
    // written into p_szOut ("enabled_select_<name>" and so on).
    void IconAnimName(int p_iID, char* p_szOut, int p_iSize) const;
    void UpdateMdl(int p_iID);
    void SelectMicromod(int p_iID, bool p_bToggle);
    void ToogleMdl(int p_iID);
    void PlayVOForMicromod(int p_iID);
    void PressBackButton();
    void Leave();

    int m_iStartupLock;
    int m_iSelection;
    gui::View* m_pView;
    vornak::Sprite* m_pIcons[MDL_COUNT];
    int m_iSpokenMicromod;
};

}  // namespace zoq

#endif
