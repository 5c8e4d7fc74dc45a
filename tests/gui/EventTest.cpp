// Events and actions: definitions, name matching, force and disabled views,
// call, trigger_event, send_event targets, set, and the mended limits.
#include "GuiFixture.h"

using guitest::El;
using guitest::F;
using guitest::GuiTest;
using guitest::RecordingController;

// Parse takes the comma-separated event names and the action text, and splits the action into a
// keyword, an optional name and parameters. The spaces after commas in the action are dropped,
// since the second parameter reads back as "startup" without its leading space.
TEST_F(GuiTest, EventDefinitionTokens)
{
    gui::Event e;
    ASSERT_TRUE(e.Parse("a,b", "send_event(root, startup, 1)"));
    EXPECT_EQ(e.m_iFunc, gui::EVENTFUNC_SEND_EVENT);
    ASSERT_EQ(e.m_iNumParams, 3);
    EXPECT_STREQ(e.m_pParams[0].m_sValue, "root");
    EXPECT_STREQ(e.m_pParams[1].m_sValue, "startup");
    EXPECT_EQ(e.m_pParams[2].m_eType, gui::Param::TYPE_NUMBER);
    EXPECT_EQ(e.m_pParams[2].m_fValue, F(1));

    // type is the raw value of Param's type: 0 for a number, 1 for a text. The first character
    // decides among these tokens: a minus, a dot or a digit gives a number, while a plus does not,
    // so "+4" stays a text.
    struct Case {
        const char* token;
        int type;
    } cases[] = {{"-3", 0}, {".5", 0}, {"abc", 1}, {"+4", 1}, {"7", 0}};
    for (const Case& c : cases) {
        gui::Event p;
        // The upper-case keyword is still read as a call, so keywords match ignoring case. The
        // joined string dies at the end of this statement and the name is read afterwards, so the
        // event must hold its own copy of the text.
        ASSERT_TRUE(p.Parse("x", (std::string("CALL(F, ") + c.token + ")").c_str()));
        EXPECT_EQ(p.m_iFunc, gui::EVENTFUNC_CALL);
        EXPECT_STREQ(p.m_sFuncName, "F");
        EXPECT_EQ(p.m_pParams[0].m_eType, c.type) << c.token;
    }
    gui::Event unknown;
    // An unknown keyword does not make Parse fail. The event is accepted with the kind
    // EVENTFUNC_INVALID, unlike a known keyword without its name, which is refused.
    ASSERT_TRUE(unknown.Parse("x", "jump(3)"));
    EXPECT_EQ(unknown.m_iFunc, gui::EVENTFUNC_INVALID);
    // A space after the comma stays part of the second name.
    gui::Event spaced;
    ASSERT_TRUE(spaced.Parse("a, b", "call(F)"));
    EXPECT_TRUE(spaced.Matches(" b"));
    EXPECT_FALSE(spaced.Matches("b"));
}

TEST_F(GuiTest, EventLimitsAreMended)
{
    gui::Event e;
    // The text has 10 names and 18 parameters, F being the function name and not a parameter.
    // Parse keeps the first 8 names and 16 parameters, logs both cuts and still returns true, so
    // text that is too long is shortened rather than refused.
    ASSERT_TRUE(e.Parse("1,2,3,4,5,6,7,8,9,10", "call(F,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18)"));
    EXPECT_EQ(e.m_iNumTypes, 8);
    EXPECT_EQ(e.m_iNumParams, 16);
    EXPECT_TRUE(Logged("more than 8 names"));
    EXPECT_TRUE(Logged("more than 16 parameters"));
    // Three ways to have nothing to act on: a call with empty brackets, a set with no brackets,
    // and separators with no word between them. Parse returns false for them, which differs from
    // the unknown keyword above.
    gui::Event noName, noSet, empty;
    EXPECT_FALSE(noName.Parse("x", "call()"));
    EXPECT_FALSE(noSet.Parse("x", "set"));
    EXPECT_FALSE(empty.Parse("x", " ( , ) "));
    EXPECT_TRUE(Logged("has no name after its keyword"));
}

