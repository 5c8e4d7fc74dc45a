// The activity log's stamps (date, time, UTC offset and the run's session)
// and the platform's reader of the log and of the profile: every record reads
// back with its values, an older log without stamps still reads, and damaged
// or cut lines are named while the rest is read.
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "LogFile.h"
#include "Milestones.h"
#include "PlatformTestSupport.h"
#include "PlayerProfile.h"
#include "PlayerRecords.h"
#include "SystemData.h"

namespace platformtest {
namespace {

using namespace LogData::Skelvane;
using standin::LogRecord;
using standin::RecordKind;

// Gives each test a player data folder below its own temporary directory, with player 1 as the
// current player and a profile that holds only grade 3. Tests of the log append through CLogFile
// and read the file back; tests of the profile parse text directly or look at the file on disk.
class ActivityLogTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The root is set before anything is written, so that the profile and the log land in the
        // test's directory.
        standin::SetPlayerDataRoot(m_dir.Path() + "/players/");
        standin::SetCurrentPlayer(1);
        // The arguments are the player and the grade; the file then reads "grade=3". A fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(standin::WriteProfile(1, 3));
    }
    std::string LogPath() const { return CLogFile::Instance()->GetPath(); }
    std::string ProfilePath() const { return m_dir.Path() + "/players/1/profile.txt"; }
};

// Collects what the reader hands over.
struct Collected : standin::LogReadVisitor {
    std::vector<LogRecord> lRecords;
    // The line's number, counted from 1, and the reason as a copy. The text of the damaged line is
    // not kept.
    std::vector<std::pair<uint64_t, std::string>> lDamaged;
    void Record(const LogRecord& p_record) override { lRecords.push_back(p_record); }
    void DamagedLine(uint64_t p_uLine, const char* p_szReason, const std::string&) override
    {
        lDamaged.push_back({p_uLine, p_szReason});
    }
};

// Uses EXPECT because a gtest ASSERT needs a function that returns void; after a failed read the
// caller gets whatever was collected. Damaged lines do not make the read fail, so they have to be
// checked in lDamaged.
Collected ReadBack(const std::string& p_sPath)
{
    Collected c;
    EXPECT_TRUE(standin::ReadActivityLog(p_sPath, c));
    return c;
}

TEST_F(ActivityLogTest, EveryRecordReadsBackWithItsValues)
{
    struct Case {
        const CLogData* pRecord;
        RecordKind eKind;
        // Numbers and texts are held in the order they stand in the line, each kind by itself: for
        // TitleStart the numbers are product and mode, the texts part and version. Slots a record
        // does not use are 0 or empty, and these are compared too.
        uint32_t aNumber[2];
        const char* aText[3];
    };
    // Texts with every character the writer escapes, and UTF-8.
    const CTitleStart titleStart(0xFFFFFFFFu, "ZQ \"01\"", "1.0\\2", 255);
    const CTitleExit titleExit(3);
    const CActivityStart activityStart("WP", "line\none", "2.1\r");
    const CActivityExit activityExit(0, 4);
    const CActivityPause pause;
    const CActivityUnpause unpause;
    // 65535 is the largest value that fits the 16 bits of this number; the accented letter takes
    // two bytes and has to come back unchanged.
    const CHintRequest hint(65535, "h\xC3\xA9lp");
    // The empty first text must keep its slot, so that "3/4" is not read as the question's text.
    const CCorrectAnswer right(37, "", "3/4");
    // An equals sign and a space inside the quotes belong to the text and must not be taken for
    // the start of another value.
    const CWrongAnswer wrong(1, "slider", "=x y=");
    const CLevelUp up("1.3");
    const CLevelDown down("");
    const CAchievementEarned achievement(48);
    const Case cases[] = {
        {&titleStart, RecordKind::TitleStart, {0xFFFFFFFFu, 255}, {"ZQ \"01\"", "1.0\\2", ""}},
        {&titleExit, RecordKind::TitleExit, {3, 0}, {"", "", ""}},
        {&activityStart, RecordKind::ActivityStart, {0, 0}, {"WP", "line\none", "2.1\r"}},
        {&activityExit, RecordKind::ActivityExit, {0, 4}, {"", "", ""}},
        {&pause, RecordKind::ActivityPause, {0, 0}, {"", "", ""}},
        {&unpause, RecordKind::ActivityUnpause, {0, 0}, {"", "", ""}},
        {&hint, RecordKind::HintRequest, {65535, 0}, {"h\xC3\xA9lp", "", ""}},
        {&right, RecordKind::CorrectAnswer, {37, 0}, {"", "3/4", ""}},
        {&wrong, RecordKind::WrongAnswer, {1, 0}, {"slider", "=x y=", ""}},
        {&up, RecordKind::LevelUp, {0, 0}, {"1.3", "", ""}},
        {&down, RecordKind::LevelDown, {0, 0}, {"", "", ""}},
        {&achievement, RecordKind::AchievementEarned, {48, 0}, {"", "", ""}},
    };
    // The records are appended in the order of the table, so record i of the log is compared with
    // case i.
    for (const Case& c : cases) ASSERT_EQ(Quendrix::Tavu::kNoErr, CLogFile::Instance()->Append(*c.pRecord));
    const Collected back = ReadBack(LogPath());
    EXPECT_TRUE(back.lDamaged.empty());
    ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), back.lRecords.size());
    for (size_t i = 0; i < back.lRecords.size(); ++i) {
        const LogRecord& r = back.lRecords[i];
        EXPECT_EQ(cases[i].eKind, r.eKind) << i;
        EXPECT_TRUE(r.stamp.bPresent) << i;
        for (int n = 0; n < 2; ++n) EXPECT_EQ(cases[i].aNumber[n], r.aNumber[n]) << i;
        for (int t = 0; t < 3; ++t) EXPECT_EQ(cases[i].aText[t], r.aText[t]) << i;
    }
}

