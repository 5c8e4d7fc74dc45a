// The animations' property sets: the names and values each kind offers, the
// effects of applying edited values, the slide's switch between pixels and
// fractions, degrees shown for radians, the chain choice among the owner
// view's animations, and collect-then-apply round trips.
#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "ent/ENT_PropertyLiteral.h"
#include "ent/ENT_PropertyStream.h"
#include "gui/GUI_AnimationKinds.h"

using guitest::El;
using guitest::F;
using guitest::GuiTest;
using math::Fixed;

namespace {

typedef ZUL::sptr<gui::Animation> AnimPtr;
typedef std::unique_ptr<ent::PropertyStream> StreamPtr;

StreamPtr Collect(gui::Animation* p_pAnim)
{
    StreamPtr s(new ent::PropertyStream(ent::PropertyStream::MODE_COLLECT));
    p_pAnim->Serialize(s.get());
    return s;
}

void Apply(ent::PropertyStream* p_pStream, gui::Animation* p_pAnim)
{
    p_pStream->m_iMode = ent::PropertyStream::MODE_APPLY;
    p_pAnim->Serialize(p_pStream);
}

std::vector<std::string> Names(const ent::PropertyStream& s)
{
    std::vector<std::string> r;
    for (unsigned i = 0; i < s.GetPropertyCount(); ++i) r.push_back(s.GetProperty(i)->GetName());
    return r;
}

std::string Text(const ent::PropertyStream& s, const char* p_szName)
{
    const ent::Property* p = s.GetProperty(p_szName);
    if (p == nullptr) return "(missing)";
    char sz[ent::Property::kTextSize] = {};
    p->GetString(sz, sizeof(sz));
    return sz;
}

void Set(ent::PropertyStream& s, const char* p_szName, const char* p_szText)
{
    ent::Property* p = s.GetProperty(p_szName);
    ASSERT_NE(p, nullptr) << p_szName;
    p->SetString(p_szText);
}

// A value as the screen files' reader takes it from a text.
Fixed T(const char* p_szText)
{
    return str::toFlt(p_szText);
}

void SetF(ent::PropertyStream& s, const char* p_szName, Fixed p_f)
{
    ent::Property* p = s.GetProperty(p_szName);
    ASSERT_NE(p, nullptr) << p_szName;
    p->SetValue(&p_f);
}

void SetV(ent::PropertyStream& s, const char* p_szName, Fixed p_x, Fixed p_y)
{
    ent::Property* p = s.GetProperty(p_szName);
    ASSERT_NE(p, nullptr) << p_szName;
    const math::Vec2D v(p_x, p_y);
    p->SetValue(&v);
}

std::vector<std::string> Choices(const ent::PropertyStream& s, const char* p_szName)
{
    std::vector<std::string> r;
    const ent::Property* p = s.GetProperty(p_szName);
    if (p == nullptr || p->GetType() != ent::PT_ENUM) return r;
    char** l = static_cast<const ent::EnumProperty*>(p)->m_pLiterals;
    for (unsigned i = 0; l != nullptr && l[i] != nullptr; ++i) r.push_back(l[i]);
    return r;
}

// Everything the property sets expose, raw, for comparing two animations.
std::string State(gui::Animation* a)
{
    std::string r = std::string(a->GetTypeName()) + " name=" + (a->GetName() ? a->GetName() : "(null)") +
                    " event=" + (a->GetEndEvent() ? a->GetEndEvent() : "(null)") +
                    " mode=" + std::to_string(a->GetType()) + " motion=" + std::to_string(a->m_eMotion) +
                    " speed=" + std::to_string(a->m_fSpeed.Raw()) + " rel=" + std::to_string(a->m_bRelative) +
                    " repeat=" + std::to_string(a->m_iRepeatCount) +
                    " accel=" + std::to_string(a->m_fAcceleration.Raw()) + " chain=" + a->m_szChain;
    auto raw = [&r](const char* n, Fixed f) { r += std::string(" ") + n + "=" + std::to_string(f.Raw()); };
    const std::string t = a->GetTypeName();
    if (t == "rotate" || t == "rotatex") {
        raw("start", static_cast<gui::RotateAnim*>(a)->m_fStart);
        raw("end", static_cast<gui::RotateAnim*>(a)->m_fEnd);
    } else if (t == "slide") {
        auto* s = static_cast<gui::SlideAnim*>(a);
        r += s->m_bUsePercentage ? " percent" : " pixels";
        raw("sx", s->m_vStart.x), raw("sy", s->m_vStart.y), raw("ex", s->m_vEnd.x), raw("ey", s->m_vEnd.y);
    } else if (t == "scale") {
        auto* s = static_cast<gui::ScaleAnim*>(a);
        raw("sx", s->m_vStart.x), raw("sy", s->m_vStart.y), raw("ex", s->m_vEnd.x), raw("ey", s->m_vEnd.y);
    } else if (t == "fade") {
        raw("start", static_cast<gui::FadeAnim*>(a)->m_fStart);
        raw("end", static_cast<gui::FadeAnim*>(a)->m_fEnd);
    } else if (t == "color_blend") {
        auto* c = static_cast<gui::ColorBlendAnim*>(a);
        for (int i = 0; i < 3; ++i) raw("s", c->m_vStart[i]), raw("e", c->m_vEnd[i]);
    } else if (t == "sprite_anim") {
        r += std::string(" anim=") + static_cast<gui::SpriteAnim*>(a)->m_szAnimName;
    }
    return r;
}

gui::Animation* Fresh(const char* p_szType)
{
    const std::string t = p_szType;
    if (t == "rotate") return new gui::RotateAnim();
    if (t == "rotatex") return new gui::RotateXAnim();
    if (t == "slide") return new gui::SlideAnim();
    if (t == "scale") return new gui::ScaleAnim();
    if (t == "fade") return new gui::FadeAnim();
    if (t == "color_blend") return new gui::ColorBlendAnim();
    if (t == "delay") return new gui::DelayAnim();
    return new gui::SpriteAnim();
}

const std::vector<std::string> kBase = {"name",     "end_event", "mode",  "movement_type", "duration",
                                        "relative", "repeat",    "accel", "chain"};

std::vector<std::string> Plus(std::vector<std::string> p_v, const std::vector<std::string>& p_more)
{
    p_v.insert(p_v.end(), p_more.begin(), p_more.end());
    return p_v;
}

// A 400x200 view holding one animation of each kind (the first, "first",
// is there to be chained), as a screen file gives them.
El Screen()
{
    auto anim = [](const char* name, const char* type) { return El("anim").A("name", name).A("type", type); };
    return El("view")
        .A("size", "400,200")
        .C(El("view")
               .A("name", "owner")
               .C(anim("first", "delay"))
               .C(anim("spin", "rotate")
                      .A("start", "45")
                      .A("end", "90")
                      .A("duration", "2")
                      .A("mode", "loop")
                      .A("motion", "easeIn")
                      .A("repeat", "3")
                      .A("accel", "1.5")
                      .A("relative", "true")
                      .A("end_event", "spun")
                      .A("chain", "first"))
               .C(anim("tilt", "rotatex").A("end", "-30"))
               .C(anim("move", "slide").A("start", "-100,50").A("end", "200,0").A("mode", "toggle"))
               .C(anim("grow", "scale").A("start", "0.5,0.25").A("end", "2,1.5"))
               .C(anim("dim", "fade").A("start", "1").A("end", "0.25").A("duration", "0.5"))
               .C(anim("tint", "color_blend").A("start", "255,0,0").A("end", "0,128,255").A("duration", "0"))
               .C(anim("wait", "delay").A("duration", "4").A("motion", "easeInOut"))
               .C(anim("play", "sprite_anim").A("anim_name", "jump").A("chain", "first").A("end_event", "landed")));
}

class AnimationPropsTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_doc = Load(Screen());
        // The document's view holds the 400x200 view, which holds "owner".
        ASSERT_EQ(m_doc->GetChildCount(), 1);
        ASSERT_EQ(m_doc->GetChild(0)->GetChildCount(), 1);
        m_pOwner = m_doc->GetChild(0)->GetChild(0);
        ASSERT_STREQ(m_pOwner->GetName(), "owner");
    }
    void TearDown() override
    {
        m_doc.reset();
        GuiTest::TearDown();
    }
    AnimPtr Anim(const char* p_szName)
    {
        AnimPtr a = m_pOwner->FindAnim(p_szName);
        EXPECT_TRUE(a) << p_szName;
        return a;
    }

    std::unique_ptr<gui::View> m_doc;
    gui::View* m_pOwner = nullptr;
};

}  // namespace

