// Text forms, factories, parameters, copies and comparisons of properties.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EntTestSupport.h"
#include "ZUL_Hash.h"
#include "ent/ENT_PropertyArray.h"
#include "gfx/2D/GFX_Sprite.h"
#include "ent/ENT_PropertyLiteral.h"
#include "ent/ENT_PropertyRange.h"
#include "ent/ENT_PropertyScalar.h"
#include "ent/ENT_PropertyStream.h"
#include "ent/ENT_PropertyString.h"
#include "ent/ENT_PropertyVector.h"

using ent::Property;

namespace {

// Goes through the factory by type name and takes ownership of the raw pointer it returns. An
// unknown name, one in the wrong case or a null name gives an empty pointer, so callers assert the
// result before they use it.
std::unique_ptr<Property> Make(const char* p_szType)
{
    return std::unique_ptr<Property>(Property::CreateFromTypeName(p_szType));
}

std::string Text(const Property& p_property)
{
    // Zero-filled, so a GetString that writes nothing yields an empty string rather than stray
    // bytes.
    char sz[Property::kTextSize] = {};
    p_property.GetString(sz, sizeof(sz));
    return sz;
}

// One SetString/GetString round trip. A null error is a demand of its own: the row then passes
// only if nothing at all is logged.
struct TextCase {
    const char* type;
    const char* input;
    const char* printed;
    const char* error;  // a fragment of the logged error, or null for none
};

// PrintsWhatItParses runs every row, while NullTextKeepsEveryValue takes the first row of a type
// that has no error, so the order within a type matters. Missing components read as 0: "1.5" for a
// vec2d prints "1.5, 0" and logs. Vector ranges need their parentheses: "1, 1, 1, 2, 3, 4" keeps
// the two flags but leaves both vectors zero.
const TextCase kTextCases[] = {
    {"int", "-17", "-17", nullptr},
    {"int", "abc", "0", nullptr},
    {"link", "5", "5", nullptr},
    {"uint", "42", "42", nullptr},
    {"uint", "-1", "0", nullptr},
    {"float", "3", "3", nullptr},
    {"float", "-2", "-2", nullptr},
    // The engine's own number parser weighs fraction digits by 6554/65536:
    // "0.5" is 32770 raw, written back as "0.5"; more than four decimals
    // are read as an exact decimal.
    {"float", "0.5", "0.5", nullptr},
    {"float", "0.50000", "0.50000", nullptr},
    {"float", "-1.25", "-1.25", nullptr},
    {"bool", "1", "1", nullptr},
    {"bool", "true", "0", nullptr},
    {"vec2d", "1.5,2", "1.5, 2", nullptr},
    {"vec2d", "1.5", "1.5, 0", "Incorrect number of params in Vec2DProperty::SetString"},
    {"vec3d", "1, 2, 3", "1, 2, 3", nullptr},
    {"vec3d", "1, 2", "1, 2, 0", "Incorrect number of params in Vec3DProperty::SetString"},
    {"color_rgba", "0.5, 0.25, 1, 1", "0.5, 0.25, 1, 1", nullptr},
    {"color_rgba", "0.5", "0.5, 0, 0, 0", "Incorrect number of params in ColorRGBAProperty::SetString"},
    {"color_rgb", "1, 0.5, 0", "1, 0.5, 0", nullptr},
    {"color_rgb", "1", "1, 0, 0", "Incorrect number of params in ColorRGBProperty::SetString"},
    {"color_float_rgb", "1", "1, 0, 0", "Incorrect number of params in ColorRGBProperty::SetString"},
    {"int_range", "1, 5, 10", "1, 5, 10", nullptr},
    {"int_range", "2, 5, 10", "0, 5, 10", nullptr},
    {"int_range", "1, 5", "1, 5, 0", "Incorrect number of params in IntRangeProperty::SetString"},
    {"float_range", "1, 0.5, 2", "1, 0.5, 2", nullptr},
    {"float_range", "1", "1, 0, 0", "Incorrect number of params in FloatRangeProperty::SetString"},
    {"vec2d_range", "1, 0, (1, 2) (3, 4)", "1, 0, (1, 2) (3, 4)", nullptr},
    {"vec2d_range", "1, 1, (1, 2)", "1, 1, (1, 2) (0, 0)",
     "Incorrect number of params in Vec2DRangeProperty::SetString"},
    {"vec2d_range", "1, 1, 1, 2, 3, 4", "1, 1, (0, 0) (0, 0)", "Incorrect number of params in Vec2DRangeProperty"},
    {"vec3d_range", "0, 1, (1, 2, 3) (4, 5, 6)", "0, 1, (1, 2, 3) (4, 5, 6)", nullptr},
    {"vec3d_range", "0, 1", "0, 1, (0, 0, 0) (0, 0, 0)", "Incorrect number of params in Vec3DRangeProperty::SetString"},
    {"color3b_range", "1, 0, (1, 2, 3) (255, 128, 0)", "1, 0, (1, 2, 3) (255, 128, 0)", nullptr},
    {"color3b_range", "1, 0, (1, 2, 3)", "1, 0, (1, 2, 3) (0, 0, 0)",
     "Incorrect number of params in Color3bRangeProperty::SetString"},
    {"color4b_range", "1, 1, (0, 0, 0, 0) (300, 2, 3, 4)", "1, 1, (0, 0, 0, 0) (44, 2, 3, 4)", nullptr},
    {"color4b_range", "1", "1, 0, (0, 0, 0, 0) (0, 0, 0, 0)", "Color4bRangeProperty"},
    {"string", "hello world", "hello world", nullptr},
    {"file", "textures/a.png", "textures/a.png", nullptr},
    {"dir", "textures", "textures", nullptr},
    {"text", "Some text", "Some text", nullptr},
    {"sprite_anim", "walk", "walk", nullptr},
    {"string_choice", "anything", "anything", nullptr},
    {"enum", "front", "front", nullptr},
    {"category", "Physics", "Physics", nullptr},
};

}  // namespace

