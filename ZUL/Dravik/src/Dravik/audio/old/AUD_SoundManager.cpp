/*
 * Holds the shared state of sound playback, namely the slot table, the start requests, the channel
 * mutes and a stock of empty queues, and handles its setup, stopping and teardown. A slot ends in
 * detail::FreeSlot, which empties the record, tells its owner and returns the platform id that
 * Stop then silences. FreeSlot and the teardown of the table run under the play mutex, and
 * p_bLocked tells Stop that the caller holds it already. An ended slot stays in the table for
 * reuse, so other indices keep their meaning until Clear or Close destroys the records.
 */
#include "audio/old/AUD_SoundManager.h"

#include <cstring>

#include "ZUL_LinkedList.h"
#include "ZUL_String.h"
#include "audio/old/AUD_PlatformAudio.h"
#include "audio/old/AUD_RecordPool.h"
#include "audio/old/AUD_Sound.h"
#include "audio/old/AUD_SoundInternal.h"
#include "memory/MEM_sys.h"

namespace old_audio {

// Null until the first sound takes a slot, and null again after Clear or Close, so users of the
// table must allow for that.
ZUL::ExpList<SoundManager::tSoundInfo*>* SoundManager::s_vSounds = nullptr;
ZUL::LinkedList* SoundManager::s_llStartAudioRequests = nullptr;
bool SoundManager::s_vChannelMute[SoundManager::PRESET_COUNT];
// Set when PlayChangingLoop gets no platform id for a sound; Init clears it.
bool SoundManager::m_bVorbisChannelsExceeded = false;
const math::Fixed SoundManager::l_vVolumePresets[SoundManager::PRESET_COUNT] = {
    math::Fixed::FromRaw(65536), math::Fixed::FromRaw(52429), math::Fixed::FromRaw(49152), math::Fixed::FromRaw(39322),
    math::Fixed::FromRaw(65536), math::Fixed::FromRaw(65536), math::Fixed::FromRaw(52429), math::Fixed::FromRaw(52429),
    math::Fixed::FromRaw(52429), math::Fixed::FromRaw(39322), math::Fixed::FromRaw(39322), math::Fixed::FromRaw(49152),
    math::Fixed::FromRaw(49152),
};

namespace {
// Enough for the queues and next sounds of every slot in use at one time.
const size_t QUEUED_RECORDS = 128;
// The slots a title keeps at one time.
const size_t SLOT_RECORDS = 32;
// Queues kept for reuse, and how many Init makes ready: a few slots queue at
// one time.
const int FREE_QUEUES = 16;
const uint32_t QUEUE_STEP = 32;
SoundManager::QueueList* l_aFreeQueues[FREE_QUEUES];
// Entries 0 to l_iFreeQueues - 1 of l_aFreeQueues are empty lists owned by this stock; the rest
// hold nothing usable.
int l_iFreeQueues = 0;

detail::RecordPool<sizeof(SoundManager::QueuedSound), alignof(SoundManager::QueuedSound), QUEUED_RECORDS>& QueuedPool()
{
    static detail::RecordPool<sizeof(SoundManager::QueuedSound), alignof(SoundManager::QueuedSound), QUEUED_RECORDS>
        s_pool;
    return s_pool;
}

detail::RecordPool<sizeof(SoundManager::tSoundInfo), alignof(SoundManager::tSoundInfo), SLOT_RECORDS>& SlotPool()
{
    static detail::RecordPool<sizeof(SoundManager::tSoundInfo), alignof(SoundManager::tSoundInfo), SLOT_RECORDS> s_pool;
    return s_pool;
}

// The text in the buffer when it fits, else a heap copy.
char* KeepText(char* p_pBuffer, size_t p_uSize, const char* p_sz)
{
    // The terminator needs a byte too: with a 256 byte buffer, 255 characters still fit and 256 go
    // to the heap.
    if (std::strlen(p_sz) >= p_uSize) return str::dup(p_sz);
    std::memcpy(p_pBuffer, p_sz, std::strlen(p_sz) + 1);
    return p_pBuffer;
}
}  // namespace

SoundManager::QueuedSound::QueuedSound(const char* p_szFile, const char* p_szName, bool p_bTitleRelative)
    : m_szFile(KeepText(m_aFile, sizeof(m_aFile), p_szFile)),
      m_szName(p_szName ? KeepText(m_aName, sizeof(m_aName), p_szName) : nullptr),
      m_bTitleRelative(p_bTitleRelative)
{
}

SoundManager::QueuedSound::~QueuedSound()
{
    // A text is on the heap exactly when its pointer is not the record's own buffer. A null name
    // also gets here, and delete[] accepts null.
    if (m_szFile != m_aFile) delete[] m_szFile;
    if (m_szName != m_aName) delete[] m_szName;
}

void* SoundManager::QueuedSound::operator new(size_t p_uSize)
{
    return QueuedPool().Alloc(p_uSize);
}

void SoundManager::QueuedSound::operator delete(void* p_p)
{
    QueuedPool().Free(p_p);
}

void* SoundManager::tSoundInfo::operator new(size_t p_uSize)
{
    return SlotPool().Alloc(p_uSize);
}

void SoundManager::tSoundInfo::operator delete(void* p_p)
{
    SlotPool().Free(p_p);
}

// A new record counts as stopped, which is what marks a slot as free. The volumes are not set
// here; TakeSlot fills them in when it hands the slot out.
SoundManager::tSoundInfo::tSoundInfo()
    : m_pNextLoop(nullptr),
      m_pQueue(nullptr),
      m_uiAudioId(detail::NO_AUDIO_ID),
      m_ePreset(PRESET_0),
      m_bSteady(false),
      m_bStopped(true),
      m_bPaused(false),
      m_pOwner(nullptr),
      m_bFading(false),
      m_bTitleRelative(false),
      m_uiTakes(0)
{
    m_szName[0] = '\0';
}

// The queue goes back to the free stock instead of being deleted, so the stock must be released
// after the slots are destroyed.
SoundManager::tSoundInfo::~tSoundInfo()
{
    delete m_pNextLoop;
    detail::EndQueue(m_pQueue);
}

// The mutex must let one thread lock it again: PlayChangingLoop calls StopAllSounds while holding
// it, and StopAllSounds locks it once more.
ZUL::Mutex& SoundManager::GetPlayMutex()
{
    // Made on first use, so it outlives every handle that played a sound.
    static ZUL::Mutex l_cPlay;
    return l_cPlay;
}

// Takes no lock, and also returns records of slots that have ended; callers that care must test
// m_bStopped.
SoundManager::tSoundInfo* SoundManager::GetSlot(int p_iSlot)
{
    if (!s_vSounds || p_iSlot < 0 || static_cast<unsigned>(p_iSlot) >= s_vSounds->GetCount()) return nullptr;
    return (*s_vSounds)[p_iSlot];
}

void SoundManager::SetOwner(int p_iSlot, Sound* p_pOwner)
{
    if (tSoundInfo* info = GetSlot(p_iSlot)) info->m_pOwner = p_pOwner;
}

bool SoundManager::IsChannelMuted(eVolumePreset p_ePreset)
{
    // A preset outside the table counts as not muted, which keeps the array from being read out of
    // range.
    return p_ePreset >= 0 && p_ePreset < PRESET_COUNT && s_vChannelMute[p_ePreset];
}

void SoundManager::Init()
{
    detail::RememberTitlePath();
    std::memset(s_vChannelMute, 0, sizeof(s_vChannelMute));
    // Made only when absent, so a second Init keeps the list and any requests in it.
    if (!s_llStartAudioRequests) s_llStartAudioRequests = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 16);
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    detail::ReserveRequests();
    detail::ReserveQueues();
    lock.Unlock();
    m_bVorbisChannelsExceeded = false;
}

