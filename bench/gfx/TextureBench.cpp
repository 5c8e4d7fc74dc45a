// A 512x512 PNG, like against like: loaded into a texture (decode,
// power-of-two storage in the file's format, upload on a headless OpenGL ES
// 1.1 context) against libpng's decode of the same file followed by the same
// upload; and decoded only, against libpng's decode alone. Each program ends
// with the ratios of ours to the reference.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "BenchGLContext.h"
#include "BenchMedian.h"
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
void BM_PngIntoTexture_ours(benchmark::State& p_state)
{
    Setup();
    for (auto _ : p_state) {
        gfx::TextureGLES11 tex;
        bool bOk = tex.Load("image.png", gfx::Texture::FORMAT_FROM_FILE, gfx::Texture::FLAG_UPLOAD, nullptr);
        benchmark::DoNotOptimize(bOk);
        glFinish();
    }
}
BENCHMARK(BM_PngIntoTexture_ours)->Name("BM_PngIntoTexture/ours")->Unit(benchmark::kMillisecond);

// Ours without the upload: decode into power-of-two storage.
void BM_PngDecode_ours(benchmark::State& p_state)
{
    Setup();
    for (auto _ : p_state) {
        gfx::TextureGLES11 tex;
        bool bOk = tex.LoadFromPNG("image.png", gfx::Texture::FORMAT_FROM_FILE, gfx::Texture::FLAG_KEEP_IN_RAM, 0);
        benchmark::DoNotOptimize(bOk);
    }
}
BENCHMARK(BM_PngDecode_ours)->Name("BM_PngDecode/ours")->Unit(benchmark::kMillisecond);

// libpng reading the file into rows (palettes expanded, 16-bit channels
// stripped, as ours does); the pixel size and the row bytes come back.
bool LibpngDecode(std::vector<png_byte>& p_pixels, std::vector<png_bytep>& p_rows, unsigned& p_uiWidth,
                  unsigned& p_uiHeight, unsigned& p_uiChannels)
{
    FILE* f = std::fopen(g_sPng.c_str(), "rb");
    if (f == nullptr) return false;
    png_structp pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = png_create_info_struct(pPng);
    bool bOk = false;
    if (setjmp(png_jmpbuf(pPng)) == 0) {
        png_init_io(pPng, f);
        png_read_info(pPng, pInfo);
        if (png_get_color_type(pPng, pInfo) == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(pPng);
        if (png_get_bit_depth(pPng, pInfo) == 16) png_set_strip_16(pPng);
        png_read_update_info(pPng, pInfo);
        const size_t uiRowBytes = png_get_rowbytes(pPng, pInfo);
        p_uiWidth = png_get_image_width(pPng, pInfo);
        p_uiHeight = png_get_image_height(pPng, pInfo);
        p_uiChannels = png_get_channels(pPng, pInfo);
        p_pixels.resize(uiRowBytes * p_uiHeight);
        p_rows.resize(p_uiHeight);
        for (unsigned y = 0; y < p_uiHeight; ++y) p_rows[y] = p_pixels.data() + y * uiRowBytes;
        png_read_image(pPng, p_rows.data());
        png_read_end(pPng, nullptr);
        bOk = true;
    }
    png_destroy_read_struct(&pPng, &pInfo, nullptr);
    std::fclose(f);
    return bOk;
}

// Reference of the decode: libpng reading the same file into rows.
void BM_PngDecode_ref(benchmark::State& p_state)
{
    Setup();
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    for (auto _ : p_state) {
        std::vector<png_byte>().swap(pixels);
        unsigned w = 0, h = 0, c = 0;
        if (!LibpngDecode(pixels, rows, w, h, c)) {
            p_state.SkipWithError("no image");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_PngDecode_ref)->Name("BM_PngDecode/ref")->Unit(benchmark::kMillisecond);

// Reference of the load: the same decode, then a texture object made and the
// pixels uploaded in the file's format, as ours does for this image (its
// sides are powers of two, so no padding).
void BM_PngIntoTexture_ref(benchmark::State& p_state)
{
    Setup();
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    for (auto _ : p_state) {
        std::vector<png_byte>().swap(pixels);
        unsigned w = 0, h = 0, c = 0;
        if (!LibpngDecode(pixels, rows, w, h, c)) {
            p_state.SkipWithError("no image");
            return;
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const GLenum eFormat = c == 4 ? GL_RGBA : GL_RGB;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(eFormat), GLsizei(w), GLsizei(h), 0, eFormat, GL_UNSIGNED_BYTE,
                     pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glDeleteTextures(1, &name);
        glFinish();
    }
}
BENCHMARK(BM_PngIntoTexture_ref)->Name("BM_PngIntoTexture/ref")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const int iStatus = benchsupport::RunOursOverRefMain(argc, argv);
    if (!g_sTitle.empty()) {
        std::remove(g_sPng.c_str());
        rmdir(g_sTitle.c_str());
    }
    return iStatus;
}