TEST_F(AnimationPropsTest, EachKindOffersItsNamesInOrderWithTypes)
{
    const std::vector<std::string> startEnd = {"start", "end"};
    struct Case {
        const char* anim;
        std::vector<std::string> names;
    } cases[] = {
        {"spin", Plus(kBase, startEnd)},
        {"tilt", Plus(kBase, startEnd)},
        {"move", Plus(kBase, {"percentage", "start", "end"})},
        {"grow", Plus(kBase, startEnd)},
        {"dim", Plus(kBase, startEnd)},
        {"tint", Plus(kBase, startEnd)},
        {"wait", kBase},
        {"play", {"name", "end_event", "anim_name", "chain"}},
    };
    for (const Case& c : cases) {
        AnimPtr a = Anim(c.anim);
        ASSERT_TRUE(a);
        StreamPtr s = Collect(a.get());
        EXPECT_EQ(Names(*s), c.names) << c.anim;
        EXPECT_EQ(s->GetProperty("name")->GetType(), ent::PT_STRING) << c.anim;
    }

    struct TypeCase {
        const char* anim;
        const char* prop;
        ent::E_PropertyType type;
    } types[] = {
        {"spin", "end_event", ent::PT_STRING},   {"spin", "mode", ent::PT_ENUM},
        {"spin", "movement_type", ent::PT_ENUM}, {"spin", "duration", ent::PT_FLOAT},
        {"spin", "relative", ent::PT_BOOL},      {"spin", "repeat", ent::PT_INT},
        {"spin", "accel", ent::PT_FLOAT},        {"spin", "chain", ent::PT_ENUM},
        {"spin", "start", ent::PT_FLOAT},        {"move", "percentage", ent::PT_BOOL},
        {"move", "end", ent::PT_VEC2D},          {"grow", "start", ent::PT_VEC2D},
        {"dim", "end", ent::PT_FLOAT},           {"tint", "end", ent::PT_COLOR_RGB},
        {"play", "anim_name", ent::PT_STRING},   {"play", "chain", ent::PT_STRING},
    };
    for (const TypeCase& t : types) {
        StreamPtr s = Collect(Anim(t.anim).get());
        ASSERT_NE(s->GetProperty(t.prop), nullptr) << t.anim << " " << t.prop;
        EXPECT_EQ(s->GetProperty(t.prop)->GetType(), t.type) << t.anim << " " << t.prop;
    }
}