TEST(PropertyText, PrintsWhatItParses)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(std::string(c.type) + " <- \"" + c.input + "\"");
        // One capture for each row, made before the property, so the count covers creation,
        // parsing and printing of this row and nothing from earlier rows.
        enttest::LogCapture log;
        std::unique_ptr<Property> p = Make(c.type);
        // A fatal assertion, because the next line dereferences the pointer; it ends the whole
        // test, so later rows are not run.
        ASSERT_TRUE(p);
        p->SetString(c.input);
        EXPECT_EQ(c.printed, Text(*p));
        // An error row only needs the fragment somewhere in the log, and further messages are
        // tolerated; a row without one must leave the log empty.
        if (c.error)
            EXPECT_TRUE(log.Contains(c.error));
        else
            EXPECT_EQ(0u, log.Count());
    }
}

TEST(PropertyText, RangesKeepTheirFlagsAndValues)
{
    std::unique_ptr<Property> p = Make("int_range");
    p->SetString("1, 5, 10");
    ent::IntRange r = p->GetIntRange();
    EXPECT_TRUE(r.random);
    EXPECT_EQ(5, r.minimum);
    EXPECT_EQ(10, r.maximum);
    // Only the flag changes here: "2" is not taken as true, which is also why the table expects it
    // to print as 0.
    p->SetString("2, 5, 10");
    EXPECT_FALSE(p->GetIntRange().random);

    std::unique_ptr<Property> c = Make("color4b_range");
    c->SetString("1, 1, (0, 0, 0, 0) (300, 2, 3, 4)");
    // Colour channels wrap to eight bits instead of clamping: 300 - 256 = 44.
    EXPECT_EQ(44, c->GetColor4bRange().maximum.r);

    std::unique_ptr<Property> v = Make("vec2d");
    v->SetString("1.5,2");
    EXPECT_EQ(math::Fixed(1.5f), v->GetVec2D().x);
    EXPECT_EQ(math::Fixed(2), v->GetVec2D().y);
}

