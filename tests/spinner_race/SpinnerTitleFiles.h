#ifndef TESTS_SPINNER_RACE_SPINNERTITLEFILES_H
#define TESTS_SPINNER_RACE_SPINNERTITLEFILES_H
// The race's sprite files, made by code from the atlas pictures of the area's
// art.txt: the wheel with one animation per wheel size (segment nodes turned
// about the centre, number anchors, the centre disc), the confirm button and
// the stylus.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "VnkbWriter.h"

namespace spinnertest {

typedef vnktest::Bytes Bytes;
using vnktest::Fx;

// Wheel pictures are squares of this size with the centre in the middle.
const int kWheel = 96;
const std::string kWheelAtlas = "vornak/spinner/spinner_atlas0.png";

inline int32_t FxF(double p_d)
{
    return static_cast<int32_t>(std::lround(p_d * 65536.0));
}

inline vnktest::WNode Cell(const std::string& p_sName, const std::string& p_sAtlas, int p_iX, int p_iY, int p_iW,
                           int p_iH)
{
    vnktest::WNode n;
    n.name = p_sName;
    n.resource = p_sAtlas;
    n.flags = 1;
    n.width = static_cast<int16_t>(p_iW);
    n.height = static_cast<uint16_t>(p_iH);
    n.atlasX = static_cast<int16_t>(p_iX);
    n.atlasY = static_cast<int16_t>(p_iY);
    return n;
}

// A wheel-sized cell turned by the angle (degrees) and scaled about its
// centre, the centre on the sprite's origin.
inline vnktest::WNode Turned(const std::string& p_sName, int p_iAtlasX, int p_iAtlasY, double p_dDegrees,
                             double p_dScale)
{
    vnktest::WNode n = Cell(p_sName, kWheelAtlas, p_iAtlasX, p_iAtlasY, kWheel, kWheel);
    const double a = p_dDegrees * 3.14159265358979 / 180.0;
    const double c = std::cos(a) * p_dScale, s = std::sin(a) * p_dScale;
    const double h = kWheel / 2.0;
    n.matrix[0] = FxF(c);
    n.matrix[1] = FxF(s);
    n.matrix[4] = FxF(-s);
    n.matrix[5] = FxF(c);
    n.matrix[12] = FxF(-(c * h - s * h));
    n.matrix[13] = FxF(-(s * h + c * h));
    return n;
}

// The wheel of n segments (1, 2, 3, 4 or 6); the art row is n, 5 for six.
inline vnktest::WAnim WheelAnim(int p_iSegments)
{
    const int row = p_iSegments == 6 ? 5 : p_iSegments;
    vnktest::WFrame frame;
    const double step = 360.0 / p_iSegments;
    for (int s = 1; s <= p_iSegments; ++s)
        frame.nodes.push_back(Turned("segment_" + std::to_string(s), (row - 1) * 100, 0, (s - 1) * step, 1.0));
    frame.nodes.push_back(Turned("spinner_bg", 0, 100, 0, 0.3125));
    // A segment's number sits at 60 percent of the radius on its middle line.
    for (int s = 1; s <= p_iSegments; ++s) {
        const double a = (s - 1) * step * 3.14159265358979 / 180.0;
        const double r = p_iSegments == 1 ? 0.0 : kWheel * 0.3;
        vnktest::WNode bb = Cell("bb_" + std::to_string(s), kWheelAtlas, 200, 100, 2, 2);
        bb.matrix[12] = FxF(std::sin(a) * r - 1);
        bb.matrix[13] = FxF(-std::cos(a) * r - 1);
        frame.nodes.push_back(bb);
    }
    vnktest::WAnim anim;
    anim.name = "spinner_" + std::to_string(row);
    anim.fps = Fx(10);
    anim.type = 1;
    anim.frames = {frame};
    return anim;
}

inline Bytes WheelSprite()
{
    vnktest::WFile file;
    for (int n : {1, 2, 3, 4, 6}) file.anims.push_back(WheelAnim(n));
    return vnktest::WritePacked(file);
}

inline vnktest::WFrame Single(const std::string& p_sNode, const std::string& p_sAtlas, int p_iX, int p_iW, int p_iH,
                              int p_iPosX, int p_iPosY)
{
    vnktest::WNode n = Cell(p_sNode, p_sAtlas, p_iX, 0, p_iW, p_iH);
    n.matrix[12] = Fx(p_iPosX);
    n.matrix[13] = Fx(p_iPosY);
    vnktest::WFrame f;
    f.nodes = {n};
    return f;
}

inline Bytes ConfirmSprite()
{
    const std::string atlas = "vornak/spinner/confirm_atlas0.png";
    vnktest::WFile file;
    vnktest::WAnim normal;
    normal.name = "normal_confirm";
    normal.frames = {Single("button", atlas, 0, 44, 44, 0, 0)};
    vnktest::WAnim press;
    press.name = "press_confirm";
    press.frames = {Single("button", atlas, 44, 44, 44, 0, 0)};
    file.anims = {normal, press};
    return vnktest::WritePacked(file);
}

inline Bytes StylusSprite()
{
    const std::string atlas = "vornak/spinner/stylus_atlas0.png";
    vnktest::WAnim press;
    press.name = "press_stylus";
    for (int f = 0; f < 10; ++f) press.frames.push_back(Single("stylus", atlas, 0, 26, 40, -4, f < 5 ? 0 : 4));
    vnktest::WFile file;
    file.anims = {press};
    return vnktest::WritePacked(file);
}

// Every sprite file of the area by title path (sprite files are opened under
// their name with "fx" appended).
inline std::map<std::string, Bytes> SpinnerTitleFiles()
{
    std::map<std::string, Bytes> files;
    files["vornak/spinner/spinner.vnkbfx"] = WheelSprite();
    files["vornak/spinner/confirm.vnkbfx"] = ConfirmSprite();
    files["vornak/spinner/stylus.vnkbfx"] = StylusSprite();
    return files;
}

}  // namespace spinnertest

#endif
