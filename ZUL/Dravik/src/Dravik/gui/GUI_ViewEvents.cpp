// Events and actions: raising names on a view and its subtree, the action
// kinds, send_event targets and the `set` properties.
#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewController.h"
#include "xml/XML_Element.h"

namespace gui {

namespace {

// Counts the TriggerEvent calls now on the stack, over all views together. Zero marks an outermost
// trigger, which refills the action budget. A return placed after the increment has to undo it, or
// the budget would stop being refilled and the depth limit would in time refuse all events.
int s_iEventDepth = 0;
// Actions one outermost trigger may run in all; events that trigger each
// other more than once per action would otherwise multiply without end.
const int kMaxActionsPerTrigger = 4096;
// Shared by the outermost trigger and all triggers nested in it, so a chain of events that spreads
// over many views still draws on one budget.
int s_iActionsLeft = kMaxActionsPerTrigger;
// Keeps the budget error to one log line per outermost trigger, however many views run into the
// empty budget.
bool s_bBudgetLogged = false;

// The value of parameter i, or 0 when there is none (a text reads as 0).
math::Fixed ParamValue(const Event* p_pEvent, int p_i)
{
    // Tests the upper bound alone, so the index must not be negative.
    if (p_i >= p_pEvent->m_iNumParams) return math::Fixed();
    return p_pEvent->m_pParams[p_i].m_fValue;
}

// Returns null past the last parameter, which lets callers test the text instead of the count.
const char* ParamText(const Event* p_pEvent, int p_i)
{
    if (p_i >= p_pEvent->m_iNumParams) return nullptr;
    return p_pEvent->m_pParams[p_i].m_sValue;
}

// Whether a name is "type", "do" or "event" ignoring case (a letter or'ed
// with 0x20 is its lower case, and no other byte becomes one of these
// letters).
bool IsTypeName(const char* n)
{
    // Reading fixed positions is fine for shorter names: the terminator or'ed with 0x20 is a
    // space, which matches no letter, so && stops before the next byte is read.
    return (n[0] | 0x20) == 't' && (n[1] | 0x20) == 'y' && (n[2] | 0x20) == 'p' && (n[3] | 0x20) == 'e' && n[4] == 0;
}

bool IsDoName(const char* n)
{
    return (n[0] | 0x20) == 'd' && (n[1] | 0x20) == 'o' && n[2] == 0;
}

bool IsEventName(const char* n)
{
    // Null is tested here because the element's name is passed in directly, while EventAttributes
    // replaces a null name before it calls the other two tests.
    return n != nullptr && (n[0] | 0x20) == 'e' && (n[1] | 0x20) == 'v' && (n[2] | 0x20) == 'e' &&
           (n[3] | 0x20) == 'n' && (n[4] | 0x20) == 't' && n[5] == 0;
}

// The "type" and "do" attributes of an event element, read in one walk: the
// first of each name ignoring case, as the element's own lookup finds it.
void EventAttributes(const xml::Element* p_pElement, const char*& p_szType, const char*& p_szDo)
{
    p_szType = nullptr;
    p_szDo = nullptr;
    // Separate flags, not the pointers, record what was found: a first "type" whose value is null
    // still counts, and a later "type" must not replace it.
    bool bType = false, bDo = false;
    const xml::Attribute* pFirst = p_pElement->GetFirstAttribute();
    if (pFirst == nullptr) return;
    const xml::Attribute* a = pFirst;
    do {
        // A null name becomes an empty string, which fails both tests on its first character.
        const char* n = a->m_szName != nullptr ? a->m_szName : "";
        if (!bType && IsTypeName(n)) {
            bType = true;
            p_szType = a->m_szValue;
        } else if (!bDo && IsDoName(n)) {
            bDo = true;
            p_szDo = a->m_szValue;
        }
        // The attributes form a ring, so the walk ends on reaching the first one again, not on
        // null. That is also why the test stands at the bottom: at the top it would end the loop
        // before the first attribute was read.
        a = a->m_pNext;
    } while (a != pFirst && !(bType && bDo));
}

void LogTooFewParams(const View* p_pView, const Event* p_pEvent, const char* p_szWhat, int p_iNeeded)
{
    dravik::Logger::LogWarning("'%s' on view '%s' needs %d parameters and has %d; ignored", p_szWhat,
                               p_pView->m_sName != nullptr ? p_pView->m_sName : "?", p_iNeeded, p_pEvent->m_iNumParams);
}

}  // namespace

// Maps the built-in kinds to their names and raises them with force 1, so they run on a disabled
// view too, and with -1 for no instigator. Other kinds do nothing.
void View::TriggerEvent(EEventType p_eType, bool p_bRecurse)
{
    const char* szName = nullptr;
    switch (p_eType) {
        case EVENT_ON_CREATE:
            szName = s_strEvtOnCreate;
            break;
        case EVENT_ON_TOUCH:
            szName = s_strEvtOnTouch;
            break;
        case EVENT_ON_DOWN:
            szName = s_strEvtOnDown;
            break;
        case EVENT_ON_UP:
            szName = s_strEvtOnUp;
            break;
        case EVENT_ON_LEAVE:
            szName = s_strEvtOnLeave;
            break;
        default:
            return;
    }
    TriggerEvent(szName, p_bRecurse, 1, -1);
}

// Runs the matching events of this view in list order, then, if asked, raises the same name on
// each child. A force above 0 gets past the disabled flag. The instigator reaches the controller
// through RunEvent.
void View::TriggerEvent(const char* p_szName, bool p_bRecurse, int p_iForce, int p_iInstigator)
{
    if (p_szName == nullptr) return;
    // This guards the view the trigger starts on. The recursion below passes force 1, so a
    // disabled child of an enabled view still runs its events.
    if (p_iForce <= 0 && m_bDisabled) return;
    // Tested before the increment, so this return has nothing to undo. Descending into children
    // counts as nesting too, so a deep view tree uses up part of the limit.
    if (s_iEventDepth >= kMaxEventDepth) {
        dravik::Logger::LogError("event '%s' on view '%s' nests deeper than %d triggers; stopped", p_szName,
                                 m_sName != nullptr ? m_sName : "?", kMaxEventDepth);
        return;
    }
    if (s_iEventDepth == 0) {
        s_iActionsLeft = kMaxActionsPerTrigger;
        s_bBudgetLogged = false;
    }
    ++s_iEventDepth;
    // An action may delete this very view. The guard lives on the stack, so it can still be asked
    // afterwards, when no member may be touched any more.
    WalkGuard guard(this);

    // Actions may add, remove or delete views and events; when any list
    // changed while an action ran, the walk looks its next entry up again and
    // stops when the entry or this view is gone.
    ZUL::ListIterator it = m_lEvents.First();
    while (!it.IsEnd()) {
        Event* pEvent = static_cast<Event*>(*it);
        ZUL::ListIterator next = it;
        ++next;
        // The following event is remembered by address, as the iterator may not survive a change
        // to the list. The address is later just compared, not dereferenced, so it may belong to
        // an event deleted meanwhile.
        Event* pNext = next.IsEnd() ? nullptr : static_cast<Event*>(*next);
        if (pEvent->Matches(p_szName)) {
            if (s_iActionsLeft <= 0) {
                if (!s_bBudgetLogged)
                    dravik::Logger::LogError("event '%s' ran more than %d actions in one trigger; stopped", p_szName,
                                             kMaxActionsPerTrigger);
                s_bBudgetLogged = true;
                // Leaves this view's list but not the trigger: the children below are still
                // walked, and their matching events stop at the same test without another log
                // line.
                break;
            }
            --s_iActionsLeft;
            // The epoch is shared by all views, so a change to another view's list also causes a
            // new lookup. That costs a search but does not alter the order.
            uint32_t uEpoch = s_uListEpoch;
            // The action may remove its own event, so pEvent is not used after this call.
            RunEvent(pEvent, p_iInstigator);
            if (!guard.m_bAlive) {
                // The view is gone, so the method leaves at once, reading no member; just the
                // static depth has to be put right.
                --s_iEventDepth;
                return;
            }
            if (uEpoch != s_uListEpoch) {
                // When the event that ran was the last one, the walk ends here, so an event that
                // its action appended waits for the next trigger.
                next = pNext == nullptr ? m_lEvents.End() : m_lEvents.Find(m_lEvents.First(), m_lEvents.End(), pNext);
            }
        }
        it = next;
    }

    if (p_bRecurse) {
        // Same scheme as for the events: remember the next child by address, run, check that this
        // view lives, and search again if a list changed.
        ZUL::ListIterator c = m_lChildren.First();
        while (!c.IsEnd()) {
            View* pChild = static_cast<View*>(*c);
            ZUL::ListIterator next = c;
            ++next;
            View* pNext = next.IsEnd() ? nullptr : static_cast<View*>(*next);
            uint32_t uEpoch = s_uListEpoch;
            // The instigator is not handed down: controller calls made by a child's events see -1.
            pChild->TriggerEvent(p_szName, true, 1, -1);
            if (!guard.m_bAlive) {
                --s_iEventDepth;
                return;
            }
            if (uEpoch != s_uListEpoch)
                next = pNext == nullptr ? m_lChildren.End()
                                        : m_lChildren.Find(m_lChildren.First(), m_lChildren.End(), pNext);
            c = next;
        }
    }
    --s_iEventDepth;
}

// Carries out one parsed action. TriggerEvent is the caller that keeps count of the budget, and it
// checks afterwards whether this view survived.
void View::RunEvent(Event* p_pEvent, int p_iInstigator)
{
    switch (p_pEvent->m_iFunc) {
        case EVENTFUNC_CALL: {
            ViewController* pController = GetNearestController();
            if (pController == nullptr) return;
            // Set before Call, so that the controller knows the instigator while it handles the
            // function. It is set for each call, with -1 when there is none, so an earlier id does
            // not linger.
            pController->SetInstigatorControllerId(p_iInstigator);
            pController->Call(p_pEvent->m_sFuncName, p_pEvent->m_pParams, p_pEvent->m_iNumParams);
            return;
        }
        case EVENTFUNC_ADD_ANIM:
            // Each parameter names one animation. A name that is not found is logged and the
            // remaining ones are still added.
            for (int i = 0; i < p_pEvent->m_iNumParams; ++i) {
                const char* szName = ParamText(p_pEvent, i);
                ZUL::sptr<Animation> pAnim = FindAnim(szName);
                if (pAnim)
                    AddAnimation(pAnim);
                else
                    dravik::Logger::LogWarning("Animation '%s' not found, which is called by '%s' event in view '%s'",
                                               szName != nullptr ? szName : "?", "add_anim",
                                               m_sName != nullptr ? m_sName : "?");
            }
            return;
        case EVENTFUNC_REMOVE_ALL_ANIMS:
            RemoveAllAnimations();
            return;
        case EVENTFUNC_SET:
            SetProperty(p_pEvent);
            return;
        case EVENTFUNC_TRIGGER_EVENT: {
            const char* szName = ParamText(p_pEvent, 0);
            // One parameter raises the event with force 1; with two, the second is the force, so a
            // 0 there makes a disabled view ignore it. Other counts do nothing. The name goes
            // through this view and its subtree.
            if (p_pEvent->m_iNumParams == 1) {
                if (szName != nullptr) TriggerEvent(szName, true, 1, p_iInstigator);
            } else if (p_pEvent->m_iNumParams == 2) {
                if (szName != nullptr) TriggerEvent(szName, true, ParamValue(p_pEvent, 1).ToInt(), p_iInstigator);
            }
            return;
        }
        case EVENTFUNC_SEND_EVENT:
            SendEvent(p_pEvent, true);
            return;
        default:
            return;
    }
}

// Parameters are the target, the event name and an optional force. The target is "parent", "root"
// or a view name looked up from the true root, so a view can reach others outside its own subtree.
void View::SendEvent(Event* p_pEvent, bool p_bRecurse)
{
    if (p_pEvent == nullptr) return;
    const char* szTarget = ParamText(p_pEvent, 0);
    const char* szEvent = ParamText(p_pEvent, 1);
    if (szTarget == nullptr || szEvent == nullptr) {
        LogTooFewParams(this, p_pEvent, "send_event", 2);
        return;
    }
    // Without a third parameter the event is forced and reaches a disabled target.
    int iForce = p_pEvent->m_iNumParams >= 3 ? ParamValue(p_pEvent, 2).ToInt() : 1;
    View* pTarget = nullptr;
    if (str::cmp(szTarget, "parent") == 0) {
        pTarget = m_pParent;
    } else {
        View* pRoot = GetTrueRoot();
        if (str::cmp(szTarget, "root") == 0)
            pTarget = pRoot;
        else if (pRoot->m_sName != nullptr && str::cmp(pRoot->m_sName, szTarget) == 0)
            pTarget = pRoot;
        else
            pTarget = pRoot->GetSubview(szTarget);
    }
    // An unknown name, or "parent" on a view that has none, drops the event without a log line.
    if (pTarget == nullptr) return;
    pTarget->TriggerEvent(szEvent, p_bRecurse, iForce, -1);
}

// Here m_sFuncName holds the property to set, compared ignoring case. Too few parameters log a
// warning and leave the view unchanged; an unknown property is ignored silently.
void View::SetProperty(Event* p_pEvent)
{
    if (p_pEvent == nullptr || p_pEvent->m_sFuncName == nullptr) return;
    const char* n = p_pEvent->m_sFuncName;
    const int iCount = p_pEvent->m_iNumParams;
    if (str::icmp(n, "color") == 0) {
        if (iCount < 3) return LogTooFewParams(this, p_pEvent, "set(color)", 3);
        // Colours are given as 0 to 255 and kept as 0 to 1, so 51 becomes 0.2. Alpha is left to
        // "fade".
        m_cColor.r = ParamValue(p_pEvent, 0) / math::Fixed(255);
        m_cColor.g = ParamValue(p_pEvent, 1) / math::Fixed(255);
        m_cColor.b = ParamValue(p_pEvent, 2) / math::Fixed(255);
        ColorChanged();
    } else if (str::icmp(n, "scale") == 0) {
        if (iCount < 1) return LogTooFewParams(this, p_pEvent, "set(scale)", 1);
        m_vScale.x = ParamValue(p_pEvent, 0);
        // One value scales both axes: 2 gives (2, 2), while 2 and 3 give (2, 3). With three or
        // more values the first is used for both.
        m_vScale.y = iCount == 2 ? ParamValue(p_pEvent, 1) : ParamValue(p_pEvent, 0);
    } else if (str::icmp(n, "rotate") == 0) {
        if (iCount < 1) return LogTooFewParams(this, p_pEvent, "set(rotate)", 1);
        ApplyRotationDegrees(ParamValue(p_pEvent, 0));
    } else if (str::icmp(n, "fade") == 0) {
        if (iCount < 1) return LogTooFewParams(this, p_pEvent, "set(fade)", 1);
        // Unlike the colour channels, this value is stored as it comes, so a half-faded view takes
        // 0.5, not 128.
        m_cColor.a = ParamValue(p_pEvent, 0);
        ColorChanged();
    } else if (str::icmp(n, "disable") == 0) {
        if (iCount < 1) return LogTooFewParams(this, p_pEvent, "set(disable)", 1);
        // A number is needed here: any value above 0 disables, and a text such as "true" reads as
        // 0 and so enables.
        m_bDisabled = ParamValue(p_pEvent, 0) > math::Fixed();
    } else if (str::icmp(n, "pos") == 0) {
        if (iCount < 2) return LogTooFewParams(this, p_pEvent, "set(pos)", 2);
        // The margin is not changed, so a later SetRelativePositionX or SetRelativePositionY on an
        // aligned view computes the position anew and replaces this one.
        m_vPos.x = ParamValue(p_pEvent, 0);
        m_vPos.y = ParamValue(p_pEvent, 1);
        PositionChanged(false);
    } else if (str::icmp(n, "visible") == 0) {
        if (iCount < 1) return LogTooFewParams(this, p_pEvent, "set(visible)", 1);
        const char* t = ParamText(p_pEvent, 0);
        // Takes a text, unlike "disable": anything other than "true" hides the view, the number 1
        // included.
        m_bVisible = t != nullptr && str::icmp(t, "true") == 0;
    }
}

// Parses one event and hands it to m_lEvents, which owns it from then on. No raw text is kept,
// unlike for events read from XML.
void View::AddEvent(const char* p_szTypes, const char* p_szDo)
{
    Event* pEvent = new Event();
    if (!pEvent->Parse(p_szTypes, p_szDo)) {
        delete pEvent;
        return;
    }
    // If the list cannot take the event, nobody else owns it, so it is freed here.
    if (!m_lEvents.PushBack(pEvent)) delete pEvent;
    // Tells a TriggerEvent walk in progress that its remembered position may be stale. Any code
    // that changes these lists has to do the same.
    ++s_uListEpoch;
}

void View::ParseEventsFromXml(const xml::Element* p_pElement)
{
    if (p_pElement == nullptr) return;
    // Every child named "event" ignoring case, in document order.
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c != nullptr;
         c = p_pElement->IterateChildren(c)) {
        if (!IsEventName(c->GetName())) continue;
        const char* szType;
        const char* szDo;
        EventAttributes(c, szType, szDo);
        if (szType == nullptr) {
            dravik::Logger::LogWarning("event without a \"type\" in view '%s'; ignored",
                                       m_sName != nullptr ? m_sName : "?");
            continue;
        }
        Event* pEvent = new Event();
        if (!EventActionCache::Parse(pEvent, szType, szDo)) {
            delete pEvent;
            continue;
        }
        if (!m_lEvents.PushBack(pEvent)) delete pEvent;
        // The two texts are copied into the record's own arrays, bounded by their size, so it does
        // not depend on the XML element staying alive. Events that failed to parse were skipped
        // above and leave no record.
        RawEvent* r = new RawEvent;
        str::cpy(r->m_szType, sizeof(r->m_szType), szType);
        str::cpy(r->m_szDo, sizeof(r->m_szDo), szDo);
        if (!m_lRawEvents.PushBack(r)) delete r;
        ++s_uListEpoch;
    }
}

