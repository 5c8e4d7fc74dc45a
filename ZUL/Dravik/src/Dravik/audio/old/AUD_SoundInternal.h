#pragma once
// Shared pieces of the sound manager's source files; not for other layers.
#include <cstdint>

#include "audio/old/AUD_SoundManager.h"

namespace old_audio {
namespace detail {

const uint32_t NO_AUDIO_ID = 0xFFFFFFFFu;
const unsigned PATH_SIZE = 1024;

// A start waiting for the next Update; owned by the request list.
struct tStartRequest {
    char m_szPath[PATH_SIZE];
    uint8_t m_uiVolume;
    uint8_t m_uiPriority;
    int8_t m_iPan;
    const Quendrix::Tavu::IEventListener* m_pListener;
    uint32_t m_uiPayload;
    uint32_t m_uiFlags;
    int m_iSlot;
};

StopController& TheStopController();
// The title path captured by Init.
const char* RememberedTitlePath();
void RememberTitlePath();
// The platform's missing-sound file (relative to the title), or null.
const char* MissingSoundPath();

// Joins a sound file to a title path when it is title-relative. A title-relative
// file whose joined path would leave the title's folder (".." components that
// climb above it) is refused: false, with a log line.
bool BuildSoundPath(char* p_pOut, const char* p_szTitlePath, const char* p_szFile, bool p_bTitleRelative);
// True when the file exists (title-relative files under the title's directory).
bool SoundFileExists(const char* p_szFile, bool p_bTitleRelative);
// True when the full path opens for reading.
bool CanOpen(const char* p_szFullPath);
// Builds the full path of a file to start and checks that it opens; falls back
// to the missing-sound file when it does not. On success p_szFile and
// p_bTitleRelative name what will play. False when nothing can be opened.
bool ResolveStartPath(char* p_pOut, const char*& p_szFile, bool& p_bTitleRelative);

// Deletes every entry of a queue and the queue itself.
void ReleaseQueue(SoundManager::QueueList*& p_pQueue);
// A slot's queue is recycled: queueing onto a slot without one must not
// allocate in a steady frame. NewQueue gives an empty list (step 32) with its
// room reserved; EndQueue deletes the entries, keeps the list for the next
// slot that queues and sets the pointer to null. Lock held.
SoundManager::QueueList* NewQueue();
void EndQueue(SoundManager::QueueList*& p_pQueue);
// Makes recycled queues ready ahead of the first (the manager's Init), and
// deletes them (its Close). Lock held.
void ReserveQueues();
void ReleaseFreeQueues();
// Frees a slot, the one way every end of a slot goes (Stop, a completion with
// nothing to follow, a sound that could not start): its queue, next sound and
// waiting start are deleted, the slot is marked free and its owner is told.
// Returns the audio id the slot held, for the caller to stop. Lock held.
uint32_t FreeSlot(int p_iSlot);
void AppendRequest(tStartRequest* p_pRequest);
// Start requests are recycled: a looping sound queues one at the end of every
// play, and that restart must not allocate in a steady frame. Lock held.
tStartRequest* NewRequest();
void FreeRequest(tStartRequest* p_pRequest);
// Makes the recycled requests ready ahead of the first loop (the manager's
// Init), and deletes them (its Close). Lock held.
void ReserveRequests();
void ReleaseFreeRequests();
void DeleteRequests(int p_iSlotOrAll);

// Whether a slot may be fading: set when a fade starts, cleared by an Update
// that finds every fade over, so that frames without fades pass the slots by.
extern bool g_bFadesMayRun;
const int ALL_SLOTS = -1;

}  // namespace detail
}  // namespace old_audio
