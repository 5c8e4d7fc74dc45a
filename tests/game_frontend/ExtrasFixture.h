#ifndef TESTS_GAME_FRONTEND_EXTRASFIXTURE_H
#define TESTS_GAME_FRONTEND_EXTRASFIXTURE_H
// The app on the sample title for the badges, micromods, credits, cheat menu
// and developer screens: gui parameters, keys and what the voice channel
// plays and has queued.
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "audio/old/AUD_Sound.h"
#include "audio/old/AUD_SoundManager.h"
#include "gui/GUI_Event.h"
#include "input/IO_Input.h"

namespace extrastest {

class ExtrasFixture : public shelltest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
    }
    void TearDown() override
    {
        io::Input::s_uiQueryPressed = 0;
        io::Input::s_uiQuery = 0;
        io::Input::s_bPointerJustDown = false;
        AppFixture::TearDown();
    }
    static gui::Param Number(int p_i)
    {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_i);
        return p;
    }
    // Runs the state's ProcessInput with the keys newly pressed.
    template <class State>
    static void Keys(State& p_rState, uint32_t p_uKeys)
    {
        io::Input::s_uiQueryPressed = p_uKeys;
        p_rState.ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
    }
    // The line the voice channel plays, then the lines queued behind it.
    std::vector<std::string> VoiceLines() const
    {
        std::vector<std::string> lines;
        old_audio::Sound* pVoice = GD()->GetChannel(GameData::CH_VOICE);
        if (pVoice == nullptr || pVoice->m_iSlot == -1) return lines;
        old_audio::SoundManager::tSoundInfo* pSlot = old_audio::SoundManager::GetSlot(pVoice->m_iSlot);
        if (pSlot == nullptr) return lines;
        lines.push_back(pVoice->m_szName);
        if (pSlot->m_pNextLoop != nullptr) lines.push_back(pSlot->m_pNextLoop->m_szName);
        if (pSlot->m_pQueue != nullptr)
            for (uint32_t i = 0; i < pSlot->m_pQueue->GetCount(); ++i) lines.push_back((*pSlot->m_pQueue)[i]->m_szName);
        return lines;
    }
    void StopVoice() const { GD()->StopAllAudio(false); }
};

}  // namespace extrastest

#endif