TEST_F(ActivityLogTest, APinnedClockStampsItselfAndTheSessionStartsWithTheRun)
{
    // One day, one hour, one minute and one second after the clock's zero.
    const uint64_t start = (86400ull + 3661ull) * 1000000ull + 250000ull;
    standin::SetClockUsec(start);
    // The clock must be set before the session begins, as the session takes its number from that
    // moment: 90061250, the start in milliseconds.
    standin::BeginSession();
    // Moving the clock by 59 s turns 01:01:01 into 01:02:00 in the stamp, while the session number
    // stays that of the start.
    standin::SetClockUsec(start + 59ull * 1000000ull);
    ASSERT_EQ(Quendrix::Tavu::kNoErr, CLogFile::Instance()->Append(CTitleExit(0)));
    EXPECT_EQ("1970-01-02T01:02:00+00:00 session=90061250 TitleExit reason=0\n", ReadFile(LogPath()));
    EXPECT_EQ(90061250u, standin::SessionID());
}

TEST_F(ActivityLogTest, TheMachinesClockStampsItsLocalTimeAndOffset)
{
    struct Zone {
        const char* szTZ;  // POSIX: the offset west of UTC
        int iOffsetMinutes;
        const char* szOffset;
    };
    // The signs of the TZ text are the reverse of the stamp's: "XXX-05:30" lies east of UTC and
    // gives +05:30, or 330 minutes.
    const Zone zones[] = {{"XXX-05:30", 330, "+05:30"}, {"YYY+03", -180, "-03:00"}, {"UTC0", 0, "+00:00"}};
    const char* previous = std::getenv("TZ");
    // The value is copied at once, since setenv may invalidate what getenv returned. Afterwards
    // the pointer only tells whether TZ was set at all.
    const std::string saved = previous ? previous : "";
    standin::SetStampClock(standin::StampClock::System);
    for (const Zone& z : zones) {
        setenv("TZ", z.szTZ, 1);
        // Makes the C library take up the new zone before the record is stamped.
        tzset();
        // Starts a new log for each zone, so that the only record in it is the one written under
        // that zone.
        std::remove(LogPath().c_str());
        // The two readings enclose the moment of the append. They do not depend on the zone, so a
        // stamp whose offset was not taken off would miss them by 19800 s at +05:30.
        const time_t before = time(nullptr);
        ASSERT_EQ(Quendrix::Tavu::kNoErr, CLogFile::Instance()->Append(CActivityPause()));
        const time_t after = time(nullptr);
        const Collected back = ReadBack(LogPath());
        ASSERT_EQ(1u, back.lRecords.size()) << z.szTZ;
        const standin::Stamp& s = back.lRecords[0].stamp;
        EXPECT_EQ(z.iOffsetMinutes, s.iOffsetMinutes) << z.szTZ;
        EXPECT_GE(s.EpochSeconds(), static_cast<int64_t>(before)) << z.szTZ;
        EXPECT_LE(s.EpochSeconds(), static_cast<int64_t>(after)) << z.szTZ;
        EXPECT_NE(std::string::npos, ReadFile(LogPath()).find(std::string(z.szOffset) + " session=")) << z.szTZ;
    }
    // An unset TZ is put back as unset: an empty value would not mean the same to the C library.
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(ActivityLogTest, StampsReadOnlyInTheirOwnForm)
{
    struct Case {
        const char* szText;
        bool bGood;
        // Day number times 86400, plus the local time of day in seconds, less the offset. For
        // 12:00 at +05:30 on day 11017 that adds 43200 and takes off 19800.
        int64_t iEpoch;  // seconds since 1970-01-01T00:00:00Z
        // The offset plays no part here: 23:30 at -01:00 on day 10956 is already day 10957 in UTC,
        // but the local day stays 10956.
        int64_t iDay;    // the local date's day number
    };
    // The refused stamps sit just past a limit or differ in one sign: 29 February in a common
    // year, month 13, hour 24, minute 60, an offset one minute over 18 hours, a space for the T, a
    // Z for the offset, and an offset without its colon.
    const Case cases[] = {
        {"1970-01-01T00:00:00+00:00", true, 0, 0},
        {"1970-01-02T00:00:00+00:00", true, 86400, 1},
        // 2000-03-01 is day 10957 (2000-01-01) + 31 + 29.
        {"2000-03-01T12:00:00+05:30", true, 11017 * 86400ll + 43200 - 19800, 11017},
        {"1999-12-31T23:30:00-01:00", true, 10956 * 86400ll + 84600 + 3600, 10956},
        {"2024-02-29T00:00:00+00:00", true, 19782 * 86400ll, 19782},
        {"2023-02-29T00:00:00+00:00", false, 0, 0},
        {"2026-13-01T00:00:00+00:00", false, 0, 0},
        {"2026-12-16T24:00:00+00:00", false, 0, 0},
        {"2026-12-16T09:60:00+00:00", false, 0, 0},
        {"2026-12-16T09:10:11+18:01", false, 0, 0},
        {"2026-12-16T09:10:11+18:00", true, 20803 * 86400ll + 33011 - 64800, 20803},  // 20454 (2026-01-01) + 349
        {"2026-12-16 09:10:11+01:00", false, 0, 0},
        {"2026-12-16T09:10:11Z", false, 0, 0},
        {"2026-12-16T09:10:11+0100", false, 0, 0},
    };
    for (const Case& c : cases) {
        standin::Stamp s;
        const std::string text = c.szText;
        ASSERT_EQ(c.bGood, standin::ParseStamp(text.data(), text.size(), s)) << c.szText;
        // A refused text has no values to compare; the answer of ParseStamp is the whole check.
        if (!c.bGood) continue;
        EXPECT_EQ(c.iEpoch, s.EpochSeconds()) << c.szText;
        EXPECT_EQ(c.iDay, s.LocalDay()) << c.szText;
        // Writing the stamp again must give the very same text, so a stamp has just one spelling
        // and the offset is not lost in reading.
        EXPECT_EQ(text, standin::FormatStamp(s));
        int y = 0, m = 0, d = 0;
        standin::DateOfDay(c.iDay, y, m, d);
        // Folds the date into one number, 20000301 for 1 March 2000, so that a single comparison
        // covers year, month and day. DateOfDay must undo what LocalDay does.
        EXPECT_EQ(s.iYear * 10000 + s.iMonth * 100 + s.iDay, y * 10000 + m * 100 + d) << c.szText;
    }
}

TEST_F(ActivityLogTest, AnOlderLogWithoutStampsStillReads)
{
    WriteFile(m_dir.File("old.log"),
              "TitleStart product=23055 part=\"ZQ-001-01\" version=\"1.0.0\" mode=1\n"
              "ActivityStart code=\"WP\" text=\"\" detail=\"1.2\"\n"
              "CorrectAnswer question=38 text=\"\" answer=\"\"\n"
              "LevelUp sublevel=\"1.3\"\n"
              "TitleExit reason=2\n");
    const Collected back = ReadBack(m_dir.File("old.log"));
    EXPECT_TRUE(back.lDamaged.empty());
    const RecordKind kinds[] = {RecordKind::TitleStart, RecordKind::ActivityStart, RecordKind::CorrectAnswer,
                                RecordKind::LevelUp, RecordKind::TitleExit};
    ASSERT_EQ(5u, back.lRecords.size());
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(kinds[i], back.lRecords[i].eKind);
        // A record without a stamp is not damaged; it only says so through bPresent.
        EXPECT_FALSE(back.lRecords[i].stamp.bPresent);
    }
    // The values fall into the same slots as in a stamped line: the question is number 0, the
    // sublevel text 0.
    EXPECT_EQ(38u, back.lRecords[2].aNumber[0]);
    EXPECT_EQ("1.3", back.lRecords[3].aText[0]);
}

