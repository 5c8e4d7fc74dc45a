#pragma once
// A sound device at the far end of SDL's file-writing driver, for the tests
// and benchmarks of the sound out loud: SDL writes into a FIFO
// (SDL_DISKAUDIOFILE), whose store is one page, and a thread of this process
// plays it as a device does, on the real clock: it takes a buffer of the
// stream each buffer's length, and the writer waits while the FIFO is full.
// A buffer not there when the device takes it is an underrun: the device
// plays silence until it comes, and goes on from there. Every byte's arrival
// in the FIFO is timestamped (looked at each millisecond), so what the
// device received is known against the clock: when a sample reached the
// device, when it played, and what was heard, silences included.
//
// The thread keeps its time only if it never waits on anything but the
// FIFO: its records are made for kMaxSeconds of sound before it starts,
// so it does not grow a vector of megabytes (copied, its new pages faulted,
// under the sanitizers tens of milliseconds) while a buffer is due.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace zoq_test {

class PipeDevice {
public:
    typedef std::chrono::steady_clock Clock;
    // The longest stream the device plays without growing its records.
    static const int kMaxSeconds = 180;

    PipeDevice() = default;
    ~PipeDevice() { Stop(0); }
    PipeDevice(const PipeDevice&) = delete;
    PipeDevice& operator=(const PipeDevice&) = delete;

    // Makes the FIFO p_sPath (which must not exist) and starts the device,
    // taking p_iBufferFrames frames of 16-bit stereo at 44100 Hz at a time
    // (the writer's buffer; 0: SetBufferFrames tells it before it plays);
    // p_iCpu >= 0 keeps its thread on that core. False when the FIFO cannot
    // be made.
    bool Start(const std::string& p_sPath, int p_iBufferFrames, int p_iCpu = -1)
    {
        if (mkfifo(p_sPath.c_str(), 0600) != 0) return false;
        m_sPath = p_sPath;
        SetBufferFrames(p_iBufferFrames);
        // The records, bounded by the smallest buffer a writer may use (64
        // frames) and two arrivals looked at per buffer, are filled once and
        // emptied, so that their pages are there too: a page fault on a busy
        // machine may wait on the memory manager.
        const size_t frames = (size_t)kMaxSeconds * 44100;
        Prefault(m_lStream, frames * 2);
        Prefault(m_lBlocks, frames / 64);
        Prefault(m_lArrivals, frames / 32);
        m_bStop = false;
        m_thread = std::thread([this, p_iCpu] {
            if (p_iCpu >= 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(p_iCpu, &set);
                pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
            }
            // A device keeps its time whatever the machine does: real-time
            // priority where it may be had (as root), else as it is.
            sched_param param = {};
            param.sched_priority = 10;
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
            Run();
        });
        return true;
    }

    void SetBufferFrames(int p_iFrames) { m_uBlockBytes = p_iFrames > 0 ? (size_t)p_iFrames * 4 : 0; }

