// Property streams: collect and apply, the XML form, the packed form, and
// bad input in both forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EntTestSupport.h"
#include "GLO_MemoryStream.h"
#include "ent/ENT_ISerializable.h"
#include "ent/ENT_PropertyArray.h"
#include "ent/ENT_PropertyLiteral.h"
#include "ent/ENT_PropertyScalar.h"
#include "ent/ENT_PropertyStream.h"
#include "ent/ENT_PropertyString.h"

using ent::Property;
using ent::PropertyStream;

namespace {

// The position in this list is the stored number: none is 0, back 1, front 2 and both 3. The null
// entry ends the list.
const char* const kFaces[] = {"none", "back", "front", "both", nullptr};

// An object with one field of every kind that has a caller variable.
struct AllFields : ent::ISerializable {
    int32_t i = -12;
    // Whole numbers: the text form of "float" parses fractions with the
    // engine's own parser, which is not exact.
    math::Fixed f = math::Fixed(-3);
    // The text fields are 256 bytes, which leaves room for 255 characters and the zero.
    char s[256] = "hello";
    bool b = true;
    math::Vec2D v2{math::Fixed(1), math::Fixed(-2)};
    math::Vec3D v3{math::Fixed(1), math::Fixed(2), math::Fixed(3.5f)};
    char file[256] = "textures/a.png";
    char dir[256] = "textures";
    int32_t link = 4;
    char text[256] = "a text";
    // Index 2 is "front" in kFaces, the text the property keeps in place of the number.
    int32_t face = 2;
    // These fractions are exact in 16.16: 0.25, for instance, is raw 16384.
    ent::ColorRGBA rgba{math::Fixed(1), math::Fixed(0.5f), math::Fixed(0.25f), math::Fixed(1)};
    char anim[256] = "walk";
    // Above INT32_MAX on purpose: handled as a signed number it would come back as -294967296.
    uint32_t u = 4000000000u;
    ent::ColorRGB rgb{math::Fixed(0.5f), math::Fixed(0), math::Fixed(1)};
    ent::ColorRGB frgb{math::Fixed(0.75f), math::Fixed(0.125f), math::Fixed(1)};
    ent::IntRange ir{true, 5, 10};
    ent::FloatRange fr{true, math::Fixed(0.5f), math::Fixed(2)};
    ent::Vec2DRange v2r{true, {math::Fixed(1), math::Fixed(2)}, {math::Fixed(3), math::Fixed(4)}, true};
    ent::Vec3DRange v3r{false,
                        {math::Fixed(1), math::Fixed(2), math::Fixed(3)},
                        {math::Fixed(4), math::Fixed(5), math::Fixed(6)},
                        true};
    // Components of 250 and more would turn negative if the bytes were treated as signed.
    ent::Color3bRange c3r{true, {1, 2, 3}, {250, 251, 252}, false};
    ent::Color4bRange c4r{true, {1, 2, 3, 4}, {250, 251, 252, 253}, true};
    // Not one of the literals passed with it, as a string choice keeps free text where an enum
    // stores an index.
    char choice[256] = "anything";

