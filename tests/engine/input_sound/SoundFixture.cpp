#include "SoundFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "StandIn.h"
#include "audio/old/AUD_SoundManager.h"
#include "memory/MEM_sys.h"

namespace soundtest {

namespace {
// Writes the low byte first by shifting, so the WAV fields come out little-endian whatever the
// host's byte order.
void Put16(FILE* p_f, uint16_t p_v)
{
    const unsigned char b[2] = {static_cast<unsigned char>(p_v), static_cast<unsigned char>(p_v >> 8)};
    std::fwrite(b, 1, 2, p_f);
}
void Put32(FILE* p_f, uint32_t p_v)
{
    Put16(p_f, static_cast<uint16_t>(p_v));
    Put16(p_f, static_cast<uint16_t>(p_v >> 16));
}
// The engine's lists and node pools draw from the current heap, which the game
// creates at start-up; the tests make one master heap for the whole run.
class HeapEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (mem::g_pCurrentHeap) return;
        ASSERT_TRUE(mem::CreateMasterHeap(4u << 20));
        // Pushes the master heap only if creating it left no current heap, so it is not pushed
        // twice.
        if (!mem::g_pCurrentHeap) mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
};
::testing::Environment* const s_pHeapEnvironment = ::testing::AddGlobalTestEnvironment(new HeapEnvironment);

}  // namespace

void WriteWav(const std::string& p_sPath, int p_iMillis, int16_t p_iSample)
{
    std::filesystem::create_directories(std::filesystem::path(p_sPath).parent_path());
    // The 64-bit product cannot overflow before the division: 450 ms gives 44100 * 450 / 1000 =
    // 19845 frames.
    const uint32_t frames = static_cast<uint32_t>(44100ull * p_iMillis / 1000);
    FILE* f = std::fopen(p_sPath.c_str(), "wb");
    ASSERT_NE(f, nullptr) << p_sPath;
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus two bytes a frame.
    Put32(f, 36 + frames * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, 44100);
    Put32(f, 44100 * 2);
    Put16(f, 2);
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) Put16(f, static_cast<uint16_t>(p_iSample));
    std::fclose(f);
}

std::vector<std::string> Recorder::StartedFiles(const std::string& p_sTitle) const
{
    std::vector<std::string> out;
    for (const Call& c : calls) {
        if (c.kind != Call::START) continue;
        // A path outside the title folder is kept whole, so a test can tell it from a title file.
        out.push_back(c.path.compare(0, p_sTitle.size(), p_sTitle) == 0 ? c.path.substr(p_sTitle.size()) : c.path);
    }
    return out;
}

void SoundTest::SetUp()
{
    standin::Reset();
    standin::SetDebugEcho(false);
    standin::SetDebugCapture(true);
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char dir[] = "/tmp/zoq_sound_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_sTitle = std::string(dir) + "/";
    // Lengths fall between frame boundaries, so a completion never ties with one.
    WriteWav(m_sTitle + "a.wav", 450);
    WriteWav(m_sTitle + "b.wav", 250);
    WriteWav(m_sTitle + "c.wav", 250);
    WriteWav(m_sTitle + "audio/missingaudio.wav", 200);
    standin::SetTitlePath(m_sTitle);
    m_pSavedPlatform = dravik::Platform::m_pPlatform;
    dravik::Platform::m_pPlatform = &m_platform;
    SetMissingPath("audio/missingaudio.wav");
    old_audio::SoundManager::Init();
    // Attached after Init, so calls made while the manager starts are not in the recording.
    old_audio::SetAudioCallObserver(&m_recorder);
}

void SoundTest::TearDown()
{
    if (HasFailure()) {
        for (const std::string& line : standin::CapturedDebugLines()) std::fprintf(stderr, "debug: %s", line.c_str());
    }
    // Close runs while the test platform and recorder are still in place; both are members that
    // die with the fixture.
    old_audio::SoundManager::Close();
    old_audio::SetAudioCallObserver(nullptr);
    dravik::Platform::m_pPlatform = m_pSavedPlatform;
    standin::SetDebugCapture(false);
    standin::Reset();
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(m_sTitle, ec);
}

void SoundTest::Frame(int p_iMillis)
{
    standin::AdvanceClock(static_cast<uint64_t>(p_iMillis) * 1000);
    standin::DispatchEvents();
    // Seconds in 16.16, truncated: 500 ms gives 32768 and 16 ms gives 1048. The int product holds
    // up to 32767 ms.
    old_audio::SoundManager::Update(math::Fixed::FromRaw(p_iMillis * 65536 / 1000));
}

}  // namespace soundtest