// Actions of every length keep every name and parameter text whole: few
// short ones, many, long ones, one long text among short ones; a copy keeps
// them when the source goes.
TEST_F(GuiTest, ActionTextsOfEveryLengthAreKeptWhole)
{
    // The lengths 200 and 60 are far apart, so storage sized for short words, or for one long
    // text, is tried from several sides: a long name, long parameters, and a long text followed by
    // a short one.
    const std::string sLong(200, 'q');
    const std::string sMid(60, 'm');
    struct Case {
        // m_szFunc is null for actions whose kind keeps no function name. There the first word in
        // the brackets is an ordinary parameter, as "root" is in the send_event row.
        std::string m_sDo;
        const char* m_szFunc;
        std::vector<std::string> m_aParams;  // "#n" for the number n
    } cases[] = {
        {"call(Press, 0)", "Press", {"#0"}},
        {"set(scale, 1.1)", "scale", {"#1.1"}},
        {"send_event(root, startup, 1)", nullptr, {"root", "startup", "#1"}},
        {"call(F, a, b, c, d, e, f)", "F", {"a", "b", "c", "d", "e", "f"}},
        {"call(" + sLong + ", x)", nullptr, {"x"}},
        {"call(G, " + sMid + ", " + sMid + ", z)", "G", {sMid, sMid, "z"}},
        {"add_anim(" + sLong + ", " + sLong + ")", nullptr, {sLong, sLong}},
    };
    // The expected name of row 4 is the long text itself. It is filled in after the table because
    // null stands there as a placeholder; sLong lives as long as the loop, so the pointer stays
    // valid.
    cases[4].m_szFunc = sLong.c_str();
    for (const Case& c : cases) {
        // The source is deleted before anything is read from its clone. A clone that shared the
        // source's text or parameter storage would then read freed memory, so Clone has to copy
        // both.
        gui::Event* e = new gui::Event();
        ASSERT_TRUE(e->Parse("OnX", c.m_sDo.c_str())) << c.m_sDo;
        gui::Event* copy = e->Clone();
        delete e;
        const gui::Event* x = copy;
        if (c.m_szFunc == nullptr) {
            EXPECT_EQ(x->m_sFuncName, nullptr) << c.m_sDo;
        } else {
            EXPECT_STREQ(x->m_sFuncName, c.m_szFunc) << c.m_sDo;
        }
        ASSERT_EQ(x->m_iNumParams, static_cast<int>(c.m_aParams.size())) << c.m_sDo;
        for (size_t i = 0; i < c.m_aParams.size(); ++i) {
            const gui::Param& p = x->m_pParams[i];
            // A leading '#' in the table marks a number, so "#1.1" is compared as the Fixed value
            // of 1.1. Such a parameter has no text: its m_sValue is null, and code that prints
            // parameters must look at m_eType first.
            if (c.m_aParams[i][0] == '#') {
                EXPECT_EQ(p.m_eType, gui::Param::TYPE_NUMBER) << c.m_sDo;
                EXPECT_EQ(p.m_sValue, nullptr);
                EXPECT_EQ(p.m_fValue, F(std::stof(c.m_aParams[i].substr(1)))) << c.m_sDo;
            } else {
                EXPECT_EQ(p.m_eType, gui::Param::TYPE_TEXT) << c.m_sDo;
                EXPECT_STREQ(p.m_sValue, c.m_aParams[i].c_str()) << c.m_sDo << " " << i;
            }
        }
        delete copy;
    }
}