// Pass p_bLocked as true only while holding the play mutex. An index that names no slot is
// ignored.
void SoundManager::Stop(int p_iSlot, bool p_bLocked)
{
    ZUL::Mutex& lock = GetPlayMutex();
    if (!p_bLocked) lock.Lock();
    if (!GetSlot(p_iSlot)) {
        if (!p_bLocked) lock.Unlock();
        return;
    }
    // FreeSlot clears the id in the record, so its return value is the only way left to reach the
    // voice. When Stop took the lock itself, the platform call happens after the lock is released.
    const uint32_t id = detail::FreeSlot(p_iSlot);
    if (!p_bLocked) lock.Unlock();
    platform_audio::StopAudio(id, true);
}

void SoundManager::StopAllSounds()
{
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    if (s_vSounds) {
        // Each slot is freed but stays in the table, so indices held elsewhere remain in range.
        for (unsigned i = 0; i < s_vSounds->GetCount(); ++i) Stop(static_cast<int>(i), true);
    }
    detail::DeleteRequests(detail::ALL_SLOTS);
    lock.Unlock();
    platform_audio::StopAllAudio();
}

namespace {
// Needs the play mutex held. The table pointer is nulled so that GetSlot returns null for every
// index afterwards.
void DestroySlots()
{
    if (!SoundManager::s_vSounds) return;
    for (unsigned i = 0; i < SoundManager::s_vSounds->GetCount(); ++i) delete (*SoundManager::s_vSounds)[i];
    delete SoundManager::s_vSounds;
    SoundManager::s_vSounds = nullptr;
}

void StopEverySlot()
{
    if (!SoundManager::s_vSounds) return;
    for (unsigned i = 0; i < SoundManager::s_vSounds->GetCount(); ++i) SoundManager::Stop(static_cast<int>(i), false);
}
}  // namespace

