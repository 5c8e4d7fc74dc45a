// Sound and voice by symbolic id: the sound-id table "audio/soundid.conf",
// nineteen channels with fixed roles, rotating effect and system-sound
// channels, voice lines that stop, queue or play once per run, music with a
// remembered current track, and the no-repeat picker of voice variations.
#include <cstdlib>

#include "data/GameData.h"
#include "shell/StringRecord.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_LinkedList.h"
#include "ZUL_String.h"
#include "audio/old/AUD_Sound.h"
#include "audio/old/AUD_SoundManager.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

// LoadSoundIDs reads this file, and its message about a missing table names it too.
const char kSoundIDFile[] = "audio/soundid.conf";
const char kClickSfx[] = "h_ZELM_DefaultClickSfx_6";
const char kCorrectSfx[] = "h_ZELM_CorrectAnswerSfx_6";
const char kWrongSfx[] = "h_ZELM_WrongAnswerSfx_6";
// The answer sounds play louder than the other system sounds: 1.2.
const math::Fixed kAnswerVolume = math::Fixed::FromRaw(78643);
// Order matters: SetUpSoundChannels copies these to the front of m_pSFXChannels, and FadeOutAllSFX
// walks this same list.
const int kSFXChannels[GameData::SFX_ROTATION] = {GameData::CH_SFX_0, GameData::CH_SFX_1, GameData::CH_SFX_2,
                                                  GameData::CH_SFX_3};
const int kZELMChannels[GameData::ZELM_ROTATION] = {GameData::CH_ZELM_0, GameData::CH_ZELM_1, GameData::CH_ZELM_2};
// Upper limit on draws in one GrabRandomAudioHandle call, so a pool with few or no unused numbers
// cannot keep the loop running.
const int kMaxSfxDraws = 41;

// Accepts null, which counts as no answer sound. The match is exact and case-sensitive, so an id
// that merely starts like one of the two gets no volume boost.
bool IsAnswerSound(const char* p_szID)
{
    return p_szID && (str::cmp(p_szID, kCorrectSfx) == 0 || str::cmp(p_szID, kWrongSfx) == 0);
}

// Tests the first six characters only, so any id starting with "h_ZELM" or "L_ZELM" takes the
// system-sound route. There is no null check here; PlaySFXByID rejects null and empty ids first.
bool IsSystemSound(const char* p_szID)
{
    return str::ncmp(p_szID, "h_ZELM", 6) == 0 || str::ncmp(p_szID, "L_ZELM", 6) == 0;
}

// The list stores untyped pointers, so each entry is cast back to SoundIDEntry before it is
// deleted, and the list itself goes last. The caller must replace or null its own pointer
// afterwards.
void FreeSoundIDs(ZUL::LinkedList* p_pList)
{
    if (!p_pList) return;
    for (ZUL::ListIterator it = p_pList->First(); !it.IsEnd(); ++it) delete static_cast<SoundIDEntry*>(*it);
    delete p_pList;
}

}  // namespace

// The manager is initialised before the channels are arranged and the id table is read.
// SetUpSoundChannels copies pointers out of m_pSounds, so those must be filled by the time it
// runs.
void GameData::InitSoundManager()
{
    old_audio::SoundManager::Init();
    SetUpSoundChannels();
    LoadSoundIDs();
}

// Builds one array out of two rotations: effect channels occupy the indexes from 0, system-sound
// channels those from SFX_ROTATION on. Both GetNextAvailable methods rely on this layout. The
// pending voice line is cleared as well.
void GameData::SetUpSoundChannels()
{
    for (int i = 0; i < SFX_ROTATION; ++i) m_pSFXChannels[i] = m_pSounds[kSFXChannels[i]];
    for (int i = 0; i < ZELM_ROTATION; ++i) m_pSFXChannels[SFX_ROTATION + i] = m_pSounds[kZELMChannels[i]];
    m_bZELMVOPending = false;
    m_sZELMVO[0] = '\0';
}

void GameData::CleanUp()
{
    FreeSoundIDs(m_plSoundIDs);
    // With the pointer nulled, GetSoundByID answers null from here on, and a later LoadSoundIDs
    // does not free the same list twice.
    m_plSoundIDs = nullptr;
    for (int i = 0; i < SOUND_CHANNELS; ++i) m_pSounds[i]->StopIfPlaying();
    old_audio::SoundManager::Close();
}