TEST(PropertyText, NullTextKeepsEveryValue)
{
    // Spans the whole loop, so neither the setup texts nor the null texts may log for any type.
    enttest::LogCapture log;
    // Walks the type ids rather than the table, so types without a row are covered too; they are
    // tested with their default value.
    for (unsigned id = 0; id < ent::PT_COUNT; ++id) {
        std::unique_ptr<Property> p(Property::CreateFromTypeId(static_cast<unsigned char>(id)));
        ASSERT_TRUE(p);
        for (const TextCase& c : kTextCases) {
            // Rows with an error are passed over because they would fill the shared log. A type
            // with only such rows, like color_float_rgb, therefore keeps its default.
            if (std::string(c.type) == Property::GetTypeName(p->GetType()) && !c.error) {
                p->SetString(c.input);
                // The first match is enough. For int that is "-17", a value other than the
                // default, so a null text that reset the property would show.
                break;
            }
        }
        // Compared with the printed form, not with the input, since the two can differ: "1.5,2"
        // prints as "1.5, 2".
        const std::string before = Text(*p);
        p->SetString(nullptr);
        EXPECT_EQ(before, Text(*p)) << Property::GetTypeName(p->GetType());
    }
    EXPECT_EQ(0u, log.Count());
}

TEST(PropertyFactory, CreatesEveryTypeWithDefaults)
{
    for (unsigned id = 0; id < ent::PT_COUNT; ++id) {
        // Goes from id to name, through the factory and back to the id, so a name shared by two
        // types or a table out of step with the enum fails the type check below.
        const char* szName = Property::GetTypeName(static_cast<ent::E_PropertyType>(id));
        ASSERT_TRUE(szName);
        std::unique_ptr<Property> p = Make(szName);
        ASSERT_TRUE(p) << szName;
        EXPECT_EQ(id, static_cast<unsigned>(p->GetType())) << szName;
        EXPECT_STREQ("", p->GetName());
        EXPECT_STREQ("General", p->GetGroup());
        EXPECT_EQ(0u, p->m_uNameHash);
        EXPECT_TRUE(p->IsPersistent());
        EXPECT_TRUE(p->IsVisibleInEditor(nullptr));
        EXPECT_TRUE(p->IsEditable());
    }
    std::unique_ptr<Property> v = Make("vec2d");
    EXPECT_EQ(math::Fixed(), v->GetVec2D().x);
    // Type names are matched with their case.
    EXPECT_FALSE(Make("Vec2d"));
    EXPECT_FALSE(Make(nullptr));
    EXPECT_FALSE(Make("nothing"));
    // Pins the numeric ids: 25 is the category type, and 26 is already outside the range and gives
    // null from both lookups.
    std::unique_ptr<Property> cat(Property::CreateFromTypeId(25));
    ASSERT_TRUE(cat);
    EXPECT_EQ(ent::PT_CATEGORY, cat->GetType());
    EXPECT_EQ(nullptr, Property::CreateFromTypeId(26));
    EXPECT_STREQ("color_float_rgb", Property::GetTypeName(ent::PT_COLOR_FLOAT_RGB));
    EXPECT_EQ(nullptr, Property::GetTypeName(static_cast<ent::E_PropertyType>(26)));
}

TEST(PropertyEnum, IndexIsTheMatchingLiteral)
{
    // The null entry ends the list, as no count is passed with it; the valid indexes are 0 to 2.
    const char* const literals[] = {"add", "subtract", "reverse_subtract", nullptr};
    ent::EnumProperty e;
    ent::Property::Params params = ent::Property::Params::Literals(literals);
    e.SetParams(&params);
    e.SetString("subtract");
    {
        enttest::LogCapture log;
        EXPECT_EQ(1, e.GetInt());
        EXPECT_EQ(0u, log.Count());
    }
    // The text is stored even though no literal matches it, because the comparison respects case.
    // The mismatch is reported only when the index is asked for.
    e.SetString("Subtract");
    {
        enttest::LogCapture log;
        // Starts at 7 so that a 0 afterwards proves GetValue wrote the fallback.
        int32_t index = 7;
        e.GetValue(&index);
        EXPECT_EQ(0, index);
        EXPECT_TRUE(log.Contains("Saved enum literal no longer conform to static literal, defaulting to 0"));
    }
    const int32_t two = 2;
    // Setting by index works the other way round and stores the literal's text: index 2 gives
    // "reverse_subtract".
    e.SetValue(&two);
    EXPECT_STREQ("reverse_subtract", e.GetText());
    // One past the last index and one below the first; both leave the previous text in place.
    const int32_t outside[] = {3, -1};
    for (int32_t i : outside) {
        e.SetValue(&i);
        EXPECT_STREQ("reverse_subtract", e.GetText());
    }
}

