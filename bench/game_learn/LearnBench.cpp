// A minigame visit's curriculum work: a level manager built and destroyed,
// against reading the same two files with a plain stream and writing the
// status file twice through a synced rename; and one answer through
// QuestionAnswered (the activity log's append included).
#include "BenchMedian.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "learn/CLogger.h"
#include "learn/LevelManager.h"
#include "StandIn.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"

namespace {

// Empty until SetupOnce has run, which makes it the "already set up" flag as well. It ends in a
// slash, so callers append relative paths directly.
std::string s_sRoot;

// Copies the whole stream buffer in one insertion, in binary so no byte is translated. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each benchmark calls this before its timed loop, because a filter may leave any one of them to
// run first. Later calls return at once, so the heap and the sample files are made a single time.
void SetupOnce()
{
    if (!s_sRoot.empty()) return;
    char szTemplate[] = "/tmp/zoq_bench_learn_XXXXXX";
    s_sRoot = std::string(mkdtemp(szTemplate)) + "/";
    std::system(("mkdir -p '" + s_sRoot + "title/curriculum' '" + s_sRoot + "players/1/zoq'").c_str());
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    standin::SetDebugEcho(false);
    standin::SetTitlePath(s_sRoot + "title/");
    standin::SetPlayerDataRoot(s_sRoot + "players/");
    standin::SetPackageID("zoq");
    standin::SetCurrentPlayer(1);
    standin::WriteProfile(1, 3);
    io::File::SetFilenamePrefix("");
    std::ofstream cif(s_sRoot + "title/curriculum/CurriculumInitXML.CIF");
    cif << "<Curriculum>\n";
    for (int list = 0; list < 4; ++list) {
        cif << "<CurriculumList" << list << ">\n<Levels Number=\"11\">\n";
        for (int s = 0; s < 11; ++s) {
            // Four sublevels to a group: s = 5 is named "2.2" (5 / 4 + 1, 5 % 4 + 1) and is the
            // one with a milestone. Achievements fall on s = 1, 4, 7 and 10, as 101, 104, 107 and
            // 110.
            cif << "\t<Sublevel Name=\"" << s / 4 + 1 << "." << s % 4 + 1 << "\" Tutorial=\"tut_" << s << "\"";
            if (s == 5) cif << " Milestone=\"Milestone_" << list << "\"";
            if (s % 3 == 1) cif << " Achievement=\"" << 100 + s << "\"";
            cif << "/>\n";
        }
        cif << "</Levels>\n<GradeStarts EarlyPre-K=\"0\" Pre-K=\"0\" Kintergarten=\"1\" Grade1=\"2\" Grade2=\"3\" "
               "Grade3=\"4\" Grade4=\"5\" Grade5=\"6\" Grade6=\"7\" Grade7=\"8\" Grade8=\"9\"/>\n</CurriculumList"
            << list << ">\n";
    }
    cif << "</Curriculum>\n";
    // Closing flushes the text to disk, so the level managers built below find a complete file.
    cif.close();
    CLogger* logger = new CLogger();
    logger->LoadMetaInf();
    // The status file holds all four lists, as after a few visits.
    for (int list = 3; list >= 0; --list) delete new LevelManager(list);
}

void BM_LevelManagerVisit(benchmark::State& p_state)
{
    SetupOnce();
    for (auto _ : p_state) delete new LevelManager(0);
}
BENCHMARK(BM_LevelManagerVisit)->Unit(benchmark::kMicrosecond);

// The least a visit costs: both files read, the status file written twice
// through a synced temporary file and a rename.
void BM_ReferencePlainVisit(benchmark::State& p_state)
{
    SetupOnce();
    const std::string cif = s_sRoot + "title/curriculum/CurriculumInitXML.CIF";
    const std::string save = s_sRoot + "players/1/zoq/Curric.save";
    // The copies go to names of their own, so the status file itself is not replaced and each
    // iteration reads the same bytes.
    const std::string temp = save + "_ref";
    for (auto _ : p_state) {
        std::string a = ReadAll(cif);
        std::string b = ReadAll(save);
        benchmark::DoNotOptimize(a.data());
        for (int i = 0; i < 2; ++i) {
            FILE* f = std::fopen(temp.c_str(), "wb");
            std::fwrite(b.data(), 1, b.size(), f);
            std::fflush(f);
            // fsync covers only what the kernel already holds, so the fflush before it has to move
            // the stdio buffer out first.
            fsync(fileno(f));
            std::fclose(f);
            std::rename(temp.c_str(), (save + "_ref2").c_str());
        }
    }
}
BENCHMARK(BM_ReferencePlainVisit)->Unit(benchmark::kMicrosecond);

void BM_QuestionAnswered(benchmark::State& p_state)
{
    SetupOnce();
    LevelManager* m = new LevelManager(1);
    int i = 0;
    // The first argument runs true, true, false and repeats, as ++i % 3 is 1, 2, 0. One manager
    // takes all the answers, so its state carries over from one iteration to the next.
    for (auto _ : p_state) benchmark::DoNotOptimize(m->QuestionAnswered(++i % 3 != 0, "", "", 27, true));
    delete m;
}
BENCHMARK(BM_QuestionAnswered)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::MedianReporter reporter;
    benchsupport::RunWithMedians(argc, argv, reporter);
    const double visit = reporter.Time("BM_LevelManagerVisit"), plain = reporter.Time("BM_ReferencePlainVisit");
    // Needs both times: a filter can leave one case out, and the check on plain also keeps the
    // division away from zero.
    if (visit > 0 && plain > 0)
        std::printf("\nratio of the medians, LevelManager visit / plain reads and synced writes: %.2f\n",
                    visit / plain);
    benchmark::Shutdown();
    return 0;
}