// Slots are stopped first, while their records still exist, so that voices end and owners are
// detached. The request list and the spare queues survive, so playback can go on without another
// Init.
void SoundManager::Clear()
{
    StopEverySlot();
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    DestroySlots();
    detail::DeleteRequests(detail::ALL_SLOTS);
    lock.Unlock();
}

void SoundManager::Close()
{
    StopEverySlot();
    ZUL::Mutex& lock = GetPlayMutex();
    lock.Lock();
    // The requests have to go before the list that holds them is deleted.
    detail::DeleteRequests(detail::ALL_SLOTS);
    delete s_llStartAudioRequests;
    s_llStartAudioRequests = nullptr;
    detail::ReleaseFreeRequests();
    DestroySlots();
    // Comes after DestroySlots, whose destructors put their queues into this stock; in the other
    // order those lists would be left behind.
    detail::ReleaseFreeQueues();
    lock.Unlock();
}

// Blocks for as long as another thread holds the slot's own lock, then lets go at once, so the
// caller holds nothing on return.
void SoundManager::WaitToStop(int p_iSlot)
{
    if (tSoundInfo* info = GetSlot(p_iSlot)) {
        info->m_cLock.Lock();
        info->m_cLock.Unlock();
    }
}

namespace detail {

// Deletes the entries and the list itself, bypassing the free stock, and nulls the caller's
// pointer.
void ReleaseQueue(SoundManager::QueueList*& p_pQueue)
{
    if (!p_pQueue) return;
    for (unsigned i = 0; i < p_pQueue->GetCount(); ++i) delete (*p_pQueue)[i];
    delete p_pQueue;
    p_pQueue = nullptr;
}

SoundManager::QueueList* NewQueue()
{
    // The stock works as a stack: with 3 lists kept, entry 2 is handed out and 2 remain. EndQueue
    // emptied the list before keeping it.
    if (l_iFreeQueues > 0) return l_aFreeQueues[--l_iFreeQueues];
    SoundManager::QueueList* queue = new SoundManager::QueueList(QUEUE_STEP, mem::g_pCurrentHeap);
    queue->Reserve(QUEUE_STEP);
    return queue;
}

// Deletes the entries but keeps the emptied list for NewQueue while there is room, so its storage
// is reused. The caller's pointer is nulled, which makes a second call harmless.
void EndQueue(SoundManager::QueueList*& p_pQueue)
{
    if (!p_pQueue) return;
    for (unsigned i = 0; i < p_pQueue->GetCount(); ++i) delete (*p_pQueue)[i];
    p_pQueue->Clear();
    if (l_iFreeQueues < FREE_QUEUES) {
        l_aFreeQueues[l_iFreeQueues++] = p_pQueue;
    } else {
        delete p_pQueue;
    }
    p_pQueue = nullptr;
}

void ReserveQueues()
{
    // Fills the stock up to 8 of its 16 places, leaving room for lists that slots hand back.
    // Repeating Init adds only what is lacking.
    while (l_iFreeQueues < FREE_QUEUES / 2) {
        l_aFreeQueues[l_iFreeQueues] = new SoundManager::QueueList(QUEUE_STEP, mem::g_pCurrentHeap);
        l_aFreeQueues[l_iFreeQueues++]->Reserve(QUEUE_STEP);
    }
}

void ReleaseFreeQueues()
{
    while (l_iFreeQueues > 0) delete l_aFreeQueues[--l_iFreeQueues];
}

// Call with the play mutex held. It does not touch the platform: the caller gets the old id, or
// NO_AUDIO_ID when the index names no slot, and must stop the voice itself.
uint32_t FreeSlot(int p_iSlot)
{
    SoundManager::tSoundInfo* info = SoundManager::GetSlot(p_iSlot);
    if (!info) return NO_AUDIO_ID;
    EndQueue(info->m_pQueue);
    delete info->m_pNextLoop;
    info->m_pNextLoop = nullptr;
    // A start already waiting for this slot belongs to the sound that ends.
    DeleteRequests(p_iSlot);
    // Saved before the field is reset, since the caller needs it to stop the voice.
    const uint32_t id = info->m_uiAudioId;
    info->m_uiAudioId = NO_AUDIO_ID;
    info->m_bStopped = true;
    info->m_bPaused = false;
    info->m_bFading = false;
    if (Sound* owner = info->m_pOwner) {
        // The owner is detached before it is told, and the record is already reset, so code run by
        // the notification finds a free slot without an owner.
        info->m_pOwner = nullptr;
        owner->StoppedNotification();
    }
    return id;
}

}  // namespace detail
}  // namespace old_audio