void View::RemoveEvent(Event* p_pEvent)
{
    // The pointer is looked up first, so an event that is not in this view's list is neither
    // removed nor deleted.
    ZUL::ListIterator it = m_lEvents.Find(m_lEvents.First(), m_lEvents.End(), p_pEvent);
    if (it.IsEnd()) return;
    m_lEvents.Remove(it);
    delete p_pEvent;
    ++s_uListEpoch;
}

void View::RemoveAllEventsAndRawEvents(bool p_bRecurse)
{
    // The lists hold bare pointers, so the objects are deleted one by one before Clear drops the
    // entries.
    for (ZUL::ListIterator it = m_lEvents.First(); !it.IsEnd(); ++it) delete static_cast<Event*>(*it);
    m_lEvents.Clear();
    for (ZUL::ListIterator it = m_lRawEvents.First(); !it.IsEnd(); ++it) delete static_cast<RawEvent*>(*it);
    m_lRawEvents.Clear();
    ++s_uListEpoch;
    if (!p_bRecurse) return;
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        static_cast<View*>(*it)->RemoveAllEventsAndRawEvents(true);
}

// Counts through the list from 0, so the cost grows with the index. Returns null past the end; the
// event stays owned by the view.
Event* View::GetEvent(unsigned p_uIndex)
{
    unsigned i = 0;
    for (ZUL::ListIterator it = m_lEvents.First(); !it.IsEnd(); ++it, ++i)
        if (i == p_uIndex) return static_cast<Event*>(*it);
    return nullptr;
}

View::RawEvent* View::GetRawEvent(unsigned p_uIndex)
{
    unsigned i = 0;
    for (ZUL::ListIterator it = m_lRawEvents.First(); !it.IsEnd(); ++it, ++i)
        if (i == p_uIndex) return static_cast<RawEvent*>(*it);
    return nullptr;
}

}  // namespace gui
