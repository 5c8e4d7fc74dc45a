// The window's icon, read with libpng's simplified reader, which checks the
// file's sizes and chunks and turns any PNG into 8-bit RGBA.
#include "WindowIcon.h"

#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "StandInState.h"

namespace standin {
namespace detail {

namespace {
// Larger than any window icon a desktop shows; a bigger file is refused
// rather than decoded.
const png_uint_32 kMaxIconSide = 1024;
}  // namespace

void SetWindowIcon(SDL_Window* p_pWindow, const std::string& p_sPath)
{
    struct stat info;
    if (!p_pWindow || stat(p_sPath.c_str(), &info) != 0) return;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p_sPath.c_str())) {
        Log("[platform] the window icon %s is not a readable PNG: %s", p_sPath.c_str(), image.message);
        return;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxIconSide || image.height > kMaxIconSide) {
        Log("[platform] the window icon %s is %ux%u: not used", p_sPath.c_str(), image.width, image.height);
        png_image_free(&image);
        return;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        Log("[platform] the window icon %s is not a readable PNG: %s", p_sPath.c_str(), image.message);
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), (int)image.width, (int)image.height, 32,
                                                           (int)image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(p_pWindow, icon);
    SDL_FreeSurface(icon);
}

}  // namespace detail
}  // namespace standin
