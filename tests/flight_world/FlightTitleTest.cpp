// The flight world's title content: the committed binary files are what the
// code here makes (ZOQ_WRITE_FLIGHT_FILES=1 writes them), and every name the
// flight world looks up is in the title its sources make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "game_common/CommittedFiles.h"
#include "FlightTitleFiles.h"
#include "GeneratedFlightTitle.h"
#include "flight/FG_Layer.h"
#include "flight/FlightFiles.h"
#include <unistd.h>
#include "io/IO_File.h"

namespace flighttest {
namespace {

// Compares the generated binary files with the committed ones, then reads the finished title
// through the game's own file, sprite, section and layer code. The expected names come partly from
// the functions that also build the files, such as ObjectAnimations and TutorialPictures, and
// partly from lists written out here. Loops over six journeys and four asset themes build the
// paths and sound ids. Journey and theme numbers differ, so the tests that need both convert
// between them.
TEST(FlightTitleFiles, CommittedFilesAreWhatTheCodeMakes)
{
    gametest::ExpectCommittedFiles(std::string(FLIGHT_TITLE_FILES), FlightTitleFiles(), "ZOQ_WRITE_FLIGHT_FILES");
}

// The title made from the base area and this one (no sounds run), unpacked
// into a folder and read as the game reads it.
class FlightTitleTest : public GeneratedFlightTitle<FlightTitleTest> {
protected:
    // Reads through io::File, the way the game does, and gives back an empty buffer if the file
    // can't be opened or yields no data.
    Bytes Read(const std::string& p_sPath)
    {
        io::File* f = io::File::Open(p_sPath.c_str(), io::File::FM_READ_BINARY, false);
        if (!f) return Bytes();
        int size = 0;
        uint8_t* data = static_cast<uint8_t*>(f->ReadWholeFile(size));
        io::File::Close(f);
        // The bytes are copied before the buffer, which this function has to free, is deleted.
        // With null data the range is empty whatever size says.
        Bytes out(data, data + (data ? size : 0));
        delete[] data;
        return out;
    }
};

TEST_F(FlightTitleTest, EverySpriteAnimationIsThereWithACollisionShape)
{
    struct Case {
        const char* file;
        std::vector<std::string> anims;
        bool volume;
    };
    // The objects must have a collision shape, but the tutorial pictures are just shown and are
    // written without a "BV" volume, so their flag is false.
    const Case cases[] = {{zoq::kObjectsSpriteFile, ObjectAnimations(), true},
                          {"vornak/flight_tutorial/flight_tutorial.vnkb", TutorialPictures(), false}};
    for (const Case& c : cases) {
        vornak::Sprite sprite(c.file, nullptr);
        ASSERT_NE(nullptr, sprite.m_pFile) << c.file;
        for (const std::string& a : c.anims) {
            EXPECT_TRUE(sprite.HasAnim(a.c_str())) << c.file << " " << a;
            sprite.SetAnim(a.c_str(), false);
            if (c.volume) {
                // Either form of shape will do: a quad named "bb" or a volume named "BV". The
                // generated objects sprite uses "BV".
                EXPECT_TRUE(sprite.GetNodeQuad("bb") || sprite.HasBoundingVolume("BV")) << a;
            }
            // This has to be an ASSERT, because the next line dereferences the quad to ask for its
            // texture.
            ASSERT_NE(nullptr, sprite.GetNodeQuad("body")) << a;
            EXPECT_NE(nullptr, sprite.GetNodeQuad("body")->GetTexture()) << a;
        }
    }
}

TEST_F(FlightTitleTest, SectionFilesOfEveryJourneyHoldThreeSectionsAndEveryKind)
{
    for (int j = 1; j <= 6; ++j) {
        // One set per journey, filled from both legs. The travel sections hold kinds 0 to 4 and 9
        // to 11, and the pursuit sections add 5 to 8, so neither file would pass alone.
        std::set<int> kinds;
        for (const char* leg : {"travel", "boss"}) {
            const std::string path = "sections/bexil_0" + std::to_string(j) + "_" + leg + ".bin";
            const Bytes b = Read(path);
            const int n = zoq::SectionFileCount(b.data(), static_cast<int>(b.size()), path.c_str());
            EXPECT_GE(n, 3) << path;
            for (int i = 0; i < n; ++i) {
                zoq::SectionRecord r;
                ASSERT_TRUE(zoq::SectionFileRecord(b.data(), static_cast<int>(b.size()), i, &r)) << path;
                // An object record is 12 bytes: x, y and kind, four bytes each, so the kind of
                // object 2 is at offset 32. The writer's table starts at byte 9, which puts the
                // records at odd offsets; ReadLE32 is used rather than a cast to an integer
                // pointer.
                for (int o = 0; o < r.m_iNumObjects; ++o)
                    kinds.insert(int32_t(zoq::ReadLE32(r.m_pObjects + 12 * o + 8)));
            }
        }
        EXPECT_EQ(size_t(zoq::FG_OBJECT_TYPE_COUNT), kinds.size()) << "journey " << j;
    }
}

TEST_F(FlightTitleTest, EveryThemeHasItsListsPicturesCloudsAndBackground)
{
    for (int t = 1; t <= 4; ++t) {
        for (const char* set : {"travel", "orchard"}) {
            const std::string list = "theme_gfx/bexil_0" + std::to_string(t) + "_" + set + ".bin";
            const std::string dir = "theme_gfx/bexil_0" + std::to_string(t) + "_" + set;
            const Bytes b = Read(list);
            const int n = zoq::LayerListCount(b.data(), static_cast<int>(b.size()), list.c_str());
            EXPECT_GE(n, std::string(set) == "orchard" ? 3 : 1) << list;
            for (int i = 0; i < n; ++i) {
                char path[256];
                // The path is used on the next line, so a failed lookup must stop the test before
                // the unset buffer is read.
                ASSERT_TRUE(zoq::LayerListName(b.data(), i, dir.c_str(), path, sizeof path));
                EXPECT_TRUE(io::File::Exists(path, false)) << path;
            }
        }
        // m_iThemeID takes a journey number, and themes 1 to 4 become journeys 1, 3, 4 and 5. It
        // must be set before the layers below load, as they pick their pictures by it.
        m_pGD->m_iThemeID = t == 1 ? 1 : t + 1;  // a journey of the theme
        for (const char* layer : {"clouds", "background"}) {
            zoq::FG_Layer l(false);
            l.LoadGFX(FG_PHASE_TRAVEL, layer, false);
            EXPECT_GE(l.m_iNumSections, 1) << "theme " << t << " " << layer;
        }
        zoq::FG_Layer theme(true);
        theme.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
        // These counts equal the lengths of TravelPictures and OrchardPictures. Adding a picture
        // to either list means changing the number here as well.
        EXPECT_EQ(3, theme.m_iNumSections);
        EXPECT_EQ(4, theme.m_iNumOrchards);
    }
}

TEST_F(FlightTitleTest, IntroTutorialHintAndPickupSoundsHaveIds)
{
    const Bytes conf = Read("audio/soundid.conf");
    const std::string text(conf.begin(), conf.end());
    std::vector<std::string> ids = {"MG_FLIGHT_CHAR_INTRO_NARR",
                                    "MG_FLIGHT_TUT_01",
                                    "MG_FLIGHT_TUT_02",
                                    "MG_FLIGHT_TUT_03",
                                    "MG_FLIGHT_TUT_07",
                                    "MG_FLIGHT_TUT_TILT_END",
                                    "MG_FLIGHT_TUT_TILT_06_ACCEL",
                                    "MG_FLIGHT_TUT_TILT_06_DPAD",
                                    "MG_ORCHARD_CHAR_STG1_CA_2",
                                    "MG_FLIGHT_CHAR_HINT_TILT1",
                                    "MG_FLIGHT_CHAR_HINT_BOOST",
                                    "MG_FLIGHT_CHAR_HINT_APPLES",
                                    "MG_FLIGHT_CHAR_HINT_HOOPS",
                                    "MG_FLIGHT_SFX_PU_STAR1",
                                    "MG_FLIGHT_SFX_WINDMILL"};
    for (int i = 1; i <= 5; ++i) ids.push_back("MG_FLIGHT_TUT_BOOST_0" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) ids.push_back("MG_FLIGHT_TUT_TILT_0" + std::to_string(i));
    for (const char* s : {"TILT_04_ACCEL_01", "TILT_04_ACCEL_02", "TILT_04_DPAD_01", "TILT_04_DPAD_02", "TILT_05",
                          "STALL_01", "STALL_02_ACCEL", "STALL_02_DPAD", "STALL_03"})
        ids.push_back(std::string("MG_FLIGHT_TUT_") + s);
    // Maps journey to asset theme, with slot 0 unused: journeys 1 and 2 share theme 1, and 5 and 6
    // share theme 4. Journey 5 therefore needs MG_FLIGHT_CHAR_INTRO_J5_4_1 and
    // MG_FLIGHT_CHAR_INTRO_J5_4_2.
    const int theme[] = {0, 1, 1, 2, 3, 4, 4};
    for (int j = 1; j <= 6; ++j)
        for (int v = 1; v <= 2; ++v)
            ids.push_back("MG_FLIGHT_CHAR_INTRO_J" + std::to_string(j) + "_" + std::to_string(theme[j]) + "_" +
                          std::to_string(v));
    // Pick-up, hoop and hazard lines per asset theme: magic-star lines (2, 1,
    // 2, 1: journeys 3, 5 and 6 pick from one), 4 spark lines, 2 hoop lines
    // and cloud-bank lines (up to 6, 8 for Skarra's journeys 5 and 6); then
    // the other hazards' three lines and the banter for Vexmar's five objects.
    const int stars[5] = {0, 2, 1, 2, 1};
    for (int t = 1; t <= 4; ++t) {
        // The underscore is part of th here, so the line number is appended directly: theme 3 with
        // "PIG" gives MG_FLIGHT_CHAR_VEXMAR_PIG_3_1. Theme 4 adds 1 star, 4 pick-up, 2 hoop, 8
        // hazard and 5 Vexmar ids, 20 in all.
        const std::string th = std::to_string(t) + "_";
        for (int k = 1; k <= stars[t]; ++k) ids.push_back("MG_FLIGHT_CHAR_STAR_" + th + std::to_string(k));
        for (int k = 1; k <= 4; ++k) ids.push_back("MG_FLIGHT_CHAR_PICKUP_" + th + std::to_string(k));
        for (int k = 1; k <= 2; ++k) ids.push_back("MG_FLIGHT_CHAR_HOOP_" + th + std::to_string(k));
        for (int k = 1; k <= (t == 4 ? 8 : 6); ++k) ids.push_back("MG_FLIGHT_CHAR_HAZARD_" + th + std::to_string(k));
        for (const char* o : {"PIG", "CHOC", "PEPPER", "BALLOON", "BUNNY"})
            ids.push_back(std::string("MG_FLIGHT_CHAR_VEXMAR_") + o + "_" + th + "1");
    }
    // These three ids carry no theme number, so they are added once, outside the theme loop.
    for (int k = 1; k <= 3; ++k) ids.push_back("MG_FLIGHT_CHAR_HAZARD_NIBR" + std::to_string(k));
    // The surrounding quotes keep a short id from matching the start of a longer one, such as
    // MG_FLIGHT_TUT_TILT_01 inside a name that continues after it.
    for (const std::string& id : ids) EXPECT_NE(std::string::npos, text.find("\"" + id + "\"")) << id;
}

}  // namespace
}  // namespace flighttest