// Can be called again: the old table is freed and a new one built. Pointers handed out earlier by
// GetSoundByID are invalid after that.
void GameData::LoadSoundIDs()
{
    FreeSoundIDs(m_plSoundIDs);
    m_plSoundIDs = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 64);
    xml::Document doc(kSoundIDFile, false);
    const xml::Element* root = doc.GetRoot();
    // The table is the first child of the element GetRoot returns, not that element itself, hence
    // the step down before the name check.
    const xml::Element* top = root ? root->IterateChildren(nullptr) : nullptr;
    if (!top || str::cmp(top->GetName(), "sound_id") != 0) {
        DebugPrintf("GameData::LoadSoundIDs: no sound_id table in %s; ids play as file names\n", kSoundIDFile);
        // The list already exists and stays empty here, so lookups find nothing and callers fall
        // back to using the id as a file name.
        return;
    }
    for (const xml::Element* e = top->IterateChildren(nullptr); e; e = top->IterateChildren(e)) {
        if (str::icmp(e->GetName(), "sound") != 0) continue;
        const char* id = e->GetAttribute("id");
        const char* file = e->GetAttribute("filename");
        if (!id || !file) {
            DebugPrintf("GameData::LoadSoundIDs: a sound without id or filename; skipped\n");
            continue;
        }
        SoundIDEntry* entry = new SoundIDEntry;
        str::cpy(entry->m_szID, sizeof(entry->m_szID), id);
        str::cpy(entry->m_szFilename, sizeof(entry->m_szFilename), file);
        // Until PushBack succeeds the entry belongs to this method, so a failed insert deletes it.
        // Loading ends there, and the entries already stored remain usable.
        if (!m_plSoundIDs->PushBack(entry)) {
            delete entry;
            break;
        }
    }
}

// Linear, case-sensitive search in which the first match wins. The result points into the table
// entry, so it lasts only until the next LoadSoundIDs or CleanUp. Null means the id is unknown or
// no table is loaded.
const char* GameData::GetSoundByID(const char* p_szID) const
{
    if (!p_szID || !m_plSoundIDs) return nullptr;
    for (ZUL::ListIterator it = m_plSoundIDs->First(); !it.IsEnd(); ++it) {
        const SoundIDEntry* entry = static_cast<const SoundIDEntry*>(*it);
        if (str::cmp(entry->m_szID, p_szID) == 0) return entry->m_szFilename;
    }
    return nullptr;
}

old_audio::Sound* GameData::GetChannel(int p_iChannel) const
{
    return (p_iChannel >= 0 && p_iChannel < SOUND_CHANNELS) ? m_pSounds[p_iChannel] : nullptr;
}

// Shared start for the voice, dialogue and music channels. An id without a table entry is passed
// on as a file name. p_iChannel is used as an index unchecked, so callers pass the CH_ constants.
void GameData::StartOn(int p_iChannel, const char* p_szID, bool p_bLoop, bool p_bInterrupt)
{
    const char* file = GetSoundByID(p_szID);
    m_pSounds[p_iChannel]->QueueOrPlay(file ? file : p_szID, p_szID, p_bLoop, true, p_bInterrupt);
}

old_audio::Sound* GameData::GetNextAvailableSFXChannel()
{
    // Moves at most one step, and only when the current channel is busy. With index 0 playing,
    // channel 1 is returned even if that one is playing too; after the last index the rotation
    // wraps to 0.
    if (m_pSFXChannels[m_iSFXChannelIndex]->IsPlaying()) m_iSFXChannelIndex = (m_iSFXChannelIndex + 1) % SFX_ROTATION;
    return m_pSFXChannels[m_iSFXChannelIndex];
}

old_audio::Sound* GameData::GetNextAvailableSFXZELMChannel()
{
    // Same single-step rotation as for effects, but with its own index, offset by SFX_ROTATION to
    // reach the system-sound part of the array.
    if (m_pSFXChannels[SFX_ROTATION + m_iZELMChannelIndex]->IsPlaying())
        m_iZELMChannelIndex = (m_iZELMChannelIndex + 1) % ZELM_ROTATION;
    return m_pSFXChannels[SFX_ROTATION + m_iZELMChannelIndex];
}

