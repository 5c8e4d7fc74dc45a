// A small app module for the host: it plays a looping sound from the start,
// a queued chain of three sounds when A is pressed and fades the loop out over
// half a second when B is pressed. Up sets the loop to half volume, left pans
// it to the left, down pauses and resumes it, right stops the chain. Buttons come through io::Input, sounds
// through old_audio; the host's audio capture records the result.
#include <boost/shared_ptr.hpp>

#include "AppInterface.h"
#include "KernelMPI.h"
#include "audio/old/AUD_Sound.h"
#include "audio/old/AUD_SoundManager.h"
#include "input/IO_Input.h"
#include "memory/MEM_sys.h"

namespace {

class SoundSceneApp : public Quendrix::Tavu::CAppInterface {
public:
    SoundSceneApp() : m_music(old_audio::SoundManager::PRESET_0), m_voice(old_audio::SoundManager::PRESET_0) {}

    void Enter() override
    {
        // The engine's lists draw from the current heap, as in the game.
        if (!mem::g_pCurrentHeap && mem::CreateMasterHeap(1u << 20))
            m_bOwnHeap = mem::PushCurrentHeap(mem::g_pMasterHeap);
        io::Input::Init();
        old_audio::SoundManager::Init();
        m_kernel.GetHRTAsUsec(m_uiLastUsec);
        m_music.QueueOrPlay("loop.wav", "loop", true, true, false);
    }

    void Update() override
    {
        Quendrix::Tavu::U32 now = 0;
        m_kernel.GetHRTAsUsec(now);
        const Quendrix::Tavu::U32 elapsed = now - m_uiLastUsec;
        m_uiLastUsec = now;
        const math::Fixed dt = math::Fixed::FromRaw(static_cast<int32_t>((uint64_t(elapsed) << 16) / 1000000u));

        old_audio::SoundManager::Update(dt);
        io::Input::s_uiQuery = io::Input::s_uiUpdate;
        io::Input::s_uiQueryPressed = io::Input::s_uiUpdatePressed;
        io::Input::s_uiUpdatePressed = 0;
        if (io::Input::s_uiQueryPressed & io::Input::BUTTON_A) {
            m_voice.QueueOrPlay("chain1.wav", "chain1", false, true, false);
            m_voice.QueueOrPlay("chain2.wav", "chain2", false, true, false);
            m_voice.QueueOrPlay("chain3.wav", "chain3", false, true, false);
        }
        if (io::Input::s_uiQueryPressed & io::Input::BUTTON_B) m_music.SetVolumeFader(math::Fixed(0), math::Fixed(0.5));
        if (io::Input::s_uiQueryPressed & io::Input::BUTTON_UP) m_music.SetVolume(math::Fixed(0.5));
        if (io::Input::s_uiQueryPressed & io::Input::BUTTON_LEFT)
            old_audio::SoundManager::SetPan(m_music.m_iSlot, math::Fixed(-0.5));
        if (io::Input::s_uiQueryPressed & io::Input::BUTTON_DOWN) {
            if (m_bPaused)
                m_music.UnPause();
            else
                m_music.Pause();
            m_bPaused = !m_bPaused;
        }
        if (io::Input::s_uiQueryPressed & io::Input::BUTTON_RIGHT) m_voice.StopIfPlaying();
    }

    void Exit() override
    {
        old_audio::SoundManager::Close();
        io::Input::Close();
        if (m_bOwnHeap) {
            mem::PopCurrentHeap();
            mem::DestroyMasterHeap();
            m_bOwnHeap = false;
        }
    }

private:
    Quendrix::Tavu::CKernelMPI m_kernel;
    Quendrix::Tavu::U32 m_uiLastUsec = 0;
    bool m_bOwnHeap = false;
    bool m_bPaused = false;
    old_audio::Sound m_music;
    old_audio::Sound m_voice;
};

}  // namespace

// Looked up by its unmangled name and only ever called from C++, so its C++
// return type is safe.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" __attribute__((visibility("default"))) boost::shared_ptr<Quendrix::Tavu::CAppInterface> CreateApp(void*)
{
    return boost::shared_ptr<Quendrix::Tavu::CAppInterface>(new SoundSceneApp());
}