    // Works in both directions. In collect mode each call adds a property holding the field's
    // value; in apply mode it looks up the property of that name and writes it into the field. The
    // names are therefore the link between the two and must not repeat within an object.
    void Serialize(PropertyStream* s_) override
    {
        s_->Serialize(ent::PT_INT, "i", &i, nullptr, true, nullptr);
        s_->Serialize(ent::PT_FLOAT, "f", &f, nullptr, true, nullptr);
        s_->Serialize(ent::PT_STRING, "s", s, nullptr, true, nullptr);
        s_->Serialize(ent::PT_BOOL, "b", &b, nullptr, true, nullptr);
        s_->Serialize(ent::PT_VEC2D, "v2", &v2, nullptr, true, nullptr);
        s_->Serialize(ent::PT_VEC3D, "v3", &v3, nullptr, true, nullptr);
        Property::Params fp = Property::Params::File(256, "PNG Files (*.png)|*.png", 1);
        s_->Serialize(ent::PT_FILE, "file", file, &fp, true, nullptr);
        s_->Serialize(ent::PT_DIR, "dir", dir, nullptr, true, nullptr);
        s_->Serialize(ent::PT_LINK, "link", &link, nullptr, true, nullptr);
        s_->Serialize(ent::PT_TEXT, "text", text, nullptr, true, nullptr);
        // The field is only a number, so the stream needs the literals to turn 2 into "front" when
        // collecting and back into 2 when applying.
        Property::Params ep = Property::Params::Literals(kFaces);
        s_->Serialize(ent::PT_ENUM, "face", &face, &ep, true, nullptr);
        s_->Serialize(ent::PT_COLOR_RGBA, "rgba", &rgba, nullptr, true, nullptr);
        s_->Serialize(ent::PT_SPRITE_ANIM, "anim", anim, nullptr, true, nullptr);
        s_->Serialize(ent::PT_UINT, "u", &u, nullptr, true, nullptr);
        s_->Serialize(ent::PT_COLOR_RGB, "rgb", &rgb, nullptr, true, nullptr);
        s_->Serialize(ent::PT_COLOR_FLOAT_RGB, "frgb", &frgb, nullptr, true, nullptr);
        s_->Serialize(ent::PT_INT_RANGE, "ir", &ir, nullptr, true, nullptr);
        s_->Serialize(ent::PT_FLOAT_RANGE, "fr", &fr, nullptr, true, nullptr);
        s_->Serialize(ent::PT_VEC2D_RANGE, "v2r", &v2r, nullptr, true, nullptr);
        s_->Serialize(ent::PT_VEC3D_RANGE, "v3r", &v3r, nullptr, true, nullptr);
        s_->Serialize(ent::PT_COLOR3B_RANGE, "c3r", &c3r, nullptr, true, nullptr);
        s_->Serialize(ent::PT_COLOR4B_RANGE, "c4r", &c4r, nullptr, true, nullptr);
        Property::Params cp = Property::Params::Literals(kFaces);
        s_->Serialize(ent::PT_STRING_CHOICE, "choice", choice, &cp, true, nullptr);
        // A category has no variable behind it, so the address is null; it only marks a group.
        s_->Serialize(ent::PT_CATEGORY, "cat", nullptr, nullptr, true, "Looks");
    }
};

// A collected stream of every field, plus a struct and an array holding one
// element of several kinds.
struct Inner : ent::ISerializable {
    int32_t n = 3;
    char name[256] = "inner";
    void Serialize(PropertyStream* s) override
    {
        s->Serialize(ent::PT_INT, "n", &n, nullptr, true, nullptr);
        s->Serialize(ent::PT_STRING, "name", name, nullptr, true, nullptr);
    }
};

// Expects a stream in collect mode, as the Serialize calls add nothing otherwise. It covers both
// ways to build content: structs and fields taken from objects, and properties made by hand and
// added directly.
void FillEveryType(PropertyStream& p_stream)
{
    AllFields all;
    all.Serialize(&p_stream);
    Inner inner;
    // The address is passed on without its type, so it must point to the ISerializable part that
    // the stream will call. The cast fixes that before the type is lost.
    p_stream.Serialize(ent::PT_STRUCT, "inner", static_cast<ent::ISerializable*>(&inner), nullptr, true, nullptr);
    auto* pArray = new ent::ArrayProperty;
    pArray->SetName("list");
    // The enum element gets text but no literals, which is also how it comes back from an array.
    const char* const elements[][2] = {{"int", "4"},         {"float", "12"},
                                       {"vec3d", "1, 2, 3"}, {"enum", "back"},
                                       {"string", "x y"},    {"color4b_range", "1, 1, (1, 2, 3, 4) (5, 6, 7, 8)"}};
    for (const auto& e : elements) {
        Property* p = Property::CreateFromTypeName(e[0]);
        p->SetString(e[1]);
        pArray->AddElement(p);
    }
    auto* pNested = new ent::ArrayProperty;
    pNested->SetName("nested");
    auto* pBool = new ent::BoolProperty;
    pBool->m_bValue = true;
    pNested->AddElement(pBool);
    pArray->AddElement(pNested);
    auto* pStruct = new ent::StructProperty;
    // A struct made by hand has to be given its sub-stream first, since the next line collects the
    // inner fields into it.
    pStruct->SetSubStream(new PropertyStream(PropertyStream::MODE_COLLECT));
    inner.Serialize(pStruct->m_pSubStream);
    pArray->AddElement(pStruct);
    p_stream.AddProperty(pArray);
}

struct Counter : ent::ISerializable {
    int32_t id = 7;
    void Serialize(PropertyStream* s) override { s->Serialize(ent::PT_INT, "Id", &id, nullptr, true, nullptr); }
};

}  // namespace

