// The decoded sounds of the mix, kept while they are played or were lately.
#include "DecodedSounds.h"

#include "SoundFile.h"
#include "StandInState.h"

namespace standin {
namespace detail {

// Decodes a sound at its first request and hands out shared pointers to the kept samples. A
// counter raised at each Load orders the entries by last use, and a reference count above one
// marks a sound as held outside the map. A failed decode is kept as well, so it is not tried again
// while its entry lasts.
Samples DecodedSounds::Load(const std::string& p_sPath)
{
    auto it = m_mSounds.find(p_sPath);
    if (it != m_mSounds.end()) {
        it->second.uiLastUse = ++m_uiUses;
        return it->second.pSamples;
    }
    auto samples = std::make_shared<std::vector<int16_t>>();
    if (!DecodeSound(p_sPath, *samples)) Log("[platform] mix: cannot decode %s", p_sPath.c_str());
    m_mSounds[p_sPath] = Kept{samples, ++m_uiUses};
    // The local pointer counts as a second holder, so Trim cannot drop the sound just loaded.
    Trim();
    return samples;
}

size_t DecodedSounds::Bytes() const
{
    size_t bytes = 0;
    for (const auto& entry : m_mSounds) bytes += entry.second.pSamples->size() * sizeof(int16_t);
    return bytes;
}

void DecodedSounds::Trim()
{
    for (;;) {
        size_t idle = 0;
        auto oldest = m_mSounds.end();
        for (auto it = m_mSounds.begin(); it != m_mSounds.end(); ++it) {
            if (it->second.pSamples.use_count() > 1) continue;  // a voice plays it
            idle += it->second.pSamples->size() * sizeof(int16_t);
            if (oldest == m_mSounds.end() || it->second.uiLastUse < oldest->second.uiLastUse) oldest = it;
        }
        // With idle sounds of 10 MB and 8 MB the sum exceeds 16 MB; the older one goes and the
        // next pass returns.
        if (idle <= kIdleBytes || oldest == m_mSounds.end()) return;
        m_mSounds.erase(oldest);
    }
}

}  // namespace detail
}  // namespace standin