TEST_F(AnimationPropsTest, CollectGivesTheCurrentValues)
{
    StreamPtr s = Collect(Anim("spin").get());
    EXPECT_EQ(Text(*s, "name"), "spin");
    EXPECT_EQ(Text(*s, "end_event"), "spun");
    EXPECT_EQ(Text(*s, "mode"), "loop");
    EXPECT_EQ(Text(*s, "movement_type"), "easeIn");
    EXPECT_EQ(s->GetProperty("duration")->GetFloat(), F(2));
    EXPECT_TRUE(s->GetProperty("relative")->GetBool());
    EXPECT_EQ(s->GetProperty("repeat")->GetInt(), 3);
    EXPECT_EQ(s->GetProperty("accel")->GetFloat(), T("1.5"));
    EXPECT_EQ(Text(*s, "chain"), "first");
    // Degrees as the file gave them, not radians.
    EXPECT_EQ(s->GetProperty("start")->GetFloat(), F(45));
    EXPECT_EQ(s->GetProperty("end")->GetFloat(), F(90));

    // Defaults: no end event, playonce, linear, no chain.
    s = Collect(Anim("tilt").get());
    EXPECT_EQ(Text(*s, "end_event"), "");
    EXPECT_EQ(Text(*s, "mode"), "playonce");
    EXPECT_EQ(Text(*s, "movement_type"), "linear");
    EXPECT_EQ(s->GetProperty("duration")->GetFloat(), F(1));
    EXPECT_EQ(Text(*s, "chain"), "-- NONE --");
    EXPECT_EQ(s->GetProperty("end")->GetFloat(), F(-30));

    s = Collect(Anim("move").get());
    EXPECT_EQ(Text(*s, "mode"), "toggle");
    EXPECT_FALSE(s->GetProperty("percentage")->GetBool());
    EXPECT_EQ(s->GetProperty("start")->GetVec2D().x, F(-100));
    EXPECT_EQ(s->GetProperty("start")->GetVec2D().y, F(50));
    EXPECT_EQ(s->GetProperty("end")->GetVec2D().x, F(200));

    s = Collect(Anim("grow").get());
    EXPECT_EQ(s->GetProperty("start")->GetVec2D().y, T("0.25"));
    EXPECT_EQ(s->GetProperty("end")->GetVec2D().x, F(2));

    s = Collect(Anim("dim").get());
    EXPECT_EQ(s->GetProperty("duration")->GetFloat(), T("0.5"));
    EXPECT_EQ(s->GetProperty("start")->GetFloat(), F(1));
    EXPECT_EQ(s->GetProperty("end")->GetFloat(), T("0.25"));

    s = Collect(Anim("tint").get());
    // A zero duration shows as 0, not as the reciprocal of its speed.
    EXPECT_EQ(s->GetProperty("duration")->GetFloat(), Fixed());
    const ent::ColorRGB cs = s->GetProperty("start")->GetColorRGB();
    const ent::ColorRGB ce = s->GetProperty("end")->GetColorRGB();
    auto* tint = static_cast<gui::ColorBlendAnim*>(Anim("tint").get());
    EXPECT_EQ(cs.r, F(1));
    EXPECT_EQ(cs.g, Fixed());
    EXPECT_EQ(ce.g, tint->m_vEnd[1]);
    EXPECT_EQ(ce.b, F(1));

    s = Collect(Anim("wait").get());
    EXPECT_EQ(s->GetProperty("duration")->GetFloat(), F(4));
    EXPECT_EQ(Text(*s, "movement_type"), "easeInOut");

    s = Collect(Anim("play").get());
    EXPECT_EQ(Text(*s, "anim_name"), "jump");
    EXPECT_EQ(Text(*s, "chain"), "first");
    EXPECT_EQ(Text(*s, "end_event"), "landed");
}