// ---- collect and apply -----------------------------------------------------------

TEST(PropertyStream, CollectThenApply)
{
    Counter c;
    PropertyStream collected(PropertyStream::MODE_COLLECT);
    c.Serialize(&collected);
    ASSERT_EQ(1u, collected.GetPropertyCount());
    Property* p = collected.GetProperty("Id");
    ASSERT_TRUE(p);
    EXPECT_EQ(ent::PT_INT, p->GetType());
    // Passing a null group puts the property in "General".
    EXPECT_STREQ("General", p->GetGroup());
    EXPECT_EQ(7, p->GetInt());
    EXPECT_TRUE(p->IsPersistent());

    // Changing the stored property and switching the same stream to apply is enough to edit the
    // object: 7 is collected, "9" is set and the field becomes 9.
    p->SetString("9");
    collected.m_iMode = PropertyStream::MODE_APPLY;
    c.Serialize(&collected);
    EXPECT_EQ(9, c.id);

    // A name the stream does not hold leaves the field as it was, so fields added to an object
    // later keep their defaults when older data is applied.
    PropertyStream empty(PropertyStream::MODE_APPLY);
    c.Serialize(&empty);
    EXPECT_EQ(9, c.id);

    // 5 is neither collect nor apply, and Serialize then does nothing.
    PropertyStream other(5);
    c.Serialize(&other);
    EXPECT_EQ(0u, other.GetPropertyCount());
    EXPECT_EQ(nullptr, collected.GetProperty("id"));  // names match case-sensitively
    // An index past the end gives null; the stream holds one property, so 1 is the first such
    // index.
    EXPECT_EQ(nullptr, collected.GetProperty(1u));
}

TEST(PropertyStream, ApplyOfAnotherStoredTypeGoesThroughText)
{
    enttest::LogCapture log;
    // The fields are small and stand next to each other so that an oversized write shows. Copying
    // the 12 bytes of a stored vec3d straight into flag would run on into the members after it.
    struct Narrow : ent::ISerializable {
        bool flag = false;
        int32_t face = 0;
        uint8_t guard[32] = {};
        void Serialize(PropertyStream* s) override
        {
            s->Serialize(ent::PT_BOOL, "flag", &flag, nullptr, true, nullptr);
            Property::Params ep = Property::Params::Literals(kFaces);
            s->Serialize(ent::PT_ENUM, "face", &face, &ep, true, nullptr);
        }
    } n;
    enttest::ParsedXml doc(
        "<properties>\n<vec3d name=\"flag\" value=\"1, 2, 3\" />\n<string name=\"face\" value=\"both\" />\n"
        "</properties>\n");
    PropertyStream stream(PropertyStream::MODE_APPLY);
    stream.ReadFromXML(doc.First(), nullptr);
    n.Serialize(&stream);
    EXPECT_FALSE(n.flag);  // "1, 2, 3" is not "1"
    // The stored string "both" is looked up in kFaces and found at index 3.
    EXPECT_EQ(3, n.face);
    for (uint8_t g : n.guard) EXPECT_EQ(0, g);
}

