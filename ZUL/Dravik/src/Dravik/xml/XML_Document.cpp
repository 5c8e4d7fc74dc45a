#include "xml/XML_Document.h"

#include "GLO_Logger.h"
#include "ZUL_List.h"
#include "ZUL_Thread.h"
#include "io/IO_File.h"
#include "memory/MEM_Asan.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Escape.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xml {

namespace {

// While parsing, links are 1-based pool numbers and names are offsets into
// the text pool, because the pools move as they grow; Finish turns them
// into pointers once the pools are final.
template <typename T>
T* AsNumber(unsigned p_ui)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(p_ui));
}

template <typename T>
unsigned Number(T* p_p)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p_p));
}

// Links node p_uiNew of p_pool last into the circular list whose first node
// p_rpFirst numbers (0 for an empty list); the first node's m_pPrev numbers
// the last one. Children of an element and attributes of an element are
// kept this way.
template <typename T, typename Pool>
void LinkLast(Pool& p_pool, T*& p_rpFirst, unsigned p_uiNew)
{
    T& rNew = p_pool[p_uiNew - 1];
    unsigned uiFirst = Number(p_rpFirst);
    if (!uiFirst) {
        p_rpFirst = AsNumber<T>(p_uiNew);
        rNew.m_pPrev = rNew.m_pNext = AsNumber<T>(p_uiNew);
        return;
    }
    T& rFirst = p_pool[uiFirst - 1];
    unsigned uiLast = Number(rFirst.m_pPrev);
    p_pool[uiLast - 1].m_pNext = AsNumber<T>(p_uiNew);
    rNew.m_pPrev = AsNumber<T>(uiLast);
    rNew.m_pNext = AsNumber<T>(uiFirst);
    rFirst.m_pPrev = AsNumber<T>(p_uiNew);
}

// Character classes of the reader, one table lookup per byte: whitespace,
// the bytes that end an element name and those that end an attribute name.
enum : unsigned char { kSpace = 1, kEndsName = 2, kEndsAttributeName = 4 };

struct CharClasses {
    unsigned char m_a[256];
    CharClasses() : m_a()
    {
        for (unsigned char c : {' ', '\t', '\n', '\r'}) m_a[c] = kSpace | kEndsName | kEndsAttributeName;
        for (unsigned char c : {'>', '/'}) m_a[c] = kEndsName | kEndsAttributeName;
        m_a[static_cast<unsigned char>('=')] = kEndsAttributeName;
    }
};
const CharClasses s_cClasses;

inline bool Is(char p_c, unsigned char p_uClass)
{
    return (s_cClasses.m_a[static_cast<unsigned char>(p_c)] & p_uClass) != 0;
}

inline bool IsSpace(char p_c)
{
    return Is(p_c, kSpace);
}

// The first p_c from p_p on, or p_pEnd when there is none.
inline const char* FindByte(const char* p_p, const char* p_pEnd, char p_c)
{
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi8(p_c);
    while (p_pEnd - p_p >= 16) {
        const int iMask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p_p)), v));
        if (iMask) return p_p + __builtin_ctz(unsigned(iMask));
        p_p += 16;
    }
#endif
    while (p_p < p_pEnd && *p_p != p_c) ++p_p;
    return p_p;
}

// The first p_c or p_d from p_p on, or p_pEnd when there is neither.
inline const char* FindEither(const char* p_p, const char* p_pEnd, char p_c, char p_d)
{
#if defined(__SSE2__)
    const __m128i vC = _mm_set1_epi8(p_c), vD = _mm_set1_epi8(p_d);
    while (p_pEnd - p_p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_p));
        const int iMask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, vC), _mm_cmpeq_epi8(v, vD)));
        if (iMask) return p_p + __builtin_ctz(unsigned(iMask));
        p_p += 16;
    }
#endif
    while (p_p < p_pEnd && *p_p != p_c && *p_p != p_d) ++p_p;
    return p_p;
}

