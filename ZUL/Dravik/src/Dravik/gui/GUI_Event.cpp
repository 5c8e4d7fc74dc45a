// Event definitions: the comma-separated names and the action text of an
// `event` element or of View::AddEvent.
#include "gui/GUI_Event.h"

#include <cstdint>
#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"

namespace gui {

const char* const g_aStrEventFuncLiterals[9] = {"call",       "add_anim",   "remove_all_anims", "set",  "trigger_event",
                                                "send_event", "play_sound", "invalid",          nullptr};

namespace {

bool IsActionDelimiter(char p_c)
{
    return p_c == ' ' || p_c == '(' || p_c == ',' || p_c == ')';
}

// The next non-empty token of p_szText from *p_pPos into p_pOut (cut to the
// buffer); false when none is left.
bool NextToken(const char* p_szText, unsigned* p_pPos, char* p_pOut, unsigned p_uSize)
{
    unsigned i = *p_pPos;
    while (p_szText[i] != '\0' && IsActionDelimiter(p_szText[i])) ++i;
    if (p_szText[i] == '\0') {
        *p_pPos = i;
        return false;
    }
    unsigned n = 0;
    while (p_szText[i] != '\0' && !IsActionDelimiter(p_szText[i])) {
        if (n + 1 < p_uSize) p_pOut[n++] = p_szText[i];
        ++i;
    }
    p_pOut[n] = '\0';
    *p_pPos = i;
    return true;
}

}  // namespace

Event::Event()
    : m_iNumTypes(0),
      m_iFunc(EVENTFUNC_INVALID),
      m_iNumParams(0),
      m_pParams(nullptr),
      m_sFuncName(nullptr),
      m_uInlineTextUsed(0)
{
    for (int i = 0; i < kMaxTypes; ++i) m_aszTypes[i][0] = '\0';
}

Event::~Event()
{
    FreeAction();
}

void Event::FreeAction()
{
    if (m_pParams != nullptr) {
        for (int i = 0; i < m_iNumParams; ++i)
            if (!IsInline(m_pParams[i].m_sValue)) delete[] m_pParams[i].m_sValue;
        if (m_pParams != m_aInlineParams) delete[] m_pParams;
    }
    if (!IsInline(m_sFuncName)) delete[] m_sFuncName;
    for (Param& p : m_aInlineParams) p = Param();
    m_pParams = nullptr;
    m_iNumParams = 0;
    m_sFuncName = nullptr;
    m_uInlineTextUsed = 0;
}

char* Event::KeepText(const char* p_sz, unsigned p_uLength)
{
    char* pOut;
    if (p_uLength < kInlineText - m_uInlineTextUsed) {
        pOut = m_aInlineText + m_uInlineTextUsed;
        m_uInlineTextUsed += p_uLength + 1;
    } else {
        pOut = new char[p_uLength + 1];
    }
    for (unsigned i = 0; i < p_uLength; ++i) pOut[i] = p_sz[i];
    pOut[p_uLength] = '\0';
    return pOut;
}

Param* Event::NewParams(int p_iCount)
{
    return p_iCount <= kInlineParams ? m_aInlineParams : new Param[p_iCount];
}

void Event::CopyActionFrom(const Event& p_other)
{
    m_iFunc = p_other.m_iFunc;
    m_sFuncName =
        p_other.m_sFuncName != nullptr ? KeepText(p_other.m_sFuncName, str::len(p_other.m_sFuncName)) : nullptr;
    m_iNumParams = p_other.m_iNumParams;
    if (m_iNumParams > 0) {
        m_pParams = NewParams(m_iNumParams);
        for (int i = 0; i < m_iNumParams; ++i) {
            const Param& src = p_other.m_pParams[i];
            m_pParams[i].m_eType = src.m_eType;
            m_pParams[i].m_fValue = src.m_fValue;
            m_pParams[i].m_sValue = src.m_sValue != nullptr ? KeepText(src.m_sValue, str::len(src.m_sValue)) : nullptr;
        }
    }
}

bool Event::Parse(const char* p_szTypes, const char* p_szDo)
{
    if (p_szDo == nullptr) return false;
    // An event that holds an action already keeps it when the new text is
    // refused: the text is read into a fresh event first.
    if (m_sFuncName != nullptr || m_iNumParams > 0) {
        Event fresh;
        if (!fresh.Parse(p_szTypes, p_szDo)) return false;
        FreeAction();
        for (int i = 0; i < kMaxTypes; ++i) str::cpy(m_aszTypes[i], kTypeSize, fresh.m_aszTypes[i]);
        m_iNumTypes = fresh.m_iNumTypes;
        CopyActionFrom(fresh);
        return true;
    }
    bool bDropped = false;
    if (!ParseAction(p_szDo, bDropped)) return false;
    ParseTypes(p_szTypes);
    return true;
}

bool Event::ParseAction(const char* p_szDo, bool& p_bDropped)
{
    p_bDropped = false;
    // Tokens are cut to the longest text a parameter may carry.
    char token[256];
    unsigned pos = 0;
    if (!NextToken(p_szDo, &pos, token, sizeof(token))) return false;

    int iFunc = EVENTFUNC_INVALID;
    for (int i = 0; g_aStrEventFuncLiterals[i] != nullptr; ++i)
        if (str::icmp(token, g_aStrEventFuncLiterals[i]) == 0) {
            iFunc = i;
            break;
        }

    if (iFunc == EVENTFUNC_CALL || iFunc == EVENTFUNC_SET) {
        if (!NextToken(p_szDo, &pos, token, sizeof(token))) {
            dravik::Logger::LogError("event action '%s' has no name after its keyword; the event is ignored", p_szDo);
            return false;
        }
        m_sFuncName = KeepText(token, str::len(token));
    }

    // Where each parameter starts in the action text: the parameters are
    // read once to count them, then kept.
    unsigned aStarts[kMaxParams];
    int iNumParams = 0;
    for (unsigned uStart = pos; NextToken(p_szDo, &pos, token, sizeof(token)); uStart = pos) {
        if (iNumParams == kMaxParams) {
            p_bDropped = true;
            break;
        }
        aStarts[iNumParams++] = uStart;
    }
    if (p_bDropped)
        dravik::Logger::LogError("event action '%s' has more than %d parameters; the extra ones are dropped", p_szDo,
                                 kMaxParams);
    if (iNumParams > 0) {
        m_pParams = NewParams(iNumParams);
        for (int i = 0; i < iNumParams; ++i) {
            unsigned at = aStarts[i];
            NextToken(p_szDo, &at, token, sizeof(token));
            Param& p = m_pParams[i];
            char c = token[0];
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
                p.m_eType = Param::TYPE_NUMBER;
                p.m_fValue = str::toFlt(token);
            } else {
                p.m_eType = Param::TYPE_TEXT;
                p.m_sValue = KeepText(token, str::len(token));
            }
        }
    }
    m_iNumParams = iNumParams;
    m_iFunc = iFunc;
    return true;
}