TEST_F(AnimationPropsTest, ChainOffersTheOwnersAnimationsThenNone)
{
    StreamPtr s = Collect(Anim("spin").get());
    const std::vector<std::string> expected = {"first", "spin", "tilt", "move", "grow",
                                               "dim",   "tint", "wait", "play", "-- NONE --"};
    EXPECT_EQ(Choices(*s, "chain"), expected);

    // Built in code: no owner, only "no chain".
    AnimPtr code(new gui::FadeAnim());
    s = Collect(code.get());
    EXPECT_EQ(Choices(*s, "chain"), std::vector<std::string>{"-- NONE --"});
    EXPECT_EQ(Text(*s, "chain"), "-- NONE --");
}

TEST_F(AnimationPropsTest, ApplyingEditedValuesChangesTheAnimation)
{
    AnimPtr a = Anim("spin");
    StreamPtr s = Collect(a.get());
    Set(*s, "name", "whirl");
    Set(*s, "end_event", "whirled");
    Set(*s, "mode", "toggle");
    Set(*s, "movement_type", "easeOut");
    SetF(*s, "duration", F(4));
    Set(*s, "relative", "false");
    Set(*s, "repeat", "-1");
    SetF(*s, "accel", F(0.5));
    Set(*s, "chain", "tilt");
    SetF(*s, "start", F(-90));
    SetF(*s, "end", F(180));
    Apply(s.get(), a.get());
    EXPECT_STREQ(a->GetName(), "whirl");
    EXPECT_STREQ(a->GetEndEvent(), "whirled");
    EXPECT_EQ(a->GetType(), gui::Animation::ANIM_TOGGLE);
    EXPECT_EQ(a->m_eMotion, gui::Animation::MOTION_EASE_OUT);
    EXPECT_EQ(a->GetSpeed(), F(0.25));
    EXPECT_FALSE(a->m_bRelative);
    EXPECT_EQ(a->GetRepeatCount(), -1);
    EXPECT_EQ(a->m_fAcceleration, F(0.5));
    // Only the chain text changes; the chained animations stay as loaded.
    EXPECT_STREQ(a->GetChainString(), "tilt");
    EXPECT_EQ(a->GetChainCount(), 1);
    EXPECT_STREQ(a->GetChained(0)->GetName(), "first");
    auto* r = static_cast<gui::RotateAnim*>(a.get());
    EXPECT_EQ(r->m_fStart.Raw(), -102944);
    EXPECT_EQ(r->m_fEnd.Raw(), 205887);
    // The view's entry keeps the name it was added under.
    EXPECT_FALSE(m_pOwner->FindAnim("whirl"));

    // "-- NONE --" empties the chain text; a zero duration takes the speed
    // of an animation that ends on its first frame.
    s = Collect(a.get());
    Set(*s, "chain", "-- NONE --");
    SetF(*s, "duration", Fixed());
    Apply(s.get(), a.get());
    EXPECT_STREQ(a->GetChainString(), "");
    EXPECT_EQ(a->GetSpeed().Raw(), 65075262);
    // A name that is not among the choices changes nothing (as an enum it
    // would read as the first choice).
    s = Collect(a.get());
    Set(*s, "chain", "tilt");
    Apply(s.get(), a.get());
    ASSERT_STREQ(a->GetChainString(), "tilt");
    s->GetProperty("chain")->SetString("nowhere");
    ASSERT_STREQ(Text(*s, "chain").c_str(), "nowhere");
    Apply(s.get(), a.get());
    EXPECT_STREQ(a->GetChainString(), "tilt");
    EXPECT_TRUE(Logged("not among the choices"));

    // The value kinds' start and end.
    AnimPtr move = Anim("move");
    s = Collect(move.get());
    SetV(*s, "start", F(10), F(-20));
    SetV(*s, "end", F(30), F(40));
    Apply(s.get(), move.get());
    auto* slide = static_cast<gui::SlideAnim*>(move.get());
    EXPECT_EQ(slide->m_vStart.x, F(10));
    EXPECT_EQ(slide->m_vStart.y, F(-20));
    EXPECT_EQ(slide->m_vEnd.y, F(40));
    EXPECT_FALSE(slide->m_bUsePercentage);

    AnimPtr grow = Anim("grow");
    s = Collect(grow.get());
    SetV(*s, "start", F(1), F(1));
    SetV(*s, "end", F(3), F(0.5));
    Apply(s.get(), grow.get());
    auto* scale = static_cast<gui::ScaleAnim*>(grow.get());
    EXPECT_EQ(scale->m_vStart.x, F(1));
    EXPECT_EQ(scale->m_vEnd.x, F(3));
    EXPECT_EQ(scale->m_vEnd.y, F(0.5));

    AnimPtr dim = Anim("dim");
    s = Collect(dim.get());
    SetF(*s, "start", F(0.5));
    SetF(*s, "end", F(0.75));
    Apply(s.get(), dim.get());
    EXPECT_EQ(static_cast<gui::FadeAnim*>(dim.get())->m_fStart, F(0.5));
    EXPECT_EQ(static_cast<gui::FadeAnim*>(dim.get())->m_fEnd, F(0.75));

    // Colours through their values (the text form is the property's own).
    AnimPtr tint = Anim("tint");
    s = Collect(tint.get());
    const ent::ColorRGB red{F(1), Fixed(), Fixed()};
    const ent::ColorRGB half{F(0.5), F(0.5), F(0.5)};
    s->GetProperty("start")->SetValue(&half);
    s->GetProperty("end")->SetValue(&red);
    Apply(s.get(), tint.get());
    auto* c = static_cast<gui::ColorBlendAnim*>(tint.get());
    EXPECT_EQ(c->m_vStart[2], F(0.5));
    EXPECT_EQ(c->m_vEnd[0], F(1));
    EXPECT_EQ(c->m_vEnd[1], Fixed());

    // The sprite animation's own set.
    AnimPtr play = Anim("play");
    s = Collect(play.get());
    Set(*s, "name", "hop");
    Set(*s, "anim_name", "run");
    Set(*s, "chain", "first, tilt");
    Set(*s, "end_event", "");
    Apply(s.get(), play.get());
    EXPECT_STREQ(play->GetName(), "hop");
    EXPECT_STREQ(static_cast<gui::SpriteAnim*>(play.get())->m_szAnimName, "run");
    EXPECT_STREQ(play->GetChainString(), "first, tilt");
    EXPECT_STREQ(play->GetEndEvent(), "");
}

