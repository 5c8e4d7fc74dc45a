// The entry point of the program that holds every fuzz target. Each target's
// own entry point is compiled under the name ZoqFuzzEntry_<target>; the
// program is started through a link named after one target and runs that
// target alone, so a run's corpus, crash files and reports are that target's.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define ZOQ_FUZZ_TARGET(name) extern "C" int ZoqFuzzEntry_##name(const uint8_t* p_pData, size_t p_uSize);
#include "FuzzTargets.inc"
#undef ZOQ_FUZZ_TARGET

namespace {

using Entry = int (*)(const uint8_t*, size_t);

struct Target {
    const char* m_szName;
    Entry m_entry;
};

const Target kTargets[] = {
#define ZOQ_FUZZ_TARGET(name) {#name, &ZoqFuzzEntry_##name},
#include "FuzzTargets.inc"
#undef ZOQ_FUZZ_TARGET
};

Entry g_entry = nullptr;

}  // namespace

// libFuzzer calls this once, before it reads its flags.
extern "C" int LLVMFuzzerInitialize(int* p_pArgc, char*** p_pArgv)
{
    const char* path = *p_pArgc > 0 ? (*p_pArgv)[0] : "";
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    for (const Target& target : kTargets) {
        if (std::strcmp(target.m_szName, name) == 0) {
            g_entry = target.m_entry;
            return 0;
        }
    }
    std::fprintf(stderr, "%s: no fuzz target of that name; run a target through its link to this program:\n", name);
    for (const Target& target : kTargets) std::fprintf(stderr, "  %s\n", target.m_szName);
    std::exit(1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    return g_entry(p_pData, p_uSize);
}
