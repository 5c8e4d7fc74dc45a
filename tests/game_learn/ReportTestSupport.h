#pragma once
// Reading the progress report's page back in the tests: the rows of a table
// by its id, as the cells' texts; and the state of the players' folders, which
// the report only reads.
#include <ftw.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace learntest {

inline std::map<std::string, std::string>* g_pFolderState = nullptr;
inline int NoteFolderEntry(const char* p_szPath, const struct stat* p_pStat, int, struct FTW*)
{
    std::ifstream in(p_szPath, std::ios::binary);
    std::ostringstream bytes;
    if (S_ISREG(p_pStat->st_mode)) bytes << in.rdbuf();
    (*g_pFolderState)[p_szPath] = std::to_string(p_pStat->st_size) + "/" + std::to_string(p_pStat->st_mtim.tv_sec) +
                                  "." + std::to_string(p_pStat->st_mtim.tv_nsec) + "/" +
                                  std::to_string(p_pStat->st_ino) + "/" + bytes.str();
    return 0;
}

// Every file and folder under p_sRoot with its size, change time, inode and
// bytes: the same after a run when the run wrote, made, replaced and removed
// nothing there.
inline std::map<std::string, std::string> FolderState(const std::string& p_sRoot)
{
    std::map<std::string, std::string> state;
    g_pFolderState = &state;
    nftw(p_sRoot.c_str(), NoteFolderEntry, 16, FTW_PHYS);
    g_pFolderState = nullptr;
    return state;
}

inline std::string Unescaped(const std::string& p_sText)
{
    static const std::pair<const char*, char> kRefs[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string out;
    for (size_t i = 0; i < p_sText.size();) {
        bool replaced = false;
        for (const auto& r : kRefs) {
            const std::string ref = r.first;
            if (p_sText.compare(i, ref.size(), ref) == 0) {
                out += r.second;
                i += ref.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += p_sText[i++];
    }
    return out;
}

// The text of a piece of the page: its markup left out, its references
// undone.
inline std::string TextOf(const std::string& p_sHtml)
{
    std::string text;
    bool inTag = false;
    for (char c : p_sHtml) {
        if (c == '<') inTag = true;
        if (!inTag) text += c;
        if (c == '>') inTag = false;
    }
    return Unescaped(text);
}

// The rows of the table with id p_sId that hold data cells (not the header),
// each as its cells' texts, markup inside a cell left out; empty when the
// page has no such table.
inline std::vector<std::vector<std::string>> TableRows(const std::string& p_sPage, const std::string& p_sId)
{
    std::vector<std::vector<std::string>> rows;
    const size_t at = p_sPage.find("<table class=\"");
    size_t start = std::string::npos;
    for (size_t t = at; t != std::string::npos; t = p_sPage.find("<table class=\"", t + 1)) {
        const size_t tagEnd = p_sPage.find('>', t);
        if (p_sPage.substr(t, tagEnd - t).find("id=\"" + p_sId + "\"") != std::string::npos) {
            start = t;
            break;
        }
    }
    if (start == std::string::npos) return rows;
    const size_t end = p_sPage.find("</table>", start);
    // "<tr>" or "<tr class=...>".
    auto nextRow = [&](size_t p_uFrom) {
        size_t r = p_sPage.find("<tr", p_uFrom);
        while (r != std::string::npos && p_sPage[r + 3] != '>' && p_sPage[r + 3] != ' ') r = p_sPage.find("<tr", r + 1);
        return r;
    };
    for (size_t r = nextRow(start); r != std::string::npos && r < end; r = nextRow(r + 1)) {
        const size_t rowEnd = p_sPage.find("</tr>", r);
        std::vector<std::string> cells;
        for (size_t c = p_sPage.find("<td", r); c != std::string::npos && c < rowEnd; c = p_sPage.find("<td", c + 1)) {
            const size_t open = p_sPage.find('>', c) + 1;
            cells.push_back(TextOf(p_sPage.substr(open, p_sPage.find("</td>", open) - open)));
        }
        if (!cells.empty()) rows.push_back(cells);
    }
    return rows;
}

using Rows = std::vector<std::vector<std::string>>;

}  // namespace learntest