TEST(PropertyStream, EnumIsStoredAsItsText)
{
    struct E : ent::ISerializable {
        int32_t face = 2;
        void Serialize(PropertyStream* s) override
        {
            Property::Params ep = Property::Params::Literals(kFaces);
            s->Serialize(ent::PT_ENUM, "Faces", &face, &ep, true, nullptr);
        }
    } e;
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    e.Serialize(&stream);
    // The cast relies on the stored type being enum, which holds because the stream was filled by
    // the PT_ENUM call above.
    EXPECT_STREQ("front", static_cast<ent::EnumProperty*>(stream.GetProperty("Faces"))->GetText());
    // The literals are written next to the value, joined by commas, so the text can be read
    // without the list in the code.
    EXPECT_EQ(
        "<properties>\n\t<enum name=\"Faces\" value=\"front\" literals=\"none,back,front,both\" />\n"
        "</properties>\n",
        enttest::PropertiesXml(stream));
}

TEST(PropertyStream, NonPersistentAndCategoryAreNotWritten)
{
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    int32_t a = 1, b = 2;
    stream.Serialize(ent::PT_INT, "kept", &a, nullptr, true, nullptr);
    stream.Serialize(ent::PT_INT, "hidden", &b, nullptr, false, nullptr);
    stream.Serialize(ent::PT_CATEGORY, "Looks", nullptr, nullptr, true, "Looks");
    auto* pArray = new ent::ArrayProperty;
    pArray->SetName("arr");
    auto* pElement = new ent::IntProperty;
    // The flag has no effect on an element: the array is persistent, so its 5 still appears in
    // both forms below, while "hidden" at the top level does not.
    pElement->SetPersistent(false);
    pElement->m_iValue = 5;
    pArray->AddElement(pElement);
    stream.AddProperty(pArray);

    EXPECT_EQ(
        "<properties>\n\t<int name=\"kept\" value=\"1\" />\n\t<array name=\"arr\">\n\t\t<int value=\"5\" />\n"
        "\t</array>\n</properties>\n",
        enttest::PropertiesXml(stream));

    dravik::MemoryStream ms(8);
    stream.WriteToMemoryStream(&ms);
    // Inside a stream an array is written as records: type, name, then each element with its own
    // type and an empty name, closed by 0xFF. The last 0xFF closes the stream. This differs from
    // ArrayProperty::Write, which puts a count in front and has no end marker.
    const std::vector<unsigned char> expected = {0,    'k', 'e', 'p', 't', 0, 1, 0, 0, 0,  // kept = 1
                                                 13,   'a', 'r', 'r', 0,                   // array arr
                                                 0,    0,   5,   0,   0,   0,              // nameless int 5
                                                 0xFF, 0xFF};
    EXPECT_EQ(expected, enttest::Bytes(ms));
}

TEST(PropertyStream, SortByNameIsDescending)
{
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    int32_t v = 0;
    for (const char* name : {"b", "a", "c"}) stream.Serialize(ent::PT_INT, name, &v, nullptr, true, nullptr);
    stream.SortByName();
    EXPECT_STREQ("c", stream.GetProperty(0u)->GetName());
    EXPECT_STREQ("b", stream.GetProperty(1u)->GetName());
    EXPECT_STREQ("a", stream.GetProperty(2u)->GetName());
    // The comparison itself is ascending, "a" before "c"; only SortByName turns the order round.
    EXPECT_LT(ent::CompareProperties<Property*>(stream.GetProperty(2u), stream.GetProperty(0u)), 0);
}

// ---- the XML form ----------------------------------------------------------------

TEST(PropertyStreamXml, ReadsTypedElementsAndSkipsOthers)
{
    // The unknown element is dropped together with the int inside it. The bare int is kept with an
    // empty name and the value 0, and NAME is accepted although the writer uses lower case.
    enttest::ParsedXml doc(
        "<properties>\n<thing name=\"x\" value=\"1\"><int name=\"inside\" /></thing>\n<int />\n"
        "<float NAME=\"scale\" value=\"0.5\" />\n</properties>\n");
    PropertyStream stream(PropertyStream::MODE_APPLY);
    EXPECT_TRUE(stream.ReadFromXML(doc.First(), nullptr));
    ASSERT_EQ(2u, stream.GetPropertyCount());
    EXPECT_STREQ("", stream.GetProperty(0u)->GetName());
    EXPECT_EQ(0, stream.GetProperty(0u)->GetInt());
    Property* pScale = stream.GetProperty("scale");
    ASSERT_TRUE(pScale);
    EXPECT_EQ(ent::PT_FLOAT, pScale->GetType());
    // Compared with the engine's own parser and not with 0.5, because that parser is not exact for
    // fractions.
    EXPECT_EQ(str::toFlt("0.5"), pScale->GetFloat());
}