TEST_F(AnimationPropsTest, NamesAreOfferedWithAtMost63Characters)
{
    AnimPtr a(new gui::FadeAnim());
    const std::string sLong(100, 'n');
    a->SetName(sLong.c_str());
    StreamPtr s = Collect(a.get());
    EXPECT_EQ(Text(*s, "name"), std::string(63, 'n'));
    // Unchanged, the long name stays whole; edited, it is taken as given.
    Apply(s.get(), a.get());
    EXPECT_EQ(std::string(a->GetName()), sLong);
    Set(*s, "name", "short");
    Apply(s.get(), a.get());
    EXPECT_STREQ(a->GetName(), "short");
}

TEST_F(AnimationPropsTest, DegreesAreShownForRadiansAndConvertedBack)
{
    // Angles set in code, in radians: shown in degrees, kept bit for bit when
    // not edited.
    AnimPtr a(new gui::RotateXAnim());
    auto* r = static_cast<gui::RotateAnim*>(a.get());
    r->m_fStart = Fixed::FromRaw(19661);  // 0.3 rad
    r->m_fEnd = Fixed::FromRaw(-102943);  // about -pi/2
    StreamPtr s = Collect(a.get());
    EXPECT_NEAR(s->GetProperty("start")->GetFloat().ToFloat(), 17.19, 0.01);
    EXPECT_NEAR(s->GetProperty("end")->GetFloat().ToFloat(), -90.0, 0.01);
    Apply(s.get(), a.get());
    EXPECT_EQ(r->m_fStart.Raw(), 19661);
    EXPECT_EQ(r->m_fEnd.Raw(), -102943);

    // Edited degrees become radians as the screen files' reader makes them.
    struct Case {
        const char* degrees;
        int32_t radiansRaw;
    } cases[] = {{"180", 205887}, {"90", 102943}, {"-45", -51472}, {"360", 411774}, {"0", 0}};
    for (const Case& c : cases) {
        s = Collect(a.get());
        SetF(*s, "end", T(c.degrees));
        Apply(s.get(), a.get());
        EXPECT_EQ(r->m_fEnd.Raw(), c.radiansRaw) << c.degrees;
        EXPECT_EQ(gui::RotateAnim::RadiansOfDegrees(str::toFlt(c.degrees)).Raw(), c.radiansRaw) << c.degrees;
    }
}

