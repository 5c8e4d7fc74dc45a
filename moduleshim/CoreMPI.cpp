#include "CoreMPI.h"

namespace Quendrix {
namespace Tavu {

const Glib::ustring kNullString;
const Glib::ustring kNullURI;

// The destructor is the class's key function: defining it here puts the
// virtual table and type information in this library at every optimisation
// level.
ICoreMPI::~ICoreMPI() {}

}  // namespace Tavu
}  // namespace Quendrix

#if !defined(__clang__)
// Exported weak, as the platform's own toolchain gives class data vague
// linkage: a service library that carries its own copy binds to one of them
// without a clash. (clang's assembler refuses to rebind them; there they stay
// strong, which only the fuzz build sees.)
asm(".weak _ZTVN8Quendrix4Tavu8ICoreMPIE\n\t"
    ".weak _ZTIN8Quendrix4Tavu8ICoreMPIE\n\t"
    ".weak _ZTSN8Quendrix4Tavu8ICoreMPIE");
#endif
