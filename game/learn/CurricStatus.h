#ifndef GAME_CURRICSTATUS_H
#define GAME_CURRICSTATUS_H

#include <string>
#include <vector>

namespace xml {
class Document;
}

// The form of the curriculum status file "Curric.save": its top element, the
// version element under it, and under that one element per list started.
namespace curric {

extern const char kTopName[];
extern const char kVersionName[];
// "m_iSublevelSet%d" with the list number.
extern const char kListPrefix[];
// Every list the game writes holds all of these, and nothing else.
extern const char* const kListElements[6];

// What a "Curric.save" says, read without changing it: the version it was
// written by and each list's saved sublevel, with what is damaged in words.
struct Status {
    static const int kLists = 4;
    struct List {
        bool bPresent = false;   // the file has the list's element
        bool bSublevel = false;  // and a readable saved sublevel index
        int iSublevel = 0;
    };
    bool bReadable = false;  // a top element could be read
    bool bVersion = false;   // the version element comes first, with its value
    std::string sVersion;
    List aLists[kLists];
    std::vector<std::string> lProblems;
};

// Reads a parsed status file. Lists numbered outside 0 to 3 are ignored.
void ReadStatus(const xml::Document& p_doc, Status& p_rStatus);

}  // namespace curric

#endif
