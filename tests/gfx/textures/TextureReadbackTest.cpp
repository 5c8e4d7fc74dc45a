// Uploaded textures drawn on a headless context and read back: each format's
// pixels, and real PNG files from Debian packages.
#include <png.h>
#include <sys/stat.h>

#include "TextureTestSupport.h"

namespace gfxtest {
namespace {

using gfx::Texture;
using gfx::TextureGLES11;
using ZUL::sptr;

// Draws the texture over the whole 64x64 surface, image row 0 at the top, the
// image (not the padding) stretched over the surface, nearest sampling.
void DrawFullScreen(TextureGLES11& p_tex)
{
    glViewport(0, 0, 64, 64);
    // With both matrices at identity the positions below are clip coordinates, so -1 to 1 spans
    // the viewport exactly.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // The bind comes before the filter and wrap calls because GL texture parameters go to the
    // texture that is bound at the time.
    glBindTexture(GL_TEXTURE_2D, p_tex.GetGLName());
    p_tex.ApplyFilterModeMin(gfx::TEXFILTER_LINEAR, 0);
    p_tex.ApplyFilterModeMax(gfx::TEXFILTER_NEAREST, 0);
    p_tex.ApplyWrapModeU(gfx::TEXWRAP_CLAMP, 0);
    p_tex.ApplyWrapModeV(gfx::TEXWRAP_CLAMP, 0);
    // GL_REPLACE shows the texel alone. The default mode would multiply it by the current vertex
    // colour, and the read-back values would depend on GL state left by other code.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The extents are the image's share of the padded storage, so for 100 columns stored as 128 u
    // ends at 0.78125 and the padding stays off the screen.
    const float u = p_tex.GetUExtent().ToFloat(), v = p_tex.GetVExtent().ToFloat();
    const GLfloat pos[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // The strip runs bottom left, bottom right, top left, top right. The bottom corners take v and
    // the top ones 0, which puts image row 0 at the top.
    const GLfloat uv[] = {0, v, u, v, 0, 0, u, 0};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, pos);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // GL keeps pointers to pos and uv, which are gone once the function returns. Switching the
    // arrays off here stops a later draw from reading through them.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glFinish();
}

// What the device shows of an 8-bit channel stored in n bits.
uint8_t Through(uint8_t c, int bits)
{
    // The low bits are cut off, as in packing, and the rest is scaled back to 0..255 with
    // rounding. For 200 in 5 bits: 200 >> 3 = 25, and (25 * 255 + 15) / 31 = 206. With 8 bits the
    // value comes back unchanged.
    const unsigned v = c >> (8 - bits);
    const unsigned max = (1u << bits) - 1;
    return uint8_t((v * 255 + max / 2) / max);
}

bool Near(uint8_t a, uint8_t b)
{
    // Devices may round the widened channel differently, so one step of difference passes. The
    // operands become int, and taking the smaller from the larger keeps the result from going
    // negative.
    return (a > b ? a - b : b - a) <= 1;
}

class TextureReadbackTest : public TextureTest {};

TEST_F(TextureReadbackTest, EachFormatUploadsItsPixels)
{
    // A 2x2 image of four colours.
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 200, 40, 255}, {17, 34, 250, 255}, {128, 64, 192, 255}};
    const struct {
        Texture::Format eFormat;
        int r, g, b;  // bits shown per channel
    } cases[] = {{Texture::FORMAT_RGBA4444, 4, 4, 4},
                 {Texture::FORMAT_RGBA5551, 5, 5, 5},
                 {Texture::FORMAT_RGB565, 5, 6, 5},
                 {Texture::FORMAT_RGB888, 8, 8, 8},
                 {Texture::FORMAT_RGBA8888, 8, 8, 8}};
    for (const auto& c : cases) {
        const unsigned bpp = Texture::BppOf(c.eFormat);
        // This rounds the bits of a two-pixel row up to whole bytes: RGB888 has 48 bits, and 47 /
        // 8 + 1 = 6.
        const unsigned pitch = ((2 * bpp - 1) / 8) + 1;
        std::vector<uint8_t> pixels(pitch * 2);
        for (unsigned i = 0; i < 4; ++i)
            Texture::SetColor(pixels.data(), c.eFormat, pitch, i % 2, i / 2, colours[i][0], colours[i][1],
                              colours[i][2], colours[i][3]);
        // GL assumes rows aligned to 4 bytes by default. The 6-byte rows of RGB888 would then be
        // read as if they were 8 bytes apart, which shifts the second row and reads past the
        // buffer.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        sptr<Texture> tex = Manager().CreateTexture(2, 2, c.eFormat, pixels.data(), "", Texture::FLAG_UPLOAD);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.eFormat;
        DrawFullScreen(*static_cast<TextureGLES11*>(tex.get()));
        for (unsigned i = 0; i < 4; ++i) {
            // Each image pixel covers 32 x 32 on the surface, and 16 and 48 are the middles of
            // those squares, well away from the edges where sampling could pick a neighbour.
            const zoqtest::RGBA got = m_pGL->Pixel(16 + 32 * int(i % 2), 16 + 32 * int(i / 2));
            EXPECT_TRUE(Near(got.r, Through(colours[i][0], c.r)) && Near(got.g, Through(colours[i][1], c.g)) &&
                        Near(got.b, Through(colours[i][2], c.b)))
                << "format " << c.eFormat << " pixel " << i << " got " << got;
        }
    }
}