void Event::ParseTypes(const char* p_szTypes)
{
    // Names: split at commas, each cut to 63 characters.
    m_iNumTypes = 0;
    if (p_szTypes == nullptr) return;
    const char* p = p_szTypes;
    for (;;) {
        const char* end = p;
        while (*end != '\0' && *end != ',') ++end;
        if (m_iNumTypes == kMaxTypes) {
            dravik::Logger::LogError("event type '%s' has more than %d names; the extra ones are dropped", p_szTypes,
                                     kMaxTypes);
            break;
        }
        unsigned n = static_cast<unsigned>(end - p);
        if (n > kTypeSize - 1) n = kTypeSize - 1;
        for (unsigned i = 0; i < n; ++i) m_aszTypes[m_iNumTypes][i] = p[i];
        m_aszTypes[m_iNumTypes][n] = '\0';
        ++m_iNumTypes;
        if (*end == '\0') break;
        p = end + 1;
    }
}

Event* Event::Clone() const
{
    Event* pCopy = new Event();
    for (int i = 0; i < kMaxTypes; ++i) str::cpy(pCopy->m_aszTypes[i], kTypeSize, m_aszTypes[i]);
    pCopy->m_iNumTypes = m_iNumTypes;
    pCopy->CopyActionFrom(*this);
    return pCopy;
}

