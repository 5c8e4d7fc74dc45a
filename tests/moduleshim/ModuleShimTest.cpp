// The module shim, run in a fresh probe process per case: where it looks for
// the module library, what it forwards, and what it reports when the library
// or one of its entry points is missing.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "moduleshim/ShimProbeExit.h"

// Checks the module shim from outside. Most tests fill a temporary folder with library files,
// start the probe program with a chosen LD_LIBRARY_PATH and compare its whole stdout and exit code
// with fixed text. Kernel, module and shim lines arrive in one stream, so a single comparison also
// fixes the order of the calls. Expected texts write the folder as "$T", replaced by the real root
// just before comparing. The last test starts no probe and reads the built library's dynamic
// symbol table.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The fixed path tried after the first search entry. A real file here could be loaded by the cases
// that expect failure, so they are skipped on such a machine.
const char* const kSystemModule = "/ZQ/Base/Tavu/Module/libModule.so";

struct ProbeRun {
    std::string m_sOutput;
    int m_iExit = -1;
};

// A temporary folder, removed with everything in it.
class TempTree {
public:
    TempTree()
    {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/moduleshim_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        // The probe prints the resolved path of the library it loaded, so the root must be
        // resolved too. If /tmp were a link, the plain name would not match the output.
        m_sRoot = made ? fs::canonical(made).string() : std::string();
    }
    ~TempTree()
    {
        std::error_code ignored;
        fs::remove_all(m_sRoot, ignored);
    }
    const std::string& Root() const { return m_sRoot; }

    // Puts a file at p_sPath (relative to the root): a built fake module
    // variant, or "junk" for a file that is no library.
    void Place(const std::string& p_sPath, const std::string& p_sWhat) const
    {
        const fs::path target = fs::path(m_sRoot) / p_sPath;
        fs::create_directories(target.parent_path());
        if (p_sWhat == "junk") {
            std::ofstream(target) << "not a library\n";
        } else {
            // Each variant is taken from its own subfolder of FAKE_MODULE_DIR. copy_file refuses
            // to overwrite, so a path can be filled only once per tree.
            fs::copy_file(fs::path(FAKE_MODULE_DIR) / p_sWhat / "libModule.so", target);
        }
    }

    // Replaces every "$T" in p_sText by the root.
    std::string Expand(std::string p_sText) const
    {
        // The search resumes behind the inserted root, so the root's own text is never expanded
        // again. With root "/tmp/r", "$T/a:$T/b" becomes "/tmp/r/a:$T/b"; the search goes on at 6
        // and finds the second mark at 9.
        for (size_t at = p_sText.find("$T"); at != std::string::npos; at = p_sText.find("$T", at)) {
            p_sText.replace(at, 2, m_sRoot);
            at += m_sRoot.size();
        }
        return p_sText;
    }

private:
    std::string m_sRoot;
};

