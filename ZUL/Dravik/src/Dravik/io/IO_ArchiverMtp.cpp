/*
 * Feeds files from packs, each one LZMA stream that holds a listing length, the listing, and then
 * a size and the data for each file line. Packs continued through 'm' lines form a stack in
 * s_lMtp, and only the top one is read. SubloadMtp moves to the next file line and reads its size;
 * the caller compares the name from GetMtpPending, then calls MtpOpen, MtpRead and MtpClose, which
 * moves on again. The stream only runs forwards, so files must be taken in listing order.
 */
#include "io/IO_Archiver.h"

#include "GLO_Logger.h"
#include "ZUL_List.h"
#include "ZUL_String.h"
#include "io/IO_DecodeStep.h"
#include "io/IO_Decoder.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

#include <cstring>
#include <new>

namespace io {

// Null when no pack is loaded: PushMtp creates the list and PopMtp deletes it with the last pack.
ZUL::List<tMtp*>* Archiver::s_lMtp = nullptr;
char Archiver::s_strPending[1024] = {0};
// True between MtpOpen and MtpClose. Meanwhile HasMtpPending answers false, so no second entry can
// be opened over the first.
bool Archiver::s_bMtp = false;

namespace {
// Packs continue one another through 'm' lines; a chain deeper than this is
// taken as a loop.
const int kMaxMtpDepth = 32;
// Upper limit of 16 MiB for a listing, checked before memory is allocated for it.
const unsigned kMaxListing = 0x1000000;

tMtp* TopMtp()
{
    if (!Archiver::s_lMtp || Archiver::s_lMtp->GetCount() == 0) return nullptr;
    return (*Archiver::s_lMtp)[Archiver::s_lMtp->GetCount() - 1];
}

// End of the current line's name: the first line feed after the kind
// character, or the listing's end.
unsigned LineEnd(const tMtp* p_pMtp)
{
    // In "fab\nmnext" a cursor at 0 gives 3, the line feed, and a cursor at 4 gives 9, the
    // listing's length.
    unsigned i = p_pMtp->m_uiCursor + 1;
    while (i < p_pMtp->m_uiListingLength && p_pMtp->m_pListing[i] != '\n') ++i;
    return i < p_pMtp->m_uiListingLength ? i : p_pMtp->m_uiListingLength;
}

// Reads a little-endian number from the pack's stream: bytes 10 02 00 00 (hex) give 528. When the
// stream gives fewer than four bytes, p_uiOut is left as it was.
bool DecodeU32(tMtp* p_pMtp, unsigned& p_uiOut)
{
    unsigned char a[4];
    if (Archiver::StreamDecode(p_pMtp, 4, a) != 4) return false;
    p_uiOut = unsigned(a[0]) | (unsigned(a[1]) << 8) | (unsigned(a[2]) << 16) | (unsigned(a[3]) << 24);
    return true;
}

// Frees the data source but keeps the listing, so the pack's later 'm' lines can still be
// followed. Both calls accept null, so releasing twice does no harm.
void ReleasePackSource(tMtp* p_pMtp)
{
    DestroyDecoder(p_pMtp->m_pDecoder);
    p_pMtp->m_pDecoder = nullptr;
    File::Close(p_pMtp->m_pFile);
    p_pMtp->m_pFile = nullptr;
}
}  // namespace

// Looks only at packs still on the stack; one that has been popped may be loaded again.
bool Archiver::MtpOnStack(const char* p_szName)
{
    if (!s_lMtp) return false;
    for (unsigned i = 0; i < s_lMtp->GetCount(); ++i)
        if (str::icmp((*s_lMtp)[i]->m_szName, p_szName) == 0) return true;
    return false;
}

void Archiver::LoadMtp(const char* p_szName)
{
    if (PushMtp(p_szName)) SubloadMtp();
}

// True means the pack is on the stack, even if its listing could not be read: the length is then 0
// and SubloadMtp pops it at once. False means nothing was pushed.
bool Archiver::PushMtp(const char* p_szName)
{
    char szPath[1024];
    str::print(szPath, sizeof(szPath), "zzz/%s.mtp", p_szName);
    if (MtpOnStack(p_szName) || (s_lMtp && int(s_lMtp->GetCount()) >= kMaxMtpDepth)) {
        dravik::Logger::LogError("Pack %s continues itself; stopped", p_szName);
        return false;
    }
    if (!File::Exists(szPath, false)) return false;
    tMtp* pMtp = new (std::nothrow) tMtp();
    if (!pMtp) return false;
    str::cpy(pMtp->m_szName, sizeof(pMtp->m_szName), p_szName);
    pMtp->m_pFile = File::Open(szPath, File::FM_READ_BINARY, false);
    if (!s_lMtp) s_lMtp = new ZUL::List<tMtp*>(8, mem::g_pCurrentHeap);
    s_lMtp->Add(pMtp);
    pMtp->m_pDecoder = pMtp->m_pFile ? CreateDecoder() : nullptr;
    unsigned uiListing = 0;
    if (pMtp->m_pDecoder) {
        int iSize = pMtp->m_pFile->GetSize();
        pMtp->m_uiCompressedLeft = iSize > 0 ? unsigned(iSize) : 0;
        // Taken before the first decode, because refilling the input buffer lowers
        // m_uiCompressedLeft. A pack of 99 bytes may declare a listing of up to 100 * 16384 =
        // 1638400 bytes.
        const unsigned long long ullStored = (unsigned long long)pMtp->m_uiCompressedLeft + 1;
        if (DecodeU32(pMtp, uiListing) && uiListing <= kMaxListing && uiListing <= ullStored * kMaxLzmaRatio) {
            pMtp->m_pListing = new (std::nothrow) char[uiListing + 1];
            if (pMtp->m_pListing && StreamDecode(pMtp, uiListing, pMtp->m_pListing) == uiListing) {
                pMtp->m_pListing[uiListing] = 0;
                pMtp->m_uiListingLength = uiListing;
            } else {
                pMtp->m_uiListingLength = 0;
            }
        }
    }
    // A declared length of 0 is an empty pack, not a damaged one.
    if (pMtp->m_uiListingLength == 0 && uiListing != 0) dravik::Logger::LogError("Pack %s is damaged", szPath);
    pMtp->m_uiCursor = 0;
    return true;
}

// Frees the top pack, so a pointer taken from TopMtp before this call is dead afterwards.
void Archiver::PopMtp()
{
    tMtp* pMtp = TopMtp();
    if (!pMtp) return;
    ReleasePackSource(pMtp);
    delete[] pMtp->m_pListing;
    delete pMtp;
    s_lMtp->RemoveAt(s_lMtp->GetCount() - 1, true);
    if (s_lMtp->GetCount() == 0) {
        delete s_lMtp;
        s_lMtp = nullptr;
    }
}

// Runs until the top pack stands at a file line whose size has been read, or until no pack is
// left. The cursor stays on that line for GetMtpPending; MtpOpen moves it on. A pack that fails is
// popped and the one below resumes.
void Archiver::SubloadMtp()
{
    for (;;) {
        tMtp* pMtp = TopMtp();
        if (!pMtp) return;
        // A pack ends only when its cursor reaches the end of its listing:
        // after a continuation returns, its later 'm' lines still run.
        if (pMtp->m_uiCursor >= pMtp->m_uiListingLength) {
            PopMtp();
            continue;
        }
        unsigned uiEnd = LineEnd(pMtp);
        if (pMtp->m_pListing[pMtp->m_uiCursor] != 'm') {
            if (!pMtp->m_pDecoder) {
                // Its stream was released at an earlier 'm' line (or broke):
                // the file lines that follow cannot be served.
                dravik::Logger::LogError("Pack %s lists a file it can no longer read", pMtp->m_szName);
                PopMtp();
                continue;
            }
            // Each file's size sits in the stream just ahead of its data, so this read leaves the
            // stream at the file's first byte.
            if (!DecodeU32(pMtp, pMtp->m_uiPendingSize)) {
                dravik::Logger::LogError("Pack %s ends before its listing does", pMtp->m_szName);
                PopMtp();
                continue;
            }
            // Readers size their buffers by the declared size: it must fit
            // in what is left of the stream.
            const unsigned long long ullStreamLeft =
                (unsigned long long)pMtp->m_uiCompressedLeft + (pMtp->m_uiInLen - pMtp->m_uiInPos) + 1;
            // Bytes already in the input buffer count as well as those still in the file, since a
            // refill may have read far ahead.
            if (pMtp->m_uiPendingSize > ullStreamLeft * kMaxLzmaRatio) {
                dravik::Logger::LogError("Pack %s lists a file of %u bytes, more than its stream holds", pMtp->m_szName,
                                         pMtp->m_uiPendingSize);
                PopMtp();
                continue;
            }
            pMtp->m_uiPendingLeft = pMtp->m_uiPendingSize;
            return;
        }
        char szNext[256];
        // Leaves out the kind character and the line feed: "mnext" at cursor 10 ends at 15, which
        // gives length 4.
        unsigned uiLen = uiEnd - pMtp->m_uiCursor - 1;
        if (uiLen >= sizeof(szNext)) uiLen = sizeof(szNext) - 1;
        std::memcpy(szNext, pMtp->m_pListing + pMtp->m_uiCursor + 1, uiLen);
        szNext[uiLen] = 0;
        // The cursor must pass this line before the push; otherwise the same continuation would
        // start again when this pack resumes.
        pMtp->m_uiCursor = uiEnd < pMtp->m_uiListingLength ? uiEnd + 1 : uiEnd;
        // Done before the next pack opens, so a chain does not hold a decoder and its dictionary
        // for every level.
        ReleasePackSource(pMtp);
        // The continuation becomes current; when it cannot be started this
        // pack goes on with its next line. Looping here rather than through
        // LoadMtp keeps the stack flat however many 'm' lines a listing has.
        PushMtp(szNext);
    }
}

bool Archiver::HasMtpPending()
{
    tMtp* pMtp = TopMtp();
    return pMtp && !s_bMtp && pMtp->m_pDecoder && pMtp->m_uiCursor < pMtp->m_uiListingLength;
}

// Leaves the name in s_strPending, cut to 1023 characters, and returns its length. With nothing
// pending the string is empty and the result 0.
unsigned Archiver::GetMtpPending()
{
    s_strPending[0] = 0;
    if (!HasMtpPending()) return 0;
    tMtp* pMtp = TopMtp();
    unsigned uiLen = LineEnd(pMtp) - pMtp->m_uiCursor - 1;
    if (uiLen >= sizeof(s_strPending)) uiLen = sizeof(s_strPending) - 1;
    std::memcpy(s_strPending, pMtp->m_pListing + pMtp->m_uiCursor + 1, uiLen);
    s_strPending[uiLen] = 0;
    return uiLen;
}

// Only moves past the name and marks the entry open; the stream already stands at its data.
void Archiver::MtpOpen(unsigned)
{
    tMtp* pMtp = TopMtp();
    if (!pMtp) return;
    unsigned uiEnd = LineEnd(pMtp);
    pMtp->m_uiCursor = uiEnd < pMtp->m_uiListingLength ? uiEnd + 1 : uiEnd;
    s_bMtp = true;
}

unsigned Archiver::MtpGetSize()
{
    tMtp* pMtp = TopMtp();
    return pMtp ? pMtp->m_uiPendingSize : 0;
}

// Stops at the entry's own size, because the bytes after it are the next entry's size. When the
// stream falls short the source is released, and SubloadMtp then drops the pack at its next file
// line.
unsigned Archiver::MtpRead(unsigned p_uiSize, void* p_pOut)
{
    tMtp* pMtp = TopMtp();
    if (!s_bMtp || !pMtp || !pMtp->m_pDecoder) return 0;
    unsigned uiSize = p_uiSize < pMtp->m_uiPendingLeft ? p_uiSize : pMtp->m_uiPendingLeft;
    unsigned uiRead = uiSize ? StreamDecode(pMtp, uiSize, p_pOut) : 0;
    if (uiRead < uiSize) {
        dravik::Logger::LogError("Pack %s: entry ended early", pMtp->m_szName);
        pMtp->m_uiPendingLeft = 0;
        ReleasePackSource(pMtp);
        return uiRead;
    }
    pMtp->m_uiPendingLeft -= uiRead;
    return uiRead;
}

unsigned Archiver::StreamDecode(tMtp* p_pMtp, unsigned p_uiSize, void* p_pOut)
{
    p_pMtp->m_uiOutProduced = 0;
    p_pMtp->m_uiOutWanted = p_uiSize;
    Byte* pOut = static_cast<Byte*>(p_pOut);
    while (p_pMtp->m_pDecoder && p_pMtp->m_uiOutProduced < p_pMtp->m_uiOutWanted) {
        if (NeedsInput(p_pMtp) && p_pMtp->m_pFile) {
            if (RefillInput(p_pMtp, p_pMtp->m_pFile) <= 0) break;
            // The last compressed bytes are now in the input buffer, so the file can go while
            // decoding continues from memory.
            if (p_pMtp->m_uiCompressedLeft == 0) {
                File::Close(p_pMtp->m_pFile);
                p_pMtp->m_pFile = nullptr;
            }
        }
        if (!DecodeBuffered(p_pMtp, pOut, p_pMtp->m_uiCompressedLeft != 0 && p_pMtp->m_pFile)) break;
    }
    return p_pMtp->m_uiOutProduced;
}

void Archiver::MtpClose()
{
    if (!s_bMtp) return;
    // An entry closed before its end is skipped, so the next size is read
    // from the right place.
    unsigned char aScratch[1024];
    // With 2500 bytes unread this takes 1024, 1024 and 452, then stops. s_bMtp must still be set
    // here, as MtpRead gives nothing without it.
    while (MtpRead(sizeof(aScratch), aScratch) == sizeof(aScratch)) {}
    s_bMtp = false;
    SubloadMtp();
}

}  // namespace io