TEST_F(ActivityLogTest, DamagedAndCutLinesAreNamedAndTheRestIsRead)
{
    // Put before each bad line, it shows that the reader finds its way again after every kind of
    // damage.
    const std::string good = "1970-01-01T00:00:05+00:00 session=7 ActivityPause\n";
    struct Case {
        // A std::string, because one line holds a zero byte. That case gives its length of 16, as
        // a plain literal would end at the zero.
        std::string sLine;  // with its line break, unless cut
        const char* szReason;
    };
    // The limits differ by record: a reason stops at 255 and a question at 65535, so 256 and 65536
    // are refused. The text "a\tb" has its quotes but holds a backslash and a t, an escape the
    // reader does not take, and is reported like a missing quote.
    const Case cases[] = {
        {"Sneeze loudly=1\n", "it is not a record the platform knows"},
        {"TitleExit\n", "a value is missing"},
        {"TitleExit reason=256\n", "a number that is not one"},
        {"CorrectAnswer question=65536 text=\"\" answer=\"\"\n", "a number that is not one"},
        {"ActivityPause extra=1\n", "a value this record does not have"},
        {"TitleExit reason=1\"\n", "a number that is not one"},
        {"LevelUp sublevel=\"1.3\n", "a text without its quotes"},
        {"LevelUp sublevel=\"a\\tb\"\n", "a text without its quotes"},
        {"LevelUp sublevel=1.3\n", "a text without its quotes"},
        {"TitleExit reason=1 reason=1\n", "a value given twice"},
        {"1970-13-01T00:00:05+00:00 session=7 ActivityPause\n", "its date and time cannot be read"},
        {"1970-01-01T00:00:05+00:00 session=x ActivityPause\n", "its session cannot be read"},
        {std::string("ActivityPause\0x\n", 16), "it holds a zero byte"},
        {"\n", "it is empty"},
        {std::string(70000, 'A') + "\n", "it is too long"},
    };
    std::string text;
    for (const Case& c : cases) text += good + c.sLine;
    // A last line without its line break counts as cut, whatever it holds so far.
    text += good + "1970-01-01T00:00:06+00:00 session=7 CorrectAnswer question=3 te";  // cut by a failed write
    WriteFile(m_dir.File("damaged.log"), text);
    const Collected back = ReadBack(m_dir.File("damaged.log"));
    const size_t n = sizeof(cases) / sizeof(cases[0]);
    // One good record before each case and one before the cut line, which is n + 1; the damaged
    // lines come to the same number.
    EXPECT_EQ(n + 1, back.lRecords.size());
    ASSERT_EQ(n + 1, back.lDamaged.size());
    for (size_t i = 0; i < n; ++i) {
        // Case i fills two lines, the good one at 2i + 1 and the bad one at 2i + 2. With 15 cases
        // the cut line is number 32.
        EXPECT_EQ(2 * i + 2, back.lDamaged[i].first) << cases[i].szReason;
        EXPECT_EQ(cases[i].szReason, back.lDamaged[i].second) << i;
    }
    EXPECT_EQ(2 * n + 2, back.lDamaged[n].first);
    EXPECT_EQ("it was cut short", back.lDamaged[n].second);
    Collected none;
    // A file that is not there is reported by the return value, not as a damaged line.
    EXPECT_FALSE(standin::ReadActivityLog(m_dir.File("missing.log"), none));
}