// Copies p_uiCount bytes; names and values are mostly short, and a short
// copy done here in a few moves costs less than a call.
inline void CopyBytes(char* p_pTo, const char* p_pFrom, size_t p_uiCount)
{
    if (p_uiCount > 16) {
        std::memcpy(p_pTo, p_pFrom, p_uiCount);
    } else if (p_uiCount >= 8) {
        uint64_t a, b;
        std::memcpy(&a, p_pFrom, 8);
        std::memcpy(&b, p_pFrom + p_uiCount - 8, 8);
        std::memcpy(p_pTo, &a, 8);
        std::memcpy(p_pTo + p_uiCount - 8, &b, 8);
    } else if (p_uiCount >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p_pFrom, 4);
        std::memcpy(&b, p_pFrom + p_uiCount - 4, 4);
        std::memcpy(p_pTo, &a, 4);
        std::memcpy(p_pTo + p_uiCount - 4, &b, 4);
    } else if (p_uiCount > 0) {
        p_pTo[0] = p_pFrom[0];
        p_pTo[p_uiCount / 2] = p_pFrom[p_uiCount / 2];
        p_pTo[p_uiCount - 1] = p_pFrom[p_uiCount - 1];
    }
}

// The first byte from p_p on that is not whitespace, or p_pEnd.
inline const char* SkipSpaces(const char* p_p, const char* p_pEnd)
{
    while (p_p < p_pEnd && IsSpace(*p_p)) ++p_p;
    return p_p;
}

// The first byte from p_p on of class p_uClass, or p_pEnd.
inline const char* FindClass(const char* p_p, const char* p_pEnd, unsigned char p_uClass)
{
    while (p_p < p_pEnd && !Is(*p_p, p_uClass)) ++p_p;
    return p_p;
}

}  // namespace

void Document::Init()
{
    m_iPos = 0;
    m_pText = nullptr;
    m_iLength = 0;
    m_pCurrent = nullptr;
    m_uiCurrent = 0;
    m_uiDepth = 0;
    m_pTop = nullptr;
    m_pNames = nullptr;
    m_pElements = nullptr;
    m_pAttributes = nullptr;
    m_bReadToEnd = false;
    m_bComplete = false;
    m_bAmpersands = false;
    m_bFull = false;
}

namespace {
#if defined(__SSE2__)
// Sum of the 16 byte counters of p_v.
uint64_t SumBytes(__m128i p_v)
{
    const __m128i s = _mm_sad_epu8(p_v, _mm_setzero_si128());
    return uint64_t(_mm_cvtsi128_si32(s)) + uint64_t(_mm_extract_epi16(s, 4));
}
#endif

// The marks that bound the pools: how many '<' the text holds, how many of
// them open a closing tag ("</") and how many '=' it holds; one pass.
struct Marks {
    uint64_t m_uiLt = 0;
    uint64_t m_uiClosing = 0;
    uint64_t m_uiEq = 0;
    uint64_t m_uiAmp = 0;
};

Marks CountMarks(const char* p_pText, int p_iLength)
{
    const size_t n = size_t(p_iLength);
    size_t i = 0;
    Marks c;
#if defined(__SSE2__)
    // 16 bytes at a time (and the 16 after each byte, for "</") into byte
    // counters, added up before they can wrap.
    const __m128i vLt = _mm_set1_epi8('<'), vEq = _mm_set1_epi8('='), vSlash = _mm_set1_epi8('/');
    const __m128i vAmp = _mm_set1_epi8('&');
    while (n - i >= 17) {
        __m128i accLt = _mm_setzero_si128(), accClosing = _mm_setzero_si128(), accEq = _mm_setzero_si128();
        __m128i accAmp = _mm_setzero_si128();
        for (int k = 0; k < 255 && n - i >= 17; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_pText + i));
            const __m128i vNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_pText + i + 1));
            const __m128i isLt = _mm_cmpeq_epi8(v, vLt);
            accLt = _mm_sub_epi8(accLt, isLt);
            accClosing = _mm_sub_epi8(accClosing, _mm_and_si128(isLt, _mm_cmpeq_epi8(vNext, vSlash)));
            accEq = _mm_sub_epi8(accEq, _mm_cmpeq_epi8(v, vEq));
            accAmp = _mm_sub_epi8(accAmp, _mm_cmpeq_epi8(v, vAmp));
        }
        c.m_uiLt += SumBytes(accLt);
        c.m_uiClosing += SumBytes(accClosing);
        c.m_uiEq += SumBytes(accEq);
        c.m_uiAmp += SumBytes(accAmp);
    }
#endif
    for (; i < n; ++i) {
        const bool bLt = p_pText[i] == '<';
        c.m_uiLt += bLt;
        c.m_uiClosing += bLt && i + 1 < n && p_pText[i + 1] == '/';
        c.m_uiEq += p_pText[i] == '=';
        c.m_uiAmp += p_pText[i] == '&';
    }
    return c;
}

// The least text per item the pools are first sized for (see MakePools).
const uint64_t kBytesPerPresizedItem = 16;

