// The activity logger: the product identity from "meta.inf", the scopes and
// which records reach the log with and without a profile, the exit reasons.
#include "AppManager.h"
#include "LearnTestSupport.h"

namespace learntest {
namespace {

using LoggerTest = LearnTest;

struct MetaCase {
    const char* szText;
    uint32_t uProductID;
    const char* szPart;
    const char* szVersion;
};

TEST_F(LoggerTest, MetaInfValues)
{
    const MetaCase cases[] = {
        {"ProductID=0x00005A0F\nPartNumber=\"ZQ-001-01\"\nVersion=\"1.2.3\"\n", 0x5A0F, "ZQ-001-01", "1.2.3"},
        // Lower-case hex, any other character counts as 0.
        {"ProductID=0xabcdEF1z\n", 0xABCDEF10, "Here Be Dragons", "Here Be Dragons"},
        // Quoted values keep 11 and 10 characters when the quote is not within them.
        {"PartNumber=\"ABCDEFGHIJKLMN\"\nVersion=\"1.2.3.4.5.6.7\"\n", 80085, "ABCDEFGHIJK", "1.2.3.4.5."},
        // Exactly ten: the closing quote is the eleventh character.
        {"Version=\"0123456789\"\n", 80085, "Here Be Dragons", "0123456789"},
        // Other keys and lines without '=' are ignored; CR LF line ends.
        {"Name=\"x\"\r\nnothing here\r\nVersion=\"2.0\"\r\n", 80085, "Here Be Dragons", "2.0"},
        // A short ProductID line gives the digits it has and never reads into
        // the next line.
        {"ProductID=0x12\nPartNumber=\"P\"\n", 0x12, "P", "Here Be Dragons"},
        // A value without its closing quote stops at the end of its line.
        {"Version=\"1.5\nPartNumber=\"Q\"\n", 80085, "Q", "1.5"},
        // An unquoted value is taken as it stands.
        {"Version=3.1\nPartNumber=PN-7", 80085, "PN-7", "3.1"},
        // Key with nothing after it.
        {"ProductID=\nVersion=", 0, "Here Be Dragons", ""},
    };
    for (const MetaCase& c : cases) {
        CLogger logger;
        std::string text = c.szText;
        logger.ParseMetaInf(text.data(), static_cast<int>(text.size()));
        EXPECT_EQ(c.uProductID, logger.m_uProductID) << c.szText;
        EXPECT_STREQ(c.szPart, logger.m_sPartNumber) << c.szText;
        EXPECT_STREQ(c.szVersion, logger.m_sVersion) << c.szText;
    }
    CLogger::m_pInstance = m_pLogger;
}

TEST_F(LoggerTest, MetaInfFromTitleAndMissing)
{
    m_pLogger->LoadMetaInf();
    EXPECT_EQ(0x5A0Fu, m_pLogger->m_uProductID);
    EXPECT_STREQ("ZQ-001-01", m_pLogger->m_sPartNumber);
    EXPECT_TRUE(Logged("ProductID : 23055"));
    EXPECT_TRUE(Logged("Version : 1.0.0"));

    std::remove((m_sTitle + "meta.inf").c_str());
    CLogger fresh;
    fresh.LoadMetaInf();
    EXPECT_TRUE(Logged("meta.inf file not found"));
    EXPECT_EQ(80085u, fresh.m_uProductID);
    EXPECT_STREQ("Here Be Dragons", fresh.m_sVersion);
    CLogger::m_pInstance = m_pLogger;
}

TEST_F(LoggerTest, TitleAndActivityRecordsInOrder)
{
    standin::SetClockUsec(4321000);
    m_pLogger->LogTitleStart();
    EXPECT_EQ(4321, m_pLogger->m_iSessionID);
    m_pLogger->LogTitleStart();  // a second start writes nothing
    m_pLogger->LogGadgetStart("PFW", "1.1");
    m_pLogger->LogGadgetStart("WP", "2.1");  // ignored while one is open
    m_pLogger->LogUserAnswer(true, const_cast<char*>("q"), const_cast<char*>("a \"b\""), 3);
    m_pLogger->LogUserAnswer(false, nullptr, nullptr, 70000);
    m_pLogger->LogHint(const_cast<char*>(""), 48);
    m_pLogger->LogSublevelUp(const_cast<char*>("1.2"));
    m_pLogger->LogSublevelDown(const_cast<char*>("1.1"));
    m_pLogger->LogReward(999);
    m_pLogger->m_iActivityExitReason = 1;
    m_pLogger->LogGadgetStop();
    m_pLogger->LogGadgetStop();  // written once
    m_pLogger->LogTitleStop();
    m_pLogger->LogTitleStop();
    std::vector<std::string> expected = {
        "TitleStart product=23055 part=\"ZQ-001-01\" version=\"1.0.0\" mode=1",
        "ActivityStart code=\"PFW\" text=\"\" detail=\"1.1\"",
        "CorrectAnswer question=3 text=\"q\" answer=\"a \\\"b\\\"\"",
        "WrongAnswer question=4464 text=\"\" answer=\"\"",
        "HintRequest question=48 text=\"\"",
        "LevelUp sublevel=\"1.2\"",
        "LevelDown sublevel=\"1.1\"",
        "AchievementEarned id=999",
        "ActivityExit value=0 reason=1",
        "TitleExit reason=0",
    };
    EXPECT_EQ(expected, LogLines());
    EXPECT_TRUE(Logged("CLogger created a session id: 4321"));
}

TEST_F(LoggerTest, NoProfileWritesOnlyAnswersHintsLevelsAndRewards)
{
    ASSERT_TRUE(standin::RemoveProfile(1));
    m_pLogger->LogTitleStart();
    EXPECT_STREQ("1.0.0", m_pLogger->m_sVersion);  // meta.inf read all the same
    EXPECT_FALSE(m_pLogger->m_bTitleStarted);
    m_pLogger->LogGadgetStart("AOP", "3.1");
    EXPECT_FALSE(m_pLogger->m_bActivityStarted);
    m_pLogger->LogUserAnswer(true, nullptr, nullptr, 14);
    m_pLogger->LogReward(5);
    m_pLogger->LogGadgetStop();
    m_pLogger->LogTitleStop();
    std::vector<std::string> expected = {"CorrectAnswer question=14 text=\"\" answer=\"\"", "AchievementEarned id=5"};
    EXPECT_EQ(expected, LogLines());
}

// An answer's texts are recorded without the line break a minigame's text
// ends in (the orchard's assessment text is also a debug line); breaks inside
// a text stay, escaped.
TEST_F(LoggerTest, AnswerTextsLoseTheirTrailingLineBreaks)
{
    struct Case {
        const char* szText;
        const char* szAnswer;
        const char* szRecord;
    };
    const Case cases[] = {
        {"Assess: slider=WA fraction=WA\n", "",
         "WrongAnswer question=13 text=\"Assess: slider=WA fraction=WA\" answer=\"\""},
        {"slider\r\n", "3/4\n\n", "WrongAnswer question=13 text=\"slider\" answer=\"3/4\""},
        {"two\nlines", "", "WrongAnswer question=13 text=\"two\\nlines\" answer=\"\""},
        {"\n", "\r", "WrongAnswer question=13 text=\"\" answer=\"\""},
    };
    m_pLogger->LogTitleStart();
    m_pLogger->LogGadgetStart("AOP", "3.1");
    std::vector<std::string> expected = {"TitleStart product=23055 part=\"ZQ-001-01\" version=\"1.0.0\" mode=1",
                                         "ActivityStart code=\"AOP\" text=\"\" detail=\"3.1\""};
    for (const Case& c : cases) {
        m_pLogger->LogUserAnswer(false, const_cast<char*>(c.szText), const_cast<char*>(c.szAnswer), 13);
        expected.push_back(c.szRecord);
    }
    EXPECT_EQ(expected, LogLines());
}

// The exit code read at the title's close sets both reasons; a minigame still
// open is closed first with the activity reason.
TEST_F(LoggerTest, QuitMidActivityByExitCode)
{
    struct Case {
        uint8_t uCode;
        int iTitle;
        int iActivity;
    };
    const Case cases[] = {{0, 0, 0}, {1, 3, 3}, {2, 3, 5}, {3, 2, 4},  {4, 3, 5},
                          {5, 3, 5}, {6, 3, 5}, {7, 0, 0}, {255, 0, 0}};
    for (const Case& c : cases) {
        std::remove((PlayerDir() + "activity.log").c_str());
        standin::SetExitCode(c.uCode);
        CLogger logger;
        logger.LogTitleStart();
        logger.LogGadgetStart("SRP", "1.1");
        logger.LogTitleStop();
        std::vector<std::string> lines = LogLines();
        ASSERT_EQ(4u, lines.size()) << int(c.uCode);
        EXPECT_EQ("ActivityExit value=0 reason=" + std::to_string(c.iActivity), lines[2]) << int(c.uCode);
        EXPECT_EQ("TitleExit reason=" + std::to_string(c.iTitle), lines[3]) << int(c.uCode);
        EXPECT_FALSE(logger.m_bGameStarted);
        EXPECT_FALSE(logger.m_bGameAreaStarted);
        EXPECT_FALSE(logger.m_bActivityStarted);
    }
    CLogger::m_pInstance = m_pLogger;
}

TEST_F(LoggerTest, GuestHasNoProfile)
{
    standin::SetCurrentPlayer(3);
    ASSERT_TRUE(standin::WriteProfile(3, 2));
    m_pLogger->LogTitleStart();
    EXPECT_FALSE(m_pLogger->m_bTitleStarted);
}

}  // namespace
}  // namespace learntest
