#ifndef GUI_EVENT_H
#define GUI_EVENT_H

#include "math/MATH_Fixed.h"

namespace gui {

// One parameter of an action: a number, a text or nothing.
struct Param {
    enum { TYPE_NUMBER = 0, TYPE_TEXT = 1, TYPE_NONE = 2 };
    int m_eType = TYPE_NONE;
    char* m_sValue = nullptr;
    math::Fixed m_fValue;
};

// Action kinds, indices into g_aStrEventFuncLiterals.
enum EEventFunc {
    EVENTFUNC_CALL = 0,
    EVENTFUNC_ADD_ANIM = 1,
    EVENTFUNC_REMOVE_ALL_ANIMS = 2,
    EVENTFUNC_SET = 3,
    EVENTFUNC_TRIGGER_EVENT = 4,
    EVENTFUNC_SEND_EVENT = 5,
    EVENTFUNC_PLAY_SOUND = 6,
    EVENTFUNC_INVALID = 7
};

extern const char* const g_aStrEventFuncLiterals[9];

// Built-in event names for TriggerEvent(EEventType, bool).
enum EEventType { EVENT_ON_CREATE = 1, EVENT_ON_TOUCH = 2, EVENT_ON_DOWN = 4, EVENT_ON_UP = 8, EVENT_ON_LEAVE = 16 };

// One bound action: up to eight event names and the action with its
// parameters (owned).
struct Event {
    static constexpr int kMaxTypes = 8;
    static constexpr int kTypeSize = 64;
    static constexpr int kMaxParams = 16;

    Event();
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Fills the event from a comma-separated name list and an action text.
    // False (nothing kept) for an empty action or a `call`/`set` without a
    // name; names past eight and parameters past sixteen are dropped with a
    // logged error.
    bool Parse(const char* p_szTypes, const char* p_szDo);
    // A deep copy.
    Event* Clone() const;
    // Whether one of the names equals p_szName (case-sensitive).
    bool Matches(const char* p_szName) const;

    char m_aszTypes[kMaxTypes][kTypeSize];
    int m_iNumTypes;
    int m_iFunc;
    int m_iNumParams;
    Param* m_pParams;
    char* m_sFuncName;

private:
    friend class EventActionCache;
    static constexpr int kInlineParams = 4;
    static constexpr unsigned kInlineText = 96;

    // The action part of Parse on an event without an action: false (nothing
    // kept) when the text is refused; p_bDropped tells whether parameters
    // past sixteen were dropped (and the error logged).
    bool ParseAction(const char* p_szDo, bool& p_bDropped);
    // The name part of Parse: the comma-separated names into the slots.
    void ParseTypes(const char* p_szTypes);
    // Frees the parameters and the name; the event keeps its names.
    void FreeAction();
    // Takes over the action of p_other (a parsed event), copying it into
    // this event's own storage.
    void CopyActionFrom(const Event& p_other);
    // A copy of p_sz owned by the event: in its own text room while there is
    // room, else a new array.
    char* KeepText(const char* p_sz, unsigned p_uLength);
    bool IsInline(const char* p_sz) const { return p_sz >= m_aInlineText && p_sz < m_aInlineText + kInlineText; }
    Param* NewParams(int p_iCount);

    // Room for the first parameters, the function name and short texts, so
    // a short action takes no allocation besides the event itself.
    Param m_aInlineParams[kInlineParams];
    char m_aInlineText[kInlineText];
    unsigned m_uInlineTextUsed;
};

// Action texts read while one screen is built. Screens repeat the same few
// actions on many views, so a text met again is copied from its first reading
// instead of being read again; the event comes out the same. Only texts read
// without a refusal and without a logged line are kept, so every refusal and
// every log line happens as often as it would without the cache.
class EventActionCache {
public:
    // Texts longer than this are always read afresh.
    static constexpr unsigned kMaxText = 255;
    static constexpr unsigned kSlots = 32;

    // Forgets every text; a screen build starts with an empty cache.
    static void Reset();
    // What p_pEvent->Parse(p_szTypes, p_szDo) does, through the cache.
    static bool Parse(Event* p_pEvent, const char* p_szTypes, const char* p_szDo);
};

}  // namespace gui

#endif
