/*
 * Offers a network that is never connected: queries give fixed answers and nothing is sent or
 * received. Requests to create, find, join, start, end or destroy a game, and leaderboard queries,
 * go through Refuse, which runs the callback before the request returns. Little is kept between
 * calls: the status, the fail reason, the disconnection callback and the QoS flag.
 */
#include "net/net.h"

namespace net {

int g_eStatus = 0;
int g_eConnectFailReason = 0;
ResultCallback g_pDisconnected = nullptr;

namespace {

bool s_bTestQos = false;

// The callback runs on the caller's stack, so a caller must have its own state ready before it
// makes a request. A null callback is skipped.
void Refuse(ResultCallback p_pCallback)
{
    if (p_pCallback != nullptr) p_pCallback(false);
}

}  // namespace

unsigned GameSearchResult::GetContextValue(unsigned, unsigned) const
{
    return 0;
}

bool GameSearch::GetResult(int, GameSearchResult&)
{
    return true;
}

void Context::Apply(int) {}

void Init(ResultCallback)
{
    g_eStatus = 0;
}

void Shutdown() {}
void Update() {}
void SysUIActive(bool) {}
void CleanUpQuickMatchLobby() {}

void EnableQosCheck(bool p_bOn)
{
    s_bTestQos = p_bOn;
}

bool CheckLiveConnection()
{
    return false;
}

int GetNumSlots(bool)
{
    return 0;
}

void CreateOnlineGame(unsigned char, GameSettings&, ResultCallback p_pCallback)
{
    Refuse(p_pCallback);
}

void DestroyOnlineGame(ResultCallback p_pCallback, EDisconnectionReason)
{
    Refuse(p_pCallback);
}

void FindOnlineGames(unsigned char, GameSearch&, ResultCallback p_pCallback)
{
    Refuse(p_pCallback);
}

void JoinOnlineGame(unsigned char, const GameSearchResult&, ResultCallback p_pCallback)
{
    Refuse(p_pCallback);
}

void StartOnlineGame(ResultCallback p_pCallback)
{
    Refuse(p_pCallback);
}

void EndOnlineGame(ResultCallback p_pCallback)
{
    Refuse(p_pCallback);
}

void LeaderboardQuery(int, LeaderboardFilterTypes, int, int, ResultCallback p_pCallback)
{
    Refuse(p_pCallback);
}

void JoinOnlineInvite(unsigned char, ResultCallback, int) {}

// There is one slot: a second call replaces the first callback, and null removes it.
void SetDisconnectionCallback(ResultCallback p_pCallback)
{
    g_pDisconnected = p_pCallback;
}

void FreeSearchResults(GameSearch& p_search)
{
    p_search.m_iResultCount = 0;
    // delete[] accepts null, so an empty search passes through, and the null written next leaves a
    // second call nothing to free.
    delete[] p_search.m_pResults;
    p_search.m_pResults = nullptr;
}

bool InvitePending()
{
    return false;
}

bool SetInviteInfo(void*)
{
    return true;
}

void InvitationFound(bool) {}
void AcceptInvite(bool) {}
void InitChat() {}

int SendPacket(int, void*, const Adress&)
{
    return 0;
}

// Neither the buffer nor the sender address is written, so a caller must not read them after the
// 0.
int ReadPacket(int, void*, Adress&)
{
    return 0;
}

bool IsHost()
{
    return false;
}

Adress GetHostAdress()
{
    return Adress{0, 0};
}

void GetUserNetID(int, void*) {}
void AddDeclarationMessage(Msg&) {}
void ProcessDeclarationMessage(Msg&) {}

int PlayerChangedPresence(unsigned char*, int, bool, bool*, int)
{
    return 0;
}

int CheckTaskStatus(void*, void*&)
{
    return -1;
}

bool IsConnected(const Adress&)
{
    return false;
}

void GetLocalChatData() {}
void SendVoiceData(unsigned char*) {}

int GetUserVoicePrivilege(int)
{
    return 2;
}

bool ProcessVoiceChat(unsigned char* p_pData, int p_iSize, bool)
{
    if (p_pData == nullptr || p_iSize < 2) return false;
    // The low byte comes first: bytes 0x34 0x12 give 0x1234 and the packet is refused, while 0 0
    // is accepted.
    unsigned uWord = static_cast<unsigned>(p_pData[0]) | (static_cast<unsigned>(p_pData[1]) << 8);
    return uWord == 0;
}

}  // namespace net
