// A shared library that loads but exports no CreateApp.
extern "C" int NotAnApp()
{
    return 1;
}
