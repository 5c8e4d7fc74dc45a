/*
 * Builds sprite files in memory, so tests get animations whose size, timing and position follow
 * from simple arithmetic. Data flows one way: AtlasQuad shapes one picture, StripAnim or
 * CharacterSpriteFile collects such quads into frames and animations, and vnktest::WritePacked
 * turns the result into bytes. FlightStateTitleFiles gathers the finished files in a map keyed by
 * title path. The builders share no changing state, so they can be called in any order or singly.
 * The atlas images are referred to by name only and are not in the map.
 */
#pragma once
// The flight state's binary title files, made by code: the six characters'
// sprites (with "body_01" and the collision quad "bb"), the HUD's bar fills
// and the summary screen's bar, markers, counters' pictures and the shield.
#include <map>
#include <string>

#include "FlightWorldTestSupport.h"

namespace flighttest {

// The character animations the player and the rival play.
inline std::vector<std::string> CharacterAnimations()
{
    // CharacterSpriteFile compares these names as text to choose looping, frame count and speed,
    // and appends "_01" itself. An entry renamed only here would silently become a looping
    // animation of 4 frames.
    return {"boost", "fly", "idle", "land", "launch", "launch_loop", "launch_transition",
            "ready", "run", "stop", "stutter", "fly_dg"};
}
// At the 20 fps set for "launch" these frames last one second; the other character animations run
// 4 frames at 8 fps, half a second.
const int kLaunchFrames = 20;

inline vnktest::WNode AtlasQuad(const std::string& p_sName, const std::string& p_sAtlas, int p_x, int p_y, int p_w,
                                int p_h, int p_posX, int p_posY)
{
    vnktest::WNode n = vnktest::Quad(p_sName, p_sAtlas);
    // An empty bar still gets a quad one pixel wide: frame 0 of "distance_bar_fill" asks for 4 * 0
    // = 0 and is stored as 1. The height has no such lower limit.
    n.width = static_cast<int16_t>(p_w < 1 ? 1 : p_w);
    n.height = static_cast<uint16_t>(p_h);
    n.atlasX = static_cast<int16_t>(p_x);
    n.atlasY = static_cast<int16_t>(p_y);
    // Elements 12 and 13 of the matrix are the x and y translation, in fixed point.
    n.matrix[12] = vnktest::Fx(p_posX);
    n.matrix[13] = vnktest::Fx(p_posY);
    return n;
}

// A character: the picture "body_01" and the collision quad "bb" over a
// clear part of the atlas, bobbing up and down frame by frame.
inline Bytes CharacterSpriteFile(int p_iCharacter)
{
    vnktest::WFile file;
    file.flags = 1;  // atlas names relative to the sprite's folder: the dark variant replaces them
    const std::string atlas = "bexil_0" + std::to_string(p_iCharacter) + "_Master_atlas0.png";
    for (const std::string& name : CharacterAnimations()) {
        vnktest::WAnim a;
        a.name = name + "_01";
        const bool once = name == "land" || name == "launch" || name == "launch_transition" || name == "stop";
        a.type = once ? 0 : 1;
        const int frames = name == "launch" ? kLaunchFrames : 4;
        a.fps = vnktest::Fx(name == "launch" ? 20 : 8);
        for (int f = 0; f < frames; ++f) {
            vnktest::WFrame fr;
            fr.hotspotX = vnktest::Fx(32);
            fr.hotspotY = vnktest::Fx(24);
            // "launch" steps through 0, -1, -2, -3, -4 and repeats; the others alternate between 0
            // and 2. The same offset goes to both quads below, so the collision quad stays in
            // place on the body.
            const int bob = name == "launch" ? -(f % 5) : (f % 2) * 2;
            fr.nodes.push_back(AtlasQuad("body_01", atlas, 0, 0, 64, 48, 0, bob));
            fr.nodes.push_back(AtlasQuad("bb", atlas, 64, 0, 40, 28, 12, 10 + bob));
            a.frames.push_back(fr);
        }
        file.anims.push_back(a);
    }
    return vnktest::WritePacked(file);
}

// One animation of p_iFrames frames, each one quad that p_fn shapes.
template <class Fn>
vnktest::WAnim StripAnim(const std::string& p_sName, int p_iFrames, int p_iFps, bool p_bLoop, Fn p_fn)
{
    vnktest::WAnim a;
    a.name = p_sName;
    a.type = p_bLoop ? 1 : 0;
    a.fps = vnktest::Fx(p_iFps);
    for (int f = 0; f < p_iFrames; ++f) {
        vnktest::WFrame fr;
        // The shaping function receives the frame number counted from 0, so a bar's length can be
        // computed directly from it.
        fr.nodes.push_back(p_fn(f));
        a.frames.push_back(fr);
    }
    return a;
}

const char kHudAtlas[] = "vornak/flight_hud/flight_hud_atlas0.png";
const char kSummaryAtlas[] = "vornak/flight_summery_screen/flight_summery_screen_atlas0.png";
// One more than the 50 steps of the bar, because frame 0 is the empty one: half a leg is frame 25
// and a full leg is frame 50, the last.
const int kDistanceFrames = 51;

inline Bytes HudSpriteFile()
{
    vnktest::WFile file;
    // The width is f + 1, so this fill runs from 1 to 100 pixels.
    file.anims.push_back(StripAnim("energy_bar_fill", 100, 20, false,
                                   [](int f) { return AtlasQuad("fill", kHudAtlas, 0, 0, f + 1, 10, 0, 0); }));
    file.anims.push_back(StripAnim("pcs_bar_fill", 100, 20, false,
                                   [](int f) { return AtlasQuad("fill", kHudAtlas, 0, 12, f + 1, 10, 0, 0); }));
    file.anims.push_back(StripAnim("launch_bar_fill", 200, 40, true, [](int f) {
        // The width rises to 100 at frame 100 and falls again, so frames 50 and 150 are both 50
        // wide, matching the rise and fall of FlightState::LaunchStrength.
        return AtlasQuad("fill", kHudAtlas, 0, 24, f <= 100 ? f : 200 - f, 8, 0, 0);
    }));
    return vnktest::WritePacked(file);
}

inline Bytes SummarySpriteFile()
{
    vnktest::WFile file;
    file.anims.push_back(StripAnim("distance_bar_fill", kDistanceFrames, 25, false, [](int f) {
        return AtlasQuad("fill", kSummaryAtlas, 0, 0, 4 * f, 12, 0, 0);
    }));
    for (int t = 1; t <= 4; ++t)
        file.anims.push_back(StripAnim("bexil_" + std::to_string(t), kDistanceFrames, 25, false, [t](int f) {
            // The marker moves 4 pixels a frame like the fill, and the 12 subtracted is half its
            // width, which keeps it centred on the fill's end: at frame 25 the fill is 100 wide
            // and the marker starts at 88.
            return AtlasQuad("marker", kSummaryAtlas, 24 * (t - 1), 16, 24, 24, 4 * f - 12, 0);
        }));
    auto cell = [](const std::string& p_sName, int p_x, int p_y, int p_iSize, int p_iFrames, bool p_bLoop) {
        return StripAnim(p_sName, p_iFrames, 8, p_bLoop, [=](int f) {
            // Odd frames sit one pixel higher, so cells with a single frame stay still.
            return AtlasQuad("body", kSummaryAtlas, p_x, p_y, p_iSize, p_iSize, 0, -(f % 2));
        });
    };
    file.anims.push_back(cell("star", 96, 16, 24, 1, true));
    file.anims.push_back(cell("star_achieved", 120, 16, 24, 2, true));
    file.anims.push_back(cell("magic_star", 144, 16, 24, 1, true));
    file.anims.push_back(cell("magic_star_achieved", 168, 16, 24, 2, true));
    file.anims.push_back(cell("gem_idle", 192, 16, 24, 1, true));
    file.anims.push_back(cell("gem_flash", 216, 16, 24, 2, false));
    // Shares its atlas cell with "gem_flash", as the loop below does with "gem_idle"; only frame
    // count and looping differ.
    file.anims.push_back(cell("gem_new_total", 216, 16, 24, 6, false));
    file.anims.push_back(cell("gem_new_total_loop", 192, 16, 24, 2, true));
    for (int j = 1; j <= 6; ++j) file.anims.push_back(cell("journey_" + std::to_string(j) + "_end", 20 * (j - 1), 48, 20, 1, true));
    file.anims.push_back(cell("shield_idle", 0, 72, 48, 2, true));
    file.anims.push_back(cell("shield_hit", 48, 72, 48, 3, false));
    return vnktest::WritePacked(file);
}

inline std::map<std::string, Bytes> FlightStateTitleFiles()
{
    std::map<std::string, Bytes> files;
    for (int n = 1; n <= 6; ++n) {
        const std::string c = "bexil_0" + std::to_string(n);
        files["vornak/characters/" + c + "/" + c + "_Master.vnkbfx"] = CharacterSpriteFile(n);
    }
    files["vornak/flight_hud/flight_hud.vnkbfx"] = HudSpriteFile();
    files["vornak/flight_summery_screen/flight_summery_screen.vnkbfx"] = SummarySpriteFile();
    return files;
}

}  // namespace flighttest
