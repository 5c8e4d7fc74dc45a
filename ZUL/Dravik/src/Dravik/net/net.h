#ifndef NET_NET_H
#define NET_NET_H

// The network layer, present only as a null implementation: nothing is ever
// available, and every operation that takes a completion callback calls it at
// once with false.

namespace net {

// A peer address: two 32-bit words.
struct Adress {
    unsigned m_uWord0;
    unsigned m_uWord1;
};

// Completion callback: false means the operation did not happen.
typedef void (*ResultCallback)(bool p_bSuccess);

enum EDisconnectionReason { DISCONNECT_NONE = 0 };
enum LeaderboardFilterTypes { LEADERBOARD_FILTER_NONE = 0 };

struct GameSettings {};
struct Msg {};

struct GameSearchResult {
    unsigned GetContextValue(unsigned p_uContext, unsigned p_uDefault) const;
};

struct GameSearch {
    GameSearchResult* m_pResults = nullptr;  // owned, made with new[]
    int m_iResultCount = 0;
    bool GetResult(int p_iIndex, GameSearchResult& p_result);
};

struct Context {
    void Apply(int p_iValue);
};

// Network status; 0 at load and after Init, and nothing sets another value.
extern int g_eStatus;
extern int g_eConnectFailReason;
extern ResultCallback g_pDisconnected;

void Init(ResultCallback p_pCallback);
void Shutdown();
void Update();
void SysUIActive(bool p_bActive);
void CleanUpQuickMatchLobby();
void EnableQosCheck(bool p_bOn);
bool CheckLiveConnection();
int GetNumSlots(bool p_bPrivate);
void CreateOnlineGame(unsigned char p_uPlayer, GameSettings& p_settings, ResultCallback p_pCallback);
void DestroyOnlineGame(ResultCallback p_pCallback, EDisconnectionReason p_eReason);
void FindOnlineGames(unsigned char p_uPlayer, GameSearch& p_search, ResultCallback p_pCallback);
void JoinOnlineGame(unsigned char p_uPlayer, const GameSearchResult& p_result, ResultCallback p_pCallback);
void StartOnlineGame(ResultCallback p_pCallback);
void EndOnlineGame(ResultCallback p_pCallback);
void LeaderboardQuery(int p_iBoard, LeaderboardFilterTypes p_eFilter, int p_iFirst, int p_iCount,
                      ResultCallback p_pCallback);
void JoinOnlineInvite(unsigned char p_uPlayer, ResultCallback p_pCallback, int p_iValue);
void SetDisconnectionCallback(ResultCallback p_pCallback);
void FreeSearchResults(GameSearch& p_search);
bool InvitePending();
bool SetInviteInfo(void* p_pInfo);
void InvitationFound(bool p_bFound);
void AcceptInvite(bool p_bAccept);
void InitChat();
int SendPacket(int p_iChannel, void* p_pData, const Adress& p_to);
int ReadPacket(int p_iChannel, void* p_pData, Adress& p_from);
bool IsHost();
Adress GetHostAdress();
void GetUserNetID(int p_iPlayer, void* p_pOut);
void AddDeclarationMessage(Msg& p_msg);
void ProcessDeclarationMessage(Msg& p_msg);
int PlayerChangedPresence(unsigned char* p_pData, int p_iSize, bool p_bOnline, bool* p_pChanged, int p_iPlayer);
int CheckTaskStatus(void* p_pTask, void*& p_pResult);
bool IsConnected(const Adress& p_address);
void GetLocalChatData();
void SendVoiceData(unsigned char* p_pData);
int GetUserVoicePrivilege(int p_iPlayer);
// True when the packet's leading 16-bit little-endian word is 0; a packet too
// short to hold that word is refused.
bool ProcessVoiceChat(unsigned char* p_pData, int p_iSize, bool p_bLocal);

}  // namespace net

#endif
