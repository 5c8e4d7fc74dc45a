// Event definitions: the comma-separated names and the action text of an
// `event` element or of View::AddEvent.
#include "gui/GUI_Event.h"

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

void FreeParams(Param* p_pParams, int p_iCount)
{
    if (p_pParams == nullptr) return;
    for (int i = 0; i < p_iCount; ++i) delete[] p_pParams[i].m_sValue;
    delete[] p_pParams;
}

}  // namespace

Event::Event() : m_iNumTypes(0), m_iFunc(EVENTFUNC_INVALID), m_iNumParams(0), m_pParams(nullptr), m_sFuncName(nullptr)
{
    for (int i = 0; i < kMaxTypes; ++i) m_aszTypes[i][0] = '\0';
}

Event::~Event()
{
    FreeParams(m_pParams, m_iNumParams);
    delete[] m_sFuncName;
}

bool Event::Parse(const char* p_szTypes, const char* p_szDo)
{
    if (p_szDo == nullptr) return false;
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

    char* sFuncName = nullptr;
    if (iFunc == EVENTFUNC_CALL || iFunc == EVENTFUNC_SET) {
        if (!NextToken(p_szDo, &pos, token, sizeof(token))) {
            dravik::Logger::LogError("event action '%s' has no name after its keyword; the event is ignored", p_szDo);
            return false;
        }
        sFuncName = str::dup(token);
    }

    Param aParams[kMaxParams];
    int iNumParams = 0;
    bool bDropped = false;
    while (NextToken(p_szDo, &pos, token, sizeof(token))) {
        if (iNumParams == kMaxParams) {
            bDropped = true;
            break;
        }
        Param& p = aParams[iNumParams++];
        char c = token[0];
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            p.m_eType = Param::TYPE_NUMBER;
            p.m_fValue = str::toFlt(token);
        } else {
            p.m_eType = Param::TYPE_TEXT;
            p.m_sValue = str::dup(token);
        }
    }
    if (bDropped)
        dravik::Logger::LogError("event action '%s' has more than %d parameters; the extra ones are dropped", p_szDo,
                                 kMaxParams);

    // Names: split at commas, each cut to 63 characters.
    m_iNumTypes = 0;
    if (p_szTypes != nullptr) {
        const char* p = p_szTypes;
        for (;;) {
            const char* end = p;
            while (*end != '\0' && *end != ',') ++end;
            if (m_iNumTypes == kMaxTypes) {
                dravik::Logger::LogError("event type '%s' has more than %d names; the extra ones are dropped",
                                         p_szTypes, kMaxTypes);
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

    m_iFunc = iFunc;
    delete[] m_sFuncName;
    m_sFuncName = sFuncName;
    FreeParams(m_pParams, m_iNumParams);
    m_pParams = nullptr;
    m_iNumParams = iNumParams;
    if (iNumParams > 0) {
        m_pParams = new Param[iNumParams];
        for (int i = 0; i < iNumParams; ++i) {
            m_pParams[i] = aParams[i];
            aParams[i].m_sValue = nullptr;
        }
    }
    return true;
}

Event* Event::Clone() const
{
    Event* pCopy = new Event();
    for (int i = 0; i < kMaxTypes; ++i) str::cpy(pCopy->m_aszTypes[i], kTypeSize, m_aszTypes[i]);
    pCopy->m_iNumTypes = m_iNumTypes;
    pCopy->m_iFunc = m_iFunc;
    pCopy->m_iNumParams = m_iNumParams;
    if (m_iNumParams > 0) {
        pCopy->m_pParams = new Param[m_iNumParams];
        for (int i = 0; i < m_iNumParams; ++i) {
            pCopy->m_pParams[i].m_eType = m_pParams[i].m_eType;
            pCopy->m_pParams[i].m_fValue = m_pParams[i].m_fValue;
            pCopy->m_pParams[i].m_sValue = m_pParams[i].m_sValue != nullptr ? str::dup(m_pParams[i].m_sValue) : nullptr;
        }
    }
    pCopy->m_sFuncName = m_sFuncName != nullptr ? str::dup(m_sFuncName) : nullptr;
    return pCopy;
}

bool Event::Matches(const char* p_szName) const
{
    for (int i = m_iNumTypes - 1; i >= 0; --i)
        if (str::cmp(m_aszTypes[i], p_szName) == 0) return true;
    return false;
}

}  // namespace gui