uint32_t Step(uint64_t p_uiBound)
{
    return p_uiBound < 1024 ? 1024 : (p_uiBound > 0x7FFFFFF ? 0x7FFFFFF : uint32_t(p_uiBound));
}

// Pools of destroyed documents, kept for the next parse so that loading one
// file after another does not hand the same memory back to the system and
// fault it in again each time. The most recently kept pools come first (their
// memory is the warmest); a few of a bounded size are kept, larger ones freed.
template <typename T>
class SparePools {
public:
    ~SparePools()
    {
        for (ZUL::ExpList<T>*& p : m_a) delete p;
    }

    // The most recent kept pool that holds p_uiCount items without growing,
    // emptied; null when none does.
    ZUL::ExpList<T>* Take(uint32_t p_uiCount)
    {
        ZUL::ExpList<T>* pList = nullptr;
        m_lock.Lock();
        for (int i = 0; i < kSlots && !pList; ++i) {
            ZUL::ExpList<T>* p = m_a[i];
            if (!p || p->GetCapacity() < p_uiCount || p->GetHeap() != mem::g_pCurrentHeap) continue;
            pList = p;
            for (int j = i; j + 1 < kSlots; ++j) m_a[j] = m_a[j + 1];
            m_a[kSlots - 1] = nullptr;
        }
        m_lock.Unlock();
        if (pList) {
            pList->Clear();
            mem::UnpoisonBytes(pList->GetData(), size_t(pList->GetCapacity()) * sizeof(T));
        }
        return pList;
    }

    // Keeps a pool for later, dropping the oldest kept one when all places
    // are taken; a pool larger than the bound is freed at once.
    void Give(ZUL::ExpList<T>* p_pList)
    {
        if (!p_pList) return;
        if (uint64_t(p_pList->GetCapacity()) * sizeof(T) > kMaxBytes) {
            delete p_pList;
            return;
        }
        // A kept pool is out of use: under the sanitizer, a pointer still held
        // into the destroyed document is reported when it is followed.
        mem::PoisonBytes(p_pList->GetData(), size_t(p_pList->GetCapacity()) * sizeof(T));
        m_lock.Lock();
        ZUL::ExpList<T>* pDrop = m_a[kSlots - 1];
        for (int j = kSlots - 1; j > 0; --j) m_a[j] = m_a[j - 1];
        m_a[0] = p_pList;
        m_lock.Unlock();
        delete pDrop;
    }

private:
    static const int kSlots = 2;
    // Large enough for the pools of the largest files read (about 2.5 MB of
    // text), so that reading such a file again does not fault in fresh
    // memory and clear it; at most 2 x 3 x 4 MB stay kept.
    static const uint64_t kMaxBytes = 4u << 20;
    ZUL::ExpList<T>* m_a[kSlots] = {};
    ZUL::Mutex m_lock;
};

template <typename T>
SparePools<T>& Spares()
{
    static SparePools<T> s_cSpares;
    return s_cSpares;
}

template <typename T>
ZUL::ExpList<T>* TakePool(uint64_t p_uiBound)
{
    uint32_t uiStep = Step(p_uiBound);
    ZUL::ExpList<T>* pList = Spares<T>().Take(uiStep);
    return pList ? pList : new ZUL::ExpList<T>(uiStep, mem::g_pCurrentHeap);
}
}  // namespace

// The pools are sized once from bounds taken from the text (every element
// needs a '<' that does not open a closing tag, every attribute with a value
// an '=', and each start tag adds at most one attribute without a value), so
// that a parse seldom copies a pool. Marks inside comments, declarations and
// between tags count too, so each bound is capped at one item per 16 bytes of
// text (real files hold one per 20 to 60): the pools start within a small
// multiple of the text and grow with what is actually read.
void Document::MakePools(const char* p_pText, int p_iLength)
{
    uint64_t uiElements = 1, uiAttributes = 0;
    m_bAmpersands = false;
    const uint64_t uiLength = uint64_t(p_iLength > 0 ? p_iLength : 0);
    if (p_pText && p_iLength > 0) {
        const Marks c = CountMarks(p_pText, p_iLength);
        m_bAmpersands = c.m_uiAmp != 0;
        const uint64_t uiStartTags = c.m_uiLt - c.m_uiClosing;
        const uint64_t uiCap = uiLength / kBytesPerPresizedItem + 1;
        uiElements += uiStartTags < uiCap ? uiStartTags : uiCap;
        uiAttributes = c.m_uiEq + uiStartTags < uiCap ? c.m_uiEq + uiStartTags : uiCap;
    }
    uint64_t uiNames = uiLength + uiElements + uiAttributes + 8;
    m_pNames = TakePool<char>(uiNames);
    m_pElements = TakePool<Element>(uiElements);
    m_pAttributes = TakePool<Attribute>(uiAttributes);
}