bool Event::Matches(const char* p_szName) const
{
    for (int i = m_iNumTypes - 1; i >= 0; --i)
        if (str::cmp(m_aszTypes[i], p_szName) == 0) return true;
    return false;
}

namespace {

// One kept action text and its reading (only the action of the event is
// used). An empty text marks a free slot: an empty text is always refused.
struct CachedAction {
    uint32_t m_uHash = 0;
    uint32_t m_uLength = 0;
    char m_szText[EventActionCache::kMaxText + 1] = {};
    Event m_action;
};

CachedAction s_aSlots[EventActionCache::kSlots];

// Slots in use since the last Reset, so that Reset touches only those.
unsigned s_uUsedSlots = 0;

// The length of the text and a hash of its length and of its first and last
// eight bytes (the texts are compared whole on a hit); false when the text is
// longer than the cache keeps.
bool HashText(const char* p_sz, uint32_t& p_uHash, uint32_t& p_uLength)
{
    const size_t n = strnlen(p_sz, EventActionCache::kMaxText + 1);
    if (n > EventActionCache::kMaxText) return false;
    uint64_t uHead = 0, uTail = 0;
    const size_t k = n < 8 ? n : 8;
    std::memcpy(&uHead, p_sz, k);
    std::memcpy(&uTail, p_sz + n - k, k);
    // Mixed so that every input bit reaches the low bits that pick the slot.
    uint64_t h = uHead ^ (uTail * 0x9E3779B97F4A7C15ull) ^ n;
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    p_uHash = static_cast<uint32_t>(h ^ (h >> 33));
    p_uLength = static_cast<uint32_t>(n);
    return true;
}

}  // namespace

void EventActionCache::Reset()
{
    if (s_uUsedSlots == 0) return;
    for (CachedAction& slot : s_aSlots)
        if (slot.m_uLength != 0) {
            slot.m_action.FreeAction();
            slot.m_uLength = 0;
        }
    s_uUsedSlots = 0;
}

bool EventActionCache::Parse(Event* p_pEvent, const char* p_szTypes, const char* p_szDo)
{
    uint32_t uHash = 0, uLength = 0;
    const bool bFresh = p_pEvent->m_sFuncName == nullptr && p_pEvent->m_iNumParams == 0;
    if (p_szDo == nullptr || !bFresh || !HashText(p_szDo, uHash, uLength) || uLength == 0)
        return p_pEvent->Parse(p_szTypes, p_szDo);

    CachedAction& slot = s_aSlots[uHash & (kSlots - 1)];
    if (slot.m_uLength == uLength && slot.m_uHash == uHash && std::memcmp(slot.m_szText, p_szDo, uLength) == 0) {
        p_pEvent->CopyActionFrom(slot.m_action);
        p_pEvent->ParseTypes(p_szTypes);
        return true;
    }

    bool bDropped = false;
    if (!p_pEvent->ParseAction(p_szDo, bDropped)) return false;
    p_pEvent->ParseTypes(p_szTypes);
    if (!bDropped) {
        // The slot now holds this text (a text hashed to the same slot before
        // is read afresh when it comes again).
        if (slot.m_uLength != 0)
            slot.m_action.FreeAction();
        else
            ++s_uUsedSlots;
        std::memcpy(slot.m_szText, p_szDo, uLength + 1);
        slot.m_uHash = uHash;
        slot.m_uLength = uLength;
        slot.m_action.CopyActionFrom(*p_pEvent);
    }
    return true;
}

}  // namespace gui