// Chooses a channel in a fixed order: system sounds first, then ids without a table entry, then
// loops, then a requested fixed channel, and finally the rotation. p_iChannel 0 or 1 selects a
// fixed channel; any other value means the rotation.
void GameData::PlaySFXByID(const char* p_szID, bool p_bInterrupt, bool p_bLoop, int p_iChannel, bool p_bStopVoice)
{
    if (!p_szID || !p_szID[0]) return;
    const char* file = GetSoundByID(p_szID);
    if (IsSystemSound(p_szID)) {
        if (file) {
            PlaySFXZELMByID(file, p_szID, p_bStopVoice);
        } else {
            // A system sound without a table entry bypasses the rotation and uses the first system
            // channel, with the id as file name. p_bStopVoice has no effect on this path.
            m_pSounds[CH_ZELM_0]->QueueOrPlay(p_szID, p_szID, false, true, p_bInterrupt);
            if (IsAnswerSound(p_szID)) m_pSounds[CH_ZELM_0]->SetVolume(kAnswerVolume);
        }
        return;
    }
    if (!file) {
        // An unlisted id plays once on the rotation; p_bLoop and p_iChannel are not consulted.
        GetNextAvailableSFXChannel()->QueueOrPlay(p_szID, p_szID, false, true, p_bInterrupt);
        return;
    }
    if (p_bLoop) {
        m_pSounds[CH_LOOP]->QueueOrPlay(file, p_szID, true, true, p_bInterrupt);
        return;
    }
    old_audio::Sound* channel = p_iChannel == 0   ? m_pSounds[CH_SFX_FIXED_0]
                                : p_iChannel == 1 ? m_pSounds[CH_SFX_FIXED_1]
                                                  : GetNextAvailableSFXChannel();
    channel->QueueOrPlay(file, p_szID, false, true, p_bInterrupt);
}

void GameData::PlaySFXZELMByID(const char* p_szFile, const char* p_szID, bool p_bStopVoice)
{
    if (!p_szFile || !p_szID) return;
    // The default click never cuts off a voice line, whatever p_bStopVoice says.
    if (p_bStopVoice && str::cmp(p_szID, kClickSfx) != 0) StopDialogue();
    old_audio::Sound* channel = GetNextAvailableSFXZELMChannel();
    // The last argument is fixed to true, so the p_bInterrupt given to PlaySFXByID does not reach
    // sounds that come through here.
    channel->QueueOrPlay(p_szFile, p_szID, false, true, true);
    if (IsAnswerSound(p_szID)) channel->SetVolume(kAnswerVolume);
}

// Without p_bQueue the running voice line is stopped first; with it, the new line is handed to the
// channel while the old one may still be playing.
void GameData::PlayVOByID(const char* p_szID, bool p_bQueue, bool p_bOnce)
{
    if (!p_szID || !p_szID[0]) return;
    if (p_bOnce) {
        if (IsStringRecorded(p_szID)) return;
        // Recorded before playback starts, so a second p_bOnce request for the same id returns
        // early even if the line was stopped halfway.
        RecordString(p_szID);
    }
    if (!p_bQueue) m_pSounds[CH_VOICE]->StopIfPlaying();
    StartOn(CH_VOICE, p_szID, false, false);
}

void GameData::PlayDialogue(const char* p_szID, bool p_bQueue)
{
    if (!p_szID || !p_szID[0]) return;
    if (!p_bQueue) m_pSounds[CH_DIALOGUE]->StopIfPlaying();
    StartOn(CH_DIALOGUE, p_szID, false, false);
}

// Replaces whatever CH_MUSIC is playing with a looping track and remembers its id, so
// PlayCurrentMenuBGM can start it again. The volume is set after the start.
void GameData::PlayBGMByID(const char* p_szID, math::Fixed p_fVolume)
{
    if (!p_szID || !p_szID[0]) return;
    m_pSounds[CH_MUSIC]->StopIfPlaying();
    StartOn(CH_MUSIC, p_szID, true, false);
    m_pSounds[CH_MUSIC]->SetVolume(p_fVolume);
    SetCurrentMenuBGM(p_szID);
}

