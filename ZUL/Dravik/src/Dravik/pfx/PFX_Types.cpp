/*
 * Holds the literal names of the particle enums, the helper that exchanges an enum with a property
 * stream, and the random draws for particle values. The draws return the minimum when their range
 * is not random, and otherwise consume rand() values, so the number and order of calls affect
 * later results. Fixed-point ranges are scaled by RandFraction, while integers and separate colour
 * channels use a remainder.
 */
#include "pfx/PFX_Types.h"

#include <cstdint>
#include <cstdlib>

#include "ent/ENT_PropertyStream.h"
#include "scene/SCN_Node.h"

namespace pfx {

const char* const g_aEmitterTypeNames[] = {"Continuous", "Burst", nullptr};
const char* const g_aDistributionTypeNames[] = {"Box", "Sphere", nullptr};
const char* const g_aViewModeNames[] = {"Billboard", "+X", "-X", "+Y", "-Y", "+Z", "-Z", "BillboardChain", nullptr};
const char* const g_aTransformOrderingNames[] = {"Normal", "Wonky", nullptr};

bool SerializeEnum(ent::PropertyStream* p_pStream, const char* p_szName, int* p_pField, const char* const* p_pLiterals,
                   int p_iCount)
{
    const int iBefore = *p_pField;
    const ent::Property::Params params = ent::Property::Params::Literals(p_pLiterals);
    p_pStream->Serialize(ent::PT_ENUM, p_szName, p_pField, &params, true, nullptr);
    // Only applying can bring in a foreign value. A field of 1 that receives 9 from a list of two
    // becomes 0 and reports a change; a field already 0 reports none.
    if (p_pStream->m_iMode != ent::PropertyStream::MODE_APPLY) return false;
    *p_pField = ClampEnum(*p_pField, p_iCount);
    return *p_pField != iBefore;
}

math::Vec3D Turn(const math::Matrix33& p_m, const math::Vec3D& p_v)
{
    return math::Vec3D(p_m[0] * p_v.x + p_m[3] * p_v.y + p_m[6] * p_v.z,
                       p_m[1] * p_v.x + p_m[4] * p_v.y + p_m[7] * p_v.z,
                       p_m[2] * p_v.x + p_m[5] * p_v.y + p_m[8] * p_v.z);
}

math::Matrix33 NodeRotation(scene::Node* p_pNode)
{
    return p_pNode->GetDerivedOrientation().ToMatrix33();
}

math::Fixed RandFraction()
{
    // The largest raw value is 4095 * 16 = 65520, just under the 65536 that stands for 1.0.
    return math::Fixed::FromRaw((std::rand() % 4096) * 16);
}

math::Fixed RandFloat(const ent::FloatRange& p_r)
{
    if (!p_r.random) return p_r.minimum;
    return p_r.minimum + (p_r.maximum - p_r.minimum) * RandFraction();
}

// The span is taken in 64 bits: bounds far apart must not overflow, and a
// maximum below the minimum gives a draw above it, as the remainder of a
// negative divisor does.
int RandInt(const ent::IntRange& p_r)
{
    // Equal bounds would make the span zero, and the remainder below would divide by it.
    if (!p_r.random || p_r.minimum == p_r.maximum) return p_r.minimum;
    const int64_t iSpan = static_cast<int64_t>(p_r.maximum) - p_r.minimum;
    // With bounds 3 and 6 the span is 3 and the draw 0 to 2, giving 3 to 5. With bounds 10 and 5,
    // a rand() of 7 leaves 2 and gives 12.
    const int64_t iDraw = static_cast<int64_t>(std::rand()) % iSpan;
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(p_r.minimum) + iDraw));
}

math::Vec3D RandVec3(const ent::Vec3DRange& p_r)
{
    if (!p_r.random) return p_r.minimum;
    // A uniform draw takes its value from the x range alone and ignores the y and z bounds.
    if (p_r.uniform) {
        const math::Fixed f = RandFraction();
        const math::Fixed x = p_r.minimum.x + (p_r.maximum.x - p_r.minimum.x) * f;
        return math::Vec3D(x, x, x);
    }
    math::Vec3D v;
    v.x = p_r.minimum.x + (p_r.maximum.x - p_r.minimum.x) * RandFraction();
    v.y = p_r.minimum.y + (p_r.maximum.y - p_r.minimum.y) * RandFraction();
    v.z = p_r.minimum.z + (p_r.maximum.z - p_r.minimum.z) * RandFraction();
    return v;
}

namespace {

math::Fixed ByteToComponent(int p_iByte)
{
    // Only the low eight bits count, so an input of 260 is treated as 4.
    return math::Fixed(static_cast<int>(static_cast<uint8_t>(p_iByte))) / math::Fixed(255);
}

int DrawChannel(uint8_t p_uMin, uint8_t p_uMax)
{
    // Equal bounds return early because the remainder would divide by zero.
    if (p_uMin == p_uMax) return p_uMin;
    return p_uMin + std::rand() % (static_cast<int>(p_uMax) - static_cast<int>(p_uMin));
}

}  // namespace

math::Vec3D RandColor(const ent::Color3bRange& p_r)
{
    int r = p_r.minimum.r, g = p_r.minimum.g, b = p_r.minimum.b;
    if (p_r.random) {
        if (p_r.uniform) {
            // One fraction serves the three channels, so the colour lies on the line between the
            // two bounds; separate draws could mix them freely.
            const math::Fixed f = RandFraction();
            r = (math::Fixed(r) + math::Fixed(p_r.maximum.r - r) * f).ToInt();
            g = (math::Fixed(g) + math::Fixed(p_r.maximum.g - g) * f).ToInt();
            b = (math::Fixed(b) + math::Fixed(p_r.maximum.b - b) * f).ToInt();
        } else {
            r = DrawChannel(p_r.minimum.r, p_r.maximum.r);
            g = DrawChannel(p_r.minimum.g, p_r.maximum.g);
            b = DrawChannel(p_r.minimum.b, p_r.maximum.b);
        }
    }
    return math::Vec3D(ByteToComponent(r), ByteToComponent(g), ByteToComponent(b));
}

}  // namespace pfx
