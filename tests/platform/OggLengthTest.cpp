// The length of an Ogg Vorbis sound comes from its identification header's
// rate and its last page's granule position: equal to what the decoder library
// reports on every Ogg of the title, read without heap memory, and a damaged
// file is refused or measured by its last intact page, never read past its end.
#include <dirent.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "PlatformTestSupport.h"
#include "support/AllocationCount.h"

namespace platformtest {
namespace {

struct OggSpan {
    size_t uAt;
    size_t uHeader;
    size_t uBody;
    int64_t iGranule;
};

// The pages of a file as libogg finds them, in order.
std::vector<OggSpan> OggSpans(const std::string& p_sFile)
{
    std::vector<OggSpan> spans;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buf = ogg_sync_buffer(&sync, (long)p_sFile.size());
    memcpy(buf, p_sFile.data(), p_sFile.size());
    ogg_sync_wrote(&sync, (long)p_sFile.size());
    ogg_page page;
    size_t at = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        spans.push_back({at, (size_t)page.header_len, (size_t)page.body_len, ogg_page_granulepos(&page)});
        at += (size_t)(page.header_len + page.body_len);
    }
    ogg_sync_clear(&sync);
    return spans;
}

// Writes the page's checksum anew after a change.
void Reseal(std::string& p_sFile, const OggSpan& p_span)
{
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(&p_sFile[p_span.uAt]);
    page.header_len = (long)p_span.uHeader;
    page.body = reinterpret_cast<unsigned char*>(&p_sFile[p_span.uAt + p_span.uHeader]);
    page.body_len = (long)p_span.uBody;
    ogg_page_checksum_set(&page);
}

void PutLe(std::string& p_sFile, size_t p_uAt, uint64_t p_uValue, int p_iBytes)
{
    for (int i = 0; i < p_iBytes; ++i) p_sFile[p_uAt + (size_t)i] = (char)(p_uValue >> (8 * i));
}

std::string WithGranule(std::string p_sFile, const OggSpan& p_span, int64_t p_iGranule)
{
    PutLe(p_sFile, p_span.uAt + 6, (uint64_t)p_iGranule, 8);
    Reseal(p_sFile, p_span);
    return p_sFile;
}

// Noise from a fixed seed, with the capture pattern "OggS" strewn through it.
std::string OggNoise(size_t p_uSize, uint32_t p_uiSeed)
{
    std::string s(p_uSize, '\0');
    for (size_t i = 0; i < p_uSize; ++i) {
        p_uiSeed = p_uiSeed * 1103515245u + 12345u;
        s[i] = (char)(p_uiSeed >> 16);
    }
    for (size_t i = 0; i + 4 <= p_uSize; i += 997) memcpy(&s[i], "OggS", 4);
    return s;
}

// frames * 10^6 / rate, rounded down.
int64_t UsecOf(int64_t p_iFrames, int64_t p_iRate)
{
    return p_iFrames / p_iRate * 1000000 + p_iFrames % p_iRate * 1000000 / p_iRate;
}

class OggLengthTest : public PlatformTest {};

TEST_F(OggLengthTest, DamagedFilesAreRefusedOrMeasuredByTheirLastIntactPage)
{
    const int kRate = 22050;
    const std::string toneFile = m_dir.File("tone.ogg");
    ASSERT_TRUE(WriteOgg(toneFile, kRate, 220500));  // 10 s, a few pages
    const std::string good = ReadFile(toneFile);
    const std::vector<OggSpan> spans = OggSpans(good);
    ASSERT_GE(spans.size(), 4u);
    const OggSpan& first = spans.front();
    const OggSpan& last = spans.back();
    const OggSpan& beforeLast = spans[spans.size() - 2];
    ASSERT_EQ(last.iGranule, 220500);
    ASSERT_GT(beforeLast.iGranule, 0);
    size_t headerEnd = 0;  // the header pages carry granule position 0
    for (const OggSpan& s : spans) {
        if (s.iGranule != 0) break;
        headerEnd = s.uAt + s.uHeader + s.uBody;
    }
    ASSERT_GT(headerEnd, first.uHeader + first.uBody);

    // The identification header: rate at byte 12 and channels at 11 of the packet.
    const size_t id = first.uAt + first.uHeader;
    std::string rate0 = good;
    PutLe(rate0, id + 12, 0, 4);
    Reseal(rate0, first);
    std::string rate500 = good;
    PutLe(rate500, id + 12, 500, 4);
    Reseal(rate500, first);
    std::string mute = good;
    mute[id + 11] = 0;
    Reseal(mute, first);
    std::string badFirstSum = good;
    badFirstSum[id + 12] ^= 1;
    std::string badLastSum = good;
    badLastSum[last.uAt + last.uHeader + last.uBody / 2] ^= 0x55;
    // A page of another stream after the end: not this stream's length.
    std::string otherStream = WithGranule(good.substr(last.uAt), {0, last.uHeader, last.uBody, 0}, 99999999);
    PutLe(otherStream, 14, 0x5A5A5A5A, 4);
    Reseal(otherStream, {0, last.uHeader, last.uBody, 0});

    const int64_t kWhole = 10000000;
    const int64_t kBeforeLast = UsecOf(beforeLast.iGranule, kRate);
    struct Case {
        const char* szName;
        std::string sBytes;
        int64_t iUsec;
    };
    const Case cases[] = {
        {"whole", good, kWhole},
        {"empty", "", -1},
        {"capture pattern only", "OggS", -1},
        {"cut inside the first page", good.substr(0, 20), -1},
        {"cut after the identification page", good.substr(0, first.uHeader + first.uBody), -1},
        {"headers and no sound", good.substr(0, headerEnd), 0},
        {"cut inside the last page", good.substr(0, good.size() - 10), kBeforeLast},
        {"last page damaged", badLastSum, kBeforeLast},
        {"identification damaged", badFirstSum, -1},
        {"rate 0", rate0, -1},
        {"rate below 1 kHz", rate500, -1},
        {"no channels", mute, -1},
        {"noise after the end", good + OggNoise(3000, 7), kWhole},
        {"noise far past the end", good + OggNoise(300000, 11), kWhole},
        {"noise only", "OggS" + OggNoise(5000, 3), -1},
        {"another stream's page after the end", good + otherStream, kWhole},
        {"a day long", WithGranule(good, last, (int64_t)kRate * 86400), 86400000000},
        {"granule past what microseconds hold", WithGranule(good, last, (int64_t)1 << 62), -1},
        {"largest granule", WithGranule(good, last, INT64_MAX), -1},
        {"negative granule", WithGranule(good, last, -5), -1},
    };
    for (const Case& c : cases) {
        const std::string path = m_dir.File("case.ogg");
        WriteFile(path, c.sBytes);
        EXPECT_EQ(standin::SoundLengthUsec(path), c.iUsec) << c.szName;
    }
}

// The title's every Ogg file: the same length as the decoder library reads.
TEST_F(OggLengthTest, EqualsTheDecoderLibraryOnEveryOggOfTheTitle)
{
    const std::string dir = std::string(ZOQ_TITLE_DIR) + "audio/";
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0) names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 100u);
    for (const std::string& name : names) {
        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen((dir + name).c_str(), &vf), 0) << name;
        const int64_t frames = ov_pcm_total(&vf, -1);
        const long rate = ov_info(&vf, -1)->rate;
        ov_clear(&vf);
        ASSERT_GT(frames, 0) << name;
        EXPECT_EQ(standin::SoundLengthUsec(dir + name), UsecOf(frames, rate)) << name;
    }
}

// Starting a sound not played before reads its length: no heap memory, for
// either kind of file.
TEST_F(OggLengthTest, LengthOfASoundReadWithoutHeapMemory)
{
    if (!alloccount::Available()) GTEST_SKIP() << "allocations are counted in the sanitizer build";
    ASSERT_TRUE(WriteOgg(m_dir.File("tone.ogg"), 22050, 44100));
    WriteFile(m_dir.File("tone.wav"), ConstantWav(2, 8000, 12000, 100));
    const struct {
        const char* szFile;
        int64_t iUsec;
    } cases[] = {{"tone.ogg", 2000000}, {"tone.wav", 1500000}};
    for (const auto& c : cases) {
        const std::string path = m_dir.File(c.szFile);
        int64_t usec = 0;
        EXPECT_EQ(alloccount::Count([&] { usec = standin::SoundLengthUsec(path); }), 0) << c.szFile;
        EXPECT_EQ(usec, c.iUsec) << c.szFile;
    }
}

}  // namespace
}  // namespace platformtest