// Runs the probe with LD_LIBRARY_PATH set to p_pLibraryPath (unset when
// null) and collects its stdout and exit code.
ProbeRun RunProbe(const char* p_pLibraryPath, const std::vector<std::string>& p_lArgs)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // Drops the inherited setting so that the machine's own library path cannot reach the
        // probe. The "=" keeps variables whose names only begin the same way.
        if (std::string(*e).rfind("LD_LIBRARY_PATH=", 0) != 0) {
            env.push_back(*e);
        }
    }
    if (p_pLibraryPath != nullptr) {
        env.push_back(std::string("LD_LIBRARY_PATH=") + p_pLibraryPath);
    }
    std::vector<std::string> args = {SHIM_PROBE};
    args.insert(args.end(), p_lArgs.begin(), p_lArgs.end());
    // execve wants arrays of plain pointers ended by null. They point into the strings of args and
    // env, so neither vector may change from here on.
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    ProbeRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which must not run or be written twice.
        _exit(127);
    }
    // The parent must give up its write end, or read would never see the end of the output.
    close(fds[1]);
    char buffer[4096];
    ssize_t got;
    // Reads to the end before waiting: a child blocked on a full pipe would never exit, and
    // waitpid would never return.
    while ((got = read(fds[0], buffer, sizeof(buffer))) > 0) {
        run.m_sOutput.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A probe killed by a signal gets 128 plus the signal's number: signal 11 gives 139, which no
    // case expects.
    run.m_iExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

bool SystemModulePresent()
{
    return access(kSystemModule, F_OK) == 0;
}

// The library lies in the first entry but is requested by its bare name; the path behind the arrow
// is the file the loader picked. The 7 is the fake module's own return value.
const char* const kFindFromFirstEntry =
    "kernel: LoadModule libModule.so -> $T/a/libModule.so\n"
    "kernel: RetrieveSymbol FindModules\n"
    "module: FindModules\n"
    "shim: FindModules -> 7\n";

const char* const kFindFromModuleFolder =
    "kernel: LoadModule $T/a/Module/libModule.so -> $T/a/Module/libModule.so\n"
    "kernel: RetrieveSymbol FindModules\n"
    "module: FindModules\n"
    "shim: FindModules -> 7\n";

// No bare-name request comes first: the shim makes one only when the first entry holds such a
// file. No shim line is included, because the probe normally ends inside PowerDown.
const char* const kSystemFolderFails =
    "kernel: LoadModule /ZQ/Base/Tavu/Module/libModule.so -> 0\n"
    "kernel: Printf BOOTFAIL: Failed to load found module at sopath: /ZQ/Base/Tavu/Module/libModule.so\n"
    "kernel: PowerDown\n";

struct SearchCase {
    const char* m_pName;
    const char* m_pLibraryPath;  // null: unset
    std::vector<std::pair<std::string, std::string>> m_lFiles;
    std::string m_sExpected;
    int m_iExit;
};

// The first entry is far beyond Linux's 4096-byte path limit, and the second does hold the
// library. Its case expects the system folder, not the second entry.
std::string LongEntry()
{
    return "$T/" + std::string(20000, 'x') + ":$T/a";
}

// Fixes the order: the bare name if the first entry holds the file, then that entry's Module
// folder, then the system path. Later entries are ignored, although the loader itself would search
// them for a bare name.
TEST(ModuleShimSearch, FollowsTheSearchOrder)
{
    if (SystemModulePresent()) {
        GTEST_SKIP() << kSystemModule << " exists on this machine";
    }
    // Kept in a named string because its case stores only a pointer into it.
    const std::string longPath = LongEntry();
    const std::vector<SearchCase> cases = {
        {"first entry holds the library: bare name",
         "$T/a:$T/b",
         {{"a/libModule.so", "full"}, {"b/libModule.so", "full"}},
         kFindFromFirstEntry,
         0},
        {"bare name wins over the Module folder",
         "$T/a",
         {{"a/libModule.so", "full"}, {"a/Module/libModule.so", "full"}},
         kFindFromFirstEntry,
         0},
        {"Module folder of the first entry", "$T/a", {{"a/Module/libModule.so", "full"}}, kFindFromModuleFolder, 0},
        {"failed bare-name load falls through silently",
         "$T/a",
         {{"a/libModule.so", "junk"}, {"a/Module/libModule.so", "full"}},
         std::string("kernel: LoadModule libModule.so -> 0\n") + kFindFromModuleFolder,
         0},
        {"nothing in the first entry: system folder", "$T/a", {}, kSystemFolderFails, kPowerDownExit},
        {"Module that is a file is no folder", "$T/a", {{"a/Module", "junk"}}, kSystemFolderFails, kPowerDownExit},
        {"only the first entry is searched",
         "$T/a:$T/b",
         {{"b/libModule.so", "full"}, {"b/Module/libModule.so", "full"}},
         kSystemFolderFails,
         kPowerDownExit},
        {"unset", nullptr, {{"a/libModule.so", "full"}}, kSystemFolderFails, kPowerDownExit},
        {"empty", "", {{"a/libModule.so", "full"}}, kSystemFolderFails, kPowerDownExit},
        {"lone colon", ":", {{"a/libModule.so", "full"}}, kSystemFolderFails, kPowerDownExit},
        {"empty first entry", ":$T/a", {{"a/libModule.so", "full"}}, kSystemFolderFails, kPowerDownExit},
        {"first entry longer than a path may be",
         longPath.c_str(),
         {{"a/libModule.so", "full"}},
         kSystemFolderFails,
         kPowerDownExit},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        TempTree tree;
        for (const auto& file : c.m_lFiles) {
            tree.Place(file.first, file.second);
        }
        const std::string libraryPath = c.m_pLibraryPath ? tree.Expand(c.m_pLibraryPath) : std::string();
        const ProbeRun run = RunProbe(c.m_pLibraryPath ? libraryPath.c_str() : nullptr, {"find"});
        EXPECT_EQ(run.m_sOutput, tree.Expand(c.m_sExpected));
        EXPECT_EQ(run.m_iExit, c.m_iExit);
    }
}

// One library load per process; every call looks its entry point up again;
// the first Connect runs the library's FindModules first, later ones don't.
TEST(ModuleShimForwarding, LoadsOnceAndFindsModulesBeforeTheFirstConnect)
{
    TempTree tree;
    tree.Place("a/libModule.so", "full");
    const ProbeRun run =
        RunProbe(tree.Expand("$T/a").c_str(), {"connect:alpha:1", "connect:beta:2", "find", "disconnect", "statics"});
    // One LoadModule line covers all five operations. The module sees out=null although the probe
    // passes a non-null pointer, so the shim clears it before the call. Results are 1000 plus the
    // version, and "Disconnect connected" shows that the pointer from Connect came back unchanged.
    EXPECT_EQ(run.m_sOutput, tree.Expand("kernel: LoadModule libModule.so -> $T/a/libModule.so\n"
                                         "kernel: RetrieveSymbol FindModules\n"
                                         "module: FindModules\n"
                                         "kernel: RetrieveSymbol Connect\n"
                                         "module: Connect alpha 1 out=null\n"
                                         "shim: Connect -> 1001 out=set\n"
                                         "kernel: RetrieveSymbol Connect\n"
                                         "module: Connect beta 2 out=null\n"
                                         "shim: Connect -> 1002 out=set\n"
                                         "kernel: RetrieveSymbol FindModules\n"
                                         "module: FindModules\n"
                                         "shim: FindModules -> 7\n"
                                         "kernel: RetrieveSymbol Disconnect\n"
                                         "module: Disconnect connected\n"
                                         "shim: Disconnect -> 9\n"
                                         "shim: kNullString=\"\" kNullURI=\"\"\n"));
    EXPECT_EQ(run.m_iExit, 0);
}

// An explicit FindModules does not count as the one due before the first Connect, so it runs twice
// here. The fake module leaves the output alone for "absent", so the caller sees the null set by
// the shim, even with result 1003.
TEST(ModuleShimForwarding, FirstConnectRunsFindModulesEvenAfterAnExplicitOne)
{
    TempTree tree;
    tree.Place("a/libModule.so", "full");
    const ProbeRun run = RunProbe(tree.Expand("$T/a").c_str(), {"find", "connect:absent:3"});
    EXPECT_EQ(run.m_sOutput, tree.Expand("kernel: LoadModule libModule.so -> $T/a/libModule.so\n"
                                         "kernel: RetrieveSymbol FindModules\n"
                                         "module: FindModules\n"
                                         "shim: FindModules -> 7\n"
                                         "kernel: RetrieveSymbol FindModules\n"
                                         "module: FindModules\n"
                                         "kernel: RetrieveSymbol Connect\n"
                                         "module: Connect absent 3 out=null\n"
                                         "shim: Connect -> 1003 out=null\n"));
    EXPECT_EQ(run.m_iExit, 0);
}

struct MissingEntryCase {
    const char* m_pVariant;
    bool m_bPowerDownReturns;
    std::string m_sOp;
    std::string m_sExpected;  // after the load line
    int m_iExit;
};

// A library without one entry point: the BOOTFAIL line of that entry and the
// power-down; should the power-down return, the missing function is not
// called, the export gives -1 and Connect's `out` is null.
TEST(ModuleShimForwarding, MissingEntryPointReportsAndPowersDown)
{
    // A missing FindModules does not stop Connect: once the power-down has returned, Connect is
    // still looked up and called, giving 1001. A missing Connect comes to light only after
    // FindModules has run.
    const std::vector<MissingEntryCase> cases = {
        {"without_connect", false, "connect:alpha:1",
         "kernel: RetrieveSymbol FindModules\n"
         "module: FindModules\n"
         "kernel: RetrieveSymbol Connect -> null\n"
         "kernel: Printf BOOTFAIL: Failed to find Connect()\n"
         "kernel: PowerDown\n",
         kPowerDownExit},
        {"without_connect", true, "connect:alpha:1",
         "kernel: RetrieveSymbol FindModules\n"
         "module: FindModules\n"
         "kernel: RetrieveSymbol Connect -> null\n"
         "kernel: Printf BOOTFAIL: Failed to find Connect()\n"
         "kernel: PowerDown\n"
         "shim: Connect -> -1 out=null\n",
         0},
        {"without_findmodules", false, "find",
         "kernel: RetrieveSymbol FindModules -> null\n"
         "kernel: Printf BOOTFAIL: Failed to find FindModules()\n"
         "kernel: PowerDown\n",
         kPowerDownExit},
        {"without_findmodules", true, "connect:alpha:1",
         "kernel: RetrieveSymbol FindModules -> null\n"
         "kernel: Printf BOOTFAIL: Failed to find FindModules()\n"
         "kernel: PowerDown\n"
         "kernel: RetrieveSymbol Connect\n"
         "module: Connect alpha 1 out=null\n"
         "shim: Connect -> 1001 out=set\n",
         0},
        {"without_disconnect", false, "disconnect",
         "kernel: RetrieveSymbol Disconnect -> null\n"
         "kernel: Printf BOOTFAIL: Failed to find Disconnect()\n"
         "kernel: PowerDown\n",
         kPowerDownExit},
        {"without_disconnect", true, "disconnect",
         "kernel: RetrieveSymbol Disconnect -> null\n"
         "kernel: Printf BOOTFAIL: Failed to find Disconnect()\n"
         "kernel: PowerDown\n"
         "shim: Disconnect -> -1\n",
         0},
    };
    for (const MissingEntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_pVariant) + " " + c.m_sOp + (c.m_bPowerDownReturns ? " returning" : ""));
        TempTree tree;
        tree.Place("a/libModule.so", c.m_pVariant);
        std::vector<std::string> args;
        if (c.m_bPowerDownReturns) {
            // Has to come before the operation, since the probe accepts the option only as its
            // first argument.
            args.push_back("--powerdown-returns");
        }
        args.push_back(c.m_sOp);
        const ProbeRun run = RunProbe(tree.Expand("$T/a").c_str(), args);
        EXPECT_EQ(run.m_sOutput, tree.Expand("kernel: LoadModule libModule.so -> $T/a/libModule.so\n" + c.m_sExpected));
        EXPECT_EQ(run.m_iExit, c.m_iExit);
    }
}