TEST(PropertyParams, BoundTextAndSetFileAndSprite)
{
    ent::StringProperty s;
    s.SetString("abcdefgh");
    // The limit counts the terminator, so 4 leaves room for three characters and "abcdefgh" is
    // read out as "abc".
    ent::Property::Params p = ent::Property::Params::MaxLength(4);
    s.SetParams(&p);
    // Filled with x so that a missing terminator would show up as trailing characters.
    char out[16] = "xxxxxxxxxxxxxxx";
    s.GetValue(out);
    EXPECT_STREQ("abc", out);

    ent::FileProperty f;
    ent::Property::Params fp = ent::Property::Params::File(64, "PNG Files (*.png)|*.png", 0x1203);
    f.SetParams(&fp);
    EXPECT_STREQ("PNG Files (*.png)|*.png", f.m_szFilter);
    EXPECT_EQ(64u, f.m_uMaxLength);
    // Only the low byte of the flags is kept: 0x1203 becomes 0x03.
    EXPECT_EQ(0x03u, f.m_uFlag);
    // A null filter must clear the earlier one to an empty string, not leave it standing.
    ent::Property::Params none = ent::Property::Params::File(256, nullptr, 0);
    f.SetParams(&none);
    EXPECT_STREQ("", f.m_szFilter);
}

TEST(PropertyParams, SpriteAnimAnswersTheSpritesAnimationWhenEmpty)
{
    // A description of two animations without frames, played by a sprite
    // that no manager made.
    gfx::Sprite::AnimInfo anims[2];
    char idle[] = "idle", run[] = "run";
    anims[0].m_sName = idle;
    anims[0].m_hName = ZUL::StringToHash(idle, 0);
    anims[1].m_sName = run;
    anims[1].m_hName = ZUL::StringToHash(run, 0);
    gfx::Sprite::SpriteInfo info;
    info.m_pAnims = anims;
    info.m_iNumAnims = 2;
    // The sprite is given a pointer to info, which points to anims and the name arrays; all are
    // declared before it and so outlive it.
    gfx::Sprite sprite(&info);
    ent::SpriteAnimProperty a;
    EXPECT_EQ("", Text(a));  // no sprite
    ent::Property::Params p = ent::Property::Params::Sprite(&sprite);
    a.SetParams(&p);
    // No animation has been set yet, so the sprite answers with its first one.
    EXPECT_EQ("idle", Text(a));
    ASSERT_TRUE(sprite.SetAnim("run"));
    EXPECT_EQ("run", Text(a));
    // Once the property has a text of its own, that text wins over the sprite's animation, even if
    // the sprite has none of that name.
    a.SetString("walk");
    EXPECT_EQ("walk", Text(a));
}

TEST(PropertyCopy, KeepsNameGroupAndValueWithDefaultFlags)
{
    ent::StringProperty s;
    s.SetName("Label");
    s.SetGroup("Looks");
    s.SetString("hello");
    // Set away from the default, like the length limit below, so the checks can tell a copied
    // setting from a fresh one: the copy is persistent again and has the limit 256, not 32.
    s.SetPersistent(false);
    ent::Property::Params p = ent::Property::Params::MaxLength(32);
    s.SetParams(&p);
    std::unique_ptr<Property> c(s.Copy());
    ASSERT_TRUE(c);
    auto* pCopy = static_cast<ent::StringProperty*>(c.get());
    EXPECT_TRUE(pCopy->IsPersistent());
    EXPECT_EQ(256u, pCopy->m_uMaxLength);
    EXPECT_STREQ("hello", pCopy->GetText());
    EXPECT_STREQ("Label", pCopy->GetName());
    EXPECT_STREQ("Looks", pCopy->GetGroup());
    EXPECT_EQ(ZUL::StringToHash("Label", 0), pCopy->m_uNameHash);
    // Equal although the persistent flag and the length limit differ, so neither takes part in the
    // comparison.
    EXPECT_TRUE(s.Equals(pCopy));

    // Literals and elements are copied deeply.
    const char* const literals[] = {"a", "b", nullptr};
    ent::EnumProperty e;
    ent::Property::Params lp = ent::Property::Params::Literals(literals);
    e.SetParams(&lp);
    e.SetString("b");
    std::unique_ptr<Property> ec(e.Copy());
    // Takes the literals away from the source; the copy can still find "b" at index 1 only through
    // a list of its own.
    e.SetLiterals(nullptr);
    EXPECT_EQ(1, ec->GetInt());

    ent::ArrayProperty arr;
    // Never deleted here, since the array takes over the element; the raw pointer is kept only to
    // change the value after the copy.
    auto* pInt = new ent::IntProperty;
    pInt->m_iValue = 9;
    arr.AddElement(pInt);
    std::unique_ptr<Property> ac(arr.Copy());
    // Changed after copying, so a copy that shared the element would read 1 instead of 9.
    pInt->m_iValue = 1;
    auto* pArrayCopy = static_cast<ent::ArrayProperty*>(ac.get());
    ASSERT_EQ(1u, pArrayCopy->GetElementCount());
    EXPECT_EQ(9, pArrayCopy->GetElement(0)->GetInt());
}

