// Parse throughput of the engine's XML reader against tinyxml2 on the same
// documents (two generated in the shape of the game's screen and material
// files, and real files that Debian packages install), and reading every
// entry of a generated archive through io::File against the raw LZMA decoder
// on the same streams. The ratios of the medians are printed at the end
// (ours / reference throughput; at least 3.0 for XML and 1.0 for the archive
// is the target).

#include "BenchMedian.h"
#include "StandIn.h"
#include "engine/io/ArchiveWriter.h"
#include "io/IO_Archiver.h"
#include "io/IO_DecodeHead.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"

#include <benchmark/benchmark.h>
#include <lzma/LzmaDec.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <cstdint>
#include <vector>

namespace {

// ---- Documents ---------------------------------------------------------------

std::string ScreenDocument()
{
    std::string s = "<?xml version=\"1.0\"?>\n<!-- generated screen -->\n<view name=\"root\" size=\"100% 100%\">\n";
    for (int i = 0; i < 4000; ++i) {
        s += "\t<view name=\"panel" + std::to_string(i) + "\" pos=\"" + std::to_string(i % 480) + " " +
             std::to_string(i % 272) + "\" size=\"50% 20%\" visible=\"true\">\n";
        s += "\t\t<image name=\"bg" + std::to_string(i) + "\" src=\"textures/panel_" + std::to_string(i % 17) +
             ".png\" color=\"255 255 255 " + std::to_string(i % 256) + "\" anchor=\"0.5 0.5\"/>\n";
        s += "\t\t<button name=\"btn" + std::to_string(i) + "\" src=\"textures/button.png\" touchsize=\"64 32\">\n";
        s += "\t\t\t<event type=\"OnTouch\"><do action=\"call\" function=\"PlaySFX\" param=\"click\"/></event>\n";
        s += "\t\t</button>\n\t\t<textbox name=\"label\" text=\"TXT_LABEL_" + std::to_string(i) +
             "\" font=\"fonts/main.fnt\" align=\"center\"/>\n\t</view>\n";
    }
    return s + "</view>\n";
}

std::string MaterialLibrary()
{
    std::string s = "<materials>\n";
    for (int i = 0; i < 3000; ++i) {
        s += "\t<material name=\"mat" + std::to_string(i) + "\">\n\t\t<technique name=\"default\">\n";
        s += "\t\t\t<pass alpha_blend=\"true\" src_blend=\"src_alpha\" dst_blend=\"one_minus_src_alpha\" "
             "depth_test=\"false\" depth_write=\"false\" depth_func=\"less\" cull_mode=\"none\" lighting=\"false\">\n";
        s += "\t\t\t\t<texture unit=\"0\" name=\"textures/t" + std::to_string(i) +
             ".png\" filter=\"linear\" wrap=\"clamp\"/>\n";
        s += "\t\t\t\t<param name=\"Diffuse Color\" type=\"color4\" value=\"1 1 1 1\"/>\n";
        s += "\t\t\t</pass>\n\t\t</technique>\n\t</material>\n";
    }
    return s + "</materials>\n";
}

const std::string& Screen()
{
    static const std::string s = ScreenDocument();
    return s;
}

const std::string& Materials()
{
    static const std::string s = MaterialLibrary();
    return s;
}

void OurXml(benchmark::State& p_rState, const std::string& p_sText)
{
    std::vector<char> aText(p_sText.begin(), p_sText.end());
    for (auto _ : p_rState) {
        xml::Document cDoc(aText.data(), int(aText.size()));
        benchmark::DoNotOptimize(cDoc.GetRoot()->IterateChildren(nullptr));
    }
    p_rState.SetBytesProcessed(int64_t(p_rState.iterations()) * int64_t(p_sText.size()));
}

void TinyXml(benchmark::State& p_rState, const std::string& p_sText)
{
    for (auto _ : p_rState) {
        tinyxml2::XMLDocument cDoc;
        cDoc.Parse(p_sText.data(), p_sText.size());
        benchmark::DoNotOptimize(cDoc.RootElement());
    }
    p_rState.SetBytesProcessed(int64_t(p_rState.iterations()) * int64_t(p_sText.size()));
}

// ---- Real documents ------------------------------------------------------------

// XML files from packages the build already installs (scripts/setup-deps):
// a large data file, a mid-sized registry and a small template.
struct RealDocument {
    const char* m_szLabel;
    const char* m_szPath;
};
const RealDocument s_aRealDocuments[] = {
    {"Mime", "/usr/share/mime/packages/freedesktop.org.xml"},   // shared-mime-info, 2.4 MB
    {"Xkb", "/usr/share/X11/xkb/rules/evdev.xml"},              // xkb-data, 250 kB
    {"MsBuild", ZOQ_CMAKE_ROOT "/Templates/MSBuild/nasm.xml"},  // cmake, 9 kB
};

// The file from its root element on. The engine's reader takes no document
// type declaration (game files have none), so both parsers are given the
// same text without the prolog; empty when the file cannot be read.
std::string RootElementOn(const char* p_szPath)
{
    std::ifstream in(p_szPath, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (size_t i = s.find('<'); i != std::string::npos; i = s.find('<', i + 1)) {
        const char c = i + 1 < s.size() ? s[i + 1] : '\0';
        if (c != '?' && c != '!' && c != '/') return s.substr(i);
    }
    return std::string();
}

// Elements and attributes each parser saw, to check that they read the same.
struct Counts {
    long m_lElements = 0;
    long m_lAttributes = 0;
    bool operator==(const Counts& p_rOther) const
    {
        return m_lElements == p_rOther.m_lElements && m_lAttributes == p_rOther.m_lAttributes;
    }
};

void CountOurs(const xml::Element* p_pElement, Counts& p_rCounts)
{
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c; c = p_pElement->IterateChildren(c)) {
        ++p_rCounts.m_lElements;
        if (const xml::Attribute* first = c->GetFirstAttribute()) {
            const xml::Attribute* a = first;
            do {
                ++p_rCounts.m_lAttributes;
                a = a->m_pNext;
            } while (a && a != first);
        }
        CountOurs(c, p_rCounts);
    }
}

void CountTiny(const tinyxml2::XMLElement* p_pElement, Counts& p_rCounts)
{
    for (; p_pElement; p_pElement = p_pElement->NextSiblingElement()) {
        ++p_rCounts.m_lElements;
        for (const tinyxml2::XMLAttribute* a = p_pElement->FirstAttribute(); a; a = a->Next())
            ++p_rCounts.m_lAttributes;
        CountTiny(p_pElement->FirstChildElement(), p_rCounts);
    }
}

// Why the two parsers cannot be compared on p_sText, or empty when they read
// the same elements and attributes.
std::string CompareReaders(const std::string& p_sText)
{
    std::vector<char> aText(p_sText.begin(), p_sText.end());
    xml::Document cOurs(aText.data(), int(aText.size()));
    Counts ours, tiny;
    CountOurs(cOurs.GetRoot(), ours);
    tinyxml2::XMLDocument cTiny;
    if (cTiny.Parse(p_sText.data(), p_sText.size()) != tinyxml2::XML_SUCCESS) return "tinyxml2 cannot parse it";
    CountTiny(cTiny.RootElement(), tiny);
    if (ours == tiny) return std::string();
    return "ours reads " + std::to_string(ours.m_lElements) + " elements and " + std::to_string(ours.m_lAttributes) +
           " attributes, tinyxml2 " + std::to_string(tiny.m_lElements) + " and " + std::to_string(tiny.m_lAttributes);
}

void RegisterRealDocuments()
{
    for (const RealDocument& d : s_aRealDocuments) {
        const std::string text = RootElementOn(d.m_szPath);
        std::string problem = text.empty() ? std::string("cannot read ") + d.m_szPath : CompareReaders(text);
        const std::string name = std::string("BM_XmlReal") + d.m_szLabel;
        benchmark::RegisterBenchmark((name + "_Ours").c_str(), [text, problem](benchmark::State& s) {
            if (!problem.empty())
                s.SkipWithError(problem.c_str());
            else
                OurXml(s, text);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "_Tinyxml2").c_str(), [text, problem](benchmark::State& s) {
            if (!problem.empty())
                s.SkipWithError(problem.c_str());
            else
                TinyXml(s, text);
        })->Unit(benchmark::kMillisecond);
    }
}

void BM_XmlScreen_Ours(benchmark::State& s)
{
    OurXml(s, Screen());
}
void BM_XmlScreen_Tinyxml2(benchmark::State& s)
{
    TinyXml(s, Screen());
}
void BM_XmlMaterials_Ours(benchmark::State& s)
{
    OurXml(s, Materials());
}
void BM_XmlMaterials_Tinyxml2(benchmark::State& s)
{
    TinyXml(s, Materials());
}

// ---- Archive -------------------------------------------------------------------

// The generated archive's title directory, removed at exit.
std::string g_sBenchTitle;

struct ArchiveFixture {
    std::vector<std::string> m_vPaths;
    std::vector<std::string> m_vStreams;  // the entries' LZMA streams
    std::vector<size_t> m_vRawSizes;
    size_t m_uiRawTotal = 0;
};

// Entries of word-like text that compress about 3:1, 20 MB unpacked in all.
const ArchiveFixture& Archive()
{
    static ArchiveFixture s_cFixture;
    if (!s_cFixture.m_vPaths.empty()) return s_cFixture;
    char szTemplate[] = "/tmp/zoq_bench_io_XXXXXX";
    std::string sTitle = std::string(mkdtemp(szTemplate)) + "/";
    g_sBenchTitle = sTitle;
    standin::SetTitlePath(sTitle);
    standin::SetDebugEcho(false);
    mem::CreateMasterHeap(0x700000);
    mem::PushCurrentHeap(mem::g_pMasterHeap);

    unsigned x = 12345;
    std::string sDirectory, sData;
    for (int i = 0; i < 80; ++i) {
        std::string sRaw;
        while (sRaw.size() < 256 * 1024) {
            x = x * 1103515245u + 12345u;
            sRaw += "w" + std::to_string((x >> 12) % 4096) + ((x >> 8) & 7 ? " " : "\n");
        }
        sRaw.resize(256 * 1024);
        char szPath[64];
        std::snprintf(szPath, sizeof(szPath), "data/entry%03d.bin", i);
        std::string sStream = iotest::LzmaCompress(sRaw, false, 1);
        sDirectory += iotest::DirectoryRecord(szPath, uint32_t(sData.size()), uint32_t(sRaw.size()));
        sData += sStream;
        s_cFixture.m_vPaths.push_back(szPath);
        s_cFixture.m_vStreams.push_back(sStream);
        s_cFixture.m_vRawSizes.push_back(sRaw.size());
        s_cFixture.m_uiRawTotal += sRaw.size();
    }
    iotest::WriteFile(sTitle + "data.arc", iotest::ArchiveImage(sDirectory, sData, true));
    io::Archiver::LoadArc("data.arc");
    // The cases run interleaved: the XML cases keep allocating from the
    // system whichever ran first, only the archive reads use the heap.
    mem::PopCurrentHeap();
    return s_cFixture;
}

void BM_Archive_FileReads(benchmark::State& p_rState)
{
    const ArchiveFixture& f = Archive();
    std::vector<unsigned char> aBuffer(64 * 1024);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    for (auto _ : p_rState) {
        for (const std::string& sPath : f.m_vPaths) {
            io::File* pFile = io::File::Open(sPath.c_str(), io::File::FM_READ_BINARY, false);
            while (pFile->Read(aBuffer.data(), int(aBuffer.size()), int(aBuffer.size())) > 0) {}
            io::File::Close(pFile);
        }
    }
    mem::PopCurrentHeap();
    p_rState.SetBytesProcessed(int64_t(p_rState.iterations()) * int64_t(f.m_uiRawTotal));
}

void* RawAlloc(void*, size_t p_uiSize)
{
    return std::malloc(p_uiSize);
}
void RawFree(void*, void* p_p)
{
    std::free(p_p);
}
ISzAlloc g_cRawAlloc = {RawAlloc, RawFree};

// An SDK decoder set up for the fixture's streams (lc 3, lp 0, pb 2, a 512 KiB
// dictionary), freed when it goes out of scope.
struct RawDecoder {
    RawDecoder()
    {
        const Byte aProps[LZMA_PROPS_SIZE] = {0x5D, 0x00, 0x00, 0x08, 0x00};
        LzmaDec_Construct(&m_cDec);
        LzmaDec_Allocate(&m_cDec, aProps, LZMA_PROPS_SIZE, &g_cRawAlloc);
        LzmaDec_Init(&m_cDec);
    }
    ~RawDecoder() { LzmaDec_Free(&m_cDec, &g_cRawAlloc); }
    RawDecoder(const RawDecoder&) = delete;
    RawDecoder& operator=(const RawDecoder&) = delete;
    CLzmaDec m_cDec;
};

// Decodes every stream of the fixture with the SDK decoder, from memory,
// each into a buffer of its raw size, handing it at most p_uiStep bytes of
// input per call.
void DecodeRawStreams(benchmark::State& p_rState, size_t p_uiStep)
{
    const ArchiveFixture& f = Archive();
    std::vector<unsigned char> aOut(256 * 1024);
    for (auto _ : p_rState) {
        for (size_t i = 0; i < f.m_vStreams.size(); ++i) {
            RawDecoder cRaw;
            CLzmaDec& cDec = cRaw.m_cDec;
            const Byte* pIn = reinterpret_cast<const Byte*>(f.m_vStreams[i].data());
            size_t uiInLeft = f.m_vStreams[i].size(), uiProduced = 0;
            while (uiProduced < f.m_vRawSizes[i] && uiInLeft > 0) {
                SizeT uiIn = uiInLeft < p_uiStep ? uiInLeft : p_uiStep;
                SizeT uiOut = f.m_vRawSizes[i] - uiProduced;
                ELzmaStatus eStatus;
                if (LzmaDec_DecodeToBuf(&cDec, aOut.data() + uiProduced, &uiOut, pIn, &uiIn, LZMA_FINISH_ANY,
                                        &eStatus) != SZ_OK)
                    break;
                pIn += uiIn;
                uiInLeft -= uiIn;
                uiProduced += uiOut;
            }
            benchmark::DoNotOptimize(aOut.data());
        }
    }
    p_rState.SetBytesProcessed(int64_t(p_rState.iterations()) * int64_t(f.m_uiRawTotal));
}

// Decodes every stream as archive entries read theirs: through an input
// buffer of p_uiBuffer bytes, the decoder stopping short of its last bytes,
// which move to the front before the next refill.
void DecodeCarriedStreams(benchmark::State& p_rState, size_t p_uiBuffer)
{
    const ArchiveFixture& f = Archive();
    std::vector<unsigned char> aOut(256 * 1024);
    std::vector<Byte> aInput(p_uiBuffer);
    for (auto _ : p_rState) {
        for (size_t i = 0; i < f.m_vStreams.size(); ++i) {
            RawDecoder cRaw;
            CLzmaDec& cDec = cRaw.m_cDec;
            const Byte* pIn = reinterpret_cast<const Byte*>(f.m_vStreams[i].data());
            size_t uiInLeft = f.m_vStreams[i].size(), uiProduced = 0, uiPos = 0, uiLen = 0;
            while (uiProduced < f.m_vRawSizes[i]) {
                if (uiInLeft > 0 && uiLen - uiPos < LZMA_REQUIRED_INPUT_MAX) {
                    std::memmove(aInput.data(), aInput.data() + uiPos, uiLen - uiPos);
                    uiLen -= uiPos;
                    uiPos = 0;
                    const size_t n = std::min(p_uiBuffer - uiLen, uiInLeft);
                    std::memcpy(aInput.data() + uiLen, pIn, n);
                    pIn += n;
                    uiInLeft -= n;
                    uiLen += n;
                }
                SizeT uiIn = uiLen - uiPos, uiOut = f.m_vRawSizes[i] - uiProduced;
                ELzmaStatus eStatus;
                SRes iRes = uiInLeft > 0 ? IoLzma_DecodeHeadToBuf(&cDec, aOut.data() + uiProduced, &uiOut,
                                                                  aInput.data() + uiPos, &uiIn)
                                         : LzmaDec_DecodeToBuf(&cDec, aOut.data() + uiProduced, &uiOut,
                                                               aInput.data() + uiPos, &uiIn, LZMA_FINISH_ANY, &eStatus);
                uiPos += uiIn;
                uiProduced += uiOut;
                if (iRes != SZ_OK || (uiIn == 0 && uiOut == 0 && uiInLeft == 0)) break;
            }
            benchmark::DoNotOptimize(aOut.data());
        }
    }
    p_rState.SetBytesProcessed(int64_t(p_rState.iterations()) * int64_t(f.m_uiRawTotal));
}

// The reference: the SDK decoder on the same streams, each given whole.
void BM_Archive_RawDecoder(benchmark::State& p_rState)
{
    DecodeRawStreams(p_rState, SIZE_MAX);
}

// The reference fed as the archive feeds it: the same streams given to the
// decoder 1024 bytes at a time, the input buffer the archive's entries are
// read through. Its time over the whole-stream decode is the share that
// buffer requires.
void BM_Archive_RawDecoder1KInput(benchmark::State& p_rState)
{
    DecodeRawStreams(p_rState, 1024);
}

// The same 1024-byte input buffer refilled before the decoder runs short of
// input, as archive entries are read: its time over the whole-stream decode
// is the share the buffer itself requires, once no symbol is decoded twice.
void BM_Archive_RawDecoder1KCarried(benchmark::State& p_rState)
{
    DecodeCarriedStreams(p_rState, 1024);
}

BENCHMARK(BM_XmlScreen_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlScreen_Tinyxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlMaterials_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlMaterials_Tinyxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive_FileReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive_RawDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive_RawDecoder1KInput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive_RawDecoder1KCarried)->Unit(benchmark::kMillisecond);

// The ratio of the medians, reference time over ours (ours' throughput over
// the reference's), against its target.
void PrintRatio(const benchsupport::MedianReporter& p_rReporter, const std::string& p_sLabel,
                const std::string& p_sOurs, const std::string& p_sReference, double p_dTarget)
{
    const double ours = p_rReporter.Time(p_sOurs), ref = p_rReporter.Time(p_sReference);
    if (ours <= 0 || ref <= 0) return;
    const double ratio = ref / ours;
    static bool s_bFirst = true;
    if (s_bFirst) std::printf("\nratios of the medians, reference time / ours\n");
    s_bFirst = false;
    std::printf("ratio %-28s %.2f (target >= %.2f) %s\n", p_sLabel.c_str(), ratio, p_dTarget,
                ratio >= p_dTarget ? "ok" : "BELOW TARGET");
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterRealDocuments();
    benchsupport::MedianReporter cReporter;
    benchsupport::RunWithMedians(argc, argv, cReporter);
    PrintRatio(cReporter, "xml screen vs tinyxml2", "BM_XmlScreen_Ours", "BM_XmlScreen_Tinyxml2", 3.0);
    PrintRatio(cReporter, "xml materials vs tinyxml2", "BM_XmlMaterials_Ours", "BM_XmlMaterials_Tinyxml2", 3.0);
    for (const RealDocument& d : s_aRealDocuments) {
        const std::string name = std::string("BM_XmlReal") + d.m_szLabel;
        PrintRatio(cReporter, std::string("xml ") + d.m_szLabel + " vs tinyxml2", name + "_Ours", name + "_Tinyxml2",
                   3.0);
    }
    PrintRatio(cReporter, "archive vs raw LZMA decoder", "BM_Archive_FileReads", "BM_Archive_RawDecoder", 1.0);
    PrintRatio(cReporter, "raw decoder, 1 KB input steps", "BM_Archive_RawDecoder1KInput", "BM_Archive_RawDecoder",
               0.0);
    PrintRatio(cReporter, "raw decoder, 1 KB steps carried", "BM_Archive_RawDecoder1KCarried", "BM_Archive_RawDecoder",
               0.0);
    io::Archiver::CloseArchive();
    io::Archiver::DestroyArchive();
    if (!g_sBenchTitle.empty()) {
        std::remove((g_sBenchTitle + "data.arc").c_str());
        rmdir(g_sBenchTitle.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