// Parsing into an event that holds an action replaces it; a text that is
// refused leaves the action as it was.
TEST_F(GuiTest, ReparsingAnEventReplacesItsActionOrKeepsItWhenRefused)
{
    gui::Event e;
    ASSERT_TRUE(e.Parse("OnA", "call(First, one, 2)"));
    // The refused text must leave both halves of the event alone: the name list as well as the
    // action. That is why the old name "OnA" is checked after a Parse that was given "OnB".
    EXPECT_FALSE(e.Parse("OnB", "call()"));
    EXPECT_STREQ(e.m_sFuncName, "First");
    ASSERT_EQ(e.m_iNumParams, 2);
    EXPECT_STREQ(e.m_pParams[0].m_sValue, "one");
    EXPECT_TRUE(e.Matches("OnA"));
    // The second action has fewer parameters and no function name, so leftovers would show:
    // m_sFuncName must go back to null, the count must drop from 2 to 1, and the old name "OnA"
    // must stop matching.
    ASSERT_TRUE(e.Parse("OnB,OnC", "trigger_event(go)"));
    EXPECT_EQ(e.m_iFunc, gui::EVENTFUNC_TRIGGER_EVENT);
    EXPECT_EQ(e.m_sFuncName, nullptr);
    ASSERT_EQ(e.m_iNumParams, 1);
    EXPECT_STREQ(e.m_pParams[0].m_sValue, "go");
    EXPECT_FALSE(e.Matches("OnA"));
    EXPECT_TRUE(e.Matches("OnC"));
}

TEST_F(GuiTest, EmptyActionsAndTypelessEventsAddNothing)
{
    // Of the four event elements three are dropped: an empty action, a call without a name, and
    // one with no type. The last is stored at index 0, so dropped elements leave no gaps.
    auto root = Load(El("view")
                         .A("name", "v")
                         .Ev("OnX", "")
                         .Ev("OnX", "call()")
                         .C(El("event").A("do", "call(F)"))
                         .Ev("OnX", "call(F)"));
    gui::View* v = root->GetSubview("v");
    EXPECT_EQ(v->GetEventCount(), 1);
    ASSERT_NE(v->GetRawEvent(0), nullptr);
    // Raw events are kept in step with parsed ones, so index 0 holds the text of the one event
    // that was accepted. An index past the end gives null.
    EXPECT_STREQ(v->GetRawEvent(0)->m_szDo, "call(F)");
    EXPECT_EQ(v->GetRawEvent(1), nullptr);
}

TEST_F(GuiTest, CallReachesTheNearestControllerAfterTheInstigator)
{
    // The chain is root, outer, inner. The first event of inner answers to two names, so "OnY"
    // runs one action while "OnX" runs two, in the order they are listed.
    auto root =
        Load(El("view")
                 .A("name", "outer")
                 .C(El("view").A("name", "inner").Ev("OnX,OnY", "call(PlaySFX, button, 2)").Ev("OnX", "call(Second)")));
    gui::View* inner = root->GetSubview("inner");
    // The arguments are the event name, whether subviews receive it as well, the force that gets
    // past a disabled view, and the instigator id handed to the controller.
    inner->TriggerEvent("OnX", false, 1, 7);  // no controller: nothing happens
    RecordingController top, near;
    root->SetController(&top);
    inner->TriggerEvent("OnY", false, 1, 7);
    // The instigator is reported just before the call it belongs to. Numbers reach the controller
    // as raw 16.16 values, so the parameter 2 shows as 2 * 65536 = 131072.
    EXPECT_EQ(top.Take(), (std::vector<std::string>{"instigator 7", "call PlaySFX 'button' 131072"}));
    // With a controller on outer, the search upward from inner ends there and root's controller
    // hears nothing. Take also empties the record, so the last check on top covers this trigger
    // alone.
    root->GetSubview("outer")->SetController(&near);
    inner->TriggerEvent("OnX", false, 1, -1);
    EXPECT_EQ(near.Take(), (std::vector<std::string>{"instigator -1", "call PlaySFX 'button' 131072", "instigator -1",
                                                     "call Second"}));
    EXPECT_TRUE(top.Take().empty());
}

