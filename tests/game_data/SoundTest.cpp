// Sound and voice by id: channel roles and rotations, system sounds, voice
// lines once and queued, music, the id table and the variation picker.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "GameDataTestSupport.h"
#include "audio/old/AUD_PlatformAudio.h"
#include "audio/old/AUD_Sound.h"
#include "audio/old/AUD_SoundManager.h"

namespace gamedatatest {
namespace {

// Writes the low byte first, as RIFF number fields need, whatever the byte order of the host: 8000
// (0x1F40) goes out as 40 1F 00 00.
void Put32(FILE* f, uint32_t v)
{
    for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xff), f);
}
void Put16(FILE* f, uint16_t v)
{
    std::fputc(v & 0xff, f);
    std::fputc(v >> 8, f);
}

// A silent 16-bit mono 8 kHz WAV of the given length.
void WriteWav(const std::string& p_sPath, int p_iMillis)
{
    std::filesystem::create_directories(std::filesystem::path(p_sPath).parent_path());
    // The ull constant makes the product 64-bit, so long lengths don't overflow before the
    // division. 500 ms gives 8000 * 500 / 1000 = 4000 frames.
    const uint32_t frames = static_cast<uint32_t>(8000ull * p_iMillis / 1000);
    FILE* f = std::fopen(p_sPath.c_str(), "wb");
    // A fatal assertion only returns from this helper. The caller carries on, with the failure
    // recorded.
    ASSERT_NE(f, nullptr);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data header make 36, plus 2 bytes per frame. 4000 frames give 8036.
    Put32(f, 36 + frames * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    // Format 1 is PCM, and the next 1 is the channel count. The rate fields below must agree with
    // them: 8000 frames of 2 bytes are 16000 bytes per second.
    Put16(f, 1);
    Put16(f, 1);
    Put32(f, 8000);
    Put32(f, 16000);
    Put16(f, 2);
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) Put16(f, 0);
    std::fclose(f);
}

class SoundTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        // The last two files are named exactly like ids that have no row in the table below. Tests
        // use them to reach the path where an id is played as a file name.
        for (const char* f : {"sfx/a.wav", "sfx/b.wav", "sfx/c.wav", "sfx/d.wav", "sfx/e.wav", "vo/one.wav",
                              "vo/two.wav", "zelm/click.wav", "zelm/correct.wav", "zelm/wrong.wav", "zelm/select.wav",
                              "music/main.wav", "music/map.wav", "UNLISTED_ID", "h_ZELM_CorrectAnswerSfx_6"})
            WriteWav(m_sTitle + f, 500);
        // The rows include deliberate oddities: SFX_E has its tag and attribute names in other
        // letter case, SFX_A comes twice with different files, NO_FILE has no filename, and X sits
        // under a foreign tag.
        WriteTitleFile(
            "audio/soundid.conf",
            "<sound_id>\n"
            "<sound id=\"SFX_A\" filename=\"sfx/a.wav\"/>\n<sound id=\"SFX_B\" filename=\"sfx/b.wav\"/>\n"
            "<sound id=\"SFX_C\" filename=\"sfx/c.wav\"/>\n<sound id=\"SFX_D\" filename=\"sfx/d.wav\"/>\n"
            "<SOUND ID=\"SFX_E\" FileName=\"sfx/e.wav\"/>\n<sound id=\"SFX_A\" filename=\"sfx/b.wav\"/>\n"
            "<sound id=\"VO_ONE\" filename=\"vo/one.wav\"/>\n<sound id=\"VO_TWO\" filename=\"vo/two.wav\"/>\n"
            "<sound id=\"h_ZELM_DefaultClickSfx_6\" filename=\"zelm/click.wav\"/>\n"
            "<sound id=\"h_ZELM_WrongAnswerSfx_6\" filename=\"zelm/wrong.wav\"/>\n"
            "<sound id=\"L_ZELM_MenuSelectSfx_6\" filename=\"zelm/select.wav\"/>\n"
            "<sound id=\"UI_MUS_MAIN\" filename=\"music/main.wav\"/>\n"
            "<sound id=\"UI_MUS_MAP\" filename=\"music/map.wav\"/>\n"
            "<sound id=\"NO_FILE\"/>\n<other id=\"X\" filename=\"y\"/>\n"
            "</sound_id>\n");
        // Has to follow the writes above, since the tests look up ids without loading the table
        // themselves.
        m_pGD->InitSoundManager();
    }
    void TearDown() override
    {
        DeleteGameData();  // closes the sound manager
        GameDataTest::TearDown();
    }
    // Channels that play now.
    std::vector<int> Playing() const
    {
        std::vector<int> out;
        for (int i = 0; i < GameData::SOUND_CHANNELS; ++i)
            if (m_pGD->GetChannel(i)->IsPlaying()) out.push_back(i);
        return out;
    }
    // The channel keeps the id it was asked to play, not the file behind it, so tests compare with
    // ids such as SFX_D.
    std::string NameOn(int ch) const { return m_pGD->GetChannel(ch)->m_szName; }
    math::Fixed VolumeOn(int ch) const
    {
        old_audio::SoundManager::tSoundInfo* info = old_audio::SoundManager::GetSlot(m_pGD->GetChannel(ch)->m_iSlot);
        // -1 stands for a channel whose slot has no sound info, so it can't be mistaken for a real
        // volume.
        return info ? info->m_fVolume : math::Fixed(-1);
    }
    // Plays one frame: the clock moves first so that events due by the new time can be dispatched,
    // and the manager then updates on the result. The clock takes microseconds and Update takes
    // seconds in 16.16 fixed point, so 50 ms becomes 50000 and raw 3276. The int product holds up
    // to 32767 ms.
    void Frame(int p_iMillis)
    {
        standin::AdvanceClock(static_cast<uint64_t>(p_iMillis) * 1000);
        standin::DispatchEvents();
        old_audio::SoundManager::Update(math::Fixed::FromRaw(p_iMillis * 65536 / 1000));
    }
};

