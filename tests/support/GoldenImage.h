// Screenshot comparison for end-to-end tests: PNG reading and a check of a
// screenshot against its golden within a per-channel tolerance. With
// ZOQ_UPDATE_GOLDENS=1 the check rewrites the golden instead. Needs libpng.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/HostRun.h"
#include "support/RgbaImage.h"

namespace zoq_test {

inline bool ReadPng(const std::string& p_sPath, Image& p_rImage)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p_sPath.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    p_rImage.iWidth = static_cast<int>(image.width);
    p_rImage.iHeight = static_cast<int>(image.height);
    p_rImage.lRGBA.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, p_rImage.lRGBA.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Compares the screenshot p_sShot with the golden p_sGolden; no channel value
// may differ by more than p_iTolerance.
inline void ExpectGolden(const std::string& p_sShot, const std::string& p_sGolden, int p_iTolerance)
{
    const char* szUpdate = std::getenv("ZOQ_UPDATE_GOLDENS");
    if (szUpdate != nullptr && szUpdate[0] == '1') {
        std::ofstream(p_sGolden, std::ios::binary) << ReadFile(p_sShot);
        return;
    }
    Image shot, golden;
    ASSERT_TRUE(ReadPng(p_sShot, shot)) << "no screenshot " << p_sShot;
    ASSERT_TRUE(ReadPng(p_sGolden, golden)) << "no golden " << p_sGolden;
    ASSERT_EQ(shot.iWidth, golden.iWidth);
    ASSERT_EQ(shot.iHeight, golden.iHeight);
    int iBad = 0;
    for (size_t i = 0; i < shot.lRGBA.size(); ++i)
        if (std::abs(int(shot.lRGBA[i]) - int(golden.lRGBA[i])) > p_iTolerance) ++iBad;
    EXPECT_EQ(iBad, 0) << p_sGolden << ": " << iBad << " channel values differ by more than " << p_iTolerance;
}

}  // namespace zoq_test