TEST_F(GuiTest, ForceAndDisabledViews)
{
    // Both views start disabled, so the force value alone decides whether "go" runs: 0 stops at p,
    // and 1 gets through to p and on to c.
    auto root = Load(El("view")
                         .A("name", "p")
                         .A("disabled", "true")
                         .Ev("go", "call(p)")
                         .C(El("view").A("name", "c").A("disabled", "true").Ev("go", "call(c)")));
    RecordingController rc;
    root->SetController(&rc);
    gui::View* p = root->GetSubview("p");
    p->TriggerEvent("go", true, 0, -1);
    EXPECT_TRUE(rc.Take().empty());
    p->TriggerEvent("go", true, 1, -1);
    EXPECT_EQ(rc.Take(), (std::vector<std::string>{"instigator -1", "call p", "instigator -1", "call c"}));
    // trigger_event with force 0 skips the disabled views below.
    root->GetSubview("c")->m_bDisabled = false;
    // The force of the trigger that starts relay is not handed on. The action runs on the disabled
    // p because of force 1, but its own "go" carries force 0, so p refuses it and the walk never
    // reaches c, although c is enabled by now.
    p->AddEvent("relay", "trigger_event(go, 0)");
    p->TriggerEvent("relay", false, 1, -1);
    EXPECT_TRUE(rc.Take().empty());
    p->m_bDisabled = false;
    // The relay trigger itself does not include subviews, yet c is called, because trigger_event
    // sends its event down the tree. The instigator 5 goes with p's own actions, while the subview
    // is called with -1.
    p->TriggerEvent("relay", false, 1, 5);
    EXPECT_EQ(rc.Take(), (std::vector<std::string>{"instigator 5", "call p", "instigator -1", "call c"}));
}

TEST_F(GuiTest, SendEventTargets)
{
    // View a holds one action for each kind of target: its parent, a sibling by name, a name that
    // matches nothing, the root, and an action that lacks its event name.
    auto root = Load(El("view")
                         .A("name", "top")
                         .Ev("ping", "call(top)")
                         .C(El("view")
                                .A("name", "a")
                                .Ev("ping", "call(a)")
                                .Ev("s1", "send_event(parent, ping)")
                                .Ev("s2", "send_event(b, ping, 1)")
                                .Ev("s3", "send_event(missing, ping)")
                                .Ev("s4", "send_event(root, ping)")
                                .Ev("s5", "send_event(top)"))
                         .C(El("view").A("name", "b").Ev("ping", "call(b)")));
    RecordingController rc;
    root->SetController(&rc);
    gui::View* a = root->GetSubview("a");
    // Keeps the entries that start with "call" and drops the instigator ones. Since Take empties
    // the record, a check sees what happened after the previous check.
    auto calls = [&rc] {
        std::vector<std::string> r;
        for (const std::string& s : rc.Take())
            if (s.rfind("call", 0) == 0) r.push_back(s);
        return r;
    };
    // Children of equal depth: b, created later, is listed first.
    a->TriggerEvent("s1", false, 1, -1);
    // send_event delivers to the target and its subviews. Sending to the parent therefore comes
    // back to a, the view that sent it.
    EXPECT_EQ(calls(), (std::vector<std::string>{"call top", "call b", "call a"}));
    // A target without subviews gets the event alone; the sender and its parent are not called.
    a->TriggerEvent("s2", false, 1, -1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"call b"}));
    a->TriggerEvent("s3", false, 1, -1);
    EXPECT_TRUE(calls().empty());
    // "root" is the unnamed top of the tree, not an is_root view.
    a->TriggerEvent("s4", false, 1, -1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"call top", "call b", "call a"}));
    a->TriggerEvent("s5", false, 1, -1);  // too few parameters: logged, nothing sent
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(Logged("'send_event' on view 'a' needs 2 parameters"));
    // send_event(parent, ...) on a root does nothing.
    root->AddEvent("s6", "send_event(parent, ping)");
    // The root has no parent to send to, so the action has to end quietly instead of following a
    // null pointer.
    root->TriggerEvent("s6", false, 1, -1);
    EXPECT_TRUE(calls().empty());
}

