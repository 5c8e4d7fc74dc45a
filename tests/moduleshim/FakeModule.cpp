// A stand-in for the platform's module library: plain entry points that
// print each call on stdout, so that a test can read what reached them and in
// which order. Built in variants that each leave out one entry point.
#include <cstdio>
#include <cstring>

namespace {

int s_iModule = 0;  // what Connect hands out

void Say(const char* p_pLine)
{
    std::printf("module: %s\n", p_pLine);
    std::fflush(stdout);
}

}  // namespace

extern "C" {

#ifndef FAKE_MODULE_WITHOUT_CONNECT
// A module named "absent" is not found: the output is left as it came.
__attribute__((visibility("default"))) int Connect(void** p_ppOut, const char* p_pName, unsigned short p_uVersion)
{
    std::printf("module: Connect %s %u out=%s\n", p_pName, p_uVersion,
                p_ppOut == nullptr ? "none" : (*p_ppOut == nullptr ? "null" : "set"));
    std::fflush(stdout);
    if (p_ppOut != nullptr && std::strcmp(p_pName, "absent") != 0) {
        *p_ppOut = &s_iModule;
    }
    return 1000 + p_uVersion;
}
#endif

#ifndef FAKE_MODULE_WITHOUT_FINDMODULES
__attribute__((visibility("default"))) int FindModules()
{
    Say("FindModules");
    return 7;
}
#endif

#ifndef FAKE_MODULE_WITHOUT_DISCONNECT
__attribute__((visibility("default"))) int Disconnect(const void* p_pModule)
{
    Say(p_pModule == &s_iModule ? "Disconnect connected" : "Disconnect other");
    return 9;
}
#endif

}  // extern "C"
