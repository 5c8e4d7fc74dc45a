/*
 * Carries one request and one answer between two processes over a local socket whose name both
 * work out from the same folder. The running game binds the name in Listen and then does its work
 * in Poll, where a connection holds one of a few slots until it is answered or dropped. The second
 * start does everything in AskToRaise, one call that waits up to a deadline. Each end checks the
 * other's user before it reads or sends a byte.
 */
#include "PlayersSecondStart.h"

#include "StandIn.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace zoqhost {

namespace {

// Both processes must agree on these bytes. An unknown request is dropped unanswered, and an
// unknown answer counts as NoAnswer.
const char kAsk = 'R';     // bring the window to the front
const char kRaised = 'Y';  // done
const char kNoWindow = 'N';
// A connection whose byte has not come in this many frames is dropped.
const int kPatienceFrames = 60;

// The channel's name in the abstract namespace: the user's id and the
// folder's device and inode, numbers only. False when the folder is gone.
bool AddressOf(const std::string& p_sPlayersDir, sockaddr_un& p_rAddress, socklen_t& p_rLength)
{
    // The identity comes from the folder and not from its path, so two paths that lead to the same
    // folder give the same name.
    struct stat info;
    if (stat(p_sPlayersDir.c_str(), &info) != 0) return false;
    std::memset(&p_rAddress, 0, sizeof(p_rAddress));
    p_rAddress.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the name is abstract, no file is made.
    const int length = std::snprintf(p_rAddress.sun_path + 1, sizeof(p_rAddress.sun_path) - 1, "zoq-front-%u-%llx-%llx",
                                     static_cast<unsigned>(geteuid()), static_cast<unsigned long long>(info.st_dev),
                                     static_cast<unsigned long long>(info.st_ino));
    // snprintf returns the length the whole name would need, so a name that was cut short is
    // refused here and never used.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(p_rAddress.sun_path) - 1) return false;
    // An abstract name is as long as this length says, with no closing zero, so both ends must
    // count exactly. A name of 21 characters gives 2 + 1 + 21 = 24 on Linux; passing the whole
    // structure's size would make the trailing zeros part of the name.
    p_rLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(length));
    return true;
}

// The other end runs as this program's user: any user may take an abstract
// name or connect to one.
bool PeerIsThisUser(int p_iFd)
{
    // The kernel fills in these credentials, so the other end cannot state them itself.
    struct ucred peer;
    socklen_t length = sizeof(peer);
    return getsockopt(p_iFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof(peer) &&
           peer.uid == geteuid();
}

}  // namespace

RaiseListener::~RaiseListener()
{
    for (int i = 0; i < kSlots; ++i) Drop(i);
    // The abstract name disappears with its socket, so there is no file to remove.
    if (m_iFd >= 0) close(m_iFd);
}

bool RaiseListener::Listen(const std::string& p_sPlayersDir)
{
    sockaddr_un address;
    socklen_t length = 0;
    // A second call on an object that already listens returns false and leaves the first socket
    // listening.
    if (m_iFd >= 0 || !AddressOf(p_sPlayersDir, address, length)) return false;
    m_iFd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_iFd < 0) return false;
    if (bind(m_iFd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(m_iFd, kSlots) != 0) {
        close(m_iFd);
        // Back to -1, so Poll and Fds treat the object as not listening and Listen can be tried
        // again.
        m_iFd = -1;
        return false;
    }
    return true;
}

// Writes up to kSlots + 1 = 5 descriptors without checking the room, so the caller's array must
// hold that many.
int RaiseListener::Fds(int* p_aFds) const
{
    int count = 0;
    if (m_iFd >= 0) p_aFds[count++] = m_iFd;
    for (int fd : m_aPending)
        if (fd >= 0) p_aFds[count++] = fd;
    return count;
}

bool RaiseListener::Idle() const
{
    for (int fd : m_aPending)
        if (fd >= 0) return false;
    return true;
}

// Connections already waiting are served first, which may free their slots for new ones. A
// connection is tried when accepted and on each of the next 60 calls; the one after that drops it.
void RaiseListener::Poll()
{
    if (m_iFd < 0) return;
    for (int i = 0; i < kSlots; ++i)
        if (m_aPending[i] >= 0) {
            if (++m_aAge[i] > kPatienceFrames)
                Drop(i);
            else
                Answer(i);
        }
    for (int i = 0; i < kSlots; ++i) {
        if (m_aPending[i] >= 0) continue;
        // Reached only for a free slot: while all are taken, further requests wait in the socket's
        // queue. A failure, usually because nobody is waiting, ends the call.
        const int connection = accept4(m_iFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) return;
        if (!PeerIsThisUser(connection)) {
            close(connection);
            // The slot stays free, but the loop moves on to the next, so one call accepts at most
            // kSlots connections.
            continue;
        }
        m_aPending[i] = connection;
        m_aAge[i] = 0;
        Answer(i);
    }
}

void RaiseListener::Answer(int p_iSlot)
{
    char asked = 0;
    const ssize_t got = recv(m_aPending[p_iSlot], &asked, 1, MSG_DONTWAIT);
    // No byte yet: the connection keeps its slot for the next Poll. In every other case, including
    // a closed connection, it is dropped below.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (got == 1 && asked == kAsk) {
        const char answer = standin::RaiseWindow() ? kRaised : kNoWindow;
        (void)send(m_aPending[p_iSlot], &answer, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    Drop(p_iSlot);
}

void RaiseListener::Drop(int p_iSlot)
{
    if (m_aPending[p_iSlot] >= 0) close(m_aPending[p_iSlot]);
    // -1 marks the slot as free; the destructor relies on Drop doing nothing more for such a slot.
    m_aPending[p_iSlot] = -1;
}

RaiseAnswer AskToRaise(const std::string& p_sPlayersDir, int p_iWaitMs)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!AddressOf(p_sPlayersDir, address, length)) return RaiseAnswer::NoAnswer;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return RaiseAnswer::NoAnswer;
    RaiseAnswer result = RaiseAnswer::NoAnswer;
    // The socket does not block, so connect succeeds or fails at once, and a game that is not
    // listening costs no waiting time.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && PeerIsThisUser(fd) &&
        send(fd, &kAsk, 1, MSG_NOSIGNAL) == 1) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(p_iWaitMs);
        char answer = 0;
        for (;;) {
            // Worked out anew on each turn, so an interrupted wait does not start the time over:
            // of 500 ms, a signal after 200 leaves 300. Less than a whole millisecond counts as 0
            // and ends the wait.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd wait = {fd, POLLIN, 0};
            if (left.count() <= 0 || (poll(&wait, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)) break;
            const ssize_t got = recv(fd, &answer, 1, MSG_DONTWAIT);
            if (got == 1) {
                result = answer == kRaised ? RaiseAnswer::Raised
                                           : (answer == kNoWindow ? RaiseAnswer::NotRaised : RaiseAnswer::NoAnswer);
                break;
            }
            // 0 means that the game closed the connection without an answer; the other errors let
            // through here only mean that no byte has come yet.
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        }
    }
    close(fd);
    return result;
}

}  // namespace zoqhost
