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

inline bool IsSpace(char p_c)
{
    return p_c == ' ' || p_c == '\t' || p_c == '\n' || p_c == '\r';
}

const char kQuot[] = "&quot;";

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
}

namespace {
unsigned CountOf(const char* p_pText, int p_iLength, char p_c)
{
    unsigned uiCount = 0;
    const char* p = p_pText;
    const char* pEnd = p_pText + p_iLength;
    while (p < pEnd && (p = static_cast<const char*>(std::memchr(p, p_c, size_t(pEnd - p)))) != nullptr) {
        ++uiCount;
        ++p;
    }
    return uiCount;
}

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
    static const uint64_t kMaxBytes = 2u << 20;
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
// needs a '<', every attribute with a value an '=', and each start tag adds at
// most one attribute without a value), so a parse never copies a pool.
void Document::MakePools(const char* p_pText, int p_iLength)
{
    uint64_t uiElements = 1, uiAttributes = 0;
    if (p_pText && p_iLength > 0) {
        unsigned uiLt = CountOf(p_pText, p_iLength, '<');
        uiElements += uiLt;
        uiAttributes = uint64_t(CountOf(p_pText, p_iLength, '=')) + uiLt;
    }
    uint64_t uiNames = uint64_t(p_iLength > 0 ? p_iLength : 0) + uiElements + uiAttributes + 8;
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
    delete[] pText;
}

void Document::ParseText(const char* p_pText, int p_iLength)
{
    MakePools(p_pText, p_iLength);
    m_pText = p_pText;
    m_iLength = p_iLength;
    m_iPos = 0;
    m_uiDepth = 0;
    m_uiCurrent = NewElement(AddText("root", 4, false));
    while (ReadTag()) {}
    Finish();
    m_pText = nullptr;
    m_iLength = 0;
}

unsigned Document::AddText(const char* p_p, int p_iLength, bool p_bValue)
{
    unsigned uiOffset = m_pNames->GetCount();
    for (int i = 0; i < p_iLength; ++i) {
        // The writer spells a double quote inside a value as &quot;.
        if (p_bValue && p_p[i] == '&' && p_iLength - i >= 6 && std::memcmp(p_p + i, kQuot, 6) == 0) {
            m_pNames->Add('"');
            i += 5;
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
    m_pElements->Add(cElement);
    unsigned uiNew = m_pElements->GetCount();
    if (m_uiCurrent) LinkLast(*m_pElements, (*m_pElements)[m_uiCurrent - 1].m_pFirstChild, uiNew);
    return uiNew;
}

void Document::SkipSpace()
{
    while (m_iPos < m_iLength && IsSpace(m_pText[m_iPos])) ++m_iPos;
}

// End of a name starting at the read position: the next whitespace, '>' or
// '/' (and '=' for attribute names).
int Document::NameEnd(bool p_bStopAtEquals) const
{
    int i = m_iPos;
    while (i < m_iLength) {
        char c = m_pText[i];
        if (IsSpace(c) || c == '>' || c == '/' || (p_bStopAtEquals && c == '=')) break;
        ++i;
    }
    return i;
}

void Document::CloseCurrent()
{
    if (m_uiDepth > 0) --m_uiDepth;
    unsigned uiParent = Number((*m_pElements)[m_uiCurrent - 1].m_pParent);
    m_uiCurrent = uiParent ? uiParent : 1;
}

bool Document::ReadTag()
{
    const void* pLt = m_iPos < m_iLength ? std::memchr(m_pText + m_iPos, '<', size_t(m_iLength - m_iPos)) : nullptr;
    if (!pLt) return false;
    m_iPos = int(static_cast<const char*>(pLt) - m_pText);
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
        const void* pGt = std::memchr(m_pText + iEnd, '>', size_t(m_iLength - iEnd));
        if (!pGt) return false;
        m_iPos = int(static_cast<const char*>(pGt) - m_pText) + 1;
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
    int iEnd = NameEnd(true);
    if (iEnd == m_iPos) return false;
    Attribute cAttribute;
    cAttribute.m_szName = AsNumber<char>(AddText(m_pText + m_iPos, iEnd - m_iPos, false));
    cAttribute.m_szValue = nullptr;
    cAttribute.m_pPrev = nullptr;
    cAttribute.m_pNext = nullptr;
    m_pAttributes->Add(cAttribute);
    unsigned uiNew = m_pAttributes->GetCount();
    LinkLast(*m_pAttributes, (*m_pElements)[p_uiElement - 1].m_pFirstAttribute, uiNew);
    m_iPos = iEnd;
    SkipSpace();
    if (m_iPos >= m_iLength || m_pText[m_iPos] != '=') return false;
    ++m_iPos;
    SkipSpace();
    if (m_iPos >= m_iLength || m_pText[m_iPos] != '"') return false;
    ++m_iPos;
    const void* pQuote = std::memchr(m_pText + m_iPos, '"', size_t(m_iLength - m_iPos));
    if (!pQuote) return false;
    int iValueEnd = int(static_cast<const char*>(pQuote) - m_pText);
    // Value offsets are stored plus one so that 0 keeps meaning "no value".
    unsigned uiValue = AddText(m_pText + m_iPos, iValueEnd - m_iPos, true);
    (*m_pAttributes)[uiNew - 1].m_szValue = AsNumber<char>(uiValue + 1);
    m_iPos = iValueEnd + 1;
    SkipSpace();
    return m_iPos < m_iLength;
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
