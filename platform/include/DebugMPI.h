#pragma once
// Debug output service: one entry per DebugOut call, filtered by a level.
#include "PlatformTypes.h"

namespace Quendrix {
namespace Tavu {

// Levels: an entry is written when its level is at most the object's debug level.
typedef int tDebugLevel;
const tDebugLevel kDbgLvlCritical = 0;
const tDebugLevel kDbgLvlImportant = 1;
const tDebugLevel kDbgLvlValuable = 2;
const tDebugLevel kDbgLvlNoteable = 3;
const tDebugLevel kDbgLvlVerbose = 4;
const tDebugLevel kDbgLvlAll = 5;

class CDebugMPI {
public:
    // p_uiSignature tags every entry with the module that wrote it.
    explicit CDebugMPI(U16 p_uiSignature);
    ~CDebugMPI();

    void DebugOut(tDebugLevel p_iLevel, const char* p_szFormat, ...) const __attribute__((format(printf, 3, 4)));
    void SetDebugLevel(tDebugLevel p_iLevel);
    tDebugLevel GetDebugLevel() const;
    U16 GetSignature() const { return m_uiSignature; }

private:
    U16 m_uiSignature;
    tDebugLevel m_iLevel;
};

}  // namespace Tavu
}  // namespace Quendrix