// No library anywhere and a power-down that returns: nothing is looked up or
// called, each export reports again and gives -1.
TEST(ModuleShimForwarding, LoadFailureWithReturningPowerDownCallsNothing)
{
    if (SystemModulePresent()) {
        GTEST_SKIP() << kSystemModule << " exists on this machine";
    }
    TempTree tree;
    const ProbeRun run = RunProbe(tree.Expand("$T/a").c_str(), {"--powerdown-returns", "connect:alpha:1", "find"});
    // Connect reports twice, once for the FindModules it runs first and once for itself, and the
    // later find reports again: a failed load is retried each time. The std::string around the
    // first text is needed because two bare pointers cannot be added.
    EXPECT_EQ(run.m_sOutput, std::string(kSystemFolderFails) + kSystemFolderFails + "shim: Connect -> -1 out=null\n" +
                                 kSystemFolderFails + "shim: FindModules -> -1\n");
    EXPECT_EQ(run.m_iExit, 0);
}

// The dynamic symbol table holds exactly the module-connection interface;
// the interface class's data is weak and nothing of the kernel service is
// defined here.
TEST(ModuleShimExports, DynamicSymbolsAreExactlyTheInterface)
{
    // -D reads the dynamic table, and --defined-only leaves out symbols the library merely
    // imports. The library path is a string literal joined to the command at compile time.
    FILE* pipe = popen("nm -D --defined-only " MODULESHIM_LIBRARY, "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, char> symbols;
    char line[1024];
    while (std::fgets(line, sizeof(line), pipe) != nullptr) {
        std::istringstream fields(line);
        std::string address, name;
        char type = 0;
        if (fields >> address >> type >> name) {
            symbols[name] = type;
        }
    }
    // Checked before the names are compared, so a failing nm is not mistaken for an empty table.
    ASSERT_EQ(pclose(pipe), 0);

    // Maps each mangled name to the type letters accepted for it. "BD" allows zero-filled or
    // initialised data, "TW" a normal or weak function, and "V" demands a weak object.
    const std::map<std::string, std::string> expected = {
        {"_ZN8Quendrix4Tavu6Module7ConnectERPNS0_11ICoreModuleERKN4Glib7ustringEt", "T"},
        {"_ZN8Quendrix4Tavu6Module11FindModulesEv", "T"},
        {"_ZN8Quendrix4Tavu6Module10DisconnectEPKNS0_11ICoreModuleE", "T"},
        {"_ZN8Quendrix4Tavu11kNullStringE", "BD"},
        {"_ZN8Quendrix4Tavu8kNullURIE", "BD"},
        {"_ZN8Quendrix4Tavu8ICoreMPID0Ev", "TW"},
        {"_ZN8Quendrix4Tavu8ICoreMPID1Ev", "TW"},
        {"_ZTVN8Quendrix4Tavu8ICoreMPIE", "V"},
        {"_ZTIN8Quendrix4Tavu8ICoreMPIE", "V"},
        {"_ZTSN8Quendrix4Tavu8ICoreMPIE", "V"},
    };
    std::set<std::string> names;
    for (const auto& s : symbols) {
        names.insert(s.first);
    }
    std::set<std::string> expectedNames;
    for (const auto& e : expected) {
        expectedNames.insert(e.first);
        const auto found = symbols.find(e.first);
        // A missing name is passed over here because comparing the two sets below reports it,
        // together with any extra one.
        if (found != symbols.end()) {
            EXPECT_NE(e.second.find(found->second), std::string::npos) << e.first << " has type " << found->second;
        }
    }
    EXPECT_EQ(names, expectedNames);
}

}  // namespace
