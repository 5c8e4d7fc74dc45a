#ifndef ZOQ_TOOLS_TITLEGENERATOR_H
#define ZOQ_TOOLS_TITLEGENERATOR_H

// Makes the title from its readable sources (title/README.md describes the
// layout and every recipe format): verbatim files, text rows, shape lists,
// fonts, tones, music and voice lines of every area, merged into "data.arc"
// with the sounds loose beside it, or into an unpacked tree.

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace ztool {

struct TitleOptions {
    std::string sSource;     // the folder of the areas (title/src)
    std::string sOut;        // data.arc and audio/ go here; empty: not written
    std::string sLoose;      // every file unpacked goes here; empty: not written
    bool bAudio = true;      // run sox and oggenc for tones and music
    bool bVoices = true;     // run espeak-ng for voice lines
    unsigned uiWorkers = 0;  // sound lines made at once; 0: ZOQ_JOBS, else the cores the generator may use
    std::string sFontDir = "/usr/share/fonts/truetype/dejavu";  // where bare font file names are found
    int iFailingStep = -1;  // for tests: the output step (a write or a move) with this number, from 0, fails
};

struct TitleResult {
    // Every file of the title by its path, sorted; sound files not made in
    // this run (audio or voices off) are missing here and named in sSkipped.
    std::map<std::string, std::vector<uint8_t>> files;
    std::set<std::string> skipped;
    std::string sError;  // set when the run stopped
};

// Reads the sources and writes what the options ask for. On failure the
// result's error says which source and line, or which output, stopped it;
// the outputs are left as they were then (each file is written beside the
// one it replaces and moved in only when all are written).
TitleResult GenerateTitle(const TitleOptions& p_options, std::ostream& p_rLog);

// True when the path is a relative title path the engine can open: no
// leading '/', no '\\', no empty or ".." components, only letters, digits and
// "_-.", below 256 characters.
bool IsTitlePath(const std::string& p_sPath);

// Whether a title file is kept loose beside the archive (sounds, which the
// engine opens by path) rather than packed into it.
bool IsLooseSound(const std::string& p_sPath);
// Whether a title file stays loose beside the archive: the sounds, and the
// desktop's icons under icons/, which are read without the engine.
bool IsLooseFile(const std::string& p_sPath);

}  // namespace ztool

#endif