TEST_F(AnimationPropsTest, SlidePercentageSwitchConvertsBothWays)
{
    AnimPtr a = Anim("move");
    auto* v = static_cast<gui::SlideAnim*>(a.get());
    ASSERT_EQ(m_pOwner->GetMaxScreenWidth(), F(400));
    ASSERT_EQ(m_pOwner->GetMaxScreenHeight(), F(200));

    // To fractions of 400x200; the stream's start and end (in pixels) are
    // not applied over the converted values.
    StreamPtr s = Collect(a.get());
    Set(*s, "percentage", "1");
    Set(*s, "start", "7,7");
    Apply(s.get(), a.get());
    EXPECT_TRUE(v->GetUsePercentage());
    EXPECT_EQ(v->m_vStart.x, F(-0.25));
    EXPECT_EQ(v->m_vStart.y, F(0.25));
    EXPECT_EQ(v->m_vEnd.x, F(0.5));
    EXPECT_EQ(v->m_vEnd.y, Fixed());

    // Collected in fractions; back to pixels.
    s = Collect(a.get());
    EXPECT_TRUE(s->GetProperty("percentage")->GetBool());
    EXPECT_EQ(s->GetProperty("end")->GetVec2D().x, F(0.5));
    Set(*s, "percentage", "0");
    Apply(s.get(), a.get());
    EXPECT_FALSE(v->GetUsePercentage());
    EXPECT_EQ(v->m_vStart.x, F(-100));
    EXPECT_EQ(v->m_vStart.y, F(50));
    EXPECT_EQ(v->m_vEnd.x, F(200));

    // Unchanged percentage: start and end are applied as given.
    s = Collect(a.get());
    Set(*s, "end", "12,34");
    Apply(s.get(), a.get());
    EXPECT_EQ(v->m_vEnd.x, F(12));
    EXPECT_EQ(v->m_vEnd.y, F(34));
}