// libpng's own simplified decoder as the reference.
bool ReferenceDecode(const std::string& p_sPath, unsigned& w, unsigned& h, std::vector<uint8_t>& p_rgba)
{
    // libpng demands a zeroed structure with its version set before the read begins, and refuses
    // it otherwise.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p_sPath.c_str())) return false;
    // The output format is set after the header is read and before the size is taken, because
    // PNG_IMAGE_SIZE depends on it. Asking for RGBA makes libpng expand palette and grey images,
    // so the reference has 4 bytes per pixel whatever the file holds.
    image.format = PNG_FORMAT_RGBA;
    p_rgba.resize(PNG_IMAGE_SIZE(image));
    w = image.width;
    h = image.height;
    // A row stride of 0 means tightly packed rows, which is why callers can find a pixel at (y * w
    // + x) * 4.
    return png_image_finish_read(&image, nullptr, p_rgba.data(), 0, nullptr) != 0;
}

TEST_F(TextureReadbackTest, PngFilesFromDebianPackagesLoadAndUpload)
{
    // cmake-data ships palette, 2-bit palette, grey-with-alpha and RGBA images.
    const char* files[] = {"/usr/share/cmake-3.25/Templates/Windows/ApplicationIcon.png",
                           "/usr/share/cmake-3.25/Templates/Windows/Logo.png",
                           "/usr/share/cmake-3.25/Templates/Windows/SmallLogo.png",
                           "/usr/share/cmake-3.25/Templates/Windows/SplashScreen.png"};
    int loaded = 0;
    for (const char* szFile : files) {
        struct stat st;
        // A file that is not installed is skipped, and the count checked at the end makes the test
        // fail if none of them was found.
        if (stat(szFile, &st) != 0) continue;
        const std::string sName = std::string("debian/") + (std::strrchr(szFile, '/') + 1);
        Put(sName, ReadFileBytes(szFile));
        unsigned w = 0, h = 0;
        std::vector<uint8_t> ref;
        ASSERT_TRUE(ReferenceDecode(szFile, w, h, ref)) << szFile;
        sptr<Texture> tex = Manager().CreateTexture(sName.c_str(), Texture::FORMAT_FROM_FILE,
                                                    Texture::FLAG_UPLOAD | Texture::FLAG_KEEP_IN_RAM, false, nullptr);
        ASSERT_EQ(tex->GetWidth(), w) << szFile;
        ASSERT_EQ(tex->GetHeight(), h) << szFile;
        EXPECT_TRUE(tex->IsInVRAM());
        // A texture without alpha may hold only 3 bytes per pixel. bAlpha is tested before got[3]
        // is touched, so the comparison never reads past the vector.
        const bool bAlpha = tex->GetFormat() == Texture::FORMAT_RGBA8888;
        int mismatches = 0;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                // StoredPixel steps by the texture's own pitch while the reference is packed to
                // the image width, so any padding on the right does not disturb the comparison.
                std::vector<uint8_t> got = StoredPixel(*tex, x, y);
                const uint8_t* want = &ref[(size_t(y) * w + x) * 4];
                if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2] || (bAlpha && got[3] != want[3]))
                    ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << szFile;

        auto* pGL = static_cast<TextureGLES11*>(tex.get());
        DrawFullScreen(*pGL);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        for (int sy : {3, 30, 60})
            for (int sx : {5, 33, 62}) {
                // The centre of the surface pixel is mapped back to an image pixel. For an image
                // 100 wide, sx = 33 gives 33.5 * 100 / 64 = 52.3, so column 52.
                const unsigned ix = unsigned((sx + 0.5) * w / 64), iy = unsigned((sy + 0.5) * h / 64);
                const uint8_t* want = &ref[(size_t(iy) * w + ix) * 4];
                const zoqtest::RGBA got = m_pGL->Pixel(sx, sy);
                EXPECT_TRUE(got.r == want[0] && got.g == want[1] && got.b == want[2])
                    << szFile << " at " << sx << "," << sy << " got " << got;
            }
        ++loaded;
    }
    EXPECT_GT(loaded, 0) << "cmake-data's PNG templates are missing";
}

}  // namespace
}  // namespace gfxtest
