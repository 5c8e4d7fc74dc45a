// Button service: registration on the stand-in's event bus.
#include "ButtonMPI.h"

#include "StandInState.h"

namespace Quendrix {
namespace Tavu {

// Hands listeners to the shared registry and reads the held buttons from the shared state.
// Registering null is refused with kInvalidParamErr, while unregistering reports kNoErr whatever
// it is given. A polled state carries no transitions, so buttonTransition is 0.
CButtonMPI::CButtonMPI() {}
CButtonMPI::~CButtonMPI() {}

tErrType CButtonMPI::RegisterEventListener(const IEventListener* p_pListener)
{
    if (!p_pListener) return kInvalidParamErr;
    standin::detail::RegisterListener(p_pListener);
    return kNoErr;
}

tErrType CButtonMPI::UnregisterEventListener(const IEventListener* p_pListener)
{
    standin::detail::UnregisterListener(p_pListener);
    return kNoErr;
}

tButtonData CButtonMPI::GetButtonState() const
{
    tButtonData data;
    data.buttonState = standin::detail::ButtonsDown();
    data.buttonTransition = 0;
    return data;
}

}  // namespace Tavu
}  // namespace Quendrix