TEST_F(SoundTest, TheIdTableKeepsCompleteEntriesAndTheFirstOfTwins)
{
    // The first SFX_A row wins over the later one that names sfx/b.wav.
    EXPECT_STREQ("sfx/a.wav", m_pGD->GetSoundByID("SFX_A"));
    EXPECT_STREQ("sfx/e.wav", m_pGD->GetSoundByID("SFX_E"));
    // Ids are matched with their letter case, although tag and attribute names are not, as SFX_E
    // shows.
    EXPECT_EQ(nullptr, m_pGD->GetSoundByID("sfx_a"));
    EXPECT_EQ(nullptr, m_pGD->GetSoundByID("NO_FILE"));
    EXPECT_EQ(nullptr, m_pGD->GetSoundByID("X"));
    // The root tag is matched with its case. This file yields no entries, and since SFX_A was
    // found before, the null below also shows that a reload drops the old table.
    WriteTitleFile("audio/soundid.conf", "<Sound_ID><sound id=\"SFX_A\" filename=\"sfx/a.wav\"/></Sound_ID>");
    m_pGD->LoadSoundIDs();
    EXPECT_EQ(nullptr, m_pGD->GetSoundByID("SFX_A"));
}

TEST_F(SoundTest, EffectsRotateOverFourChannels)
{
    m_pGD->PlaySFXByID("SFX_A", false, false, -1, false);
    m_pGD->PlaySFXByID("SFX_B", false, false, -1, false);
    m_pGD->PlaySFXByID("SFX_C", false, false, -1, false);
    m_pGD->PlaySFXByID("SFX_D", false, false, -1, false);
    // The rotation runs 2, 6, 7, 8, skipping the channels between, which have other roles.
    EXPECT_EQ((std::vector<int>{2, 6, 7, 8}), Playing());
    EXPECT_EQ("SFX_D", NameOn(8));
    // The fifth effect wraps round to channel 2 and replaces SFX_A, which is still playing there
    // because no frame has run.
    m_pGD->PlaySFXByID("SFX_E", true, false, -1, false);
    EXPECT_EQ("SFX_E", NameOn(2));
    EXPECT_EQ((std::vector<int>{2, 6, 7, 8}), Playing());
}