TEST_F(ActivityLogTest, ProfileGradeAndBadgesWithTheirDays)
{
    struct Case {
        const char* szText;
        bool bGradeKnown;
        int iGrade;
        std::vector<int> lBadges;
        std::vector<std::string> lEarned;  // "" for a badge without its day
        // The numbers of the refused lines, counted from 1.
        std::vector<unsigned> lDamaged;
        const char* szName = "";
        // -1 stands for no picture. Rows that leave out the last two fields expect neither name
        // nor picture.
        int iPicture = -1;
    };
    // Badges run from 1 to 25 and keep the order of the file; grades go up to 255. A repeated
    // grade, badge, name or picture is passed over without being called damage. A badge followed
    // by something other than a stamp is refused as a whole. An unknown key such as
    // favourite_colour is left alone, but "Picture" with its capital, a line without a key and a
    // line without an equals sign are damaged.
    const Case cases[] = {
        {"grade=3\nbadge=5\nbadge=1\n", true, 3, {5, 1}, {"", ""}, {}},
        {"", false, 0, {}, {}, {}},
        {"badge=25 2026-12-16T09:10:11+01:00\r\n", false, 0, {25}, {"2026-12-16T09:10:11+01:00"}, {}},
        {"grade=255\ngrade=1\n", true, 255, {}, {}, {}},
        {"grade=256\nbadge=26\nbadge=0\nbadge=3 soon\nname=Ann\nbadge=4\nbadge=4\n",
         false,
         0,
         {4},
         {""},
         {1, 2, 3, 4},
         "Ann"},
        // The name and picture the family chose; the first of each counts.
        {"name=Zo\xC3\xAB Li\npicture=7\nname=Other\n", false, 0, {}, {}, {}, "Zo\xC3\xAB Li", 7},
        {"name=\nname=Abcdefghijklmnopqrstu\nname=A\x01\npicture=x\npicture=\n", false, 0, {}, {}, {1, 2, 3, 4, 5}},
        // Keys of other parts of the platform are theirs, not damage.
        {"picture=3\ngrade=2\nfavourite_colour=red\n", true, 2, {}, {}, {}, "", 3},
        {"Picture=3\n=3\ngrade\n", false, 0, {}, {}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        standin::Profile p;
        standin::ParseProfile(c.szText, p);
        EXPECT_EQ(c.bGradeKnown, p.bGradeKnown) << c.szText;
        EXPECT_EQ(c.iGrade, p.iGrade) << c.szText;
        // Fatal on a mismatch, because the loop below indexes both lists.
        ASSERT_EQ(c.lBadges.size(), p.lBadges.size()) << c.szText;
        for (size_t i = 0; i < c.lBadges.size(); ++i) {
            EXPECT_EQ(c.lBadges[i], p.lBadges[i].iBadge) << c.szText;
            EXPECT_EQ(c.lEarned[i], p.lBadges[i].earned.bPresent ? standin::FormatStamp(p.lBadges[i].earned) : "");
        }
        EXPECT_EQ(c.lDamaged, p.lDamagedLines) << c.szText;
        EXPECT_EQ(c.szName, p.sName) << c.szText;
        EXPECT_EQ(c.iPicture, p.iPicture) << c.szText;
    }
}

TEST_F(ActivityLogTest, AProfileNamesItsPlayerIn1To20Characters)
{
    struct Case {
        std::string sLine;   // after "name="
        const char* szName;  // "" when the line is damaged
    };
    // The limit counts characters, not bytes: twenty letters of two bytes each make 40 bytes and
    // are accepted, while 21 plain letters are refused. Control characters and broken UTF-8 spoil
    // the whole name; nothing is trimmed to fit.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"Zo\xC3\xAB & J\xC3\xBCrgen", "Zo\xC3\xAB & J\xC3\xBCrgen"},
        {"\xE3\x81\x82\xE3\x81\x84", "\xE3\x81\x82\xE3\x81\x84"},  // two characters of three bytes
        {"Abcdefghijklmnopqrst", "Abcdefghijklmnopqrst"},          // 20
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},  // 20 of 2 bytes
        {"Abcdefghijklmnopqrstu", ""},                                                         // 21
        {"", ""},
        {"A\tB", ""},
        {std::string("A\0B", 3), ""},
        {"A\x7F", ""},
        {"A\xC2\x85", ""},  // a C1 control (next line)
        {"\xC3", ""},       // cut short
        {"\xC0\xC1", ""},   // overlong
    };
    for (const Case& c : cases) {
        standin::Profile p;
        standin::ParseProfile("grade=1\nname=" + c.sLine + "\n", p);
        EXPECT_EQ(c.szName, p.sName) << c.sLine;
        // The vector takes a count and a value: empty for a good name, a single 2 for a refused
        // one.
        EXPECT_EQ(std::vector<unsigned>(*c.szName ? 0 : 1, 2), p.lDamagedLines) << c.sLine;
    }
    // The first readable name counts, as the first grade does.
    standin::Profile p;
    standin::ParseProfile("name=\nname=Ann\nname=Bob\n", p);
    EXPECT_EQ("Ann", p.sName);
    EXPECT_EQ(std::vector<unsigned>({1}), p.lDamagedLines);
}

