#pragma once
// The interface through which the app manager drives an app module.
#include <boost/shared_ptr.hpp>

namespace Quendrix {
namespace Tavu {

class CAppInterface {
public:
    virtual ~CAppInterface() {}
    virtual void Enter() = 0;
    virtual void Update() = 0;
    virtual void Exit() = 0;
    virtual void Suspend() {}
    virtual void Resume() {}
};

}  // namespace Tavu
}  // namespace Quendrix

// Every app module exports, unmangled:
//   extern "C" boost::shared_ptr<Quendrix::Tavu::CAppInterface> CreateApp(void*);
typedef boost::shared_ptr<Quendrix::Tavu::CAppInterface> (*TavuCreateAppFunc)(void*);
