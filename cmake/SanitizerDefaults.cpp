// Run-time defaults of AddressSanitizer for the programs of the sanitizer
// build (the host and the test programs); ASAN_OPTIONS and LSAN_OPTIONS still
// override them.
//
// intercept_tls_get_addr=0: with the intercept on, GCC 12's runtime records
// the bounds of each dynamic TLS block (the thread_local data of a library
// loaded with dlopen: LLVM's in Mesa's driver, the game module's) for the leak
// check. It guesses them from the block's address: a block that starts 16
// bytes into a page is taken for glibc 2.19's layout, and the 16 bytes before
// it, which are the allocator's own chunk header, are read as the block's
// start and size. The start is then the allocation's stack id (a small number
// such as 0xba0), and the leak check at exit dies in its tracer ("Tracer
// caught signal 11") when it scans that range. Where a block lands depends on
// every allocation made before it, so a run failed or passed with the paths it
// was given. Without the intercept the blocks are plain heap blocks and the
// leak check works as before.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