Document::Document(const char* p_szPath, bool p_bPlayerData)
{
    Init();
    io::File* pFile = p_szPath ? io::File::Open(p_szPath, io::File::FM_READ_BINARY, p_bPlayerData) : nullptr;
    if (!pFile) {
        dravik::Logger::LogError("Failed to load %s\n", p_szPath ? p_szPath : "");
        ParseText(nullptr, 0);
        m_bComplete = false;
        return;
    }
    LoadFile(pFile);
}

Document::Document(io::File* p_pFile)
{
    Init();
    if (!p_pFile) {
        dravik::Logger::LogError("Failed to load file\n");
        ParseText(nullptr, 0);
        m_bComplete = false;
        return;
    }
    LoadFile(p_pFile);
}

Document::Document(char* p_pText, int p_iLength)
{
    Init();
    if (!p_pText) dravik::Logger::LogError("Failed to load file\n");
    ParseText(p_pText, p_pText && p_iLength > 0 ? p_iLength : 0);
}

Document::~Document()
{
    Spares<char>().Give(m_pNames);
    Spares<Element>().Give(m_pElements);
    Spares<Attribute>().Give(m_pAttributes);
}

void Document::LoadFile(io::File* p_pFile)
{
    int iSize = 0;
    char* pText = static_cast<char*>(p_pFile->ReadWholeFile(iSize));
    io::File::Close(p_pFile);
    ParseText(pText, pText ? iSize : 0);
    if (pText == nullptr) m_bComplete = false;  // the file could not be read
    delete[] pText;
}

void Document::ParseText(const char* p_pText, int p_iLength)
{
    MakePools(p_pText, p_iLength);
    // Without memory for the first items the pools start small again.
    if (!m_pNames->Reserve(1) || !m_pElements->Reserve(1) || !m_pAttributes->Reserve(1)) {
        delete m_pNames;
        delete m_pElements;
        delete m_pAttributes;
        MakePools(nullptr, 0);
        m_bFull = true;
    } else {
        m_bFull = false;
        m_pText = p_pText;
        m_iLength = p_iLength;
        m_iPos = 0;
        m_uiDepth = 0;
        m_uiCurrent = 0;
        m_bReadToEnd = false;
        m_uiCurrent = NewElement(AddText("root", 4, false));
        while (!m_bFull && ReadTag()) {}
        m_bComplete = !m_bFull && m_bReadToEnd && m_uiDepth == 0;
    }
    // A text whose tree the heap cannot hold is not read at all rather than
    // half-way with elements and attributes missing: the document keeps only
    // its root, which the small pools always hold.
    if (m_bFull) {
        dravik::Logger::LogError("XML text of %d bytes is too large to read\n", p_iLength);
        m_pNames->Clear();
        m_pElements->Clear();
        m_pAttributes->Clear();
        m_bFull = false;
        m_bComplete = false;
        m_uiCurrent = 0;
        m_uiCurrent = NewElement(AddText("root", 4, false));
    }
    Finish();
    m_pText = nullptr;
    m_iLength = 0;
}

unsigned Document::AddText(const char* p_p, int p_iLength, bool p_bHasAmpersand)
{
    unsigned uiOffset = m_pNames->GetCount();
    // Room for the whole text first (a decoded value only shrinks), so that
    // a pool the heap cannot grow stops the parse instead of losing bytes.
    if (!m_pNames->Reserve(uiOffset + uint32_t(p_iLength) + 1)) {
        m_bFull = true;
        return 0;
    }
    // Names and most values are copied whole; only a value holding an '&'
    // (the caller found one while looking for its end) is copied byte by byte.
    if (!p_bHasAmpersand) {
        if (char* pOut = m_pNames->Extend(uint32_t(p_iLength) + 1)) {
            CopyBytes(pOut, p_p, size_t(p_iLength));
            pOut[p_iLength] = '\0';
        }
        return uiOffset;
    }
    for (int i = 0; i < p_iLength; ++i) {
        // The writer's escapes of a double quote and of an '&' that starts one.
        int iEscape = 0;
        char c = p_p[i] == '&' ? UnescapeAt(p_p + i, p_iLength - i, &iEscape) : 0;
        if (c != 0) {
            m_pNames->Add(c);
            i += iEscape - 1;
            continue;
        }
        m_pNames->Add(p_p[i]);
    }
    m_pNames->Add('\0');
    return uiOffset;
}

