// A test app module that writes every call it receives, one line each, to
// "record.txt" in the title directory. "recorder.cfg" in the same directory
// can ask it to pop itself ("pop_after N": after N updates, 0 in Enter) and to
// start a sound in Enter ("sound PATH") and to throw from an update
// ("throw_at N", for the host's handling of a misbehaving module) and to pop
// itself when a button goes down ("pop_on_button HEX", the button bits) and
// to make the screen's GL context in Enter, which opens the window in window
// mode ("screen") and to write a debug line in Enter ("debug_line").
//
// Lines: "enter", "update N T" (N-th update, platform time T in us), "suspend",
// "resume", "exit", "release" (the app object is destroyed),
// "button F STATE CHANGED" (hex sets, arriving before update F),
// "touch F STATE X Y" (a record read in update F), "sound-start OK",
// "sound-done F T" (completion arriving before update F, at time T).
#include "AppInterface.h"
#include "AppManager.h"
#include "AudioMPI.h"
#include "ButtonMPI.h"
#include "DebugMPI.h"
#include "EventMPI.h"
#include "KernelMPI.h"
#include "SystemData.h"
#include "TavuOpenGLConfig.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Quendrix::Tavu;

class Recorder {
public:
    void Open(const std::string& p_sPath) { m_pFile = std::fopen(p_sPath.c_str(), "w"); }
    ~Recorder()
    {
        if (m_pFile) std::fclose(m_pFile);
    }
    template <typename... Args>
    void Line(const char* p_sFormat, Args... p_args)
    {
        if (!m_pFile) return;
        std::fprintf(m_pFile, p_sFormat, p_args...);
        std::fputc('\n', m_pFile);
        std::fflush(m_pFile);
    }

private:
    FILE* m_pFile = nullptr;
};

// Hands every button and audio event to the app.
class Listener : public IEventListener {
public:
    explicit Listener(class RecorderApp& p_rApp) : IEventListener(s_aTypes, 2), m_rApp(p_rApp) {}
    tEventStatus Notify(const IEventMessage& p_msg) override;

private:
    static const tEventType s_aTypes[2];
    class RecorderApp& m_rApp;
};

const tEventType Listener::s_aTypes[2] = {kAllButtonEvents, kAudioCompletedEvent};

class RecorderApp : public CAppInterface {
public:
    RecorderApp() : m_listener(*this) {}
    ~RecorderApp() override { m_record.Line("release"); }

    void Enter() override
    {
        std::string title = CSystemData::Instance()->GetCurrentTitlePath().raw();
        m_record.Open(title + "record.txt");
        ReadConfig(title + "recorder.cfg");
        m_record.Line("enter");
        if (m_bDebugLine) CDebugMPI(0).DebugOut(kDbgLvlImportant, "recorder: entered\n");
        if (m_bPlayer) m_record.Line("player %d", static_cast<int>(RQN::CSystem().GetCurrentPlayerID()));
        m_buttons.RegisterEventListener(&m_listener);
        CEventMPI events;
        events.RegisterEventListener(&m_touch, 0);
        if (!m_sSound.empty()) {
            tAudioID id = m_audio.StartAudio(m_sSound, 100, 1, 0, &m_listener);
            m_record.Line("sound-start %s", id == kNoAudioID ? "failed" : "ok");
        }
        if (m_bScreen) m_pScreen.reset(new TavuOpenGLConfig());
        if (m_iPopAfter == 0) CAppManager::Instance()->PopApp();
    }

    void Update() override
    {
        ++m_iUpdates;
        U32 usec = 0;
        m_kernel.GetHRTAsUsec(usec);
        m_record.Line("update %d %u", m_iUpdates, static_cast<unsigned>(usec));
        std::vector<tTouchData>* records = m_touch.GetQueue();
        for (size_t i = 0; records && i < records->size(); ++i) {
            const tTouchData& r = (*records)[i];
            m_record.Line("touch %d %u %u %u", m_iUpdates, r.touchState, r.x, r.y);
        }
        if (m_iUpdates == m_iPopAfter) CAppManager::Instance()->PopApp();
        if (m_iUpdates == m_iThrowAt) throw std::runtime_error("test module failure");
    }

    void Suspend() override { m_record.Line("suspend"); }
    void Resume() override { m_record.Line("resume"); }

    void Exit() override
    {
        m_buttons.UnregisterEventListener(&m_listener);
        m_record.Line("exit");
    }

    void OnEvent(const IEventMessage& p_msg)
    {
        if (p_msg.GetEventType() == kButtonStateChanged) {
            tButtonData data = static_cast<const CButtonMessage&>(p_msg).GetButtonState();
            m_record.Line("button %d %x %x", m_iUpdates + 1, data.buttonState, data.buttonTransition);
            if (data.buttonState & data.buttonTransition & m_uPopOnButton) CAppManager::Instance()->PopApp();
        } else if (p_msg.GetEventType() == kAudioCompletedEvent) {
            U32 usec = 0;
            m_kernel.GetHRTAsUsec(usec);
            m_record.Line("sound-done %d %u", m_iUpdates + 1, static_cast<unsigned>(usec));
        }
    }

private:
    void ReadConfig(const std::string& p_sPath)
    {
        std::ifstream file(p_sPath);
        std::string key;
        while (file >> key) {
            if (key == "pop_after")
                file >> m_iPopAfter;
            else if (key == "throw_at")
                file >> m_iThrowAt;
            else if (key == "sound")
                file >> m_sSound;
            else if (key == "screen")
                m_bScreen = true;
            else if (key == "debug_line")
                m_bDebugLine = true;
            else if (key == "player")
                m_bPlayer = true;
            else if (key == "pop_on_button")
                file >> std::hex >> m_uPopOnButton >> std::dec;
        }
    }

    Recorder m_record;
    Listener m_listener;
    CButtonMPI m_buttons;
    CTouchEventQueue m_touch;
    CAudioMPI m_audio;
    CKernelMPI m_kernel;
    int m_iUpdates = 0;
    int m_iPopAfter = -1;
    int m_iThrowAt = -1;
    unsigned m_uPopOnButton = 0;
    bool m_bScreen = false;
    bool m_bDebugLine = false;
    bool m_bPlayer = false;  // the record says who plays
    std::unique_ptr<TavuOpenGLConfig> m_pScreen;
    std::string m_sSound;
};

tEventStatus Listener::Notify(const IEventMessage& p_msg)
{
    m_rApp.OnEvent(p_msg);
    return kEventStatusOK;
}

}  // namespace

// The app manager looks CreateApp up by its unmangled name; it is only ever
// called from C++, so its C++ return type is safe.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" boost::shared_ptr<Quendrix::Tavu::CAppInterface> CreateApp(void*)
{
    return boost::shared_ptr<Quendrix::Tavu::CAppInterface>(new RecorderApp());
}