TEST_F(GuiTest, SetProperties)
{
    // The view stands alone, with no parent and no document, as set acts on the view that owns the
    // event. Alpha starts at 0.5 so that a colour change that touched it would show.
    gui::View v("v", nullptr);
    v.m_cColor.a = F(0.5);
    // One value sets both axes: after "a" y is 2, although a single number was given. Two values
    // set x and y apart, as "b" does with 2 and 3.
    v.AddEvent("a", "set(scale, 2)");
    v.AddEvent("b", "set(scale, 2, 3)");
    // Colour values run from 0 to 255 and are stored from 0 to 1, so 255 becomes 1. Three values
    // set red, green and blue and leave alpha as it was.
    v.AddEvent("c", "set(color, 255, 0, 0)");
    v.AddEvent("d", "set(ROTATE, 90)");
    v.AddEvent("e", "set(pos, 4, 5)");
    // Flags accept the word in capitals as well as the number 1 used by the disable action below.
    v.AddEvent("f", "set(visible, TRUE)");
    v.AddEvent("g", "set(disable, 1)");
    v.AddEvent("h", "set(color, 9)");
    v.AddEvent("i", "set(fade, abc)");
    v.TriggerEvent("a", false, 1, -1);
    EXPECT_EQ(v.m_vScale.y, F(2));
    v.TriggerEvent("b", false, 1, -1);
    EXPECT_EQ(v.m_vScale.x, F(2));
    EXPECT_EQ(v.m_vScale.y, F(3));
    v.TriggerEvent("c", false, 1, -1);
    EXPECT_EQ(v.m_cColor.r, F(1));
    EXPECT_EQ(v.m_cColor.g, F(0));
    EXPECT_EQ(v.m_cColor.a, F(0.5));
    v.TriggerEvent("d", false, 1, -1);
    // Rotation is given in degrees and stored in radians. 90 degrees is 1.570796, times 65536 is
    // 102943.7, and the fraction is cut off.
    EXPECT_EQ(v.m_vRotation.z.Raw(), 102943);
    v.TriggerEvent("e", false, 1, -1);
    EXPECT_EQ(v.m_vPos.y, F(5));
    v.m_bVisible = false;
    v.TriggerEvent("f", false, 1, -1);
    EXPECT_TRUE(v.m_bVisible);
    // From here on the view is disabled. The triggers below still run because they pass force 1;
    // with force 0 they would be skipped and the checks after them would test nothing.
    v.TriggerEvent("g", false, 1, -1);
    EXPECT_TRUE(v.m_bDisabled);
    // Fewer values than the property reads: logged, nothing changes.
    v.TriggerEvent("h", true, 1, -1);
    EXPECT_EQ(v.m_cColor.r, F(1));
    EXPECT_TRUE(Logged("'set(color)' on view 'v' needs 3 parameters and has 1"));
    // A text where a number is read counts as 0.
    v.TriggerEvent("i", false, 1, -1);
    // fade writes the alpha, so the text "abc", read as 0, makes the view fully transparent
    // instead of being refused.
    EXPECT_EQ(v.m_cColor.a, F(0));
}

TEST_F(GuiTest, SelfTriggeringEventsAreBoundedAndLogged)
{
    gui::View v("v", nullptr);
    RecordingController rc;
    v.SetController(&rc);
    // Two equal actions double the triggers at each level. The nesting limit of 32 alone would
    // still allow about 2 to the power of 32 of them, so the limit of 4096 actions is what ends
    // the walk in reasonable time.
    v.AddEvent("loop", "trigger_event(loop)");
    v.AddEvent("loop", "trigger_event(loop)");
    v.AddEvent("loop", "call(tick)");
    v.TriggerEvent("loop", false, 1, -1);
    EXPECT_TRUE(Logged("nests deeper than 32 triggers") || Logged("more than 4096 actions"));
    EXPECT_TRUE(Logged("more than 4096 actions"));
    // A later trigger starts with a fresh budget.
    rc.Take();
    v.AddEvent("once", "call(once)");
    // The limits count per outermost trigger. If the used-up count were kept, this call would be
    // dropped and the view would stay dead after one runaway event.
    v.TriggerEvent("once", false, 1, -1);
    EXPECT_EQ(rc.Take(), (std::vector<std::string>{"instigator -1", "call once"}));
}

