// The play length of an Ogg Vorbis file without decoding it: the sample rate
// comes from the identification header on the first page, the number of
// frames from the granule position of the stream's last page (the frames
// played once that page is through). The file is read through a descriptor
// into a buffer on the stack, so a sound not played before starts without
// taking memory from the heap, as the decoder library's headers would.
#include "OggLength.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileBytes.h"

namespace standin {
namespace detail {

namespace {

const size_t kPageHeader = 27;                          // up to and including the segment count
const size_t kMaxPage = kPageHeader + 255 + 255 * 255;  // the largest page the format allows
// Larger than the largest page, so that every page lies whole in one of the
// overlapping windows the search from the end reads.
const size_t kWindow = kMaxPage + 32768;
const size_t kIdHeader = 30;  // the identification packet's size
// The bytes the search from the end checksums before it gives up: a real file
// needs one page or a few; a made-up one of overlapping false pages would
// otherwise take time growing with its size times the page size.
const size_t kChecksumBudget = 16u << 20;
const int64_t kNoGranule = -1;

int64_t Le64(const unsigned char* p)
{
    return (int64_t)((uint64_t)Le32(p) | ((uint64_t)Le32(p + 4) << 32));
}

// The page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, no
// final inversion, computed with the checksum field taken as zero.
struct CrcTable {
    uint32_t a[256];
    CrcTable() : a()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            a[i] = r;
        }
    }
};

uint32_t Crc(uint32_t p_uiCrc, const unsigned char* p, size_t p_uSize)
{
    static const CrcTable s_table;
    for (size_t i = 0; i < p_uSize; ++i) p_uiCrc = (p_uiCrc << 8) ^ s_table.a[((p_uiCrc >> 24) ^ p[i]) & 0xFF];
    return p_uiCrc;
}

struct Page {
    size_t uHeader = 0;  // header bytes, segment table included
    size_t uSize = 0;    // header and body
    uint8_t uiType = 0;
    int64_t iGranule = kNoGranule;
    uint32_t uiSerial = 0;
};

// The page at p, when a whole one lies within p_uAvail bytes; its checksum is
// not checked yet.
bool PageAt(const unsigned char* p, size_t p_uAvail, Page& p_page)
{
    if (p_uAvail < kPageHeader || memcmp(p, "OggS", 4) != 0 || p[4] != 0) return false;
    const size_t segments = p[26];
    const size_t header = kPageHeader + segments;
    if (header > p_uAvail) return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += p[kPageHeader + i];
    if (body > p_uAvail - header) return false;
    p_page.uHeader = header;
    p_page.uSize = header + body;
    p_page.uiType = p[5];
    p_page.iGranule = Le64(p + 6);
    p_page.uiSerial = Le32(p + 14);
    return true;
}

bool Intact(const unsigned char* p, const Page& p_page)
{
    const unsigned char zero[4] = {0, 0, 0, 0};
    uint32_t crc = Crc(0, p, 22);
    crc = Crc(crc, zero, 4);
    crc = Crc(crc, p + 26, p_page.uSize - 26);
    return crc == Le32(p + 22);
}

// The rate and serial number from the first page, which holds the
// identification header alone; the page after it must start the comment
// header. False for anything else.
bool ReadHeaders(int p_iFd, off_t p_iSize, unsigned char* p_pBuf, uint32_t& p_uiRate, uint32_t& p_uiSerial)
{
    const size_t avail = (size_t)(p_iSize < (off_t)kWindow ? p_iSize : (off_t)kWindow);
    if (!ReadAt(p_iFd, 0, p_pBuf, avail)) return false;
    Page first;
    if (!PageAt(p_pBuf, avail, first) || !Intact(p_pBuf, first) || !(first.uiType & 0x02) ||
        first.uHeader == kPageHeader)
        return false;
    const unsigned char* id = p_pBuf + first.uHeader;
    // The first lacing value is the identification packet's length, which
    // ends there (a value below 255).
    if (p_pBuf[kPageHeader] != kIdHeader || memcmp(id, "\x01vorbis", 7) != 0) return false;
    const uint32_t version = Le32(id + 7);
    const unsigned channels = id[11];
    const uint32_t rate = Le32(id + 12);
    const unsigned small = id[28] & 0x0F;
    const unsigned large = id[28] >> 4;
    // Block sizes of 2^6 .. 2^13 frames, the short one not above the long one;
    // the framing bit set.
    if (version != 0 || channels == 0 || rate == 0 || rate > 0x7FFFFFFFu || small < 6 || large < small || large > 13 ||
        !(id[29] & 1))
        return false;
    Page second;
    const unsigned char* next = p_pBuf + first.uSize;
    const size_t left = avail - first.uSize;
    // Only the start of the second page is needed: its first packet's type.
    if (left < kPageHeader || memcmp(next, "OggS", 4) != 0 || Le32(next + 14) != first.uiSerial) return false;
    second.uHeader = kPageHeader + next[26];
    if (next[26] == 0 || left < second.uHeader + 7 || memcmp(next + second.uHeader, "\x03vorbis", 7) != 0) return false;
    p_uiRate = rate;
    p_uiSerial = first.uiSerial;
    return true;
}

// The granule position of the stream's last intact page that has one,
// searched from the file's end in overlapping windows; -1 when none.
int64_t LastGranule(int p_iFd, off_t p_iSize, unsigned char* p_pBuf, uint32_t p_uiSerial)
{
    const off_t step = (off_t)(kWindow - kMaxPage);
    size_t budget = kChecksumBudget;
    off_t end = p_iSize;
    while (end > 0) {
        const off_t start = end > (off_t)kWindow ? end - (off_t)kWindow : 0;
        const size_t avail = (size_t)(end - start);
        if (!ReadAt(p_iFd, start, p_pBuf, avail)) return kNoGranule;
        for (size_t at = avail >= kPageHeader ? avail - kPageHeader + 1 : 0; at-- > 0;) {
            Page page;
            if (p_pBuf[at] != 'O' || !PageAt(p_pBuf + at, avail - at, page) || page.uiSerial != p_uiSerial ||
                page.iGranule == kNoGranule)
                continue;
            if (page.uSize > budget) return kNoGranule;
            budget -= page.uSize;
            if (Intact(p_pBuf + at, page)) return page.iGranule;
        }
        if (start == 0) break;
        end = end - step;
    }
    return kNoGranule;
}

}  // namespace

bool ReadOggLength(const char* p_szPath, uint32_t& p_uiRate, int64_t& p_iFrames)
{
    const int fd = open(p_szPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    unsigned char buf[kWindow];
    uint32_t rate = 0;
    uint32_t serial = 0;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadHeaders(fd, st.st_size, buf, rate, serial);
    const int64_t granule = ok ? LastGranule(fd, st.st_size, buf, serial) : kNoGranule;
    close(fd);
    // Any other negative position is damage, not a length.
    if (!ok || granule < 0) return false;
    p_uiRate = rate;
    p_iFrames = granule;
    return true;
}

}  // namespace detail
}  // namespace standin
