// A player's name is one rule wherever it is given: blanks at both ends do
// not count, a blank name is none, letters the font cannot draw are refused,
// and names are the same trimmed and without regard to case; on the
// players' screen, in the corner and in the players' folder alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayersNames.h"
#include "PlayersFolder.h"
#include "PlayersFlow.h"
#include "HostTestSupport.h"

namespace {

using hosttest::ReadFile;
using hosttest::TempDir;
using hosttest::WriteFile;
using zoqhost::PlayersFlow;
using zoqhost::PlayersFolder;
using Key = zoqhost::PlayersFlow::Key;

TEST(HostNames, BlanksAtBothEndsAreNotPartOfTheName)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {" Noah", "Noah"},
        {"Noah\t", "Noah"},
        {"  Mia  Rose ", "Mia  Rose"},
        {"\xC2\xA0Mia\xE3\x80\x80", "Mia"},        // a no-break space before, an ideographic space after
        {"\xE2\x80\x83Zo\xC3\xAB", "Zo\xC3\xAB"},  // an em space
        {"   ", ""},
        {"", ""},
        {"Ann\xFF ", "Ann\xFF"},  // a byte that is no character stays, to be refused
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, zoqhost::TrimName(c.in)) << c.in;
}

TEST(HostNames, NamesAreComparedTrimmedWithoutRegardToCase)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {" Noah", "noah", true},
        {"NOAH ", "Noah", true},
        {"\xC3\x89MILE", "\xC3\xA9mile", true},                                          // Émile
        {"\xCE\x91\xCE\x9D\xCE\x9D\xCE\x91", "\xCE\xB1\xCE\xBD\xCE\xBD\xCE\xB1", true},  // ΑΝΝΑ, αννα
        {"\xD0\x9C\xD0\x98\xD0\xAF", "\xD0\xBC\xD0\xB8\xD1\x8F", true},                  // МИЯ, мия
        {"\xC5\x81UKASZ", "\xC5\x82ukasz", true},                                        // Łukasz
        {"Noah", "Noa", false},
        {"Mia Rose", "MiaRose", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.same, zoqhost::NameKey(c.a) == zoqhost::NameKey(c.b)) << c.a << " / " << c.b;
}

TEST(HostNames, WhatIsWrongWithANameIsSaid)
{
    const zoqhost::CanDrawFunction ascii = zoqhost::DrawsPrintableAscii;
    const struct {
        std::string name;
        bool ascii;  // on a font of printable ASCII, else on any font
        const char* fault;
    } cases[] = {
        {"", false, "is empty"},
        {"   ", false, "is only blanks"},
        {"\t\xC2\xA0", false, "is only blanks"},
        {"Abcdefghijklmnopqrst", true, ""},
        {" Abcdefghijklmnopqrst ", true, ""},  // twenty letters once trimmed
        {"Abcdefghijklmnopqrstu", false, "is longer than 20 characters"},
        {"Mia\nB", false, "holds a control character"},
        {"Mi\xFF", false, "is not UTF-8 text"},
        {"Zo\xC3\xAB", false, ""},
        {"Zo\xC3\xAB", true, "has a letter the game cannot write (U+00EB)"},
        {"Mia \xF0\x9F\x98\x80", true, "has a letter the game cannot write (U+1F600)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fault, zoqhost::NameFault(c.name, c.ascii ? ascii : zoqhost::CanDrawFunction())) << c.name;
}

TEST(HostNames, TheFolderKeepsNamesTrimmedAndRefusesTheSameNameTwice)
{
    TempDir dir;
    PlayersFolder folder(dir.Path());
    std::string error;
    int id = 0;
    ASSERT_TRUE(folder.Create(" Noah ", 0, 0, id, error)) << error;
    EXPECT_EQ("name=Noah\npicture=0\ngrade=0\n", ReadFile(dir.Path() + "1/profile.txt"));
    EXPECT_FALSE(folder.Create("noah\t", 0, 0, id, error));
    EXPECT_EQ("Another player has that name.", error);
    EXPECT_FALSE(folder.Create("   ", 0, 0, id, error));
    EXPECT_EQ("The name is only blanks.", error);
    // A name kept with a blank by an older version is the same name.
    std::filesystem::create_directory(dir.Path() + "2");
    WriteFile(dir.Path() + "2/profile.txt", "name= Mia\n");
    EXPECT_EQ(2, folder.FindByName("MIA "));
    EXPECT_EQ("Another player has that name.", folder.NameProblem("Mia", 0));
    EXPECT_EQ("", folder.NameProblem("mia", 2));  // its own name, in another case
    ASSERT_TRUE(folder.Rename(2, " mia ", error)) << error;
    EXPECT_EQ("name=mia\n", ReadFile(dir.Path() + "2/profile.txt"));
    // With the title's font, a letter it lacks is refused.
    folder.SetCanDraw(zoqhost::DrawsPrintableAscii);
    EXPECT_EQ("The name has a letter the game cannot write (U+00EB).", folder.NameProblem("Zo\xC3\xAB", 0));
}

TEST(HostNames, TheScreenTrimsNamesAndSaysWhatIsWrong)
{
    TempDir dir;
    PlayersFlow flow(dir.Path(), 1, nullptr);
    ASSERT_EQ(PlayersFlow::Screen::Name, flow.CurrentScreen());
    flow.Type("   ");
    flow.Press(Key::A);
    EXPECT_EQ(PlayersFlow::Screen::Name, flow.CurrentScreen());
    EXPECT_EQ("A name needs at least one letter.", flow.Message());
    flow.Press(Key::B);
    flow.Press(Key::B);
    flow.Press(Key::B);
    flow.Type(" Ava ");
    flow.Press(Key::A);  // the name
    flow.Press(Key::A);  // the picture
    flow.Press(Key::A);  // the grade
    ASSERT_TRUE(flow.Done());
    EXPECT_EQ("name=Ava\npicture=0\ngrade=0\n", ReadFile(dir.Path() + "1/profile.txt"));
    // A second child typed " ava": the same name.
    PlayersFlow second(dir.Path(), 1, nullptr);
    second.Press(Key::Down);
    second.Press(Key::A);
    ASSERT_EQ(PlayersFlow::Screen::Name, second.CurrentScreen());
    second.Type(" ava");
    second.Press(Key::A);
    EXPECT_EQ(PlayersFlow::Screen::Name, second.CurrentScreen());
    EXPECT_EQ("Another player has that name.", second.Message());
}

}  // namespace