TEST_F(GuiTest, ACallThatDeletesViewsMidWalkStopsCleanly)
{
    // Views here are made by hand, as the callback deletes them. Deleting a view takes it out of
    // its parent's list, which is why root has no children at the end.
    gui::View* root = new gui::View("root", nullptr);
    gui::View* a = new gui::View("a", root);
    root->AddSubview(a);
    gui::View* b = new gui::View("b", root);
    root->AddSubview(b);
    // Sets the order of the walk so that a comes before b. Then killB deletes the view the walk
    // would visit next; were b visited first, "call b" would already be on record.
    b->BringToFront();
    a->AddEvent("go", "call(killB)");
    a->AddEvent("go", "call(killSelf)");
    a->AddEvent("go", "call(after)");
    b->AddEvent("go", "call(b)");
    RecordingController rc;
    root->SetController(&rc);
    // This runs inside the walk, while TriggerEvent is still working through a's events. killB
    // removes a view still to come, and killSelf removes the view whose event list is in use.
    rc.onCall = [&](const char* f) {
        if (std::string(f) == "killB") delete root->GetSubview("b");
        if (std::string(f) == "killSelf") delete root->GetSubview("a");
    };
    root->TriggerEvent("go", true, 1, -1);
    std::vector<std::string> calls;
    for (const std::string& s : rc.Take())
        if (s.rfind("call", 0) == 0) calls.push_back(s);
    // "after" is missing because its view is gone by then, and "call b" because b was deleted
    // before its turn. The walk must notice both deletions before it touches a child or an event
    // again.
    EXPECT_EQ(calls, (std::vector<std::string>{"call killB", "call killSelf"}));
    EXPECT_EQ(root->GetChildCount(), 0);
    delete root;
}

namespace {

// An event as text: kind, name, parameters (texts quoted, numbers as raw
// Fixed) and the names it answers to.
std::string DescribeEvent(const gui::Event* p_pEvent)
{
    // A missing event becomes a text of its own, so a comparison fails with a readable message
    // instead of a crash.
    if (p_pEvent == nullptr) return "(none)";
    std::string s = "kind " + std::to_string(p_pEvent->m_iFunc) + " name " +
                    (p_pEvent->m_sFuncName != nullptr ? p_pEvent->m_sFuncName : "(null)") + " params";
    for (int i = 0; i < p_pEvent->m_iNumParams; ++i) {
        const gui::Param& p = p_pEvent->m_pParams[i];
        // m_sValue is read for texts alone, since it is null for numbers. Raw values make the
        // comparison exact, with no rounding from printing fractions.
        s += p.m_eType == gui::Param::TYPE_TEXT ? " '" + std::string(p.m_sValue) + "'"
                                                : " " + std::to_string(p.m_fValue.Raw());
    }
    s += " types";
    for (int i = 0; i < p_pEvent->m_iNumTypes; ++i) s += " [" + std::string(p_pEvent->m_aszTypes[i]) + "]";
    return s;
}

}  // namespace

