#include "CoreMPI.h"

namespace Quendrix {
namespace Tavu {

const Glib::ustring kNullString;
const Glib::ustring kNullURI;

} // namespace Tavu
} // namespace Quendrix
