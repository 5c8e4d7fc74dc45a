/*
 * Keeps one peer's address and setup flag; transmitting and processing leave the record unchanged.
 */
#include "net/net_channel.h"

namespace net {

Channel::Channel()
{
    Clear();
}

void Channel::Clear()
{
    m_address = Adress{0, 0};
    m_bSetup = false;
    m_uOutgoingSequence = 0;
    m_uIncomingSequence = 0;
}

// Clearing first puts both sequence numbers back to 0 when a channel is reused.
void Channel::Setup(const Adress& p_address)
{
    Clear();
    m_address = p_address;
    m_bSetup = true;
}

int Channel::Transmit()
{
    return 0;
}

void Channel::TransmitEmpty() {}

bool Channel::Process(Msg&)
{
    return true;
}

}  // namespace net