// A screen repeats the same action texts on many views, under different
// event names, next to texts that differ only in their middle (same length,
// same first and last bytes): every event is read as its own text says,
// whatever was read before it.
TEST_F(GuiTest, RepeatedActionTextsReadAsWrittenOnEveryView)
{
    struct Ev {
        const char* m_szType;
        const char* m_szDo;
        const char* m_szExpected;
    };
    // Numbers as str::toFlt reads them: the first fraction digit weighs 6554.
    const std::string sHalf = std::to_string(5 * 6554);
    const std::string sTwo = std::to_string(2 << 16);
    // "set(scale, 0.5)" occurs twice under different names, and the two longer Press calls differ
    // in one letter. Anything that recognised a text by its length and ends would give b the
    // parameters of a.
    const std::vector<Ev> aEvents = {
        {"OnDown", "set(scale, 0.5)", nullptr},          {"OnTouch", "call(Press, 2)", nullptr},
        {"OnUp,OnLeave", "set(scale, 0.5)", nullptr},    {"OnTouch", "call(Press, a, 0, 0, 2)", nullptr},
        {"OnTouch", "call(Press, b, 0, 0, 2)", nullptr}, {"go", "send_event(root, startup, 2)", nullptr},
    };
    // Rows follow aEvents by index, so the two lists must be changed together. The kinds are the
    // raw values: 0 for call, 3 for set, 5 for send_event.
    const std::vector<std::string> aExpected = {
        "kind 3 name scale params " + sHalf + " types [OnDown]",
        "kind 0 name Press params " + sTwo + " types [OnTouch]",
        "kind 3 name scale params " + sHalf + " types [OnUp] [OnLeave]",
        "kind 0 name Press params 'a' 0 0 " + sTwo + " types [OnTouch]",
        "kind 0 name Press params 'b' 0 0 " + sTwo + " types [OnTouch]",
        "kind 5 name (null) params 'root' 'startup' " + sTwo + " types [go]",
    };
    El screen("view");
    for (int v = 0; v < 3; ++v) {
        El view("view");
        view.A("name", "v" + std::to_string(v));
        // Each view lists the texts from a different start, so every text
        // is met both first and after the others.
        for (size_t i = 0; i < aEvents.size(); ++i) {
            // The start moves by two for each view: view 1 begins with row 2, and its last event,
            // i = 5, wraps to (5 + 2) % 6 = row 1.
            const Ev& e = aEvents[(i + static_cast<size_t>(v) * 2) % aEvents.size()];
            view.Ev(e.m_szType, e.m_szDo);
        }
        screen.C(view);
    }
    // The second pass loads the same screen after the first tree is gone. Anything remembered from
    // the first load must still be valid then and must not point into deleted views.
    for (int pass = 0; pass < 2; ++pass) {
        auto root = Load(screen);
        for (int v = 0; v < 3; ++v) {
            gui::View* pView = root->GetSubview(("v" + std::to_string(v)).c_str());
            ASSERT_NE(pView, nullptr);
            ASSERT_EQ(pView->GetEventCount(), static_cast<int>(aEvents.size()));
            for (size_t i = 0; i < aEvents.size(); ++i) {
                // Repeats the shift used when the screen was built, to find which row event i of
                // view v came from. The two formulas must stay equal.
                const size_t k = (i + static_cast<size_t>(v) * 2) % aEvents.size();
                EXPECT_EQ(DescribeEvent(pView->GetEvent(static_cast<unsigned>(i))), aExpected[k])
                    << "view " << v << " event " << i << " pass " << pass;
                ASSERT_NE(pView->GetRawEvent(static_cast<unsigned>(i)), nullptr);
                EXPECT_STREQ(pView->GetRawEvent(static_cast<unsigned>(i))->m_szDo, aEvents[k].m_szDo);
            }
        }
    }
}

