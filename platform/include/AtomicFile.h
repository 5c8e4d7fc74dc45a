#pragma once
// Safe writing of files. A stream opened for writing goes to a temporary file
// in the target's directory; fcloseAtomic flushes it, syncs it to disk and
// renames it over the target. Until that rename succeeds the previous file is
// untouched; on any failure the temporary file is removed.
// Read-only modes ("r", "rb") open the target itself.
#include <cstdio>

// Null on failure (also for an unknown mode, or "r+" of a missing file).
FILE* fopenAtomic(const char* p_szPath, const char* p_szMode);
// 0 on success, EOF when the data could not be committed (the target is then
// as it was before the open).
int fcloseAtomic(FILE* p_pStream);

namespace Quendrix {
namespace Tavu {
using ::fcloseAtomic;
using ::fopenAtomic;
}  // namespace Tavu
}  // namespace Quendrix