// Nothing of the guest's (player 3) is kept: no profile, no milestone, no
// activity record, so no folder of its own.
TEST_F(ActivityLogTest, TheGuestKeepsNothing)
{
    standin::SetCurrentPlayer(3);
    EXPECT_FALSE(standin::EnsureProfile(3));
    EXPECT_FALSE(standin::AddBeatenMilestone(3, "M1"));
    // The title's own classes answer kNoErr for the guest although nothing is stored, whereas the
    // functions above return false. A caller of Add or Append can't tell from the result that the
    // guest's data was dropped.
    EXPECT_EQ(Quendrix::Tavu::kNoErr, CMilestones::Instance()->Add(Glib::ustring("M1")));
    EXPECT_FALSE(CMilestones::Instance()->IsBeaten("M1"));
    EXPECT_FALSE(CLogFile::Instance()->IsProfileSet());
    EXPECT_EQ(Quendrix::Tavu::kNoErr, CLogFile::Instance()->Append(CTitleExit(0)));
    // Comes last, so that a folder made by any of the calls above would be found.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "/players/3"));
}

TEST_F(ActivityLogTest, ABadgeKeepsTheDayItWasEarnedAndTheOtherLines)
{
    // Replaces the profile from SetUp with one that already has a badge without a day.
    WriteFile(ProfilePath(), "grade=3\nbadge=2\n");
    standin::SetClockUsec(86400ull * 1000000ull * 3);  // 4 January 1970
    RQN::CPlayerProfile profile(1);
    EXPECT_EQ(Quendrix::Tavu::kNoErr, profile.AddBadge(9));
    // Adding a badge the player already has succeeds without a new line. Badge 9 keeps its one
    // stamped line, and badge 2 stays without a day, as adding it again does not supply one.
    EXPECT_EQ(Quendrix::Tavu::kNoErr, profile.AddBadge(9));
    EXPECT_EQ(Quendrix::Tavu::kNoErr, profile.AddBadge(2));
    EXPECT_EQ("grade=3\nbadge=2\nbadge=9 1970-01-04T00:00:00+00:00\n", ReadFile(ProfilePath()));
    EXPECT_EQ(3, profile.GetGrade());
}

TEST_F(ActivityLogTest, AProfileWithItsGradeUnknown)
{
    // Makes sure that player 2 starts without a profile, so that EnsureProfile has to create one.
    ASSERT_TRUE(standin::RemoveProfile(2));
    EXPECT_FALSE(standin::HasProfile(2));
    EXPECT_TRUE(standin::EnsureProfile(2));
    EXPECT_TRUE(standin::HasProfile(2));
    EXPECT_TRUE(RQN::CPlayerProfile(2).Exists());
    // GetGrade gives 0 when no grade is known. In a parsed profile bGradeKnown tells the two
    // apart.
    EXPECT_EQ(0, RQN::CPlayerProfile(2).GetGrade());
    standin::Profile p;
    ASSERT_TRUE(standin::ReadProfile(m_dir.Path() + "/players/2/profile.txt", p));
    EXPECT_FALSE(p.bGradeKnown);
    // A profile already there stays as it is; the guest never gets one.
    EXPECT_TRUE(standin::EnsureProfile(1));
    EXPECT_EQ("grade=3\n", ReadFile(ProfilePath()));
    EXPECT_FALSE(standin::EnsureProfile(3));
    EXPECT_FALSE(standin::HasProfile(3));
}

}  // namespace
}  // namespace platformtest
