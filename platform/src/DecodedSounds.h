#pragma once
// The sounds the mix plays, decoded once and shared by their voices.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin {
namespace detail {

// A sound decoded for the mix, shared by the voices that play it.
typedef std::shared_ptr<const std::vector<int16_t>> Samples;

// The decoded sounds of the mix, by path. Those no voice plays are kept up to
// kIdleBytes, so that a sound played again soon is not decoded again; beyond
// it the least recently asked for go. Without a bound every sound a long
// sitting ever played (the title has over 700, hundreds of kilobytes each
// decoded) would stay in memory.
class DecodedSounds {
public:
    static const size_t kIdleBytes = 16u << 20;

    // The sound at p_sPath, decoded now or kept from before; an unreadable
    // file gives no samples (and a debug line).
    Samples Load(const std::string& p_sPath);
    void Clear() { m_mSounds.clear(); }
    size_t Bytes() const;

private:
    // Drops sounds no voice holds, least recently asked for first, until
    // those left idle fit kIdleBytes.
    void Trim();

    struct Kept {
        Samples pSamples;
        uint64_t uiLastUse;
    };
    std::map<std::string, Kept> m_mSounds;
    uint64_t m_uiUses = 0;
};

}  // namespace detail
}  // namespace standin