TEST_F(SoundTest, FixedLoopingAndUnknownEffectsFindTheirChannels)
{
    // Listed ids go where the arguments send them: channel 0 means 9, channel 1 means 10, and a
    // loop with -1 means 14. An unlisted id ignores both the channel and the loop flag.
    struct {
        const char* id;
        bool loop;
        int channel;
        int want;
    } cases[] = {
        {"SFX_A", false, 0, 9},       {"SFX_A", false, 1, 10}, {"SFX_A", true, -1, 14},
        {"UNLISTED_ID", true, -1, 2},  // played as a file name on the rotation, once, never on 14
        {"UNLISTED_ID", false, 0, 2},
    };
    for (const auto& c : cases) {
        // Each case needs silence and a rewound rotation. Otherwise Playing would also list the
        // previous case's channel, and the second unlisted case would not land on 2 again.
        m_pGD->StopAllAudio(true);
        m_pGD->m_iSFXChannelIndex = 0;
        m_pGD->PlaySFXByID(c.id, true, c.loop, c.channel, false);
        EXPECT_EQ(std::vector<int>{c.want}, Playing()) << c.id << " " << c.loop << " " << c.channel;
        EXPECT_EQ(c.want == 14, m_pGD->GetChannel(c.want)->m_bLoop) << c.id;
    }
}

TEST_F(SoundTest, SystemSoundsRotateAndOnlyAClickSparesTheVoice)
{
    m_pGD->PlayVOByID("VO_ONE", false, false);
    m_pGD->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
    EXPECT_TRUE(m_pGD->IsVoicePlaying());
    EXPECT_EQ("h_ZELM_DefaultClickSfx_6", NameOn(11));
    // This call passes false as its last argument, unlike the click and the wrong answer around
    // it, so it only shows that the voice survives in that form.
    m_pGD->PlaySFXByID("L_ZELM_MenuSelectSfx_6", true, false, -1, false);
    EXPECT_TRUE(m_pGD->IsVoicePlaying());
    EXPECT_EQ("L_ZELM_MenuSelectSfx_6", NameOn(12));
    m_pGD->PlaySFXByID("h_ZELM_WrongAnswerSfx_6", true, false, -1, true);
    EXPECT_FALSE(m_pGD->IsVoicePlaying());
    EXPECT_EQ("h_ZELM_WrongAnswerSfx_6", NameOn(13));
    // Raw 78643 is 1.2 in 16.16 (1.2 * 65536 = 78643.2), so the answer sound plays above full
    // volume.
    EXPECT_EQ(math::Fixed::FromRaw(78643), VolumeOn(13));
    EXPECT_TRUE(m_pGD->IsZELMPlaying());
    // The system rotation has used 11, 12 and 13 and now wraps to 11. The click must not inherit
    // the raised volume of the answer sound.
    m_pGD->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
    EXPECT_EQ("h_ZELM_DefaultClickSfx_6", NameOn(11));
    EXPECT_NE(math::Fixed::FromRaw(78643), VolumeOn(11));
}

TEST_F(SoundTest, AMissingAnswerSoundPlaysLoudOnTheFirstSystemChannel)
{
    m_pGD->PlayVOByID("VO_ONE", false, false);
    // This id has no table row, so the file of the same name is played. It still gets the system
    // channel and the 1.2 volume, but the voice goes on, whereas the listed wrong answer sound
    // stops it.
    m_pGD->PlaySFXByID("h_ZELM_CorrectAnswerSfx_6", true, false, -1, true);
    EXPECT_EQ("h_ZELM_CorrectAnswerSfx_6", NameOn(11));
    EXPECT_EQ(math::Fixed::FromRaw(78643), VolumeOn(11));
    EXPECT_TRUE(m_pGD->IsVoicePlaying());
}

TEST_F(SoundTest, AOnceLinePlaysOnceAndLeavesAPlayingLineAlone)
{
    m_pGD->PlayVOByID("VO_ONE", false, true);
    int slot = m_pGD->GetChannel(0)->m_iSlot;
    // -1 means the channel has no slot. Without this check the comparison below could pass with
    // nothing playing at all.
    ASSERT_NE(-1, slot);
    m_pGD->PlayVOByID("VO_ONE", false, true);
    EXPECT_EQ(slot, m_pGD->GetChannel(0)->m_iSlot);
    // 40 frames of 50 ms are 2000 ms, well past the 500 ms line.
    for (int i = 0; i < 40; ++i) Frame(50);
    EXPECT_FALSE(m_pGD->IsVoicePlaying());
    // The line has ended but is still remembered as played, so asking for it once more stays
    // silent. With the last argument false, the call below ignores that memory.
    m_pGD->PlayVOByID("VO_ONE", false, true);
    EXPECT_FALSE(m_pGD->IsVoicePlaying());
    m_pGD->PlayVOByID("VO_ONE", false, false);
    EXPECT_TRUE(m_pGD->IsVoicePlaying());
}