TEST(PropertyEquals, NeedsTheSameTypeAndValue)
{
    ent::Vec3DProperty a, b;
    ent::ColorRGBProperty c;
    a.SetString("1, 2, 3");
    b.SetString("1, 2, 3");
    // The same three numbers in another type, so only the type can make this comparison fail.
    c.SetString("1, 2, 3");
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(&c));
    b.SetString("1, 2, 4");
    EXPECT_FALSE(a.Equals(&b));

    ent::IntProperty i;
    // Holds its number in the same field as an int property, yet equal numbers do not make the two
    // types equal.
    ent::LinkProperty l;
    i.m_iValue = 5;
    l.m_iValue = 5;
    EXPECT_FALSE(i.Equals(&l));
    EXPECT_FALSE(i.Equals(nullptr));
}

TEST(PropertyVisibility, HiddenCategoryHidesItsGroup)
{
    ent::PropertyStream stream(ent::PropertyStream::MODE_COLLECT);
    auto* pCategory = new ent::CategoryProperty;
    // This name is what ties the category to its members: a property belongs to it when its group
    // has the same text.
    pCategory->SetName("Physics");
    pCategory->SetVisibleInEditor(false);
    stream.AddProperty(pCategory);
    auto* pMass = new ent::FloatProperty;
    pMass->SetName("Mass");
    pMass->SetGroup("Physics");
    stream.AddProperty(pMass);
    EXPECT_FALSE(pMass->IsVisibleInEditor(&stream));
    // Without a stream there is no category to look up, so only the property's own flag counts.
    EXPECT_TRUE(pMass->IsVisibleInEditor(nullptr));
    // No category in the stream has this name, and a group without one does not hide its members.
    pMass->SetGroup("Other");
    EXPECT_TRUE(pMass->IsVisibleInEditor(&stream));
}

// Every value a float property holds is written as a text it reads back to
// the same raw value, also those the four-decimal reader cannot give.
TEST(PropertyText, FloatsReadBackToTheSameRawValue)
{
    // Includes neighbours that a short text would merge: 32770 is what "0.5" reads as, so 32768,
    // the exact half, needs the longer "0.50000". The ends of the range are here as well;
    // INT32_MIN has no positive counterpart, so it cannot be handled by simply negating it.
    const int32_t raws[] = {0,     1,     -1,     6,        32768,    32770,     -32768,        65535,
                            65536, 98304, -98305, 12345678, -7654321, INT32_MAX, INT32_MIN + 1, INT32_MIN};
    for (int32_t raw : raws) {
        std::unique_ptr<Property> p = Make("float");
        const math::Fixed f = math::Fixed::FromRaw(raw);
        p->SetValue(&f);
        const std::string text = Text(*p);
        // A fresh property, so a failed read cannot be hidden by the value already held in the
        // first one.
        std::unique_ptr<Property> q = Make("float");
        q->SetString(text.c_str());
        EXPECT_EQ(raw, q->GetFloat().Raw()) << text;
    }
}
