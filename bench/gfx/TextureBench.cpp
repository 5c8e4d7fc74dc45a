// Loading a 512x512 PNG into a texture (decode, power-of-two storage in the
// file's format, upload on a headless OpenGL ES 1.1 context) against plain
// libpng decoding of the same file. The ratios (reference / ours time) are
// printed at the end.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "BenchGLContext.h"
#include "StandIn.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace {

// Adwaita's 512x512 icons (adwaita-icon-theme); a generated image otherwise.
const char kDebianPng[] = "/usr/share/icons/Adwaita/512x512/places/folder.png";

std::string g_sTitle;
std::string g_sPng;

void WriteGeneratedPng(const std::string& p_sPath)
{
    FILE* f = std::fopen(p_sPath.c_str(), "wb");
    if (f == nullptr) return;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = png_create_info_struct(pPng);
    if (setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        std::fclose(f);
        return;
    }
    png_init_io(pPng, f);
    png_set_IHDR(pPng, pInfo, 512, 512, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    std::vector<png_byte> row(512 * 4);
    for (unsigned y = 0; y < 512; ++y) {
        for (unsigned x = 0; x < 512; ++x) {
            row[x * 4 + 0] = png_byte(x);
            row[x * 4 + 1] = png_byte(y);
            row[x * 4 + 2] = png_byte((x * y) >> 8);
            row[x * 4 + 3] = png_byte(x + y < 600 ? 255 : 0);
        }
        png_write_row(pPng, row.data());
    }
    png_write_end(pPng, pInfo);
    png_destroy_write_struct(&pPng, &pInfo);
    std::fclose(f);
}

void Setup()
{
    if (!g_sTitle.empty()) return;
    char szTemplate[] = "/tmp/zoq_bench_gfx_XXXXXX";
    g_sTitle = std::string(mkdtemp(szTemplate)) + "/";
    standin::SetTitlePath(g_sTitle);
    standin::SetDebugEcho(false);
    mem::CreateMasterHeap(0x700000);
    mem::PushCurrentHeap(mem::g_pMasterHeap);
    const std::string sCopy = g_sTitle + "image.png";
    struct stat st;
    if (stat(kDebianPng, &st) == 0) {
        std::string sCmd = std::string("cp '") + kDebianPng + "' '" + sCopy + "'";
        if (std::system(sCmd.c_str()) != 0) WriteGeneratedPng(sCopy);
    } else {
        WriteGeneratedPng(sCopy);
    }
    g_sPng = sCopy;
    if (!MakeBenchGLContext()) std::fprintf(stderr, "bench_gfx_textures: no headless GL context; uploads do nothing\n");
}

// Ours: the texture's own load of the file, uploaded.
void BM_PngTexture_Load(benchmark::State& p_state)
{
    Setup();
    for (auto _ : p_state) {
        gfx::TextureGLES11 tex;
        bool bOk = tex.Load("image.png", gfx::Texture::FORMAT_FROM_FILE, gfx::Texture::FLAG_UPLOAD, nullptr);
        benchmark::DoNotOptimize(bOk);
    }
    glFinish();
}

// Ours without the upload: decode into power-of-two storage.
void BM_PngTexture_DecodeOnly(benchmark::State& p_state)
{
    Setup();
    for (auto _ : p_state) {
        gfx::TextureGLES11 tex;
        bool bOk = tex.LoadFromPNG("image.png", gfx::Texture::FORMAT_FROM_FILE, gfx::Texture::FLAG_KEEP_IN_RAM, 0);
        benchmark::DoNotOptimize(bOk);
    }
}

// Reference: libpng reading the same file into rows, nothing else.
void BM_PngTexture_Libpng(benchmark::State& p_state)
{
    Setup();
    for (auto _ : p_state) {
        FILE* f = std::fopen(g_sPng.c_str(), "rb");
        if (f == nullptr) {
            p_state.SkipWithError("no image");
            return;
        }
        png_structp pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop pInfo = png_create_info_struct(pPng);
        std::vector<png_byte> pixels;
        std::vector<png_bytep> rows;
        if (setjmp(png_jmpbuf(pPng)) == 0) {
            png_init_io(pPng, f);
            png_read_info(pPng, pInfo);
            if (png_get_color_type(pPng, pInfo) == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(pPng);
            png_read_update_info(pPng, pInfo);
            const size_t uiRowBytes = png_get_rowbytes(pPng, pInfo);
            const unsigned uiHeight = png_get_image_height(pPng, pInfo);
            pixels.resize(uiRowBytes * uiHeight);
            rows.resize(uiHeight);
            for (unsigned y = 0; y < uiHeight; ++y) rows[y] = pixels.data() + y * uiRowBytes;
            png_read_image(pPng, rows.data());
            png_read_end(pPng, nullptr);
        }
        png_destroy_read_struct(&pPng, &pInfo, nullptr);
        std::fclose(f);
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK(BM_PngTexture_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngTexture_DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngTexture_Libpng)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& p_vRuns) override
    {
        for (const Run& r : p_vRuns)
            if (r.run_type == Run::RT_Iteration) m_mTimes[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(p_vRuns);
    }
    void PrintRatio(const char* p_szLabel, const char* p_szOurs, const char* p_szReference)
    {
        auto itOurs = m_mTimes.find(p_szOurs), itRef = m_mTimes.find(p_szReference);
        if (itOurs == m_mTimes.end() || itRef == m_mTimes.end() || itOurs->second <= 0) return;
        std::printf("ratio %-36s %.2f (libpng time / ours)\n", p_szLabel, itRef->second / itOurs->second);
    }

private:
    std::map<std::string, double> m_mTimes;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter cReporter;
    benchmark::RunSpecifiedBenchmarks(&cReporter);
    cReporter.PrintRatio("png into a texture vs libpng", "BM_PngTexture_Load", "BM_PngTexture_Libpng");
    cReporter.PrintRatio("png decode only vs libpng", "BM_PngTexture_DecodeOnly", "BM_PngTexture_Libpng");
    if (!g_sTitle.empty()) {
        std::remove(g_sPng.c_str());
        rmdir(g_sTitle.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