unsigned Document::NewElement(unsigned p_uiNameOffset)
{
    Element cElement;
    cElement.m_szName = AsNumber<char>(p_uiNameOffset);
    cElement.m_pPrev = nullptr;
    cElement.m_pNext = nullptr;
    cElement.m_pFirstChild = nullptr;
    cElement.m_pParent = AsNumber<Element>(m_uiCurrent);
    cElement.m_pFirstAttribute = nullptr;
    Element* pNew = m_pElements->Extend(1);
    if (!pNew) {
        m_bFull = true;
        return m_uiCurrent;
    }
    *pNew = cElement;
    unsigned uiNew = m_pElements->GetCount();
    if (m_uiCurrent) LinkLast(*m_pElements, (*m_pElements)[m_uiCurrent - 1].m_pFirstChild, uiNew);
    return uiNew;
}

void Document::SkipSpace()
{
    m_iPos = int(SkipSpaces(m_pText + m_iPos, m_pText + m_iLength) - m_pText);
}

// End of a name starting at the read position: the next whitespace, '>' or
// '/' (and '=' for attribute names).
int Document::NameEnd(bool p_bStopAtEquals) const
{
    const unsigned char uClass = p_bStopAtEquals ? kEndsAttributeName : kEndsName;
    return int(FindClass(m_pText + m_iPos, m_pText + m_iLength, uClass) - m_pText);
}

void Document::CloseCurrent()
{
    if (m_uiDepth > 0) --m_uiDepth;
    unsigned uiParent = Number((*m_pElements)[m_uiCurrent - 1].m_pParent);
    m_uiCurrent = uiParent ? uiParent : 1;
}

bool Document::ReadTag()
{
    const char* pLt = m_iPos < m_iLength ? FindByte(m_pText + m_iPos, m_pText + m_iLength, '<') : nullptr;
    if (pLt == nullptr || pLt == m_pText + m_iLength) {
        m_bReadToEnd = true;
        return false;
    }
    m_iPos = int(pLt - m_pText);
    int iLeft = m_iLength - m_iPos;
    const char* p = m_pText + m_iPos;
    if (iLeft >= 2 && p[1] == '?') {
        for (int i = m_iPos + 2; i + 1 < m_iLength; ++i)
            if (m_pText[i] == '?' && m_pText[i + 1] == '>') {
                m_iPos = i + 2;
                return true;
            }
        return false;
    }
    if (iLeft >= 4 && std::memcmp(p, "<!--", 4) == 0) {
        for (int i = m_iPos + 4; i + 2 < m_iLength; ++i)
            if (m_pText[i] == '-' && m_pText[i + 1] == '-' && m_pText[i + 2] == '>') {
                m_iPos = i + 3;
                return true;
            }
        return false;
    }
    if (iLeft >= 2 && p[1] == '/') {
        m_iPos += 2;
        SkipSpace();
        int iEnd = NameEnd(false);
        if (m_iPos >= m_iLength || iEnd == m_iPos) return false;
        // A closing tag closes the current element whatever name it carries.
        CloseCurrent();
        const char* pGt = FindByte(m_pText + iEnd, m_pText + m_iLength, '>');
        if (pGt == m_pText + m_iLength) return false;
        m_iPos = int(pGt - m_pText) + 1;
        return true;
    }
    ++m_iPos;
    return ReadStartTag();
}

bool Document::ReadStartTag()
{
    SkipSpace();
    int iEnd = NameEnd(false);
    if (m_iPos >= m_iLength || iEnd == m_iPos) return false;
    if (m_uiDepth >= kMaxDepth) {
        dravik::Logger::LogError("xml: elements nested deeper than %u levels; the rest is not read\n", kMaxDepth);
        return false;
    }
    unsigned uiName = AddText(m_pText + m_iPos, iEnd - m_iPos, false);
    m_uiCurrent = NewElement(uiName);
    ++m_uiDepth;
    m_iPos = iEnd;
    SkipSpace();
    if (m_iPos >= m_iLength) return false;
    if (m_pText[m_iPos] == '>') {
        ++m_iPos;
        return true;
    }
    if (m_pText[m_iPos] != '/') {
        while (ReadAttribute(m_uiCurrent)) {
            if (m_pText[m_iPos] == '>' || m_pText[m_iPos] == '/') break;
        }
        if (m_iPos >= m_iLength) return false;
    }
    char c = m_pText[m_iPos];
    if (c == '>') {
        ++m_iPos;
        return true;
    }
    if (c == '/') {
        CloseCurrent();
        if (m_iPos + 1 < m_iLength && m_pText[m_iPos + 1] == '>') {
            m_iPos += 2;
            return true;
        }
    }
    return false;
}