// A refused action text is refused, and logged, every time it comes; a text
// whose extra parameters are dropped is logged every time too.
TEST_F(GuiTest, RepeatedRefusedActionTextsAreRefusedEveryTime)
{
    // 17 parameters, one more than an event keeps, so the action is accepted with the last one
    // dropped.
    const std::string sMany = "call(F,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)";
    El screen("view");
    for (int v = 0; v < 3; ++v)
        screen.C(El("view").A("name", "v" + std::to_string(v)).Ev("OnX", "call()").Ev("OnX", sMany).Ev("OnY", "set"));
    auto root = Load(screen);
    // Counts the log lines that contain the text. Logged answers yes or no, which could not tell
    // one message from a message on each view.
    auto count = [this](const std::string& p_s) {
        int n = 0;
        for (const std::string& l : m_log) n += l.find(p_s) != std::string::npos ? 1 : 0;
        return n;
    };
    // Two actions per view are refused, "call()" and "set", on three views: 6 lines. The overlong
    // call logs once per view: 3 lines.
    EXPECT_EQ(count("has no name after its keyword"), 6);
    EXPECT_EQ(count("more than 16 parameters"), 3);
    for (int v = 0; v < 3; ++v) {
        gui::View* pView = root->GetSubview(("v" + std::to_string(v)).c_str());
        ASSERT_NE(pView, nullptr);
        ASSERT_EQ(pView->GetEventCount(), 1);
        EXPECT_EQ(pView->GetEvent(0)->m_iNumParams, 16);
        // The raw event keeps the whole text with its 17 parameters, while the parsed event beside
        // it holds 16.
        EXPECT_STREQ(pView->GetRawEvent(0)->m_szDo, sMany.c_str());
        EXPECT_EQ(pView->GetRawEvent(1), nullptr);
    }
}

// An event element's "type" and "do" are found ignoring case, the first of
// a repeated name counting; names that only look like them are not them.
TEST_F(GuiTest, EventAttributesAreFoundIgnoringCaseFirstOneCounting)
{
    // The near misses are one letter longer or shorter than the real names, or of the same length
    // with another letter. "tipe" is followed by a real type, so the search must go on past it.
    struct Case {
        const char* m_szAttributes;  // inside <event .../>
        const char* m_szType;        // the raw type kept, null: no event
        const char* m_szDo;
    } cases[] = {
        {"type=\"OnX\" do=\"call(F)\"", "OnX", "call(F)"},
        {"TYPE=\"OnX\" DO=\"call(F)\"", "OnX", "call(F)"},
        {"Do=\"call(G)\" tYpE=\"OnY\"", "OnY", "call(G)"},
        {"type=\"OnA\" Type=\"OnB\" do=\"call(F)\" DO=\"call(H)\"", "OnA", "call(F)"},
        {"types=\"OnX\" do=\"call(F)\"", nullptr, nullptr},
        {"typ=\"OnX\" do=\"call(F)\"", nullptr, nullptr},
        {"type=\"OnX\" dos=\"call(F)\"", nullptr, nullptr},
        {"type=\"OnX\" d=\"call(F)\"", nullptr, nullptr},
        {"tipe=\"OnX\" do=\"call(F)\" type=\"OnZ\"", "OnZ", "call(F)"},
        {"do=\"call(F)\"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The element is written out as text so that attribute names reach the loader with their
        // case, order and repeats unchanged.
        auto root = Load(std::string("<view name=\"v\"><event ") + c.m_szAttributes + "/></view>");
        gui::View* v = root->GetSubview("v");
        ASSERT_NE(v, nullptr) << c.m_szAttributes;
        // Without a usable type and do, neither a parsed nor a raw event may be stored. Otherwise
        // the two lists would no longer share their indexes.
        if (c.m_szType == nullptr) {
            EXPECT_EQ(v->GetEventCount(), 0) << c.m_szAttributes;
            EXPECT_EQ(v->GetRawEvent(0), nullptr) << c.m_szAttributes;
            continue;
        }
        ASSERT_EQ(v->GetEventCount(), 1) << c.m_szAttributes;
        EXPECT_TRUE(v->GetEvent(0)->Matches(c.m_szType)) << c.m_szAttributes;
        ASSERT_NE(v->GetRawEvent(0), nullptr) << c.m_szAttributes;
        EXPECT_STREQ(v->GetRawEvent(0)->m_szType, c.m_szType) << c.m_szAttributes;
        EXPECT_STREQ(v->GetRawEvent(0)->m_szDo, c.m_szDo) << c.m_szAttributes;
    }
}
