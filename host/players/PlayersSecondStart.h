#ifndef ZOQHOST_PLAYERS_PLAYERSSECONDSTART_H
#define ZOQHOST_PLAYERS_PLAYERSSECONDSTART_H

// A second start on the players' folder of a running game asks the running
// one to bring its window to the front. The channel reaches only programs of
// the same user on this machine: an abstract Unix socket (no file) named
// after the players' folder's identity (its device and inode numbers) and
// the user's id, both ends checking the other's credentials, one fixed byte
// each way.

#include "HostFrameLoop.h"

#include <string>

namespace zoqhost {

// The running game's end: it listens while it holds the players' folder and
// answers between frames, never waiting.
class RaiseListener : public FrameListener {
public:
    RaiseListener() = default;
    ~RaiseListener();
    RaiseListener(const RaiseListener&) = delete;
    RaiseListener& operator=(const RaiseListener&) = delete;

    // Listens for second starts on p_sPlayersDir; false (and nothing heard)
    // when it cannot.
    bool Listen(const std::string& p_sPlayersDir);
    // Once a frame: takes the requests come since, brings the window to the
    // front for each and answers whether it could. No allocation.
    void Poll() override;
    // The descriptors a request comes on (the listening socket and the
    // connections whose byte has not come yet), for a wait to wake on:
    // their count, at most kMaxFds.
    int Fds(int* p_aFds) const override;
    // No connection waits for its byte.
    bool Idle() const override;

private:
    void Answer(int p_iSlot);
    void Drop(int p_iSlot);

    static const int kSlots = 4;
    static_assert(kSlots + 1 <= kMaxFds, "Fds gives the listening socket and every connection waited on");
    int m_iFd = -1;
    int m_aPending[kSlots] = {-1, -1, -1, -1};  // connections whose byte has not come yet
    int m_aAge[kSlots] = {0, 0, 0, 0};          // frames each has waited
};

enum class RaiseAnswer {
    Raised,     // the running game's window is in front
    NotRaised,  // the running game has no window to bring forward
    NoAnswer    // nothing listens, or no answer came in time
};

// The second start's end: asks the game holding p_sPlayersDir to bring its
// window to the front, waiting p_iWaitMs at most for its answer.
RaiseAnswer AskToRaise(const std::string& p_sPlayersDir, int p_iWaitMs);

}  // namespace zoqhost

#endif
