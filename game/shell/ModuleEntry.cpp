// The module's one entry point: the app manager calls CreateApp and drives the
// app object it returns.
#include <boost/shared_ptr.hpp>

#include "shell/ZOQApp.h"

extern "C" __attribute__((visibility("default"))) boost::shared_ptr<Quendrix::Tavu::CAppInterface> CreateApp(
    void* p_pParam)
{
    return boost::shared_ptr<Quendrix::Tavu::CAppInterface>(new ZOQApp(p_pParam));
}
