#ifndef DAE_ANIMATION_H
#define DAE_ANIMATION_H

// Bones of a packed model and their animation. A precalculated bone keeps one
// local matrix per frame; a runtime-interpolated bone keeps the transform
// stack of its node (matrices, translations, rotations about an axis,
// scalings), each with keyed samples, and evaluates it at the asked frame.

#include <cstdint>

#include "ZUL_List.h"
#include "gfx/3D/DAE_Array.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec3D.h"

namespace gfx {
namespace collada {

// What an animation sample is bound to (the values the transforms accept).
enum EAnimBindingClass {
    ANIM_BINDING_TRANSLATION = 2,
    ANIM_BINDING_TRANSLATION_X = 3,
    ANIM_BINDING_TRANSLATION_Y = 4,
    ANIM_BINDING_TRANSLATION_Z = 5,
    ANIM_BINDING_ROTATION_ANGLE = 13,
    ANIM_BINDING_MATRIX = 14
};

class Bone {
public:
    Bone();
    virtual ~Bone();
    Bone(const Bone&) = delete;
    Bone& operator=(const Bone&) = delete;

    // The bone's local matrix at the frame (a fraction lies between frames).
    virtual const math::Matrix4& GetAnimFrameMatrix(math::Fixed p_frame) const = 0;
    virtual unsigned GetFrameCount() const = 0;

    uint32_t GetIndex() const { return m_uIndex; }
    const char* GetName() const { return m_szName ? m_szName : ""; }
    const Bone* GetParent() const { return m_pParent; }
    const math::Matrix4& GetBoneMatrix() const { return m_mBoneMatrix; }
    const math::Matrix4& GetInvBindMatrix() const { return m_mInvBindMatrix; }
    // The text up to its first NUL becomes the name.
    bool SetName(const char* p_szName);

    uint32_t m_uIndex;
    char* m_szName;
    math::Matrix4 m_mBoneMatrix;
    math::Matrix4 m_mInvBindMatrix;
    Bone* m_pParent;  // a bone of the same model, not owned
};

class Bone_PreCalculated : public Bone {
public:
    // Frames round to the nearest whole frame and wrap around the frame list.
    // A bone without frames answers its bone matrix.
    const math::Matrix4& GetAnimFrameMatrix(math::Fixed p_frame) const override;
    unsigned GetFrameCount() const override { return m_lFrames.GetCount(); }
    // The frame index a frame number selects from p_uFrameCount frames.
    static uint32_t FrameIndex(math::Fixed p_frame, uint32_t p_uFrameCount);

    Array<math::Matrix4> m_lFrames;
};

class Bone_RuntimeInterp : public Bone {
public:
    class BoneTransform {
    public:
        virtual int GetType() const = 0;
        virtual bool AppendSample(EAnimBindingClass p_eBinding, int p_iIndex,
                                  const ZUL::List<math::Fixed>& p_lValues) = 0;
        // The transform between sample frame and frame + 1 at blend t; its
        // base value outside the samples.
        virtual math::Matrix4 Resample(int p_iFrame, math::Fixed p_t) const = 0;
        virtual ~BoneTransform() {}
    };

    class BoneTransform_Matrix : public BoneTransform {
    public:
        int GetType() const override { return 0; }
        bool AppendSample(EAnimBindingClass p_eBinding, int p_iIndex, const ZUL::List<math::Fixed>& p_lValues) override;
        math::Matrix4 Resample(int p_iFrame, math::Fixed p_t) const override;
        math::Matrix4 m_mBase;
        Array<math::Matrix4> m_lSamples;
    };

    class BoneTransform_Translate : public BoneTransform {
    public:
        int GetType() const override { return 1; }
        bool AppendSample(EAnimBindingClass p_eBinding, int p_iIndex, const ZUL::List<math::Fixed>& p_lValues) override;
        math::Matrix4 Resample(int p_iFrame, math::Fixed p_t) const override;
        math::Vec3D m_vBase;
        Array<math::Vec3D> m_lSamples;
    };

    class BoneTransform_Rotation : public BoneTransform {
    public:
        int GetType() const override { return 2; }
        bool AppendSample(EAnimBindingClass p_eBinding, int p_iIndex, const ZUL::List<math::Fixed>& p_lValues) override;
        math::Matrix4 Resample(int p_iFrame, math::Fixed p_t) const override;
        // The angle in degrees between angle samples k and k + 1 at t, the
        // short way round.
        static math::Fixed BlendAngle(math::Fixed p_a0, math::Fixed p_a1, math::Fixed p_t);
        math::Vec3D m_vAxis;
        Array<math::Vec3D> m_lAxisSamples;   // kept with the file, not evaluated
        math::Fixed m_baseAngle;             // degrees
        Array<math::Fixed> m_lAngleSamples;  // degrees
    };

    class BoneTransform_Scaling : public BoneTransform {
    public:
        int GetType() const override { return 3; }
        // Scale samples come from the file only: always false.
        bool AppendSample(EAnimBindingClass p_eBinding, int p_iIndex, const ZUL::List<math::Fixed>& p_lValues) override;
        math::Matrix4 Resample(int p_iFrame, math::Fixed p_t) const override;
        math::Vec3D m_vBase;
        Array<math::Vec3D> m_lSamples;
    };

    Bone_RuntimeInterp() : m_uFrameCount(0) {}
    ~Bone_RuntimeInterp() override;

    // The product of the stack's transforms (the first outermost), in one
    // matrix shared by all runtime-interpolated bones: copy it at once.
    // Empty slots of the stack count as identity.
    const math::Matrix4& GetAnimFrameMatrix(math::Fixed p_frame) const override;
    unsigned GetFrameCount() const override { return m_uFrameCount; }

    Array<BoneTransform*> m_lTransforms;  // owned; an entry may be null
    uint32_t m_uFrameCount;
};

}  // namespace collada
}  // namespace gfx

#endif
