// Compressed streams read through a small input buffer: the decoder stops
// short of the buffer's last few bytes, which the next refill carries to the
// front, so it never keeps input back in its own holding buffer while more of
// the stream is still to come. The output must be exactly what decoding the
// whole stream at once gives.
#include "engine/io/ArchiveWriter.h"
#include "engine/io/IoTestSupport.h"
#include "io/IO_DecodeHead.h"
#include "io/IO_Decoder.h"

#include <lzma/LzmaDec.h>

#include <algorithm>
#include <cstring>
#include <memory>

using iotest::ArchiveEntry;
using iotest::BuildArchive;
using iotest::IoTest;

namespace {

// Runs of words (long matches), of noise (literals) and of one repeated byte
// (long repeats), so the stream holds every kind of symbol.
std::string Mixed(int p_iSeed, size_t p_uiSize)
{
    std::string s;
    unsigned x = unsigned(p_iSeed) * 2654435761u + 3;
    while (s.size() < p_uiSize) {
        x = x * 1103515245u + 12345u;
        switch ((x >> 28) % 4) {
            case 0:
                for (int i = 0; i < 40; ++i) s += char(x >> (i % 24));
                break;
            case 1:
                s.append(size_t(x >> 20) % 300, 'z');
                break;
            default:
                s += "word" + std::to_string((x >> 12) % 97) + ((x >> 8) & 3 ? " " : "\n");
                break;
        }
    }
    s.resize(p_uiSize);
    return s;
}

// The stream fed to the SDK's own step one byte at a time: the reference.
// Each call decodes at most a symbol or two, so the output kept when damage
// is found runs up to the symbol before it.
struct Decoded {
    SRes m_iResult = SZ_OK;
    std::string m_sOut;
};

Decoded DecodeByteByByte(const std::string& p_sStream, size_t p_uiRaw)
{
    std::unique_ptr<CLzmaDec, void (*)(CLzmaDec*)> pDecoder(io::CreateDecoder(), io::DestroyDecoder);
    Decoded d;
    std::vector<Byte> aOut(p_uiRaw + 1);
    for (size_t i = 0; i < p_sStream.size() && d.m_sOut.size() < p_uiRaw; ++i) {
        SizeT uiOut = p_uiRaw - d.m_sOut.size(), uiIn = 1;
        ELzmaStatus eStatus;
        d.m_iResult =
            LzmaDec_DecodeToBuf(pDecoder.get(), aOut.data(), &uiOut,
                                reinterpret_cast<const Byte*>(p_sStream.data()) + i, &uiIn, LZMA_FINISH_ANY, &eStatus);
        d.m_sOut.append(reinterpret_cast<const char*>(aOut.data()), uiOut);
        if (d.m_iResult != SZ_OK || uiIn == 0) break;
    }
    return d;
}

// The stream fed through a buffer of p_uiBuffer bytes, output taken in pieces
// of p_uiChunk bytes: while more input is to come, the head step decodes and
// the unread tail moves to the front before the refill; the last buffer goes
// through the SDK's step (every buffer does without p_bHeadStep). Counts the calls after which the decoder held input
// back in its own buffer while more was to come.
struct Stepped : Decoded {
    int m_iHeldBack = 0;
};

Stepped DecodeInPieces(const std::string& p_sStream, size_t p_uiRaw, size_t p_uiBuffer, size_t p_uiChunk,
                       bool p_bHeadStep = true)
{
    std::unique_ptr<CLzmaDec, void (*)(CLzmaDec*)> pDecoder(io::CreateDecoder(), io::DestroyDecoder);
    Stepped d;
    std::vector<Byte> aIn(p_uiBuffer), aOut(p_uiChunk);
    size_t uiPos = 0, uiLen = 0, uiNext = 0;
    while (d.m_sOut.size() < p_uiRaw) {
        const bool bMore = uiNext < p_sStream.size();
        if (bMore && uiLen - uiPos < LZMA_REQUIRED_INPUT_MAX) {
            std::memmove(aIn.data(), aIn.data() + uiPos, uiLen - uiPos);
            uiLen -= uiPos;
            uiPos = 0;
            const size_t n = std::min(p_uiBuffer - uiLen, p_sStream.size() - uiNext);
            std::memcpy(aIn.data() + uiLen, p_sStream.data() + uiNext, n);
            uiLen += n;
            uiNext += n;
        }
        SizeT uiIn = uiLen - uiPos;
        SizeT uiOut = std::min(p_uiChunk, p_uiRaw - d.m_sOut.size());
        ELzmaStatus eStatus;
        if (uiNext < p_sStream.size() && p_bHeadStep)
            d.m_iResult = IoLzma_DecodeHeadToBuf(pDecoder.get(), aOut.data(), &uiOut, aIn.data() + uiPos, &uiIn);
        else
            d.m_iResult = LzmaDec_DecodeToBuf(pDecoder.get(), aOut.data(), &uiOut, aIn.data() + uiPos, &uiIn,
                                              LZMA_FINISH_ANY, &eStatus);
        if (uiNext < p_sStream.size() && pDecoder->tempBufSize != 0) ++d.m_iHeldBack;
        uiPos += uiIn;
        d.m_sOut.append(reinterpret_cast<const char*>(aOut.data()), uiOut);
        if (d.m_iResult != SZ_OK) break;
        const bool bStalled = uiIn == 0 && uiOut == 0;
        if (bStalled && (uiNext >= p_sStream.size() || uiLen - uiPos >= LZMA_REQUIRED_INPUT_MAX)) break;
    }
    return d;
}

struct PieceCase {
    const char* m_szName;
    size_t m_uiBuffer;
    size_t m_uiChunk;
};

class DecodeHead : public ::testing::TestWithParam<PieceCase> {};

// Every buffer from the decoder's least (one longest symbol) to large ones,
// with output taken a byte at a time up to whole: the same bytes as the
// original, and no input is ever held back inside the decoder.
TEST_P(DecodeHead, PiecesDecodeLikeTheWholeStream)
{
    const PieceCase& c = GetParam();
    const std::string sRaw = Mixed(1, 150000);
    const std::string sStream = iotest::LzmaCompress(sRaw, false, 5);
    ASSERT_LT(sStream.size() * 2, sRaw.size()) << "the fixture should compress";
    const Stepped d = DecodeInPieces(sStream, sRaw.size(), c.m_uiBuffer, c.m_uiChunk);
    EXPECT_EQ(SZ_OK, d.m_iResult);
    EXPECT_TRUE(d.m_sOut == sRaw) << "decoded " << d.m_sOut.size() << " of " << sRaw.size() << " bytes";
    EXPECT_EQ(0, d.m_iHeldBack);
    // The SDK's step alone, fed the same way, holds input back at the buffer
    // edges it reaches with room left for output.
    const Stepped sdk = DecodeInPieces(sStream, sRaw.size(), c.m_uiBuffer, c.m_uiChunk, false);
    EXPECT_TRUE(sdk.m_sOut == sRaw);
    if (c.m_uiBuffer < sStream.size() && c.m_uiChunk >= 4096) {
        EXPECT_GT(sdk.m_iHeldBack, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, DecodeHead,
                         ::testing::Values(PieceCase{"LongestSymbol", LZMA_REQUIRED_INPUT_MAX, 4096},
                                           PieceCase{"OneMore", LZMA_REQUIRED_INPUT_MAX + 1, 777},
                                           PieceCase{"ByteOutput", 100, 1}, PieceCase{"Kilobyte", 1024, 65536},
                                           PieceCase{"KilobyteSmallOutput", 1024, 3},
                                           PieceCase{"Large", 65536, 200000}),
                         [](const ::testing::TestParamInfo<PieceCase>& i) { return i.param.m_szName; });

// A damaged stream: in pieces the decoder finds the damage as the SDK does,
// and hands out only bytes the SDK decodes before finding it.
TEST(DecodeHeadDamage, DamagedStreamFailsLikeTheSdk)
{
    const std::string sRaw = Mixed(2, 60000);
    const std::string sStream = iotest::LzmaCompress(sRaw, false, 5);
    int iFailures = 0;
    for (size_t uiAt = 7; uiAt < sStream.size(); uiAt += sStream.size() / 13) {
        std::string sBad = sStream;
        for (size_t i = uiAt; i < uiAt + 64 && i < sBad.size(); ++i) sBad[i] = char(i * 37);
        const Decoded reference = DecodeByteByByte(sBad, sRaw.size());
        const Stepped stepped = DecodeInPieces(sBad, sRaw.size(), 1024, 4096);
        EXPECT_EQ(reference.m_iResult, stepped.m_iResult) << "damage at " << uiAt;
        EXPECT_LE(stepped.m_sOut.size(), reference.m_sOut.size()) << "damage at " << uiAt;
        EXPECT_TRUE(reference.m_sOut.compare(0, stepped.m_sOut.size(), stepped.m_sOut) == 0) << "damage at " << uiAt;
        if (reference.m_iResult != SZ_OK) ++iFailures;
    }
    EXPECT_GT(iFailures, 0) << "no damage was detected at all";
}

class DecodeStepTest : public IoTest {};

// An archive entry of many input buffers' worth, read in small, odd and large
// pieces, comes back whole.
TEST_F(DecodeStepTest, ArchiveEntryReadsBackInAnyPieces)
{
    const std::string sRaw = Mixed(3, 120000);
    iotest::WriteFile(TitleFile("data.arc"), BuildArchive({{"big.bin", sRaw, true}}, false));
    ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    for (int iChunk : {1, 1000, 65536}) {
        io::File* pFile = io::File::Open("big.bin", io::File::FM_READ_BINARY, false);
        ASSERT_NE(nullptr, pFile);
        ASSERT_NE(nullptr, io::Archiver::s_pArc);
        ASSERT_NE(nullptr, io::Archiver::s_pArc->m_pDecoder) << "the entry should be compressed";
        std::string sOut;
        std::vector<char> aBuf(size_t(iChunk), '\0');
        while (int n = pFile->Read(aBuf.data(), iChunk, iChunk)) sOut.append(aBuf.data(), size_t(n));
        io::File::Close(pFile);
        EXPECT_TRUE(sOut == sRaw) << "chunk " << iChunk;
    }
    EXPECT_TRUE(m_lErrors.empty());
}

// The same for an entry of a preloaded pack, and the entry after it.
TEST_F(DecodeStepTest, PackEntryReadsBackInAnyPieces)
{
    MakeDir("zzz");
    const std::string sRaw = Mixed(4, 90000);
    iotest::WriteFile(TitleFile("zzz/big.mtp"), iotest::BuildPack({"fbig.bin", "fsmall.txt"}, {sRaw, "tail"}));
    io::Archiver::LoadMtp("big");
    io::File* pFile = io::File::Open("big.bin", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, pFile);
    std::string sOut;
    char aBuf[777];
    while (int n = pFile->Read(aBuf, int(sizeof(aBuf)), int(sizeof(aBuf)))) sOut.append(aBuf, size_t(n));
    io::File::Close(pFile);
    EXPECT_TRUE(sOut == sRaw);
    pFile = io::File::Open("small.txt", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, pFile);
    EXPECT_EQ("tail", ReadAll(pFile, 100));
    io::File::Close(pFile);
    EXPECT_TRUE(m_lErrors.empty());
}

}  // namespace
