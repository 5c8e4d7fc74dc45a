#include "HostRun.h"

#include "HostFrameLoop.h"
#include "HostModule.h"
#include "HostWindowCheck.h"
#include "StandIn.h"

namespace zoqhost {

uint64_t FrameTimeUsec(uint32_t p_uFrame, uint32_t p_uStepNum, uint32_t p_uStepDen)
{
    if (p_uFrame == 0 || p_uStepDen == 0)
        return 0;
    unsigned __int128 usec = static_cast<unsigned __int128>(p_uFrame - 1) * p_uStepNum * 1000000u;
    return static_cast<uint64_t>(usec / p_uStepDen);
}

namespace {

void ReportEnd(const FrameLoop& p_rLoop, std::ostream& p_rOut)
{
    static const char* const s_aHow[] = {"the last frame ran", "the app popped itself", "the window was closed",
                                          "stopped on an error"};
    p_rOut << "zoqhost: " << p_rLoop.FramesRun() << " frame(s); "
           << s_aHow[static_cast<int>(p_rLoop.HowItEnded())] << "\n";
}

} // namespace

void ConfigurePlatform(const Options& p_rOptions)
{
    standin::Reset();
    standin::SetScreenSize(p_rOptions.m_iWidth, p_rOptions.m_iHeight);
    standin::SetDisplayMode(p_rOptions.m_bWindow ? standin::DisplayMode::Window : standin::DisplayMode::Headless);
    standin::SetTitlePath(p_rOptions.m_sTitleDir);
    standin::SetPlayerDataRoot(p_rOptions.m_sPlayerDataDir);
    standin::SetCurrentPlayer(static_cast<int>(p_rOptions.m_uPlayer));
    standin::SetClockMode(p_rOptions.m_bRealTime ? standin::ClockMode::Real : standin::ClockMode::Virtual);
}

int RunModule(const Options& p_rOptions, const InputScript& p_rScript, std::ostream& p_rOut, std::ostream& p_rErr)
{
    ConfigurePlatform(p_rOptions);
    AppModule module;
    std::string error;
    if (!module.Load(p_rOptions.m_sModule, error))
    {
        p_rErr << "zoqhost: " << error << "\n";
        return kExitModule;
    }
    if (!p_rOptions.m_sAudioCapture.empty() && !standin::StartAudioCapture(p_rOptions.m_sAudioCapture))
    {
        p_rErr << "zoqhost: cannot create the audio capture file '" << p_rOptions.m_sAudioCapture << "'\n";
        return kExitPlatform;
    }
    int result = kExitOk;
    {
        boost::shared_ptr<Quendrix::Tavu::CAppInterface> app = module.CreateApp();
        if (!app)
        {
            p_rErr << "zoqhost: CreateApp of '" << p_rOptions.m_sModule << "' returned no app\n";
            result = kExitModule;
        }
        else
        {
            FrameLoop loop(p_rOptions, p_rScript, *app, p_rErr);
            result = loop.Run();
            ReportEnd(loop, p_rOut);
        }
        // The app's code lives in the module: release it before unloading.
    }
    module.Unload();
    if (!p_rOptions.m_sAudioCapture.empty() && !standin::StopAudioCapture())
    {
        p_rErr << "zoqhost: writing the audio capture file '" << p_rOptions.m_sAudioCapture << "' failed\n";
        if (result == kExitOk)
            result = kExitPlatform;
    }
    return result;
}

int HostMain(int p_iArgc, const char* const* p_aArgv, std::ostream& p_rOut, std::ostream& p_rErr)
{
    Options options;
    std::string error;
    switch (ParseOptions(p_iArgc, p_aArgv, options, error))
    {
    case ParseResult::Help:
        p_rOut << UsageText();
        return kExitOk;
    case ParseResult::Error:
        p_rErr << "zoqhost: " << error << "\n";
        return kExitUsage;
    case ParseResult::Run:
        break;
    }
    InputScript script;
    if (!options.m_sScript.empty() && !script.LoadFile(options.m_sScript, options.m_iWidth, options.m_iHeight, error))
    {
        p_rErr << "zoqhost: " << error << "\n";
        return kExitUsage;
    }
    if (options.m_uFrames == 0 && !options.m_bWindow && !script.Events().empty() &&
        script.Events().back().m_eKind == EventKind::Suspend)
    {
        p_rErr << "zoqhost: " << options.m_sScript << ":" << script.Events().back().m_uLine
               << ": the app stays suspended, so it can never pop itself; resume it or give --frames\n";
        return kExitUsage;
    }
    if (options.m_bWindow && !CanOpenWindow(error))
    {
        p_rErr << "zoqhost: " << error << "\n";
        return kExitPlatform;
    }
    return RunModule(options, script, p_rOut, p_rErr);
}

} // namespace zoqhost