TEST(PropertyStreamXml, EnumLiteralsAreSplitAtCommas)
{
    struct Case {
        const char* xml;
        std::vector<std::string> literals;
        const char* text;
    };
    // Shows the rules of the split: an empty entry at the end is kept, an empty one in the middle
    // is dropped, and spaces stay part of the literal. The value is stored even when no literal
    // matches it, as with "x".
    const Case cases[] = {
        {"<p><enum name=\"e\" literals=\"a,b,c\" value=\"b\" /></p>", {"a", "b", "c"}, "b"},
        {"<p><enum name=\"e\" literals=\"a,b,\" value=\"b\" /></p>", {"a", "b", ""}, "b"},
        {"<p><enum name=\"e\" literals=\"a,,b\" value=\"a\" /></p>", {"a", "b"}, "a"},
        {"<p><enum name=\"e\" literals=\" a, b\" value=\"x\" /></p>", {" a", " b"}, "x"},
        // Without literals the value is not read.
        {"<p><enum name=\"e\" value=\"b\" /></p>", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        enttest::ParsedXml doc(c.xml);
        PropertyStream stream(PropertyStream::MODE_APPLY);
        stream.ReadFromXML(doc.First(), nullptr);
        auto* e = static_cast<ent::EnumProperty*>(stream.GetProperty("e"));
        // Casting a null pointer gives null again, so a missing property is still caught here
        // after the cast.
        ASSERT_TRUE(e);
        std::vector<std::string> got;
        // The list pointer itself is null when the element had no literals, so it is tested before
        // its entries.
        for (unsigned i = 0; e->m_pLiterals && e->m_pLiterals[i]; ++i) got.push_back(e->m_pLiterals[i]);
        EXPECT_EQ(c.literals, got);
        EXPECT_STREQ(c.text, e->GetText());
    }
}

// A top-level enum without literals applies as index 0 with the warning; an
// enum element of an array (written without literals) keeps its value, also
// in an array inside a struct.
TEST(PropertyStreamXml, EnumWithoutLiteralsReadsItsValueOnlyInArrays)
{
    enttest::ParsedXml doc(
        "<p><enum name=\"face\" value=\"front\" />"
        "<array name=\"list\"><enum value=\"back\" /><enum value=\"both\" /></array>"
        "<struct name=\"s\"><enum name=\"inner\" value=\"both\" />"
        "<array name=\"deep\"><enum value=\"front\" /></array></struct></p>");
    PropertyStream stream(PropertyStream::MODE_APPLY);
    stream.ReadFromXML(doc.First(), nullptr);
    ASSERT_EQ(3u, stream.GetPropertyCount());
    EXPECT_STREQ("", static_cast<ent::EnumProperty*>(stream.GetProperty("face"))->GetText());
    auto* pList = static_cast<ent::ArrayProperty*>(stream.GetProperty("list"));
    ASSERT_TRUE(pList);
    ASSERT_EQ(2u, pList->GetElementCount());
    EXPECT_STREQ("back", static_cast<ent::EnumProperty*>(pList->GetElement(0))->GetText());
    EXPECT_STREQ("both", static_cast<ent::EnumProperty*>(pList->GetElement(1))->GetText());
    PropertyStream* pSub = static_cast<ent::StructProperty*>(stream.GetProperty("s"))->m_pSubStream;
    ASSERT_TRUE(pSub);
    // An enum placed directly in a struct follows the top-level rule, so without literals its
    // value is not read.
    EXPECT_STREQ("", static_cast<ent::EnumProperty*>(pSub->GetProperty("inner"))->GetText());
    auto* pDeep = static_cast<ent::ArrayProperty*>(pSub->GetProperty("deep"));
    ASSERT_TRUE(pDeep);
    ASSERT_EQ(1u, pDeep->GetElementCount());
    EXPECT_STREQ("front", static_cast<ent::EnumProperty*>(pDeep->GetElement(0))->GetText());

    // Capturing starts after the XML is read, so the message checked below comes from applying the
    // value.
    enttest::LogCapture log;
    // Starts at 3 so that the 0 checked below is known to have been written by the call.
    int32_t face = 3;
    Property::Params ep = Property::Params::Literals(kFaces);
    stream.Serialize(ent::PT_ENUM, "face", &face, &ep, true, nullptr);
    EXPECT_EQ(0, face);
    EXPECT_TRUE(log.Contains("Saved enum literal no longer conform to static literal, defaulting to 0"));
}

TEST(PropertyStreamXml, ArrayElementsAreOneTabDeeperWithOnlyAValue)
{
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    auto* pArray = new ent::ArrayProperty;
    pArray->SetName("numbers");
    for (int v : {1, 2}) {
        auto* p = new ent::IntProperty;
        p->m_iValue = v;
        pArray->AddElement(p);
    }
    stream.AddProperty(pArray);
    EXPECT_EQ(
        "<properties>\n\t<array name=\"numbers\">\n\t\t<int value=\"1\" />\n\t\t<int value=\"2\" />\n"
        "\t</array>\n</properties>\n",
        enttest::PropertiesXml(stream));
}

TEST(PropertyStreamXml, EveryTypeReadsBackEqual)
{
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    FillEveryType(stream);
    const std::string text = enttest::PropertiesXml(stream);
    enttest::ParsedXml doc(text);
    PropertyStream back(PropertyStream::MODE_APPLY);
    back.ReadFromXML(doc.First(), nullptr);
    // Covers the nested struct and array too, since the stream was filled with both.
    enttest::ExpectSameProperties(stream, back);
    // Written again, the text is the same.
    EXPECT_EQ(text, enttest::PropertiesXml(back));

    // Applied to a fresh object, every field takes the stored value.
    AllFields fresh;
    // These fields are moved away from their defaults first; without that, a call that applied
    // nothing would leave the expected values in place.
    fresh.i = 0;
    fresh.face = 0;
    fresh.u = 0;
    fresh.ir = ent::IntRange{};
    fresh.c4r = ent::Color4bRange{};
    fresh.s[0] = 0;
    back.m_iMode = PropertyStream::MODE_APPLY;
    fresh.Serialize(&back);
    EXPECT_EQ(-12, fresh.i);
    EXPECT_EQ(2, fresh.face);
    EXPECT_EQ(4000000000u, fresh.u);
    EXPECT_TRUE(fresh.ir.random);
    EXPECT_EQ(10, fresh.ir.maximum);
    // The last of the eight colour bytes, so a value shifted by one component would show here.
    EXPECT_EQ(253, fresh.c4r.maximum.a);
    EXPECT_STREQ("hello", fresh.s);
}

TEST(PropertyStreamXml, QuotesInTextsSurviveTheRoundTrip)
{
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    // Holds quotes, angle brackets and an ampersand, the characters that have a meaning of their
    // own in XML.
    char text[256] = "say \"hi\" <now> & go";
    stream.Serialize(ent::PT_STRING, "quote", text, nullptr, true, nullptr);
    enttest::ParsedXml doc(enttest::PropertiesXml(stream));
    PropertyStream back(PropertyStream::MODE_APPLY);
    back.ReadFromXML(doc.First(), nullptr);
    ASSERT_TRUE(back.GetProperty("quote"));
    EXPECT_STREQ(text, static_cast<ent::StringProperty*>(back.GetProperty("quote"))->GetText());
}

TEST(PropertyStreamXml, DeepNestingIsRefused)
{
    enttest::LogCapture log;
    std::string text = "<properties>";
    // 200 levels are over the depth limit. The tags are balanced, so the document itself is well
    // formed and only the property reader has a reason to refuse it.
    for (int i = 0; i < 200; ++i) text += "<struct name=\"s\">";
    for (int i = 0; i < 200; ++i) text += "</struct>";
    text += "<int name=\"after\" value=\"3\" /></properties>";
    enttest::ParsedXml doc(text);
    PropertyStream stream(PropertyStream::MODE_APPLY);
    EXPECT_TRUE(stream.ReadFromXML(doc.First(), nullptr));
    EXPECT_TRUE(log.Contains("nested too deeply"));
    // Only the part that is too deep is given up: reading goes on with the next element at the top
    // level and still reports success.
    ASSERT_TRUE(stream.GetProperty("after"));
    EXPECT_EQ(3, stream.GetProperty("after")->GetInt());
}

// ---- the packed form ---------------------------------------------------------------

TEST(PropertyStreamPacked, BoolRecordBytes)
{
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    bool on = true;
    stream.Serialize(ent::PT_BOOL, "On", &on, nullptr, true, nullptr);
    dravik::MemoryStream ms(2);
    EXPECT_TRUE(stream.WriteToMemoryStream(&ms));
    // The smallest full stream: type 3 for bool, the name with its zero, one byte of value and the
    // end marker.
    EXPECT_EQ((std::vector<unsigned char>{3, 'O', 'n', 0, 1, 0xFF}), enttest::Bytes(ms));
}

TEST(PropertyStreamPacked, EveryTypeReadsBackEqual)
{
    PropertyStream stream(PropertyStream::MODE_COLLECT);
    FillEveryType(stream);
    dravik::MemoryStream ms(16);
    stream.WriteToMemoryStream(&ms);
    std::vector<unsigned char> bytes = enttest::Bytes(ms);

    enttest::LogCapture log;
    dravik::MemoryStream in(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    PropertyStream back(PropertyStream::MODE_APPLY);
    EXPECT_TRUE(back.ReadFromMemoryStream(&in, nullptr));
    // The position also covers the closing 0xFF, so nothing is left over for a reader that
    // continues in the same data.
    EXPECT_EQ(bytes.size(), in.m_uPosition);
    EXPECT_EQ(0u, log.Count());
    enttest::ExpectSameProperties(stream, back);

    // Written again, the bytes are the same.
    dravik::MemoryStream again(16);
    back.WriteToMemoryStream(&again);
    EXPECT_EQ(bytes, enttest::Bytes(again));
    // The enum keeps its literals and resolves to its index.
    EXPECT_EQ(2, back.GetProperty("face")->GetInt());
}

TEST(PropertyStreamPacked, EmptyMarkerOnlyAndNullStreams)
{
    enttest::LogCapture log;
    PropertyStream stream(PropertyStream::MODE_APPLY);
    // The end marker alone is a complete stream without properties, and so is no data whatsoever.
    // Both are read without a message; only the null pointer is an error.
    const unsigned char marker[] = {0xFF};
    dravik::MemoryStream only(marker, 1, false);
    EXPECT_TRUE(stream.ReadFromMemoryStream(&only, nullptr));
    dravik::MemoryStream empty(0u);
    EXPECT_TRUE(stream.ReadFromMemoryStream(&empty, nullptr));
    EXPECT_EQ(0u, stream.GetPropertyCount());
    // Checked before the null call, because that one is meant to log.
    EXPECT_EQ(0u, log.Count());
    EXPECT_FALSE(stream.ReadFromMemoryStream(nullptr, nullptr));
    EXPECT_TRUE(log.Contains("NULL memory stream on PropertyStream::ReadFromMemoryStream"));
}

TEST(PropertyStreamPacked, BadInputKeepsTheCompleteRecordsOnly)
{
    // The names are those of the records that were read whole; a record cut off anywhere must
    // leave nothing behind.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::vector<std::string> names;  // the properties that are read
    };
    // In the first row 26 and 0x80 are passed over one byte at a time until the int record "a"
    // begins, where an array's own Read would stop. An array or struct counts as complete only
    // with its end marker: the struct "s" is dropped although its int "n" is whole, and the two
    // 0xFF of the row after it close the struct and then the stream.
    const Case cases[] = {
        {"bad type bytes are skipped", {26, 0x80, 0, 'a', 0, 1, 0, 0, 0, 0xFF}, {"a"}},
        {"value cut off", {0, 'a', 0, 1, 0, 0, 0, 0, 'b', 0, 1, 0}, {"a"}},
        {"name without its zero", {0, 'a', 0, 1, 0, 0, 0, 2, 'b', 'c'}, {"a"}},
        {"no end marker", {3, 'x', 0, 1, 3, 'y', 0, 0}, {"x", "y"}},
        {"enum literals without their zero", {10, 'e', 0, 'a', 0, 'a', ',', 'b'}, {}},
        {"array without its end marker", {3, 'x', 0, 1, 13, 'l', 0, 0, 0, 1, 0, 0, 0}, {"x"}},
        {"struct without its end marker", {14, 's', 0, 0, 'n', 0, 1, 0, 0, 0}, {}},
        {"struct with its end marker", {14, 's', 0, 0, 'n', 0, 1, 0, 0, 0, 0xFF, 0xFF}, {"s"}},
        {"data after the end marker is not read", {3, 'x', 0, 1, 0xFF, 3, 'y', 0, 1}, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enttest::LogCapture log;
        dravik::MemoryStream in(c.bytes.data(), static_cast<unsigned>(c.bytes.size()), false);
        PropertyStream stream(PropertyStream::MODE_APPLY);
        // The result is true even for data that was cut off, so only the list of properties shows
        // what was lost.
        EXPECT_TRUE(stream.ReadFromMemoryStream(&in, nullptr));
        // Bad lengths or missing zeros must not carry the position past the end of the data.
        EXPECT_LE(in.m_uPosition, in.m_uCapacity);
        std::vector<std::string> names;
        for (unsigned i = 0; i < stream.GetPropertyCount(); ++i) names.push_back(stream.GetProperty(i)->GetName());
        EXPECT_EQ(c.names, names);
    }
}

TEST(PropertyStreamPacked, DeepNestingIsRefused)
{
    enttest::LogCapture log;
    std::vector<unsigned char> bytes;
    // Each level is two bytes, a type and an empty name. Even steps open a struct (14) and odd
    // ones an array (13), so the limit has to count both kinds together along the way down.
    for (int i = 0; i < 20000; ++i) {
        bytes.push_back(i % 2 ? 13 : 14);
        bytes.push_back(0);
    }
    dravik::MemoryStream in(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    PropertyStream stream(PropertyStream::MODE_APPLY);
    EXPECT_TRUE(stream.ReadFromMemoryStream(&in, nullptr));
    // None of the levels has an end marker, so not even the outermost struct counts as read.
    EXPECT_EQ(0u, stream.GetPropertyCount());
    EXPECT_TRUE(log.Contains("nested too deeply"));
}

TEST(PropertyStream, StructRoundTripAppliesToTheSubObject)
{
    struct Outer : ent::ISerializable {
        Inner inner;
        void Serialize(PropertyStream* s) override
        {
            s->Serialize(ent::PT_STRUCT, "inner", static_cast<ent::ISerializable*>(&inner), nullptr, true, nullptr);
        }
    } outer;
    // Differs from the default of 3, so the 42 found in the fresh object can only come from the
    // stream.
    outer.inner.n = 42;
    PropertyStream collected(PropertyStream::MODE_COLLECT);
    outer.Serialize(&collected);
    enttest::ParsedXml doc(enttest::PropertiesXml(collected));
    PropertyStream back(PropertyStream::MODE_APPLY);
    back.ReadFromXML(doc.First(), nullptr);

    Outer fresh;
    // The same struct call now works in apply mode: the stored sub-stream is handed on to the
    // inner object, which takes its own fields from it.
    fresh.Serialize(&back);
    EXPECT_EQ(42, fresh.inner.n);

    // The copy belongs to the caller, hence the unique_ptr. It carries over the mode of its source
    // as well as the properties.
    std::unique_ptr<PropertyStream> copy(collected.Copy());
    EXPECT_EQ(PropertyStream::MODE_COLLECT, copy->m_iMode);
    enttest::ExpectSameProperties(collected, *copy);
}
