// Saving and loading both save files, against writing the same bytes with a
// plain stdio stream and a sync; and effects played by id from a table of 500
// ids, against a lookup in a standard hash map of the same ids.
#include "BenchMedian.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include "data/GameData.h"
#include "StandIn.h"
#include "audio/old/AUD_SoundManager.h"
#include "io/IO_File.h"
#include "memory/MEM_sys.h"

namespace {

// Shared by the written sound table and both lookup benchmarks, so they all cover the same ids, 0
// to 499.
const int kIds = 500;

// Doubles as the "already set up" mark: empty until SetupOnce has made the directory, and ending
// in a slash afterwards so paths can be appended directly.
std::string s_sRoot;

// Every benchmark that needs game data calls this first, and the library may call a benchmark
// repeatedly, so all calls after the first return at once. Otherwise each call would create
// another master heap and directory.
void SetupOnce()
{
    if (!s_sRoot.empty()) return;
    // A writable array, because mkdtemp replaces the six X characters in place.
    char szTemplate[] = "/tmp/zoq_bench_gd_XXXXXX";
    s_sRoot = std::string(mkdtemp(szTemplate)) + "/";
    std::system(("mkdir -p '" + s_sRoot + "title/audio' '" + s_sRoot + "players'").c_str());
    mem::CreateMasterHeap(16u << 20);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    standin::SetDebugEcho(false);
    standin::SetTitlePath(s_sRoot + "title/");
    standin::SetPlayerDataRoot(s_sRoot + "players/");
    standin::SetCurrentPlayer(1);
    io::File::SetFilenamePrefix("");
    // The table has to be on disk before InitSoundManager is called in the sound benchmark.
    std::ofstream conf(s_sRoot + "title/audio/soundid.conf");
    conf << "<sound_id>\n";
    for (int i = 0; i < kIds; ++i)
        conf << "\t<sound id=\"MG_BENCH_SFX_" << i << "\" filename=\"audio/bench_" << i << ".wav\"/>\n";
    conf << "</sound_id>\n";
}

// Makes a new instance the current one and gives each set 40 used questions, numbered 1 to 40, so
// the save files carry real content. The caller deletes it.
GameData* NewFilledGameData()
{
    GameData* gd = new GameData();
    GameData::m_pInstance = gd;
    for (int s = 0; s < GameData::PF_SETS; ++s) {
        gd->m_iPFUsedIndexCount[s] = 40;
        for (int i = 0; i < 40; ++i) gd->m_iPFUsedQuestions[s][i] = i + 1;
    }
    gd->m_iGemCount = 1234;
    return gd;
}

void BM_Save(benchmark::State& p_state)
{
    SetupOnce();
    GameData* gd = NewFilledGameData();
    for (auto _ : p_state) gd->Save();
    delete gd;
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

// The same bytes through a plain stream, synced, renamed into place: what an
// atomic write of the two files costs at the least.
void BM_ReferencePlainWrite(benchmark::State& p_state)
{
    SetupOnce();
    GameData* gd = NewFilledGameData();
    // One real save produces the two files whose bytes are read back here; the directory name 1 is
    // the player chosen in SetupOnce.
    gd->Save();
    const std::string dir = s_sRoot + "players/1/zoq/";
    std::string files[2];
    for (int i = 0; i < 2; ++i) {
        std::ifstream in(dir + (i == 0 ? "gamesave_3.save" : "permsave_3.save"), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        files[i] = ss.str();
    }
    for (auto _ : p_state) {
        for (int i = 0; i < 2; ++i) {
            const std::string tmp = dir + "plain.tmp";
            FILE* f = std::fopen(tmp.c_str(), "wb");
            std::fwrite(files[i].data(), 1, files[i].size(), f);
            // The flush hands the stdio buffer to the system and fsync then pushes it to the disk.
            // Without the flush first, fsync could miss bytes still held in the buffer.
            std::fflush(f);
            fsync(fileno(f));
            std::fclose(f);
            // The targets are plain_0 and plain_1, so the real save files stay untouched.
            std::rename(tmp.c_str(), (dir + "plain_" + std::to_string(i)).c_str());
        }
    }
    delete gd;
}
BENCHMARK(BM_ReferencePlainWrite)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& p_state)
{
    SetupOnce();
    GameData* gd = NewFilledGameData();
    // Saved once outside the timing so that both loads find files; each iteration then times the
    // two loads together.
    gd->Save();
    for (auto _ : p_state) {
        gd->LoadPermanentData();
        gd->Load();
    }
    delete gd;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_PlaySFXByID(benchmark::State& p_state)
{
    SetupOnce();
    GameData* gd = new GameData();
    GameData::m_pInstance = gd;
    gd->InitSoundManager();
    // Formatted before the loop so that only the playing is timed. The longest id,
    // MG_BENCH_SFX_499, takes 17 bytes with its terminator and fits in 32.
    char ids[kIds][32];
    for (int i = 0; i < kIds; ++i) std::snprintf(ids[i], sizeof(ids[i]), "MG_BENCH_SFX_%d", i);
    int i = 0;
    for (auto _ : p_state) {
        gd->PlaySFXByID(ids[i], true, false, -1, false);
        // Runs inside the timing with a zero time step, so the measured figure is one play plus
        // one manager update.
        old_audio::SoundManager::Update(math::Fixed());
        i = (i + 1) % kIds;
    }
    delete gd;
}
BENCHMARK(BM_PlaySFXByID)->Unit(benchmark::kMicrosecond);

void BM_ReferenceHashLookup(benchmark::State& p_state)
{
    std::unordered_map<std::string, std::string> table;
    char ids[kIds][32];
    for (int i = 0; i < kIds; ++i) {
        std::snprintf(ids[i], sizeof(ids[i]), "MG_BENCH_SFX_%d", i);
        table[ids[i]] = "audio/bench_" + std::to_string(i) + ".wav";
    }
    int i = 0;
    for (auto _ : p_state) {
        // The key is a char array, so each lookup also pays for building a temporary std::string.
        // DoNotOptimize keeps the unused result from being removed.
        auto it = table.find(ids[i]);
        benchmark::DoNotOptimize(it);
        i = (i + 1) % kIds;
    }
}
BENCHMARK(BM_ReferenceHashLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::MedianReporter reporter;
    benchsupport::RunWithMedians(argc, argv, reporter);
    const double save = reporter.Time("BM_Save"), plain = reporter.Time("BM_ReferencePlainWrite");
    // Both medians must be positive, which also avoids dividing by zero. Medians of 300 and 200
    // would print 1.50.
    if (save > 0 && plain > 0)
        std::printf("\nratio of the medians, Save / plain synced write of the same bytes: %.2f\n", save / plain);
    const double play = reporter.Time("BM_PlaySFXByID"), lookup = reporter.Time("BM_ReferenceHashLookup");
    if (play > 0 && lookup > 0)
        std::printf("ratio of the medians, PlaySFXByID / hash-map lookup: %.2f\n", play / lookup);
    benchmark::Shutdown();
    return 0;
}
