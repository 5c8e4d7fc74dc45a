#ifndef PFX_TYPES_H
#define PFX_TYPES_H

#include <cstdint>

#include "ent/ENT_PropertyValues.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix33.h"
#include "math/MATH_Vec3D.h"

namespace ZUL {
class LinkedList;
}
namespace ent {
class PropertyStream;
}
namespace scene {
class Scene3D;
class Node;
class Actor;
}  // namespace scene

namespace pfx {

class Emitter;

// 1.0 divided by the 16.16 value of 1/60 (1092): a time step times this is
// the step counted in 1/60 s, the unit of the per-frame speeds.
constexpr math::Fixed kFrameRate = math::Fixed::FromRaw(3933734);
// pi in 16.16, as the rotation conversions use it.
constexpr math::Fixed kPi = math::Fixed::FromRaw(205887);

enum EmitterType { ET_CONTINUOUS = 0, ET_BURST = 1, ET_COUNT };
enum DistributionType { DT_BOX = 0, DT_SPHERE = 1, DT_COUNT };
enum ViewMode {
    VM_BILLBOARD = 0,
    VM_POS_X = 1,
    VM_NEG_X = 2,
    VM_POS_Y = 3,
    VM_NEG_Y = 4,
    VM_POS_Z = 5,
    VM_NEG_Z = 6,
    VM_BILLBOARD_CHAIN = 7,
    VM_COUNT
};
enum TransformOrdering { TO_NORMAL = 0, TO_WONKY = 1, TO_COUNT };

// Literal lists of the enum properties, in value order, null-terminated.
extern const char* const g_aEmitterTypeNames[];
extern const char* const g_aDistributionTypeNames[];
extern const char* const g_aViewModeNames[];
extern const char* const g_aTransformOrderingNames[];

// An enum value read from a property stream, brought back into 0..count-1
// (the stream may hold any integer); out-of-range values become 0.
inline int ClampEnum(int p_iValue, int p_iCount)
{
    return p_iValue >= 0 && p_iValue < p_iCount ? p_iValue : 0;
}

// Declares an enum property over an int field. When applying, a value
// outside the literal list becomes 0, so no table is ever indexed with it;
// the result says whether the field changed.
bool SerializeEnum(ent::PropertyStream* p_pStream, const char* p_szName, int* p_pField, const char* const* p_pLiterals,
                   int p_iCount);

// One record of an emitter's particle pool.
struct Particle {
    math::Vec3D m_vPos;
    math::Vec3D m_vOrigin;
    math::Vec3D m_vVelocity;  // units per 1/60 s
    math::Fixed m_fRotation;  // radians
    math::Fixed m_fRotSin;
    math::Fixed m_fRotCos;
    math::Vec3D m_vColor;  // red, green, blue in x, y, z
    math::Vec3D m_vSize;
    math::Fixed m_fAlpha;
    math::Fixed m_fLife;         // normalised age 0..1
    math::Fixed m_fInvLifetime;  // 0 for an immortal particle
    math::Fixed m_fAge;          // seconds since birth
    ZUL::LinkedList* m_pAffectors;
    Emitter* m_pEmitter;
    Particle* m_pPrev;
    Particle* m_pNext;
    scene::Node* m_pNode;
    scene::Actor* m_pActor;
    int m_iNumBounces;
};

// The rotation of a node as a 3x3 column-major matrix applied to a vector:
// each component the sum of three 16.16 products.
math::Vec3D Turn(const math::Matrix33& p_m, const math::Vec3D& p_v);
// The 3x3 rotation of a node's derived orientation.
math::Matrix33 NodeRotation(scene::Node* p_pNode);

// Random draws; every draw goes through rand().
// A fraction in steps of 1/4096: (rand() mod 4096) / 4096.
math::Fixed RandFraction();
math::Fixed RandFloat(const ent::FloatRange& p_r);
// max itself is never drawn.
int RandInt(const ent::IntRange& p_r);
math::Vec3D RandVec3(const ent::Vec3DRange& p_r);
// Colour components byte / 255 in x, y, z.
math::Vec3D RandColor(const ent::Color3bRange& p_r);

}  // namespace pfx

#endif
