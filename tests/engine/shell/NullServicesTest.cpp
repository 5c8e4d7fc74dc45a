/*
 * Checks sound and network services that do no real work and give fixed answers. The sound part
 * compares return values. The network part passes a counting callback to each request and expects
 * a single call with false, then checks the status values, the voice data parser, the release of
 * search results and the channel's setup state.
 */
#include <gtest/gtest.h>

#include "audio/AUD_SoundManager.h"
#include "net/net.h"
#include "net/net_channel.h"

namespace {

TEST(NullSoundEventsTest, FixedAnswers)
{
    audio::SoundManager manager;
    EXPECT_TRUE(manager.Init());
    EXPECT_TRUE(manager.IsValidGameObject(0));
    // A name yields the same value as the invalid id, so a caller cannot mistake the answer for a
    // real object.
    EXPECT_EQ(manager.GetNewGameObjectId("bexil"), 0xFFFFFFFFu);
    EXPECT_EQ(manager.GetInvalidGameObjectId(), 0xFFFFFFFFu);
    EXPECT_EQ(manager.PostEvent("e", 3), 1u);
    EXPECT_EQ(manager.PostEventWithCallback("e", 3, nullptr, nullptr), 1u);
    EXPECT_TRUE(manager.LoadSoundBank("bank"));
    EXPECT_TRUE(manager.LoadSoundBankAsync("bank"));
    EXPECT_TRUE(manager.Close());
}

// The callback receives nothing but a bool, so the counts have to live outside it. Each case sets
// them back to zero.
int g_iCalls = 0;
int g_iTrueCalls = 0;

void CountCall(bool p_bSuccess)
{
    ++g_iCalls;
    g_iTrueCalls += p_bSuccess ? 1 : 0;
}

TEST(NullNetworkTest, CallbacksAreCalledOnceWithFalseAndNullCallbacksAreSkipped)
{
    net::GameSettings settings;
    net::GameSearch search;
    net::GameSearchResult result;
    typedef void (*Invoke)(net::ResultCallback);
    struct Case {
        const char* szName;
        Invoke invoke;
    };
    // Lambdas without captures convert to the plain function pointer in Case. They cannot capture
    // the locals above, so they reach them through these static pointers.
    static net::GameSettings* s_pSettings = &settings;
    static net::GameSearch* s_pSearch = &search;
    static net::GameSearchResult* s_pResult = &result;
    const Case cases[] = {
        {"CreateOnlineGame", [](net::ResultCallback cb) { net::CreateOnlineGame(0, *s_pSettings, cb); }},
        {"DestroyOnlineGame", [](net::ResultCallback cb) { net::DestroyOnlineGame(cb, net::DISCONNECT_NONE); }},
        {"FindOnlineGames", [](net::ResultCallback cb) { net::FindOnlineGames(0, *s_pSearch, cb); }},
        {"JoinOnlineGame", [](net::ResultCallback cb) { net::JoinOnlineGame(0, *s_pResult, cb); }},
        {"StartOnlineGame", [](net::ResultCallback cb) { net::StartOnlineGame(cb); }},
        {"EndOnlineGame", [](net::ResultCallback cb) { net::EndOnlineGame(cb); }},
        {"LeaderboardQuery",
         [](net::ResultCallback cb) { net::LeaderboardQuery(0, net::LEADERBOARD_FILTER_NONE, 0, 10, cb); }},
    };
    for (const Case& c : cases) {
        g_iCalls = 0;
        g_iTrueCalls = 0;
        c.invoke(CountCall);
        EXPECT_EQ(g_iCalls, 1) << c.szName;
        EXPECT_EQ(g_iTrueCalls, 0) << c.szName;
        // The counter is not reset before this call, so a count still at 1 shows that the null
        // callback was skipped.
        c.invoke(nullptr);
        EXPECT_EQ(g_iCalls, 1) << c.szName;
    }
    g_iCalls = 0;
    // These two take a callback as well but must not call it, so the count stays at zero.
    net::JoinOnlineInvite(0, CountCall, 0);
    net::Init(CountCall);
    EXPECT_EQ(g_iCalls, 0);
}

TEST(NullNetworkTest, StatusStaysZero)
{
    net::Init(nullptr);
    // The status is read after Init and again after Shutdown, and stays 0 both times.
    EXPECT_EQ(net::g_eStatus, 0);
    net::Update();
    net::Shutdown();
    EXPECT_EQ(net::g_eStatus, 0);
    EXPECT_FALSE(net::CheckLiveConnection());
    EXPECT_FALSE(net::IsHost());
    EXPECT_EQ(net::GetUserVoicePrivilege(0), 2);
    void* pResult = nullptr;
    EXPECT_EQ(net::CheckTaskStatus(nullptr, pResult), -1);
}

TEST(NullNetworkTest, ProcessVoiceChatReadsTheLeadingWordOnlyWhenPresent)
{
    struct Case {
        unsigned char data[3];
        int iSize;
        bool bExpected;
    };
    // The leading word is two bytes and must be zero. The 9 in the first case lies behind it and
    // is ignored, while the 1 in the third case is its second byte and causes a refusal.
    const Case cases[] = {
        {{0, 0, 9}, 3, true},
        {{1, 0, 0}, 3, false},
        {{0, 1, 0}, 2, false},
        {{0, 0, 0}, 2, true},
        // Too short to hold the word: refused rather than read past the end.
        {{0, 0, 0}, 1, false},
        {{0, 0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        // The copy has exactly the stated size, with a minimum of one byte, so a memory checker
        // can notice a read past the end that the 3-byte array would hide.
        unsigned char* pCopy = new unsigned char[c.iSize > 0 ? c.iSize : 1];
        for (int i = 0; i < c.iSize; ++i) pCopy[i] = c.data[i];
        EXPECT_EQ(net::ProcessVoiceChat(pCopy, c.iSize, false), c.bExpected) << c.iSize;
        delete[] pCopy;
    }
    // A null pointer is refused even though the stated size would be long enough for the word.
    EXPECT_FALSE(net::ProcessVoiceChat(nullptr, 4, false));
}

TEST(NullNetworkTest, FreeSearchResultsAndChannelSetup)
{
    net::GameSearch search;
    // The array is handed over to FreeSearchResults, which also clears the pointer and the count,
    // so the test does not delete it.
    search.m_pResults = new net::GameSearchResult[3];
    search.m_iResultCount = 3;
    net::FreeSearchResults(search);
    EXPECT_EQ(search.m_iResultCount, 0);
    EXPECT_EQ(search.m_pResults, nullptr);

    net::Channel channel;
    EXPECT_FALSE(channel.m_bSetup);
    channel.Setup(net::Adress{1, 2});
    EXPECT_TRUE(channel.m_bSetup);
    EXPECT_EQ(channel.m_address.m_uWord0, 1u);
    EXPECT_EQ(channel.m_address.m_uWord1, 2u);
    EXPECT_EQ(channel.Transmit(), 0);
    channel.Clear();
    EXPECT_FALSE(channel.m_bSetup);
    // Clear resets the address along with the flag, so nothing of the old peer remains.
    EXPECT_EQ(channel.m_address.m_uWord0, 0u);
    net::Adress host = net::GetHostAdress();
    EXPECT_EQ(host.m_uWord0, 0u);
    EXPECT_EQ(host.m_uWord1, 0u);
}

}  // namespace
