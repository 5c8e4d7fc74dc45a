// Completion of sounds: the platform's notice queues the next start, and the
// frame's Update starts it on the game thread, then advances the fades.
#include <cstdio>

#include "ZUL_DebugPrintf.h"
#include "ZUL_LinkedList.h"
#include "ZUL_String.h"
#include "audio/old/AUD_PlatformAudio.h"
#include "audio/old/AUD_Sound.h"
#include "audio/old/AUD_SoundInternal.h"

namespace old_audio {

namespace {
// Stands before l_stopController because the controller's constructor hands this array to its
// listener base, and objects in one source file are initialised in the order they are defined.
const Quendrix::Tavu::tEventType s_aCompletionEvents[1] = {Quendrix::Tavu::kAudioCompletedEvent};
StopController l_stopController;

// Requests kept for reuse; a few cover the sounds that loop at one time.
const int FREE_REQUESTS = 16;
// Only the entries below l_iFreeRequests hold a request, and those belong to this array;
// NewRequest takes from the top and FreeRequest puts back there.
detail::tStartRequest* l_aFreeRequests[FREE_REQUESTS];
int l_iFreeRequests = 0;

// Finds the slot whose current sound has this id, or -1. A stopped slot is passed over even when
// its id still matches, so a late completion cannot restart a sound that was stopped.
int FindPlayingSlot(uint32_t p_uiId)
{
    if (!SoundManager::s_vSounds) return -1;
    for (unsigned i = 0; i < SoundManager::s_vSounds->GetCount(); ++i) {
        const SoundManager::tSoundInfo* info = (*SoundManager::s_vSounds)[i];
        if (!info->m_bStopped && info->m_uiAudioId == p_uiId) return static_cast<int>(i);
    }
    return -1;
}

// Moves the queue up by one: its first entry becomes the next sound; an empty
// queue is dropped and nothing follows.
void AdvanceQueue(SoundManager::tSoundInfo* p_pInfo)
{
    // The old entry is deleted here together with its file name, so a caller that still needs the
    // path has to build it before the call, as Notify does.
    delete p_pInfo->m_pNextLoop;
    p_pInfo->m_pNextLoop = nullptr;
    if (p_pInfo->m_pQueue->GetCount() > 0) {
        p_pInfo->m_pNextLoop = (*p_pInfo->m_pQueue)[0];
        // Ownership of the entry has moved to m_pNextLoop, which is deleted at the next advance;
        // here only the pointer leaves the queue.
        p_pInfo->m_pQueue->RemoveAt(0, true);
    } else {
        detail::EndQueue(p_pInfo->m_pQueue);
    }
}

// Fills a request from the slot's present state and hands it to the start list; no sound starts
// until the next Update. The volume is worked out now, and is 0 while the preset's channel is
// muted.
void QueueStart(int p_iSlot, const SoundManager::tSoundInfo* p_pInfo, const char* p_szPath)
{
    detail::tStartRequest* req = detail::NewRequest();
    // The text is copied because the caller's path is a local buffer of Notify, gone by the time
    // Update reads the request.
    str::cpy(req->m_szPath, sizeof(req->m_szPath), p_szPath);
    req->m_uiVolume = SoundManager::IsChannelMuted(p_pInfo->m_ePreset)
                          ? 0
                          : SoundManager::PlatformVolume(p_pInfo->m_fPresetVolume, p_pInfo->m_fVolume);
    req->m_uiPriority = 255;
    req->m_iPan = 0;
    // The new sound reports to the same controller, so its own completion comes back to Notify and
    // the chain of loops goes on.
    req->m_pListener = &l_stopController;
    req->m_uiPayload = 0;
    req->m_uiFlags = 1;
    req->m_iSlot = p_iSlot;
    detail::AppendRequest(req);
    DebugPrintf("SoundManager: Queued up %s\n", p_szPath);
}

}  // namespace

StopController::StopController() : Quendrix::Tavu::IEventListener(s_aCompletionEvents, 1) {}

StopController::~StopController() {}

// Turns a completed id into its slot and either queues the slot's next sound or frees the slot.
// Slots and start list are shared with Update, so the play mutex is held from the lookup to the
// end, and each return after Lock must unlock by hand.
Quendrix::Tavu::tEventStatus StopController::Notify(const Quendrix::Tavu::IEventMessage& p_msg)
{
    if (p_msg.GetEventType() != Quendrix::Tavu::kAudioCompletedEvent) return 1;
    ZUL::Mutex& lock = SoundManager::GetPlayMutex();
    lock.Lock();
    const uint32_t id = static_cast<const Quendrix::Tavu::CAudioEventMessage&>(p_msg).GetAudioID();
    const int slot = FindPlayingSlot(id);
    if (slot < 0) {
        lock.Unlock();
        return 1;
    }
    SoundManager::tSoundInfo* info = (*SoundManager::s_vSounds)[slot];
    char path[detail::PATH_SIZE];
    bool pathOk = false;
    // Read before the queue moves up: AdvanceQueue replaces m_pNextLoop, and the sound to start
    // now is the one it held until then.
    const bool hasNext = info->m_pNextLoop != nullptr;
    if (hasNext) {
        pathOk = detail::BuildSoundPath(path, detail::RememberedTitlePath(), info->m_pNextLoop->m_szFile,
                                        info->m_pNextLoop->m_bTitleRelative);
    }
    // Without a queue m_pNextLoop stays, so the same file starts again at each completion. With
    // next A and queue [B, C], the path of A is already built, B becomes next and [C] remains.
    // With next A and an empty queue, A plays once more and its completion frees the slot.
    if (info->m_pQueue) AdvanceQueue(info);
    if (hasNext && pathOk && detail::CanOpen(path)) {
        QueueStart(slot, info, path);
    } else {
        if (hasNext) {
            // A file that vanished must not end the program: the slot ends instead.
            DebugPrintf("Couldn't open %s\n", path);
        }
        detail::FreeSlot(slot);
    }
    lock.Unlock();
    return 1;
}

StopController& detail::TheStopController()
{
    return l_stopController;
}

// Takes ownership of the request: it goes on the list, or to FreeRequest if there is no list or
// PushBack fails. The caller must not touch it afterwards.
void detail::AppendRequest(tStartRequest* p_pRequest)
{
    if (!SoundManager::s_llStartAudioRequests) {
        DebugPrintf("SoundManager: start request dropped, the manager is not initialised\n");
        FreeRequest(p_pRequest);
        return;
    }
    if (!SoundManager::s_llStartAudioRequests->PushBack(p_pRequest)) FreeRequest(p_pRequest);
}

// A reused request still carries the values of its last use, so the caller has to set every field,
// as QueueStart does.
detail::tStartRequest* detail::NewRequest()
{
    if (l_iFreeRequests > 0) return l_aFreeRequests[--l_iFreeRequests];
    return new tStartRequest();
}

void detail::FreeRequest(tStartRequest* p_pRequest)
{
    if (!p_pRequest) return;
    // With 16 requests kept, a further one is deleted instead, so the array is never overrun.
    if (l_iFreeRequests < FREE_REQUESTS) {
        l_aFreeRequests[l_iFreeRequests++] = p_pRequest;
        return;
    }
    delete p_pRequest;
}

// Tops the kept requests up to 8, so that the next 8 taken need no allocation while 8 places stay
// open for returned ones.
void detail::ReserveRequests()
{
    while (l_iFreeRequests < FREE_REQUESTS / 2) l_aFreeRequests[l_iFreeRequests++] = new tStartRequest();
}

// Deletes only the kept requests. Those still on the start list are untouched, and DeleteRequests
// would put them back into this array, so it has to run before this when both are to be emptied.
void detail::ReleaseFreeRequests()
{
    while (l_iFreeRequests > 0) delete l_aFreeRequests[--l_iFreeRequests];
}

void detail::DeleteRequests(int p_iSlotOrAll)
{
    ZUL::LinkedList* list = SoundManager::s_llStartAudioRequests;
    if (!list) return;
    ZUL::ListIterator it = list->First();
    while (it.m_pNode) {
        // The next node is noted first, because the current node's link cannot be relied on once
        // Remove has taken it out.
        ZUL::ListIterator next = it;
        next.m_pNode = it.m_pNode->m_pNext;
        tStartRequest* req = static_cast<tStartRequest*>(it.m_pNode->m_pData);
        if (p_iSlotOrAll == ALL_SLOTS || req->m_iSlot == p_iSlotOrAll) {
            list->Remove(it);
            FreeRequest(req);
        }
        it = next;
    }
}

void SoundManager::UpdateNoFadeOrPan(math::Fixed /*p_fDt*/)
{
    if (!s_vSounds || !s_llStartAudioRequests || s_llStartAudioRequests->GetCount() == 0) return;
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    while (s_llStartAudioRequests->GetCount() > 0) {
        ZUL::ListIterator first = s_llStartAudioRequests->First();
        detail::tStartRequest* req = static_cast<detail::tStartRequest*>(first.m_pNode->m_pData);
        // Off the list before it is started, so this loop alone owns the request until FreeRequest
        // below.
        s_llStartAudioRequests->Remove(first);
        const uint32_t id = platform_audio::StartAudio(req->m_szPath, req->m_uiVolume, req->m_uiPriority, req->m_iPan,
                                                       req->m_pListener, req->m_uiPayload, req->m_uiFlags);
        if (tSoundInfo* info = GetSlot(req->m_iSlot)) {
            // Stored while the mutex is still held: if the new sound completes at once, Notify
            // waits for the lock and then finds the slot by this id.
            info->m_uiAudioId = id;
            if (id == detail::NO_AUDIO_ID) {
                // Nothing will ever complete this sound: free the slot now rather
                // than leave its handle playing silence for ever.
                DebugPrintf("StartAudio return  - kNoAudioID for %s\n", req->m_szPath);
                m_bVorbisChannelsExceeded = true;
                detail::FreeSlot(req->m_iSlot);
            } else if (info->m_bPaused) {
                // Paused between the completion and this start: the restart
                // waits, paused, for UnPause like the sound it follows.
                platform_audio::PauseAudio(id);
            }
        }
        detail::FreeRequest(req);
    }
    lock.Unlock();
}

// Lets Update skip the walk over the slots while nothing fades. Code that sets a slot's m_bFading
// must set this too, or the fade does not advance.
bool detail::g_bFadesMayRun = false;

void SoundManager::Update(math::Fixed p_fDt)
{
    UpdateNoFadeOrPan(p_fDt);
    if (!s_vSounds || !detail::g_bFadesMayRun) return;
    bool fading = false;
    for (unsigned i = 0; i < s_vSounds->GetCount(); ++i) {
        tSoundInfo* info = (*s_vSounds)[i];
        if (info->m_bStopped || !info->m_bFading) continue;
        info->m_fFadeTime -= p_fDt;
        // When the time runs out the volume is set to the target itself, so rounding in the steps
        // leaves no remainder. Before that each frame adds step times rate: volume 1.0, rate -0.5
        // and a step of 0.5 give 0.75.
        if (info->m_fFadeTime <= math::Fixed(0)) {
            info->m_bFading = false;
            SetVolume(static_cast<int>(i), info->m_fFadeTarget);
        } else {
            SetVolume(static_cast<int>(i), info->m_fVolume + p_fDt * info->m_fFadeRate);
            fading = true;
        }
    }
    detail::g_bFadesMayRun = fading;
}

}  // namespace old_audio
