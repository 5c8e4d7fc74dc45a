#ifndef NET_CHANNEL_H
#define NET_CHANNEL_H

#include "net/net.h"

namespace net {

// A connection record to one peer. Never carries data on this platform.
class Channel {
public:
    Channel();
    void Clear();
    void Setup(const Adress& p_address);
    int Transmit();
    void TransmitEmpty();
    bool Process(Msg& p_msg);

    Adress m_address;
    bool m_bSetup;

private:
    unsigned m_uOutgoingSequence;
    unsigned m_uIncomingSequence;
};

}  // namespace net

#endif
