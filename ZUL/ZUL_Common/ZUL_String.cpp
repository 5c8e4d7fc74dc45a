/*
 * Compares, searches, copies, splits and converts NUL-terminated byte strings without using the
 * locale. Comparisons run through Compare and searches through Find or FindReverse, each given a
 * fold that maps bytes before they are matched; the public compare and search functions choose the
 * fold and the bound. Functions given a destination and a nonzero size write a terminator within
 * it, while ncpy and mid rely on the caller for room. Nothing is kept between calls: the
 * destructive tokenizer's position lives in the caller's cursor.
 */
#include "ZUL_String.h"

#include <cstring>

namespace str {
namespace {

typedef unsigned char (*FoldFn)(unsigned char);

unsigned char FoldNone(unsigned char c)
{
    return c;
}
unsigned char FoldCase(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}
unsigned char FoldPath(unsigned char c)
{
    return c == '\\' ? '/' : FoldCase(c);
}

const unsigned char* Bytes(const char* p)
{
    return reinterpret_cast<const unsigned char*>(p ? p : "");
}

// The folds as types, so each compare below is compiled with its own.
struct FoldNoneOp {
    unsigned char operator()(unsigned char c) const { return FoldNone(c); }
};
struct FoldCaseOp {
    unsigned char operator()(unsigned char c) const { return FoldCase(c); }
};
struct FoldPathOp {
    unsigned char operator()(unsigned char c) const { return FoldPath(c); }
};

// Compares folded bytes; a limit of 0 sets no bound. With stopAtDot the texts
// are equal once both reach a '.' at the same place. A template over the fold
// function, so the fold is inlined in the loop of the compares used most.
template <typename Fold>
int Compare(const char* p_a, const char* p_b, Fold p_fold, unsigned p_uLimit, bool p_bStopAtDot)
{
    const unsigned char* a = Bytes(p_a);
    const unsigned char* b = Bytes(p_b);
    for (unsigned i = 0; p_uLimit == 0 || i < p_uLimit; ++i) {
        unsigned char ca = p_fold(a[i]);
        unsigned char cb = p_fold(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
        // fcmp("a.tga", "a.dds") ends here with 0; a dot in a folder name counts too, so "../x"
        // equals "../y".
        if (p_bStopAtDot && ca == '.') return 0;
    }
    return 0;
}

// The text's end fails the match before anything past it is read. An empty needle matches
// everywhere, so callers must rule it out first.
bool MatchAt(const unsigned char* p_text, const unsigned char* p_needle, FoldFn p_fold)
{
    for (unsigned i = 0; p_needle[i]; ++i) {
        if (!p_text[i] || p_fold(p_text[i]) != p_fold(p_needle[i])) return false;
    }
    return true;
}

const char* Find(const char* p_sText, const char* p_sNeedle, FoldFn p_fold)
{
    if (!p_sText || !p_sNeedle || !*p_sText || !*p_sNeedle) return nullptr;
    const unsigned char* t = Bytes(p_sText);
    const unsigned char* n = Bytes(p_sNeedle);
    for (unsigned i = 0; t[i]; ++i) {
        if (MatchAt(t + i, n, p_fold)) return p_sText + i;
    }
    return nullptr;
}

const char* FindReverse(const char* p_sText, const char* p_sNeedle, FoldFn p_fold)
{
    if (!p_sText || !p_sNeedle || !*p_sText || !*p_sNeedle) return nullptr;
    const unsigned char* t = Bytes(p_sText);
    const unsigned char* n = Bytes(p_sNeedle);
    // Testing before the decrement lets the unsigned index reach 0 and then stop. For "abab" and
    // "ab" the match is at 2.
    for (unsigned i = len(p_sText); i-- > 0;) {
        if (MatchAt(t + i, n, p_fold)) return p_sText + i;
    }
    return nullptr;
}

// Returns the full source length even when the copy is cut, so a result of p_uSize or more means
// truncation: lowering "Hello" into 4 bytes gives "hel" and 5. Without a destination it only
// measures.
unsigned CopyFolded(const char* p_sSrc, char* p_pDest, unsigned p_uSize, bool p_bUpper)
{
    unsigned n = len(p_sSrc);
    if (!p_pDest || p_uSize == 0) return n;
    unsigned i = 0;
    for (; i < n && i + 1 < p_uSize; ++i) {
        char c = p_sSrc[i];
        if (p_bUpper) {
            c = toupper(c);
        } else {
            c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
        }
        p_pDest[i] = c;
    }
    p_pDest[i] = 0;
    return n;
}

// Null or empty delimiters match nothing, which makes the whole text one token.
bool IsDelimiter(unsigned char c, const char* p_sDelimiters)
{
    for (const unsigned char* d = Bytes(p_sDelimiters); *d; ++d) {
        if (*d == c) return true;
    }
    return false;
}

}  // namespace

int cmp(const char* p_a, const char* p_b)
{
    return Compare(p_a, p_b, FoldNoneOp(), 0, false);
}
int icmp(const char* p_a, const char* p_b)
{
    return Compare(p_a, p_b, FoldCaseOp(), 0, false);
}
int ncmp(const char* p_a, const char* p_b, int p_iCount)
{
    // Compare takes 0 as no bound, so a count of 0 compares whole texts instead of reporting
    // equality.
    return Compare(p_a, p_b, FoldNoneOp(), p_iCount < 1 ? 0u : static_cast<unsigned>(p_iCount), false);
}
int pcmp(const char* p_a, const char* p_b)
{
    return Compare(p_a, p_b, FoldPathOp(), 0, false);
}
int fcmp(const char* p_a, const char* p_b)
{
    return Compare(p_a, p_b, FoldPathOp(), 0, true);
}

bool equals(const char* p_a, const char* p_b, bool p_bCaseSensitive)
{
    return (p_bCaseSensitive ? cmp(p_a, p_b) : icmp(p_a, p_b)) == 0;
}

unsigned len(const char* p_sText)
{
    if (!p_sText) return 0;
    unsigned n = 0;
    while (p_sText[n]) ++n;
    return n;
}

char* cpy(char* p_pDest, unsigned p_uSize, const char* p_sSrc)
{
    if (!p_pDest || p_uSize == 0) return p_pDest;
    // Whole runs at once: names and texts are copied on every screen load.
    size_t n = 0;
    if (p_sSrc) {
        // At most p_uSize - 1 source bytes are examined, so the source needs no terminator within
        // that span, and memmove allows the two buffers to overlap.
        n = strnlen(p_sSrc, p_uSize - 1);
        std::memmove(p_pDest, p_sSrc, n);
    }
    p_pDest[n] = 0;
    return p_pDest;
}

// Writes exactly p_iCount bytes: "abc" with 5 gives the text and two zeros, with 2 just "ab" and
// no terminator. A null source clears the span.
char* ncpy(char* p_pDest, const char* p_sSrc, int p_iCount)
{
    if (!p_pDest || p_iCount <= 0) return p_pDest;
    int i = 0;
    if (p_sSrc) {
        for (; i < p_iCount && p_sSrc[i]; ++i) p_pDest[i] = p_sSrc[i];
    }
    for (; i < p_iCount; ++i) p_pDest[i] = 0;
    return p_pDest;
}

char* cat(char* p_pDest, unsigned p_uSize, const char* p_sSrc)
{
    if (!p_pDest || p_uSize == 0) return p_pDest;
    // Only the first size-1 bytes of the destination are looked at.
    unsigned n = 0;
    while (n + 1 < p_uSize && p_pDest[n]) ++n;
    // Either no room is left or no terminator was found in range; the last byte is forced to 0 and
    // nothing is appended.
    if (n + 1 >= p_uSize) {
        p_pDest[p_uSize - 1] = 0;
        return p_pDest;
    }
    if (p_sSrc) {
        for (unsigned i = 0; n + 1 < p_uSize && p_sSrc[i]; ++i) p_pDest[n++] = p_sSrc[i];
    }
    p_pDest[n] = 0;
    return p_pDest;
}

// The destination must hold the copied bytes plus a terminator, since no size is passed. A
// position outside the text or a count below 1 gives empty text.
char* mid(char* p_pDest, const char* p_sSrc, int p_iPos, int p_iCount)
{
    if (!p_pDest) return p_pDest;
    int n = 0;
    if (p_sSrc && p_iPos >= 0 && static_cast<unsigned>(p_iPos) <= len(p_sSrc)) {
        for (; n < p_iCount && p_sSrc[p_iPos + n]; ++n) p_pDest[n] = p_sSrc[p_iPos + n];
    }
    p_pDest[n] = 0;
    return p_pDest;
}

// Null yields an allocated empty string, so that result has to be released as well.
char* dup(const char* p_sText)
{
    unsigned n = len(p_sText);
    char* copy = new char[n + 1];
    for (unsigned i = 0; i < n; ++i) copy[i] = p_sText[i];
    copy[n] = 0;
    return copy;
}

const char* sub(const char* p_sText, const char* p_sNeedle)
{
    return Find(p_sText, p_sNeedle, FoldNone);
}
char* sub(char* p_sText, const char* p_sNeedle)
{
    return const_cast<char*>(Find(p_sText, p_sNeedle, FoldNone));
}
const char* isub(const char* p_sText, const char* p_sNeedle)
{
    return Find(p_sText, p_sNeedle, FoldCase);
}
char* isub(char* p_sText, const char* p_sNeedle)
{
    return const_cast<char*>(Find(p_sText, p_sNeedle, FoldCase));
}
const char* sub_reverse(const char* p_sText, const char* p_sNeedle)
{
    return FindReverse(p_sText, p_sNeedle, FoldNone);
}
char* sub_reverse(char* p_sText, const char* p_sNeedle)
{
    return const_cast<char*>(FindReverse(p_sText, p_sNeedle, FoldNone));
}
const char* isub_reverse(const char* p_sText, const char* p_sNeedle)
{
    return FindReverse(p_sText, p_sNeedle, FoldCase);
}
char* isub_reverse(char* p_sText, const char* p_sNeedle)
{
    return const_cast<char*>(FindReverse(p_sText, p_sNeedle, FoldCase));
}

char toupper(char p_c)
{
    return (p_c >= 'a' && p_c <= 'z') ? static_cast<char>(p_c - 32) : p_c;
}

unsigned toupper(const char* p_sSrc, char* p_pDest, unsigned p_uSize)
{
    return CopyFolded(p_sSrc, p_pDest, p_uSize, true);
}

unsigned toLower(const char* p_sSrc, char* p_pDest, unsigned p_uSize)
{
    return CopyFolded(p_sSrc, p_pDest, p_uSize, false);
}

void replace(char* p_sText, char p_cFrom, char p_cTo)
{
    if (!p_sText) return;
    for (; *p_sText; ++p_sText) {
        if (*p_sText == p_cFrom) *p_sText = p_cTo;
    }
}

// Scans once from left to right and does not search inserted text again. Source and destination
// must not overlap, because a longer replacement lets writes overtake reads.
char* replace(char* p_pDest, unsigned p_uSize, const char* p_sSrc, const char* p_sFind, const char* p_sReplacement)
{
    if (!p_pDest || p_uSize == 0) return p_pDest;
    const unsigned limit = p_uSize - 1;
    const unsigned findLen = len(p_sFind);
    const unsigned replLen = len(p_sReplacement);
    const unsigned char* find = Bytes(p_sFind);
    const unsigned char* src = Bytes(p_sSrc);
    unsigned out = 0;
    unsigned i = 0;
    while (src[i] && out < limit) {
        // An empty search text would match everywhere. A replacement that does not fit whole is
        // not started: the source byte is copied instead, so "ab" to "xyz" in 3 bytes leaves "ab".
        if (findLen && MatchAt(src + i, find, FoldNone) && out + replLen <= limit) {
            for (unsigned k = 0; k < replLen; ++k) p_pDest[out++] = p_sReplacement[k];
            i += findLen;
        } else {
            p_pDest[out++] = static_cast<char>(src[i++]);
        }
    }
    p_pDest[out] = 0;
    return p_pDest;
}

// Treats bytes 1 to 32 as blank. The lower bound stops the scan at the terminator, and the rest
// moves to the front so that the returned pointer is the one passed in.
char* trim(char* p_sText)
{
    if (!p_sText) return nullptr;
    unsigned char* t = reinterpret_cast<unsigned char*>(p_sText);
    unsigned start = 0;
    while (t[start] >= 1 && t[start] <= 32) ++start;
    unsigned end = start + len(p_sText + start);
    while (end > start && t[end - 1] >= 1 && t[end - 1] <= 32) --end;
    unsigned n = end - start;
    for (unsigned i = 0; i < n; ++i) t[i] = t[start + i];
    t[n] = 0;
    return p_sText;
}

// When no token is left, the token points at the terminator with length 0. To go on, call again
// from token plus length.
int tokenize(const unsigned char* p_sText, const char* p_sDelimiters, const unsigned char*& p_pToken, int& p_iLength)
{
    const unsigned char* p = p_sText ? p_sText : Bytes(nullptr);
    while (*p && IsDelimiter(*p, p_sDelimiters)) ++p;
    p_pToken = p;
    int n = 0;
    while (p[n] && !IsDelimiter(p[n], p_sDelimiters)) ++n;
    p_iLength = n;
    return n;
}

// For null text the token points at a constant empty string, which must not be written to.
int tokenize(unsigned char* p_sText, const char* p_sDelimiters, unsigned char*& p_pToken, int& p_iLength)
{
    const unsigned char* token = nullptr;
    int n = tokenize(static_cast<const unsigned char*>(p_sText), p_sDelimiters, token, p_iLength);
    p_pToken = const_cast<unsigned char*>(token);
    return n;
}

// For "a,b" the calls return "a" with the cursor at b, then "b" with a null cursor, then 0. Loop
// on the returned length: after "a," the cursor is still set though no token follows.
int tokenize(const char* p_sDelimiters, char*& p_pCursor, char*& p_pToken)
{
    p_pToken = nullptr;
    if (!p_pCursor) return 0;
    char* p = p_pCursor;
    while (*p && IsDelimiter(static_cast<unsigned char>(*p), p_sDelimiters)) ++p;
    p_pToken = p;
    if (!*p) {
        p_pCursor = nullptr;
        return 0;
    }
    int n = 0;
    while (p[n] && !IsDelimiter(static_cast<unsigned char>(p[n]), p_sDelimiters)) ++n;
    if (p[n]) {
        p[n] = 0;
        p_pCursor = p + n + 1;
    } else {
        p_pCursor = nullptr;
    }
    return n;
}

// Takes an optional '-' and digits up to the first other byte, so "12px" gives 12, while leading
// blanks or '+' give 0. Unsigned arithmetic makes long input wrap instead of overflowing a signed
// int.
int toInt(const char* p_sText)
{
    const unsigned char* p = Bytes(p_sText);
    bool negative = *p == '-';
    if (negative) ++p;
    uint32_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + (*p - '0');
    if (negative) v = 0u - v;
    return static_cast<int>(v);
}

// A leading '-' is not a digit, so "-5" gives 0.
unsigned toUInt(const char* p_sText)
{
    const unsigned char* p = Bytes(p_sText);
    uint32_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + (*p - '0');
    return v;
}

bool toBool(const char* p_sText)
{
    return p_sText && icmp(p_sText, "true") == 0;
}

// Other text leaves p_bValue alone, so a default set beforehand survives.
void toBool(const char* p_sText, bool& p_bValue)
{
    if (!p_sText) return;
    if (icmp(p_sText, "true") == 0) {
        p_bValue = true;
    } else if (icmp(p_sText, "false") == 0) {
        p_bValue = false;
    }
}

}  // namespace str
