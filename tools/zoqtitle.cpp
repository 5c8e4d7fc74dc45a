// The title generator: reads the areas under a source folder and writes the
// title (data.arc with audio/ beside it) and, when asked, the unpacked tree.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/TitleGenerator.h"

namespace {
const char kUsage[] =
    "usage: zoqtitle --src DIR [--out DIR] [--loose DIR] [--no-audio] [--no-voices] [--font-dir DIR]\n"
    "  --src DIR       the folder of the areas (title/src)\n"
    "  --out DIR       writes data.arc and the loose sounds (audio/) there\n"
    "  --loose DIR     writes every file of the title unpacked there\n"
    "  --no-audio      makes no tones or music (sox, oggenc not run)\n"
    "  --no-voices     makes no voice lines (espeak-ng not run)\n"
    "  --font-dir DIR  where bare font file names are found\n";
}

// Exits with 0 after success or --help, 1 when the generator reports an error, and 2 for a bad
// command line.
int main(int argc, char** argv)
{
    ztool::TitleOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the word after the option. It captures i by reference, so ++i also keeps the loop
        // from reading that word as an option. The word is not checked: "--out --loose x" sets
        // sOut to "--loose", then stops at x as unknown.
        auto value = [&](std::string& p_rOut) {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n" << kUsage;
                std::exit(2);
            }
            p_rOut = argv[++i];
        };
        // A repeated path option keeps its last value. --no-audio turns voices off too, and no
        // option turns either back on, so their order does not matter.
        if (a == "--src")
            value(options.sSource);
        else if (a == "--out")
            value(options.sOut);
        else if (a == "--loose")
            value(options.sLoose);
        else if (a == "--font-dir")
            value(options.sFontDir);
        else if (a == "--no-audio")
            options.bAudio = options.bVoices = false;
        else if (a == "--no-voices")
            options.bVoices = false;
        else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    // Checked after the loop, so --src may stand anywhere; an empty value counts as missing.
    if (options.sSource.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    ztool::TitleResult result = ztool::GenerateTitle(options, std::cerr);
    // A non-empty sError is what marks failure here; skipped sounds still end with status 0.
    if (!result.sError.empty()) {
        std::cerr << "zoqtitle: " << result.sError << "\n";
        return 1;
    }
    size_t bytes = 0;
    for (const auto& f : result.files) bytes += f.second.size();
    // The summary goes to standard error, like the errors; main itself writes only the --help text
    // to standard output.
    std::cerr << "zoqtitle: " << result.files.size() << " files, " << bytes << " bytes unpacked";
    if (!result.skipped.empty()) std::cerr << ", " << result.skipped.size() << " sounds left as they were";
    std::cerr << "\n";
    return 0;
}