TEST_F(AnimationPropsTest, SlideWithoutAnAvailableSizeKeepsItsUnit)
{
    // Built in code, no owner: nothing to measure by. The switch is refused
    // with a log line, and the values stay in pixels (the stream's start and
    // end apply as usual).
    AnimPtr a(new gui::SlideAnim());
    auto* v = static_cast<gui::SlideAnim*>(a.get());
    v->m_vEnd = math::Vec2D(F(300), F(100));
    StreamPtr s = Collect(a.get());
    Set(*s, "percentage", "1");
    Set(*s, "start", "5,6");
    Apply(s.get(), a.get());
    EXPECT_FALSE(v->GetUsePercentage());
    EXPECT_EQ(v->m_vEnd.x, F(300));
    EXPECT_EQ(v->m_vStart.x, F(5));
    EXPECT_TRUE(Logged("unit kept"));

    // An owner without size (a zero-sized parent) would divide by zero.
    gui::View parent("parent", nullptr);
    parent.m_vSize = math::Vec2D();
    gui::View* child = new gui::View("child", &parent);
    parent.AddSubview(child);
    v->m_pOwnerView = child;
    m_log.clear();
    Apply(s.get(), a.get());
    EXPECT_FALSE(v->GetUsePercentage());
    EXPECT_EQ(v->m_vEnd.x, F(300));
    EXPECT_TRUE(Logged("unit kept"));
    v->m_pOwnerView = nullptr;
}

TEST_F(AnimationPropsTest, CollectThenApplyOnAFreshAnimationGivesTheSameState)
{
    for (const char* name : {"spin", "tilt", "move", "grow", "dim", "tint", "wait", "play"}) {
        AnimPtr a = Anim(name);
        // The from-current flag and the end action are not offered; the
        // fresh animation shares the owner so that the chain choice exists.
        AnimPtr b(Fresh(a->GetTypeName()));
        b->m_pOwnerView = a->m_pOwnerView;
        StreamPtr s = Collect(a.get());
        Apply(s.get(), b.get());
        EXPECT_EQ(State(b.get()), State(a.get())) << name;
        // And on the animation itself nothing changes.
        const std::string before = State(a.get());
        Apply(s.get(), a.get());
        EXPECT_EQ(State(a.get()), before) << name;
    }

    // Values no text gives exactly (a speed set in code) stay bit for bit
    // through a collect and apply on the same animation.
    AnimPtr c(new gui::ScaleAnim());
    c->SetSpeed(Fixed::FromRaw(12345));
    c->m_fAcceleration = Fixed::FromRaw(65537);
    const std::string before = State(c.get());
    StreamPtr s = Collect(c.get());
    Apply(s.get(), c.get());
    EXPECT_EQ(State(c.get()), before);
}

TEST_F(AnimationPropsTest, AnAnimationOutlivingItsViewForgetsItsOwner)
{
    // A view's animation kept by game code after the view is gone: its
    // chain choice must not read the freed view.
    AnimPtr kept = Anim("spin");
    AnimPtr removed = Anim("dim");
    m_pOwner->RemoveLoadedAnimation(removed);
    EXPECT_EQ(removed->m_pOwnerView, nullptr);
    EXPECT_EQ(kept->m_pOwnerView, m_pOwner);
    m_doc.reset();
    EXPECT_EQ(kept->m_pOwnerView, nullptr);
    StreamPtr s = Collect(kept.get());
    EXPECT_EQ(Choices(*s, "chain"), std::vector<std::string>{"-- NONE --"});
    // The chain text stays until another choice is applied.
    Apply(s.get(), kept.get());
    EXPECT_STREQ(kept->GetChainString(), "first");
}
