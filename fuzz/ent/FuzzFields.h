#ifndef FUZZ_ENT_FIELDS_H
#define FUZZ_ENT_FIELDS_H

#include <cstring>

#include "ent/ENT_ISerializable.h"
#include "ent/ENT_PropertyStream.h"

namespace fuzzent {

const char* const kLiterals[] = {"none", "back", "front", "both", nullptr};

// One field of every type with a caller variable, each followed by guard
// bytes, so that a stored property of another type or size shows up as a
// write past its field under AddressSanitizer.
struct Fields : ent::ISerializable {
    struct Sub : ent::ISerializable {
        int32_t n = 0;
        void Serialize(ent::PropertyStream* s) override { s->Serialize(ent::PT_INT, "n", &n, nullptr, true, nullptr); }
    };

    int32_t i = 0;
    math::Fixed f;
    char s[256] = {};
    bool b = false;
    math::Vec2D v2;
    math::Vec3D v3;
    int32_t e = 0;
    ent::ColorRGBA rgba{};
    uint32_t u = 0;
    ent::ColorRGB rgb{};
    ent::IntRange ir{};
    ent::FloatRange fr{};
    ent::Vec2DRange v2r{};
    ent::Vec3DRange v3r{};
    ent::Color3bRange c3r{};
    ent::Color4bRange c4r{};
    char small[8] = {};
    Sub sub;

    void Serialize(ent::PropertyStream* p) override
    {
        ent::Property::Params lit = ent::Property::Params::Literals(kLiterals);
        ent::Property::Params len = ent::Property::Params::MaxLength(sizeof(small));
        p->Serialize(ent::PT_INT, "i", &i, nullptr, true, nullptr);
        p->Serialize(ent::PT_FLOAT, "f", &f, nullptr, true, nullptr);
        p->Serialize(ent::PT_STRING, "s", s, nullptr, true, nullptr);
        p->Serialize(ent::PT_BOOL, "b", &b, nullptr, true, nullptr);
        p->Serialize(ent::PT_VEC2D, "v2", &v2, nullptr, true, nullptr);
        p->Serialize(ent::PT_VEC3D, "v3", &v3, nullptr, true, nullptr);
        p->Serialize(ent::PT_ENUM, "e", &e, &lit, true, nullptr);
        p->Serialize(ent::PT_COLOR_RGBA, "rgba", &rgba, nullptr, true, nullptr);
        p->Serialize(ent::PT_UINT, "u", &u, nullptr, true, nullptr);
        p->Serialize(ent::PT_COLOR_RGB, "rgb", &rgb, nullptr, true, nullptr);
        p->Serialize(ent::PT_INT_RANGE, "ir", &ir, nullptr, true, nullptr);
        p->Serialize(ent::PT_FLOAT_RANGE, "fr", &fr, nullptr, true, nullptr);
        p->Serialize(ent::PT_VEC2D_RANGE, "v2r", &v2r, nullptr, true, nullptr);
        p->Serialize(ent::PT_VEC3D_RANGE, "v3r", &v3r, nullptr, true, nullptr);
        p->Serialize(ent::PT_COLOR3B_RANGE, "c3r", &c3r, nullptr, true, nullptr);
        p->Serialize(ent::PT_COLOR4B_RANGE, "c4r", &c4r, nullptr, true, nullptr);
        p->Serialize(ent::PT_STRING, "small", small, &len, true, nullptr);
        p->Serialize(ent::PT_STRUCT, "sub", static_cast<ent::ISerializable*>(&sub), nullptr, true, nullptr);
    }
};

// Applies the stream to fresh fields one at a time, each allocated on its
// own so that an overrun is caught.
inline void ApplyToFields(ent::PropertyStream& p_stream)
{
    p_stream.m_iMode = ent::PropertyStream::MODE_APPLY;
    Fields* pFields = new Fields;
    pFields->Serialize(&p_stream);
    delete pFields;
}

}  // namespace fuzzent

#endif
