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

// Four sections a file; between them every kind appears. Pursuit files carry
// more of the antagonist's stars and clouds.
inline Bytes SectionFileOf(int p_iJourney, bool p_bPursuit)
{
    std::vector<WSection> sections;
    const int travel[4][6] = {{0, 0, 1, 2, 4, 0}, {0, 3, 9, 0, 10, 0}, {2, 0, 4, 0, 11, 1}, {0, 5, 7, 6, 8, 0}};
    const int pursuit[4][6] = {{5, 0, 7, 0, 6, 2}, {8, 0, 9, 5, 0, 4}, {6, 1, 7, 3, 0, 10}, {11, 0, 5, 8, 0, 0}};
    for (int s = 0; s < 4; ++s) {
        WSection sec;
        sec.width = 480 + 40 * ((s + p_iJourney) % 3);
        for (int i = 0; i < 6; ++i) {
            const int kind = p_bPursuit ? pursuit[s][i] : travel[s][i];
            sec.objects.push_back({40 + 75 * i, 60 + ((i * 53 + s * 31 + p_iJourney * 17) % 150), kind});
        }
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