bool Document::ReadAttribute(unsigned p_uiElement)
{
    // The read position is kept in a local and stored once: the copies into
    // the text pool would otherwise make the compiler reload it after each.
    const char* const pText = m_pText;
    const char* const pEnd = pText + m_iLength;
    const char* const pName = pText + m_iPos;
    const char* p = FindClass(pName, pEnd, kEndsAttributeName);
    if (p == pName) return false;
    Attribute cAttribute;
    cAttribute.m_szName = AsNumber<char>(AddText(pName, int(p - pName), false));
    cAttribute.m_szValue = nullptr;
    cAttribute.m_pPrev = nullptr;
    cAttribute.m_pNext = nullptr;
    Attribute* pNew = m_pAttributes->Extend(1);
    if (m_bFull || !pNew) {
        m_bFull = true;
        return false;
    }
    *pNew = cAttribute;
    unsigned uiNew = m_pAttributes->GetCount();
    LinkLast(*m_pAttributes, (*m_pElements)[p_uiElement - 1].m_pFirstAttribute, uiNew);
    bool bRead = false;
    p = SkipSpaces(p, pEnd);
    if (p < pEnd && *p == '=') {
        p = SkipSpaces(p + 1, pEnd);
        if (p < pEnd && *p == '"') {
            ++p;
            // The closing quote, noting on the way whether the value holds an
            // '&' (looked for only when the text has one).
            bool bAmpersand = false;
            const char* pQuote = m_bAmpersands ? FindEither(p, pEnd, '"', '&') : FindByte(p, pEnd, '"');
            if (pQuote < pEnd && *pQuote == '&') {
                bAmpersand = true;
                pQuote = FindByte(pQuote, pEnd, '"');
            }
            if (pQuote < pEnd) {
                // Value offsets are stored plus one so that 0 keeps meaning "no value".
                unsigned uiValue = AddText(p, int(pQuote - p), bAmpersand);
                (*m_pAttributes)[uiNew - 1].m_szValue = AsNumber<char>(uiValue + 1);
                p = SkipSpaces(pQuote + 1, pEnd);
                bRead = p < pEnd;
            }
        }
    }
    m_iPos = int(p - pText);
    return bRead;
}

void Document::Finish()
{
    char* pNames = &(*m_pNames)[0];
    Element* pElements = &(*m_pElements)[0];
    unsigned uiElements = m_pElements->GetCount();
    for (unsigned i = 0; i < uiElements; ++i) {
        Element& r = pElements[i];
        r.m_szName = pNames + Number(r.m_szName);
        unsigned u;
        r.m_pPrev = (u = Number(r.m_pPrev)) ? pElements + u - 1 : nullptr;
        r.m_pNext = (u = Number(r.m_pNext)) ? pElements + u - 1 : nullptr;
        r.m_pFirstChild = (u = Number(r.m_pFirstChild)) ? pElements + u - 1 : nullptr;
        r.m_pParent = (u = Number(r.m_pParent)) ? pElements + u - 1 : nullptr;
        u = Number(r.m_pFirstAttribute);
        r.m_pFirstAttribute = u ? &(*m_pAttributes)[u - 1] : nullptr;
    }
    unsigned uiAttributes = m_pAttributes->GetCount();
    if (uiAttributes) {
        Attribute* pAttributes = &(*m_pAttributes)[0];
        for (unsigned i = 0; i < uiAttributes; ++i) {
            Attribute& r = pAttributes[i];
            r.m_szName = pNames + Number(r.m_szName);
            unsigned u = Number(r.m_szValue);
            r.m_szValue = u ? pNames + u - 1 : nullptr;
            r.m_pPrev = pAttributes + Number(r.m_pPrev) - 1;
            r.m_pNext = pAttributes + Number(r.m_pNext) - 1;
        }
    }
    m_pTop = pElements;
    m_pCurrent = nullptr;
}

}  // namespace xml
