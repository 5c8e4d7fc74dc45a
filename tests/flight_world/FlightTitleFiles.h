#pragma once
// The flight world's binary title files, made by code: the objects sprite,
// the tutorial pictures' sprite, the section files of journeys 1-6 and the
// layer lists of themes 1-4. FlightTitleTest compares the committed files in
// title/src/flight/files with these, and writes them when asked.
#include <map>
#include <string>

#include "FlightStateTitleFiles.h"
#include "FlightWorldTestSupport.h"
#include "flight/ZOQ_VexmarManager.h"

namespace flighttest {

const char kObjectsAtlas[] = "vornak/objects/objects_atlas0.png";
const char kTutorialAtlas[] = "vornak/flight_tutorial/flight_tutorial_atlas0.png";
const int kObjectCell = 32;
const int kObjectColumns = 8;
const int kTutorialCell = 96;

// The tutorial pictures, in atlas order.
inline std::vector<std::string> TutorialPictures()
{
    return {"dpad_right",
            "dpad_left",
            "accel_tilt_right_tablet",
            "accel_tilt_left_tablet",
            "accel_tilt_right_handheld",
            "accel_tilt_left_handheld"};
}

// Every animation of the objects sprite, in atlas order: idle and hit of each
// kind (the windmill has one), the cloud bank's smash, the thrown objects.
inline std::vector<std::string> ObjectAnimations()
{
    std::vector<std::string> out;
    for (int k = 0; k < zoq::FG_OBJECT_TYPE_COUNT; ++k) {
        out.push_back(zoq::FG_Entity::s_FGObjectTypeAnimNamesIdle[k]);
        if (k != zoq::FG_WINDMILL) out.push_back(zoq::FG_Entity::s_FGObjectTypeAnimNamesHit[k]);
    }
    out.push_back("cloud_bank_smash");
    for (int k = 0; k < zoq::VEXMAR_COUNT; ++k) out.push_back(zoq::FG_VexmarEntity::s_VexmarAnimNames[k]);
    return out;
}

// One picture cell of an atlas, centred on the sprite's position, with a
// collision volume "BV" over it.
inline vnktest::WAnim CellAnim(const std::string& p_sName, const char* p_szAtlas, int p_iCell, int p_iColumns,
                               int p_iSize, bool p_bLoop, bool p_bVolume)
{
    vnktest::WAnim a;
    a.name = p_sName;
    a.type = p_bLoop ? 1 : 0;
    vnktest::WFrame f;
    f.hotspotX = vnktest::Fx(p_iSize / 2);
    f.hotspotY = vnktest::Fx(p_iSize / 2);
    vnktest::WNode body = vnktest::Quad("body", p_szAtlas);
    body.width = static_cast<int16_t>(p_iSize);
    body.height = static_cast<uint16_t>(p_iSize);
    body.atlasX = static_cast<int16_t>(p_iCell % p_iColumns * p_iSize);
    body.atlasY = static_cast<int16_t>(p_iCell / p_iColumns * p_iSize);
    f.nodes.push_back(body);
    if (p_bVolume) {
        vnktest::WNode vol = vnktest::Quad("BV", p_szAtlas);
        vol.flags = 4 | 0x40;
        vol.width = static_cast<int16_t>(p_iSize - 4);
        vol.height = static_cast<uint16_t>(p_iSize - 4);
        vol.matrix[12] = vnktest::Fx(2);
        vol.matrix[13] = vnktest::Fx(2);
        f.nodes.push_back(vol);
    }
    a.frames.push_back(f);
    return a;
}

inline Bytes ObjectsSpriteFile()
{
    vnktest::WFile file;
    const std::vector<std::string> anims = ObjectAnimations();
    for (size_t i = 0; i < anims.size(); ++i) {
        const bool loop = anims[i].find("_hit") == std::string::npos && anims[i] != "cloud_bank_smash";
        file.anims.push_back(
            CellAnim(anims[i], kObjectsAtlas, static_cast<int>(i), kObjectColumns, kObjectCell, loop, true));
    }
    return vnktest::WritePacked(file);
}

inline Bytes TutorialSpriteFile()
{
    vnktest::WFile file;
    const std::vector<std::string> pics = TutorialPictures();
    for (size_t i = 0; i < pics.size(); ++i)
        file.anims.push_back(CellAnim(pics[i], kTutorialAtlas, static_cast<int>(i), 4, kTutorialCell, true, false));
    return vnktest::WritePacked(file);
}

// A placed object: x from the section's left edge, h the height above the
// bexil's take-off line, the kind.
struct Placed {
    int x, h, kind;
};

// The pick-up layer starts kTakeOffLine pixels above the bexil's height at
// take-off and (with the title's parallax of 0) scrolls one to one with the
// bexil, so a record at y = kTakeOffLine - h lies h pixels above the take-off
// line. A launch from half the bar levels out at about 1100 and sinks slowly;
// the objects gather at the heights of that level flight, some a little
// above or below so that steering matters.
const int kTakeOffLine = 3296;

// Four sections a file; between them every kind appears. Travel sections
// hold stars, sparks and hoops (one a trail of three hoops to line up with),
// a cloud bank, the shield and the windmill; pursuit files add the
// antagonist's stars and dark clouds, mostly off the level line.
inline Bytes SectionFileOf(int p_iJourney, bool p_bPursuit)
{
    static const std::vector<Placed> travel[4] = {
        // An arc of stars with a magic star at the top.
        {{40, 1000, 0},
         {100, 1030, 0},
         {160, 1055, 0},
         {220, 1070, 1},
         {280, 1055, 0},
         {340, 1030, 0},
         {400, 1000, 0},
         {250, 600, 2}},
        // A trail of hoops with stars between, a cloud bank above.
        {{40, 1110, 0},
         {120, 1105, 4},
         {200, 1100, 0},
         {280, 1095, 4},
         {360, 1090, 0},
         {440, 1085, 4},
         {240, 1350, 9},
         {300, 700, 3}},
        // Sparks rising, the windmill low, the shield and a cloud bank high.
        {{60, 1000, 2},
         {140, 1010, 0},
         {220, 1020, 0},
         {300, 1030, 2},
         {380, 1040, 3},
         {420, 400, 11},
         {200, 1250, 10},
         {440, 1300, 9}},
        // Two rows of stars around a hoop.
        {{50, 1150, 0},
         {120, 1150, 0},
         {190, 1150, 0},
         {270, 1080, 4},
         {350, 1000, 0},
         {410, 1000, 0},
         {460, 1000, 1},
         {230, 800, 2}},
    };
    static const std::vector<Placed> pursuit[4] = {
        // A row of stars under small Vexmar stars.
        {{40, 1050, 0},
         {120, 1050, 0},
         {200, 1050, 0},
         {280, 1050, 0},
         {80, 1250, 5},
         {240, 1300, 5},
         {360, 1230, 5},
         {440, 1100, 1}},
        // A hoop between stars, dark clouds above.
        {{60, 1080, 0}, {160, 1070, 0}, {260, 1060, 4}, {360, 1050, 0}, {200, 1300, 7}, {320, 1380, 8}, {440, 1040, 2}},
        // Sparks under a large Vexmar star.
        {{60, 1000, 2}, {160, 1020, 0}, {260, 1040, 3}, {360, 1060, 0}, {220, 1280, 6}, {440, 1100, 1}, {120, 700, 11}},
        // A row of stars and a hoop; a cloud bank, a dark cloud and a large
        // Vexmar star above, the shield between.
        {{40, 1100, 0},
         {140, 1100, 0},
         {240, 1100, 0},
         {340, 1000, 4},
         {200, 1350, 9},
         {300, 1260, 7},
         {400, 1200, 10},
         {460, 1320, 6}},
    };
    std::vector<WSection> sections;
    for (int s = 0; s < 4; ++s) {
        WSection sec;
        sec.width = 480 + 40 * ((s + p_iJourney) % 3);
        for (const Placed& o : (p_bPursuit ? pursuit : travel)[s])
            sec.objects.push_back({o.x, kTakeOffLine - o.h, o.kind});
        sections.push_back(sec);
    }
    return WriteSectionFile(sections);
}

inline std::vector<std::string> TravelPictures()
{
    return {"travel_01", "travel_02", "travel_03"};
}
inline std::vector<std::string> OrchardPictures()
{
    return {"orchard_start", "orchard_entry", "orchard_01", "orchard_02"};
}

// Every binary file of the area, by title path.
inline std::map<std::string, Bytes> FlightTitleFiles()
{
    std::map<std::string, Bytes> files;
    files["vornak/objects/objects.vnkbfx"] = ObjectsSpriteFile();
    files["vornak/flight_tutorial/flight_tutorial.vnkbfx"] = TutorialSpriteFile();
    for (int j = 1; j <= 6; ++j) {
        files["sections/bexil_0" + std::to_string(j) + "_travel.bin"] = SectionFileOf(j, false);
        files["sections/bexil_0" + std::to_string(j) + "_boss.bin"] = SectionFileOf(j, true);
    }
    for (int t = 1; t <= 4; ++t) {
        files["theme_gfx/bexil_0" + std::to_string(t) + "_travel.bin"] = WriteLayerList(TravelPictures());
        files["theme_gfx/bexil_0" + std::to_string(t) + "_orchard.bin"] = WriteLayerList(OrchardPictures());
    }
    for (const auto& f : FlightStateTitleFiles()) files[f.first] = f.second;
    return files;
}

}  // namespace flighttest
