// The progress report on a year of daily play: 100,000 activity records
// written by the platform's own log writer (a sitting a day, each stamped,
// with answers in every minigame, hints and changes of level). Two measures:
//   BM_YearReport/ours  the report read and its page made, in this process,
//                       against BM_YearReport/ref, the same log read line by
//                       line with a plain stream;
//   BM_YearReportProcess the report program (zoqreport) on the year's log:
//                       it fails when it takes 1 s or more, or when its peak
//                       resident memory exceeds the same program's on an
//                       empty log by more than three times the log's size.
#include "BenchMedian.h"
#include "ProcessRun.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "LogFile.h"
#include "ReportPage.h"
#include "ReportRead.h"
#include "StandIn.h"

namespace {

const int kDays = 365;
const int kRecords = 100000;
std::string s_sRoot;
long s_lLogBytes = 0;
bool g_bFailed = false;

using namespace LogData::Skelvane;

// A year of daily sittings, 274 or 275 records a day.
void WriteYear(const std::string& p_sPlayers)
{
    standin::Reset();
    standin::SetDebugEcho(false);
    standin::SetPlayerDataRoot(p_sPlayers);
    standin::SetCurrentPlayer(1);
    standin::WriteProfile(1, 3);
    CLogFile* log = CLogFile::Instance();
    static const char* const kCodes[] = {"PFW", "SRP", "WP", "AOP"};
    static const int kBases[] = {1, 26, 37, 13};
    int written = 0;
    for (int day = 0; day < kDays; ++day) {
        const int today = kRecords / kDays + (day < kRecords % kDays ? 1 : 0);
        uint64_t usec = (static_cast<uint64_t>(day) * 86400u + 17u * 3600u) * 1000000u;
        standin::SetClockUsec(usec);
        standin::BeginSession();
        log->Append(CTitleStart(23055, "ZQ-001-01", "1.0.0", 1));
        int n = 1;
        for (int k = 0; n < today - 1; ++k) {
            usec += 4000000u;
            standin::SetClockUsec(usec);
            const int m = (k / 24) % 4;
            const int id = kBases[m] + (day / 30) % 6;
            if (k % 24 == 0) {
                log->Append(CActivityStart(kCodes[m], "", "1.1"));
            } else if (k % 24 == 23) {
                log->Append(CActivityExit(0, 1));
            } else if (k % 11 == 5) {
                log->Append(CHintRequest(static_cast<uint16_t>(id), ""));
            } else if (k % 97 == 50) {
                log->Append(CLevelUp("1.2"));
            } else if (k % 3 == 1) {
                log->Append(CWrongAnswer(static_cast<uint16_t>(id), "", ""));
            } else {
                log->Append(CCorrectAnswer(static_cast<uint16_t>(id), "", ""));
            }
            ++n;
        }
        log->Append(CTitleExit(0));
        written += n + 1;
    }
    struct stat st;
    if (stat(log->GetPath().c_str(), &st) == 0) s_lLogBytes = static_cast<long>(st.st_size);
    if (written != kRecords) std::fprintf(stderr, "wrote %d records, not %d\n", written, kRecords);
}

void SetupOnce()
{
    if (!s_sRoot.empty()) return;
    char szDir[] = "/tmp/zoq_bench_report_XXXXXX";
    s_sRoot = std::string(mkdtemp(szDir)) + "/";
    WriteYear(s_sRoot + "year/");
    std::system(("mkdir -p '" + s_sRoot + "empty/1' && cp '" + s_sRoot + "year/1/profile.txt' '" + s_sRoot +
                 "empty/1/' && : >'" + s_sRoot + "empty/1/activity.log'")
                    .c_str());
}

void BM_YearReport_ours(benchmark::State& p_state)
{
    SetupOnce();
    zoqreport::TitleInfo title;
    zoqreport::ReadTitle(ZOQ_TITLE_DIR, title);
    size_t bytes = 0;
    for (auto _ : p_state) {
        zoqreport::Report report;
        report.title = title;
        report.bPlayersDirFound = true;
        report.players.emplace_back();
        zoqreport::ReadPlayer(s_sRoot + "year/1/", "1", title, report.players.back());
        bytes = zoqreport::ReportPage(report).size();
        benchmark::DoNotOptimize(bytes);
    }
    p_state.counters["page_KB"] = static_cast<double>(bytes) / 1024.0;
    p_state.counters["log_MB"] = static_cast<double>(s_lLogBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_YearReport_ours)->Name("BM_YearReport/ours")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_YearReport_ref(benchmark::State& p_state)
{
    SetupOnce();
    size_t lines = 0;
    for (auto _ : p_state) {
        std::ifstream in(s_sRoot + "year/1/activity.log", std::ios::binary);
        lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    p_state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_YearReport_ref)->Name("BM_YearReport/ref")->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs zoqreport on a players' folder; its peak resident memory in KB and its
// wall time, or -1 when it did not end cleanly.
long RunReport(const std::string& p_sPlayers, double& p_rSeconds)
{
    const benchsupport::ProcessRun run =
        benchsupport::RunProcess({ZOQ_REPORT_PROGRAM, p_sPlayers, ZOQ_TITLE_DIR, s_sRoot + "report.html"}, true);
    p_rSeconds = run.dSeconds;
    return run.lPeakKB;
}

void BM_YearReportProcess(benchmark::State& p_state)
{
    SetupOnce();
    double seconds = 0;
    double emptySeconds = 0;
    long peak = 0;
    long empty = 0;
    for (auto _ : p_state) {
        empty = RunReport(s_sRoot + "empty/", emptySeconds);
        peak = RunReport(s_sRoot + "year/", seconds);
    }
    if (peak < 0 || empty < 0) {
        p_state.SkipWithError("the report program did not end cleanly");
        g_bFailed = true;
        return;
    }
    const double extraMB = static_cast<double>(peak - empty) / 1024.0;
    const double logMB = static_cast<double>(s_lLogBytes) / (1024.0 * 1024.0);
    p_state.counters["seconds"] = seconds;
    p_state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    p_state.counters["over_empty_MB"] = extraMB;
    p_state.counters["log_MB"] = logMB;
    char szError[160] = "";
    if (seconds >= 1.0)
        std::snprintf(szError, sizeof(szError), "a year's report took %.2f s, not under 1 s", seconds);
    else if (extraMB > 3 * logMB)
        std::snprintf(szError, sizeof(szError), "a year's report took %.1f MB over an empty one's, past 3 x %.1f MB",
                      extraMB, logMB);
    if (szError[0] != '\0') {
        p_state.SkipWithError(szError);
        g_bFailed = true;
    }
}
BENCHMARK(BM_YearReportProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::MedianReporter reporter;
    benchsupport::RunWithMedians(argc, argv, reporter);
    reporter.PrintOursOverRef();
    benchmark::Shutdown();
    if (!s_sRoot.empty()) std::system(("rm -rf '" + s_sRoot + "'").c_str());
    return g_bFailed ? 1 : 0;
}
