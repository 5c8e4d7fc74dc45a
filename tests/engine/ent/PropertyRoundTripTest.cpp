// Every property type, with values at the edges of what it holds, read back
// from each of its text forms (its own text, the XML form, the packed form)
// equal in name and value, and written again to the same text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EntTestSupport.h"
#include "GLO_MemoryStream.h"
#include "ent/ENT_PropertyArray.h"
#include "ent/ENT_PropertyLiteral.h"
#include "ent/ENT_PropertyStream.h"

using ent::Property;
using ent::PropertyStream;

namespace {

// A name that needs both of the XML writer's escapes.
const char kTrickyName[] = "n \"q\" &quot; &amp; &";

// 1012.75, the smallest steps either side of zero, values past five
// significant digits and the ends of the 16.16 range, as raw values.
const int32_t kRaws[] = {66371584, 1, -1, 6, 12345678, -7654321, 65535, INT32_MAX, INT32_MIN};

// Wraps the index, so callers can ask for k + 1 up to k + 5 without a range check. With the nine
// values here, Raw(13) is Raw(4), which is 12345678.
math::Fixed Raw(unsigned p_uIndex)
{
    return math::Fixed::FromRaw(kRaws[p_uIndex % (sizeof(kRaws) / sizeof(kRaws[0]))]);
}

// The entities in these texts are plain characters, not markup. If the writer left the & of
// "a&quot;b" as it is, an XML reader would turn the six characters into one quote.
const char* const kTexts[] = {"a&quot;b", "say \"hi\" & <go>", "&amp;", "&&quot;&amp;quot;", ""};

// Holds a function instead of a finished property because the test needs separate objects with the
// same value: one is given to a stream and another is filled from text.
struct RoundTripCase {
    std::string sLabel;
    std::function<Property*()> make;
};

// Sets the value through its address and not through text, so edge values reach the property
// without being parsed. T must be the very type that the property type stores, as the address
// carries no check of it.
template <class T>
std::function<Property*()> Valued(ent::E_PropertyType p_eType, T p_value)
{
    return [p_eType, p_value]() {
        Property* p = Property::CreateFromTypeId(static_cast<unsigned char>(p_eType));
        p->SetValue(&p_value);
        return p;
    };
}

std::function<Property*()> Texted(ent::E_PropertyType p_eType, const std::string& p_sText)
{
    // The text is captured as a copy, so a case can be built from a temporary string and made
    // later.
    return [p_eType, p_sText]() {
        Property* p = Property::CreateFromTypeId(static_cast<unsigned char>(p_eType));
        p->SetString(p_sText.c_str());
        return p;
    };
}

Property* MakeEnum(const char* p_szValue)
{
    // The list ends with a null entry and is static, so it outlives the properties made from it.
    // None of the literals holds a comma, because the XML form joins them with commas and would
    // split such a literal in two.
    static const char* const s_aLiterals[] = {"a&quot;b", "x\"y", "&amp;", "plain", nullptr};
    auto* p = new ent::EnumProperty;
    p->SetLiterals(s_aLiterals);
    p->SetString(p_szValue);
    return p;
}

// A stream of a few properties with edge values, for struct sub-streams.
PropertyStream* MakeSubStream()
{
    // Collect mode makes each Serialize call below add a property. The variables are locals, so
    // their values have to be taken during the call.
    auto* pStream = new PropertyStream(PropertyStream::MODE_COLLECT);
    math::Vec2D v(Raw(0), Raw(1));
    pStream->Serialize(ent::PT_VEC2D, kTrickyName, &v, nullptr, true, nullptr);
    char text[256] = "a&quot;b";
    pStream->Serialize(ent::PT_STRING, "s", text, nullptr, true, nullptr);
    return pStream;
}

Property* MakeStruct()
{
    auto* p = new ent::StructProperty;
    p->SetSubStream(MakeSubStream());
    return p;
}

// Puts the harder kinds inside an array: a range, an escaped string, an enum, another array and a
// struct. The enum matters because array elements are written without their literals and must come
// back from the value alone.
Property* MakeArray()
{
    auto* pArray = new ent::ArrayProperty;
    ent::FloatRange fr{true, Raw(0), Raw(4)};
    pArray->AddElement(Valued(ent::PT_FLOAT_RANGE, fr)());
    pArray->AddElement(Texted(ent::PT_STRING, "&quot;")());
    pArray->AddElement(MakeEnum("x\"y"));
    auto* pNested = new ent::ArrayProperty;
    pNested->AddElement(Valued(ent::PT_VEC3D, math::Vec3D(Raw(5), Raw(6), Raw(7)))());
    pArray->AddElement(pNested);
    pArray->AddElement(MakeStruct());
    return pArray;
}

std::vector<RoundTripCase> AllCases()
{
    std::vector<RoundTripCase> cases;
    auto add = [&cases](ent::E_PropertyType p_eType, const std::string& p_sWhat, std::function<Property*()> p_make) {
        // The label starts with the type name, giving "int -1" for example, so a failure trace
        // points to one case.
        cases.push_back({std::string(Property::GetTypeName(p_eType)) + " " + p_sWhat, std::move(p_make)});
    };
    for (int32_t i : {0, -1, INT32_MIN, INT32_MAX}) {
        add(ent::PT_INT, std::to_string(i), Valued(ent::PT_INT, i));
        add(ent::PT_LINK, std::to_string(i), Valued(ent::PT_LINK, i));
    }
    for (uint32_t u : {0u, 0x80000000u, UINT32_MAX}) add(ent::PT_UINT, std::to_string(u), Valued(ent::PT_UINT, u));
    for (bool b : {false, true}) add(ent::PT_BOOL, b ? "true" : "false", Valued(ent::PT_BOOL, b));
    const unsigned kRawCount = sizeof(kRaws) / sizeof(kRaws[0]);
    // Moving the start by one each time puts each raw value in each component once. At k = 8 the
    // vec2d is (INT32_MIN, 66371584), as the second index wraps to 0.
    for (unsigned k = 0; k < kRawCount; ++k) {
        const std::string sRaw = "raw " + std::to_string(kRaws[k]);
        add(ent::PT_FLOAT, sRaw, Valued(ent::PT_FLOAT, Raw(k)));
        add(ent::PT_VEC2D, sRaw, Valued(ent::PT_VEC2D, math::Vec2D(Raw(k), Raw(k + 1))));
        add(ent::PT_VEC3D, sRaw, Valued(ent::PT_VEC3D, math::Vec3D(Raw(k), Raw(k + 1), Raw(k + 2))));
        add(ent::PT_COLOR_RGBA, sRaw,
            Valued(ent::PT_COLOR_RGBA, ent::ColorRGBA{Raw(k), Raw(k + 1), Raw(k + 2), Raw(k + 3)}));
        add(ent::PT_COLOR_RGB, sRaw, Valued(ent::PT_COLOR_RGB, ent::ColorRGB{Raw(k), Raw(k + 1), Raw(k + 2)}));
        add(ent::PT_COLOR_FLOAT_RGB, sRaw,
            Valued(ent::PT_COLOR_FLOAT_RGB, ent::ColorRGB{Raw(k), Raw(k + 1), Raw(k + 2)}));
        // The two remainders give the four flag pairs within the first four steps: both at 0,
        // neither at 1, only random at 2 and only uniform at 3.
        const bool bRandom = k % 2 == 0, bUniform = k % 3 == 0;
        add(ent::PT_FLOAT_RANGE, sRaw, Valued(ent::PT_FLOAT_RANGE, ent::FloatRange{bRandom, Raw(k), Raw(k + 1)}));
        add(ent::PT_VEC2D_RANGE, sRaw,
            Valued(ent::PT_VEC2D_RANGE, ent::Vec2DRange{bRandom, math::Vec2D(Raw(k), Raw(k + 1)),
                                                        math::Vec2D(Raw(k + 2), Raw(k + 3)), bUniform}));
        add(ent::PT_VEC3D_RANGE, sRaw,
            Valued(ent::PT_VEC3D_RANGE, ent::Vec3DRange{bRandom, math::Vec3D(Raw(k), Raw(k + 1), Raw(k + 2)),
                                                        math::Vec3D(Raw(k + 3), Raw(k + 4), Raw(k + 5)), bUniform}));
    }
    add(ent::PT_INT_RANGE, "ends", Valued(ent::PT_INT_RANGE, ent::IntRange{true, INT32_MIN, INT32_MAX}));
    add(ent::PT_INT_RANGE, "fixed", Valued(ent::PT_INT_RANGE, ent::IntRange{false, -5, 0}));
    add(ent::PT_COLOR3B_RANGE, "bytes",
        Valued(ent::PT_COLOR3B_RANGE, ent::Color3bRange{true, {0, 128, 255}, {255, 1, 0}, true}));
    add(ent::PT_COLOR4B_RANGE, "bytes",
        Valued(ent::PT_COLOR4B_RANGE, ent::Color4bRange{false, {0, 128, 255, 7}, {255, 1, 0, 128}, true}));
    const ent::E_PropertyType stringTypes[] = {ent::PT_STRING, ent::PT_FILE,        ent::PT_DIR,
                                               ent::PT_TEXT,   ent::PT_SPRITE_ANIM, ent::PT_STRING_CHOICE};
    for (ent::E_PropertyType eType : stringTypes) {
        // The added quotes keep the empty text visible in the label.
        for (const char* sz : kTexts) add(eType, std::string("\"") + sz + "\"", Texted(eType, sz));
        // 255 characters are the most a string property keeps, so this is the longest text that
        // can come back whole.
        add(eType, "255 characters", Texted(eType, std::string(255, 'x')));
    }
    for (const char* sz : {"a&quot;b", "x\"y", "&amp;"}) add(ent::PT_ENUM, sz, [sz]() { return MakeEnum(sz); });
    add(ent::PT_CATEGORY, "group", Texted(ent::PT_CATEGORY, "Looks &quot;\"&amp;"));
    add(ent::PT_ARRAY, "mixed", MakeArray);
    add(ent::PT_STRUCT, "sub-stream", MakeStruct);
    return cases;
}

// The buffer has the size the property class gives for its texts, so the longest cases are not cut
// short before they are compared.
std::string TextOf(const Property& p_property)
{
    char sz[Property::kTextSize] = {};
    p_property.GetString(sz, sizeof(sz));
    return sz;
}

// Only packs the stream and returns the bytes; reading them back is left to the caller.
std::vector<unsigned char> RoundTripPacked(PropertyStream& p_stream)
{
    dravik::MemoryStream ms(16);
    p_stream.WriteToMemoryStream(&ms);
    return enttest::Bytes(ms);
}

}  // namespace