void GameData::SetCurrentMenuBGM(const char* p_szID)
{
    // Compares addresses, not text: PlayCurrentMenuBGM passes this very buffer through
    // PlayBGMByID, and copying it onto itself is to be avoided.
    if (p_szID && p_szID != m_sCurrentMenuBGM) str::cpy(m_sCurrentMenuBGM, sizeof(m_sCurrentMenuBGM), p_szID);
}

// Does nothing while no track has been remembered, because PlayBGMByID rejects an empty id.
void GameData::PlayCurrentMenuBGM()
{
    PlayBGMByID(m_sCurrentMenuBGM, math::FIXED_ONE);
}

bool GameData::IsVoicePlaying() const
{
    return m_pSounds[CH_VOICE]->IsPlaying();
}

bool GameData::IsZELMPlaying() const
{
    return m_pSounds[CH_ZELM_0]->IsPlaying() || m_pSounds[CH_ZELM_1]->IsPlaying() || m_pSounds[CH_ZELM_2]->IsPlaying();
}

// The name must match and the channel must be playing, since a matching name alone does not show
// that the track is still running.
bool GameData::IsPlayingBGM(const char* p_szID) const
{
    const old_audio::Sound* music = m_pSounds[CH_MUSIC];
    return p_szID && str::cmp(music->m_szName, p_szID) == 0 && music->IsPlaying();
}

// Stops CH_VOICE, the channel PlayVOByID uses. Lines started by PlayDialogue run on CH_DIALOGUE,
// which StopAllAudio stops separately.
void GameData::StopDialogue()
{
    m_pSounds[CH_VOICE]->StopIfPlaying();
}

void GameData::StopLoopingSFX()
{
    m_pSounds[CH_LOOP]->StopIfPlaying();
}

void GameData::StopSFX()
{
    static const int kChannels[] = {CH_SFX_0, CH_SFX_1, CH_SFX_2, CH_SFX_3, CH_SFX_FIXED_0, CH_SFX_FIXED_1, CH_ZELM_0};
    for (int ch : kChannels) m_pSounds[ch]->StopIfPlaying();
}

void GameData::StopMusic()
{
    m_pSounds[CH_MUSIC]->StopIfPlaying();
    m_pSounds[CH_MUSIC_2]->StopIfPlaying();
    m_pSounds[CH_MUSIC_3]->StopIfPlaying();
}

// Music goes on unless p_bMusic is set; voice, dialogue, effects and the loop channel are stopped
// either way.
void GameData::StopAllAudio(bool p_bMusic)
{
    StopDialogue();
    m_pSounds[CH_DIALOGUE]->StopIfPlaying();
    StopSFX();
    if (p_bMusic) StopMusic();
    StopLoopingSFX();
    m_bVorbisExceeded = false;
}

void GameData::FadeInVO(math::Fixed p_fTime)
{
    m_pSounds[CH_VOICE]->SetVolumeFader(math::FIXED_ONE, p_fTime);
}
void GameData::FadeOutVO(math::Fixed p_fTime)
{
    m_pSounds[CH_VOICE]->SetVolumeFader(math::Fixed(), p_fTime);
}
void GameData::FadeInBGM(math::Fixed p_fTime)
{
    m_pSounds[CH_MUSIC]->SetVolumeFader(math::FIXED_ONE, p_fTime);
}
void GameData::FadeOutBGM(math::Fixed p_fTime)
{
    m_pSounds[CH_MUSIC]->SetVolumeFader(math::Fixed(), p_fTime);
}

void GameData::FadeOutAllSFX(math::Fixed p_fTime)
{
    for (int ch : kSFXChannels) m_pSounds[ch]->SetVolumeFader(math::Fixed(), p_fTime);
}

void GameData::FadeOutAmbient(math::Fixed p_fTime)
{
    m_pSounds[CH_AMBIENT_0]->SetVolumeFader(math::Fixed(), p_fTime);
    m_pSounds[CH_AMBIENT_1]->SetVolumeFader(math::Fixed(), p_fTime);
}

