#ifndef TESTS_ENGINE_IO_ARCHIVEWRITER_H
#define TESTS_ENGINE_IO_ARCHIVEWRITER_H

// The archive writer of tools/, under the names the io tests use.
#include "tools/ArchiveWriter.h"

namespace iotest {
using ztool::ArchiveEntry;
using ztool::ArchiveImage;
using ztool::BuildArchive;
using ztool::BuildPack;
using ztool::DirectoryRecord;
using ztool::LzmaCompress;
using ztool::ReadFile;
using ztool::U32;
using ztool::WriteFile;
}  // namespace iotest

#endif
