// zoqhost: plays the platform's app manager for an app module (see --help).
#include "HostRun.h"

#include <iostream>

int main(int p_iArgc, char** p_aArgv)
{
    return zoqhost::HostMain(p_iArgc, p_aArgv, std::cout, std::cerr);
}