    // Waits up to p_iMs for the writer to close the FIFO and the device to
    // play what it holds, then stops the device and removes the FIFO.
    void Stop(int p_iMs)
    {
        if (!m_thread.joinable()) return;
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(p_iMs);
        while (!m_bEnded && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_bStop = true;
        // A writer that never came: open the other end so the device's open returns.
        const int fd = open(m_sPath.c_str(), O_WRONLY | O_NONBLOCK);
        m_thread.join();
        if (fd >= 0) close(fd);
        unlink(m_sPath.c_str());
    }

    // The stream as the writer wrote it, and what the device played of it
    // with the silences of its underruns.
    const std::vector<int16_t>& Stream() const { return m_lStream; }
    std::vector<int16_t> Heard() const
    {
        std::vector<int16_t> heard;
        for (const Block& b : m_lBlocks) {
            heard.insert(heard.end(), (size_t)b.uGapFrames * 2, 0);
            heard.insert(heard.end(), m_lStream.begin() + (long)b.uFirst * 2,
                         m_lStream.begin() + (long)(b.uFirst + b.uFrames) * 2);
        }
        return heard;
    }
    uint64_t Underruns() const { return m_uUnderruns; }
    bool Ended() const { return m_bEnded; }

    // When frame p_uFrame of the stream reached the device, and when it
    // played; the clock's epoch for a frame the device never got.
    Clock::time_point ArrivalOf(uint64_t p_uFrame) const
    {
        for (const Arrival& a : m_lArrivals)
            if (a.uBytesEnd > p_uFrame * 4) return a.tAt;
        return Clock::time_point();
    }
    Clock::time_point PlayOf(uint64_t p_uFrame) const
    {
        for (const Block& b : m_lBlocks)
            if (p_uFrame >= b.uFirst && p_uFrame < b.uFirst + b.uFrames)
                return b.tPlay + std::chrono::microseconds((p_uFrame - b.uFirst) * 1000000 / 44100);
        return Clock::time_point();
    }

private:
    struct Arrival {
        uint64_t uBytesEnd;
        Clock::time_point tAt;
    };
    struct Block {
        uint64_t uFirst;  // its first frame in the stream
        uint64_t uFrames;
        uint64_t uGapFrames;  // silence played before it: the device ran dry
        Clock::time_point tPlay;
    };

    template <typename T>
    static void Prefault(std::vector<T>& p_rList, size_t p_uCount)
    {
        p_rList.assign(p_uCount, T());
        p_rList.clear();
    }

    // Notes what is waiting in the FIFO and whether the writer has closed it;
    // the bytes there.
    size_t Look(int p_fd, uint64_t p_uConsumed)
    {
        int avail = 0;
        ioctl(p_fd, FIONREAD, &avail);
        const uint64_t end = p_uConsumed + (uint64_t)avail;
        if (m_lArrivals.empty() || end > m_lArrivals.back().uBytesEnd) m_lArrivals.push_back({end, Clock::now()});
        pollfd p = {p_fd, POLLIN, 0};
        m_bWriterGone = poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
        return avail > 0 ? (size_t)avail : 0;
    }

    // Reads exactly p_uBytes (fewer at the writer's end) into the stream.
    size_t Take(int p_fd, size_t p_uBytes)
    {
        const size_t at = m_lStream.size();
        m_lStream.resize(at + p_uBytes / 2);
        size_t got = 0;
        while (got < p_uBytes) {
            const ssize_t n = read(p_fd, reinterpret_cast<char*>(&m_lStream[at]) + got, p_uBytes - got);
            if (n <= 0) break;
            got += (size_t)n;
        }
        m_lStream.resize(at + got / 2);
        return got;
    }

    void Run()
    {
        const int fd = open(m_sPath.c_str(), O_RDONLY);
        if (fd < 0 || m_bStop) {
            if (fd >= 0) close(fd);
            m_bEnded = true;
            return;
        }
        fcntl(fd, F_SETPIPE_SZ, 4096);
        while (m_uBlockBytes == 0 && !m_bStop) {
            Look(fd, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::chrono::microseconds buffer((int64_t)(m_uBlockBytes / 4) * 1000000 / 44100);
        uint64_t consumed = 0;
        bool playing = false;
        Clock::time_point due;
        while (!m_bStop) {
            const size_t avail = Look(fd, consumed);
            const Clock::time_point now = Clock::now();
            if (avail == 0 && m_bWriterGone) break;
            if (!playing && avail > 0) {
                playing = true;
                due = now;
            }
            if (playing && now >= due) {
                Block b = {consumed / 4, 0, 0, due};
                if (avail < m_uBlockBytes) {
                    // The buffer is late: silence until it has come whole.
                    while (!m_bStop && Look(fd, consumed) < m_uBlockBytes && !m_bWriterGone)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    const Clock::time_point came = Clock::now();
                    if (m_bStop || m_bWriterGone) {
                        // The writer's last, short buffer.
                        b.uFrames = Take(fd, m_uBlockBytes) / 4;
                        if (b.uFrames > 0) m_lBlocks.push_back(b);
                        break;
                    }
                    ++m_uUnderruns;
                    b.uGapFrames = (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(came - due).count() *
                                   44100 / 1000000;
                    b.tPlay = came;
                    due = came;
                }
                b.uFrames = Take(fd, m_uBlockBytes) / 4;
                consumed += b.uFrames * 4;
                m_lBlocks.push_back(b);
                due += buffer;
            }
            const Clock::time_point next = now + std::chrono::milliseconds(1);
            std::this_thread::sleep_until(playing ? std::min(due, next) : next);
        }
        close(fd);
        m_bEnded = true;
    }

    std::string m_sPath;
    std::atomic<size_t> m_uBlockBytes{0};
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bEnded{false};
    std::vector<int16_t> m_lStream;
    std::vector<Block> m_lBlocks;
    std::vector<Arrival> m_lArrivals;
    uint64_t m_uUnderruns = 0;
    bool m_bWriterGone = false;
};

}  // namespace zoq_test