// Only stores the id and raises the flag; nothing starts here. A second call replaces the first
// line, while a null id leaves an earlier request in place.
void GameData::PlayVOAfterZELM(const char* p_szID)
{
    if (!p_szID) return;
    m_bZELMVOPending = true;
    str::cpy(m_sZELMVO, sizeof(m_sZELMVO), p_szID);
}

void GameData::ResetZELMVO()
{
    m_bZELMVOPending = false;
    m_sZELMVO[0] = '\0';
}

bool GameData::IsStringRecorded(const char* p_szID) const
{
    return p_szID && m_pStringRecord->Contains(p_szID);
}

void GameData::RecordString(const char* p_szID)
{
    if (p_szID) m_pStringRecord->Add(p_szID);
}

// Picks a variation from 1 to p_iCount that is not yet in the caller's pool and builds its id.
// p_pList needs room for p_iCount numbers, and p_iUsed says how many are filled; both must persist
// between calls. With count 3 and pool {2}, a draw of 2 is repeated, and a draw of 3 is stored,
// making p_iUsed 2.
void GameData::GrabRandomAudioHandle(char* p_szOut, const char* p_szBase, BexilTheme p_eTheme, int p_iCount,
                                     int& p_iUsed, int* p_pList, bool p_bWithCode, bool p_bWithTheme)
{
    if (!p_szOut || !p_szBase) return;
    int n = 1;
    if (p_iCount < 1 || !p_pList) {
        // Nothing to pick from: the first variation, and the pool untouched.
        DebugPrintf("GrabRandomAudioHandle: no variations to pick from (count %d); using 1\n", p_iCount);
    } else {
        // p_iUsed indexes the list below, so a count outside the pool's range must be dropped
        // before any draw.
        if (p_iUsed < 0 || p_iUsed > p_iCount) {
            DebugPrintf("GrabRandomAudioHandle: pool count %d outside 0..%d; pool emptied\n", p_iUsed, p_iCount);
            p_iUsed = 0;
        }
        int repeats = 0;
        for (int draw = 0; draw < kMaxSfxDraws; ++draw) {
            n = std::rand() % p_iCount + 1;
            bool used = false;
            for (int i = 0; i < p_iUsed && !used; ++i) used = p_pList[i] == n;
            if (!used) {
                p_pList[p_iUsed++] = n;
                break;
            }
            ++repeats;
        }
        if (repeats >= kMaxSfxDraws - 1) {
            n = 1;
            DebugPrintf("%s - Stuck In Loop, aborting and defaulting to an Index of 1\n", "GrabRandomAudioHandle");
        }
        // Once every number has been used the pool starts over. p_iUsed is passed twice on
        // purpose: the first parameter is a copy that keeps the number of slots to clear, while
        // the second is the reference set to 0.
        if (p_iUsed >= p_iCount) ResetAudioMemory(p_iUsed, p_iUsed, p_pList);
    }
    static const char* const kCodes[] = {"APPLE", "LUMB", "NIBR", "CORV", "SKAR"};
    // p_szOut must have room for 256 characters, since its real size is not known here.
    const unsigned size = 256;
    if (p_bWithCode) {
        if (p_eTheme < 0 || p_eTheme > 4) return;
        // With base "VO_", theme 2 and n 3 this gives "VO_NIBR3"; the theme form below gives
        // "VO_2_3" and the plain form "VO_3".
        str::print(p_szOut, size, "%s%s%d", p_szBase, kCodes[p_eTheme], n);
    } else if (p_bWithTheme) {
        str::print(p_szOut, size, "%s%d_%d", p_szBase, static_cast<int>(p_eTheme), n);
    } else {
        str::print(p_szOut, size, "%s%d", p_szBase, n);
    }
    DebugPrintf("GrabRandomAudioHandle >> m_sAudioDialogueNameBuff: %s\n", p_szOut);
}

void GameData::ResetAudioMemory(int p_iCount, int& p_iUsed, int* p_pList)
{
    if (p_pList)
        for (int i = 0; i < p_iCount; ++i) p_pList[i] = 0;
    p_iUsed = 0;
}
