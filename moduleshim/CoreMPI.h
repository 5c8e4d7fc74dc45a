#ifndef MODULESHIM_COREMPI_H
#define MODULESHIM_COREMPI_H

#include <glibmm/ustring.h>

// Shared types of the platform's module interfaces that this library exports.

#define MODULESHIM_EXPORT __attribute__((visibility("default")))

namespace Quendrix {
namespace Tavu {

class ICoreModule;

// Empty strings that the platform's interfaces hand out for "no name" and
// "no location".
MODULESHIM_EXPORT extern const Glib::ustring kNullString;
MODULESHIM_EXPORT extern const Glib::ustring kNullURI;

// Base interface of every platform service object. This library never
// creates one; it exports the class so that services built against it share
// one destructor, virtual table and type information.
class MODULESHIM_EXPORT ICoreMPI {
public:
    virtual ~ICoreMPI();
    virtual bool IsValid() const = 0;
    virtual const Glib::ustring& GetMPIName() const = 0;
    virtual unsigned int GetModuleVersion() const = 0;
    virtual const Glib::ustring& GetModuleName() const = 0;
    virtual const Glib::ustring& GetModuleOrigin() const = 0;
};

}  // namespace Tavu
}  // namespace Quendrix

#endif