// Records the files the platform is asked to start.
class StartRecorder : public old_audio::AudioCallObserver {
public:
    void OnStartAudio(const char* p_szPath, uint8_t, int8_t, uint32_t, uint32_t) override
    {
        std::string path = p_szPath;
        size_t slash = path.rfind('/');
        // Keeps only the part after the last slash, so the expected lists don't depend on where
        // the title folder lies.
        started.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    std::vector<std::string> started;
};

TEST_F(SoundTest, AQueuedLineFollowsTheOneThatPlays)
{
    StartRecorder rec;
    old_audio::SetAudioCallObserver(&rec);
    m_pGD->PlayVOByID("VO_ONE", false, false);
    m_pGD->PlayVOByID("VO_TWO", true, false);
    // 1500 ms leaves room for both 500 ms lines, one after the other.
    for (int i = 0; i < 30; ++i) Frame(50);
    EXPECT_EQ((std::vector<std::string>{"one.wav", "two.wav"}), rec.started);
    // Without queue, the new line cuts the old one at once.
    rec.started.clear();
    m_pGD->PlayVOByID("VO_ONE", false, false);
    m_pGD->PlayVOByID("VO_TWO", false, false);
    EXPECT_EQ("VO_TWO", NameOn(0));
    for (int i = 0; i < 30; ++i) Frame(50);
    ASSERT_FALSE(rec.started.empty());
    // Only the last start is checked, so the test holds whether or not the cut line reached the
    // platform first.
    EXPECT_EQ("two.wav", rec.started.back());
    old_audio::SetAudioCallObserver(nullptr);
}

TEST_F(SoundTest, MusicIsRememberedAndCheckedByName)
{
    m_pGD->PlayBGMByID("UI_MUS_MAP", math::Fixed::FromRaw(0x8000));
    EXPECT_TRUE(m_pGD->IsPlayingBGM("UI_MUS_MAP"));
    EXPECT_FALSE(m_pGD->IsPlayingBGM("UI_MUS_MAIN"));
    EXPECT_TRUE(m_pGD->GetChannel(1)->m_bLoop);
    EXPECT_EQ(math::Fixed::FromRaw(0x8000), VolumeOn(1));
    EXPECT_STREQ("UI_MUS_MAP", m_pGD->m_sCurrentMenuBGM);
    m_pGD->StopMusic();
    // Nothing is passed in: the track comes from the name PlayBGMByID stored, which StopMusic
    // leaves in place.
    m_pGD->PlayCurrentMenuBGM();
    EXPECT_TRUE(m_pGD->IsPlayingBGM("UI_MUS_MAP"));
    // The 41-character id is cut to 31, leaving room for the terminator in 32 bytes. The null
    // passed next changes nothing, so the length stays 31.
    m_pGD->SetCurrentMenuBGM("A_VERY_LONG_MUSIC_ID_THAT_DOES_NOT_FIT_32");
    EXPECT_EQ(31u, std::string(m_pGD->m_sCurrentMenuBGM).size());
    m_pGD->SetCurrentMenuBGM(nullptr);
    EXPECT_EQ(31u, std::string(m_pGD->m_sCurrentMenuBGM).size());
}

TEST_F(SoundTest, StopAllAudioKeepsMusicUnlessAsked)
{
    m_pGD->PlayBGMByID("UI_MUS_MAIN", math::FIXED_ONE);
    m_pGD->PlayVOByID("VO_ONE", false, false);
    m_pGD->PlayDialogue("VO_TWO", false);
    m_pGD->PlaySFXByID("SFX_A", false, true, -1, false);
    m_pGD->PlaySFXByID("SFX_B", false, false, -1, false);
    // Set by hand so the check below can show that stopping the audio clears it, even when the
    // music is kept.
    m_pGD->m_bVorbisExceeded = true;
    m_pGD->StopAllAudio(false);
    EXPECT_EQ(std::vector<int>{1}, Playing());
    EXPECT_FALSE(m_pGD->m_bVorbisExceeded);
    m_pGD->StopAllAudio(true);
    EXPECT_TRUE(Playing().empty());
}

TEST_F(SoundTest, ThePendingLineIsKeptUntilReset)
{
    m_pGD->PlayVOAfterZELM(std::string(100, 'V').c_str());
    EXPECT_TRUE(m_pGD->m_bZELMVOPending);
    // The 100-character id is cut to 63 characters plus the terminator.
    EXPECT_EQ(63u, std::string(m_pGD->m_sZELMVO).size());
    m_pGD->ResetZELMVO();
    EXPECT_FALSE(m_pGD->m_bZELMVOPending);
    EXPECT_STREQ("", m_pGD->m_sZELMVO);
}

TEST_F(SoundTest, VariationsComeOnceEachBeforeThePoolEmpties)
{
    for (unsigned seed = 1; seed < 20; ++seed) {
        std::srand(seed);
        int used = 0;
        int list[3] = {0, 0, 0};
        std::set<std::string> got;
        char out[256];
        for (int i = 0; i < 3; ++i) {
            // used and list carry the pool's memory from one call to the next, so the caller must
            // keep both. The third pick empties the pool and clears them, ready for a new round. A
            // repeated pick would leave fewer than three names in the set.
            m_pGD->GrabRandomAudioHandle(out, "MG_WEIGHT_CHAR_CONFIRM_YES", BEXIL_THEME_1, 3, used, list, false, false);
            got.insert(out);
        }
        EXPECT_EQ((std::set<std::string>{"MG_WEIGHT_CHAR_CONFIRM_YES1", "MG_WEIGHT_CHAR_CONFIRM_YES2",
                                         "MG_WEIGHT_CHAR_CONFIRM_YES3"}),
                  got);
        EXPECT_EQ(0, used);
        EXPECT_EQ(0, list[0] + list[1] + list[2]);
    }
}

TEST_F(SoundTest, VariationIdsTakeTheirForms)
{
    char out[256];
    int used = 0;
    int list[4] = {};
    // A one-variation pool always gives 1.
    m_pGD->GrabRandomAudioHandle(out, "MG_ALL_CHAR_CA_", BEXIL_THEME_3, 1, used, list, true, false);
    EXPECT_STREQ("MG_ALL_CHAR_CA_CORV1", out);
    m_pGD->GrabRandomAudioHandle(out, "MG_FLIGHT_CHAR_STALL_", BEXIL_THEME_2, 1, used, list, false, true);
    EXPECT_STREQ("MG_FLIGHT_CHAR_STALL_2_1", out);
    m_pGD->GrabRandomAudioHandle(out, "X_", BEXIL_THEME_APPLE, 1, used, list, true, false);
    EXPECT_STREQ("X_APPLE1", out);
    std::strcpy(out, "unchanged");
    // With the first flag set, this theme yields no id, and the buffer keeps what it held. A
    // caller that reuses a buffer would see the old name.
    m_pGD->GrabRandomAudioHandle(out, "X_", BEXIL_THEME_5, 1, used, list, true, false);
    EXPECT_STREQ("unchanged", out);
    // No variations, or a pool count out of range: no crash, variation 1.
    m_pGD->GrabRandomAudioHandle(out, "Y_", BEXIL_THEME_1, 0, used, list, false, false);
    EXPECT_STREQ("Y_1", out);
    // 99 is beyond the pool of 4. The count is started afresh before the pick, so it ends at 1 and
    // not 100.
    used = 99;
    m_pGD->GrabRandomAudioHandle(out, "Y_", BEXIL_THEME_1, 4, used, list, false, false);
    EXPECT_EQ(1, used);
}

TEST_F(SoundTest, AStuckPickFallsBackToOne)
{
    // A pool that claims every number is used but holds none of them.
    int used = 2;
    // The entries are the numbers already picked. 1 and 2 are all that a pool of two can give, so
    // no draw is ever new, and the picker gives up, logs it, returns 1 and sets used back to 0.
    int list[3] = {1, 2, 0};
    char out[256];
    std::srand(5);
    // count 2 with both used: all draws repeat.
    m_pGD->GrabRandomAudioHandle(out, "Z_", BEXIL_THEME_1, 2, used, list, false, false);
    EXPECT_STREQ("Z_1", out);
    EXPECT_TRUE(Logged("GrabRandomAudioHandle - Stuck In Loop, aborting and defaulting to an Index of 1"));
    EXPECT_EQ(0, used);
    m_pGD->ResetAudioMemory(3, used, list);
    EXPECT_EQ(0, list[0] + list[1] + list[2]);
}

}  // namespace
}  // namespace gamedatatest