TEST(PropertyRoundTrip, EveryTypeReadsBackFromEveryTextForm)
{
    for (const RoundTripCase& c : AllCases()) {
        SCOPED_TRACE(c.sLabel);
        // Created anew for each case, so the count at the end of the loop body covers this case
        // alone.
        enttest::LogCapture log;
        PropertyStream stream(PropertyStream::MODE_COLLECT);
        Property* pOriginal = c.make();
        pOriginal->SetName(kTrickyName);
        // The stream holds the property from here on; the raw pointer is kept for the comparisons,
        // which all happen while the stream is alive.
        stream.AddProperty(pOriginal);
        // An array or struct is compared only through the XML and packed forms, which carry its
        // contents.
        const bool bHasText = pOriginal->GetType() != ent::PT_ARRAY && pOriginal->GetType() != ent::PT_STRUCT;
        // A category is left out of both written forms, so a count of 1 after reading could not
        // hold for it.
        const bool bWritten = pOriginal->GetType() != ent::PT_CATEGORY;

        if (bHasText) {
            // Made by the same function and not from the bare type, since an enum also needs its
            // literals to be equal.
            std::unique_ptr<Property> pFromText(c.make());
            pFromText->SetName(kTrickyName);
            pFromText->SetString(TextOf(*pOriginal).c_str());
            enttest::ExpectSameProperty(pOriginal, pFromText.get());
        }
        if (bWritten) {
            const std::string sXml = enttest::PropertiesXml(stream);
            enttest::ParsedXml doc(sXml);
            PropertyStream fromXml(PropertyStream::MODE_APPLY);
            fromXml.ReadFromXML(doc.First(), nullptr);
            ASSERT_EQ(1u, fromXml.GetPropertyCount()) << sXml;
            enttest::ExpectSameProperty(pOriginal, fromXml.GetProperty(0u));
            // Writing again also checks what the property comparison may not look at, such as the
            // order and form of the attributes.
            EXPECT_EQ(sXml, enttest::PropertiesXml(fromXml));

            const std::vector<unsigned char> packed = RoundTripPacked(stream);
            dravik::MemoryStream ms(packed.data(), static_cast<unsigned>(packed.size()), false);
            PropertyStream fromPacked(PropertyStream::MODE_APPLY);
            fromPacked.ReadFromMemoryStream(&ms, nullptr);
            ASSERT_EQ(1u, fromPacked.GetPropertyCount());
            enttest::ExpectSameProperty(pOriginal, fromPacked.GetProperty(0u));
            EXPECT_EQ(packed, RoundTripPacked(fromPacked));
        }
        // Valid values must pass through the reads and writes without a single message.
        EXPECT_EQ(0u, log.Count());
    }
}
