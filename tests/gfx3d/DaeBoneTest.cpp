// Packed-model bones: frame lookup of precalculated bones, sampling and
// composition of runtime-interpolated transform stacks, storing samples.

#include <gtest/gtest.h>

#include "gfx/3D/DAE_Animation.h"
#include "math/MATH_Trig.h"

using namespace gfx::collada;
using BR = Bone_RuntimeInterp;
using math::Fixed;

namespace {

// Exercises how packed-model bones turn a frame number into a matrix. Precalculated bones look up
// a stored matrix, while runtime bones split the frame into sample index and blend, have each
// transform resample itself, and multiply the results. The tests go from whole bones down to
// single transforms, then to AppendSample, which fills the samples. Values are mostly compared
// exactly, so inputs are fractions that 16.16 holds without error or are computed in the same
// order as the code under test.
Fixed F(double p_d)
{
    return Fixed(p_d);
}

// Differs from the identity in element 12 alone, so the tests read [12] to tell which frame or
// blend came back.
math::Matrix4 Moved(int p_x)
{
    math::Matrix4 m;
    return m.TranslationMatrix(Fixed(p_x), Fixed(), Fixed());
}

TEST(DaeBone, PrecalculatedFramesRoundAndWrap)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A negative whole frame then
    // wraps as an unsigned 32-bit number, not back from the last frame: -1 becomes 2^32 - 1, and
    // that mod 10 is 5, not 9.
    struct Case {
        double frame;
        uint32_t index;
    } cases[] = {{2.5, 3}, {2.49, 2}, {12.0, 2}, {-1.0, 5}, {-2.5, 3}, {0.0, 0}, {9.6, 0}, {-0.4, 0}, {32767.0, 7}};
    for (const Case& c : cases) EXPECT_EQ(c.index, Bone_PreCalculated::FrameIndex(F(c.frame), 10)) << c.frame;
    // The most negative frame: (2^32 - 32768) mod 10.
    EXPECT_EQ(8u, Bone_PreCalculated::FrameIndex(Fixed::FromRaw(INT32_MIN), 10));
    // A frame count of zero has to answer 0 instead of dividing by it.
    EXPECT_EQ(0u, Bone_PreCalculated::FrameIndex(F(3.0), 0));

    Bone_PreCalculated bone;
    ASSERT_TRUE(bone.m_lFrames.Resize(10));
    for (int i = 0; i < 10; ++i) bone.m_lFrames[uint32_t(i)] = Moved(i);
    EXPECT_EQ(10u, bone.GetFrameCount());
    EXPECT_EQ(Fixed(3), bone.GetAnimFrameMatrix(F(2.5))[12]);
    EXPECT_EQ(Fixed(5), bone.GetAnimFrameMatrix(F(-1.0))[12]);
    // Comparing addresses shows that the stored frame itself is returned, not a copy; frame 12
    // wraps to slot 2.
    EXPECT_EQ(&bone.m_lFrames[2], &bone.GetAnimFrameMatrix(F(12.0)));
}

// With no frames there is nothing to index, so any frame number yields a reference to the bone's
// own matrix.
TEST(DaeBone, APrecalculatedBoneWithoutFramesAnswersItsBoneMatrix)
{
    Bone_PreCalculated bone;
    bone.m_mBoneMatrix = Moved(4);
    for (double frame : {0.0, 3.5, -7.0}) EXPECT_EQ(&bone.m_mBoneMatrix, &bone.GetAnimFrameMatrix(F(frame)));
    EXPECT_EQ(0u, bone.GetFrameCount());
}

// A runtime bone of frame count p_uFrames with one translation transform
// whose samples move along x by 0, 4, 8, ... (base (9, 0, 0)).
BR::BoneTransform_Translate* AddTranslate(BR& p_bone, uint32_t p_uSamples)
{
    // The base x of 9 lies off the line of samples that the cases blend, so a 9 in the result
    // means the base was used. The frame count is left to the caller.
    BR::BoneTransform_Translate* t = new BR::BoneTransform_Translate();
    t->m_vBase = math::Vec3D(Fixed(9), Fixed(), Fixed());
    t->m_lSamples.Resize(p_uSamples);
    for (uint32_t i = 0; i < p_uSamples; ++i) t->m_lSamples[i] = math::Vec3D(Fixed(int(4 * i)), Fixed(), Fixed());
    const uint32_t n = p_bone.m_lTransforms.GetCount();
    p_bone.m_lTransforms.Resize(n + 1);
    p_bone.m_lTransforms[n] = t;
    return t;
}

TEST(DaeBone, RuntimeFramesSplitIntoSampleIndexAndBlend)
{
    // The whole part is rounded down and reduced by a signed remainder: -4.5 gives -5, and -5 % 4
    // is -1, which has no sample. A blend needs the sample after the index too, so the last index
    // falls back to the base. Frame 4.75 of 4 gives index 0 and 0 + 0.75 x 4 = 3.
    struct Case {
        uint32_t frames;
        uint32_t samples;
        double frame;
        double x;
    } cases[] = {
        {4, 4, 4.75, 3.0},  // sample 0, blend 0.75
        {4, 4, 1.5, 6.0},   // sample 1, blend 0.5
        {4, 4, -0.5, 9.0},  // whole part -1: the base
        {4, 4, -4.5, 9.0},  // sample -1 again
        {4, 4, 3.5, 9.0},   // sample 3 is the last: the base
        {0, 4, 9.5, 2.0},   // no frame count: sample 0
        {4, 1, 0.5, 9.0},   // one sample: the base
        {4, 0, 0.5, 9.0},   // none: the base
        {4, 2, 0.5, 2.0},   // two samples: only sample 0 interpolates
        {4, 2, 1.5, 9.0},
    };
    for (const Case& c : cases) {
        BR bone;
        bone.m_uFrameCount = c.frames;
        AddTranslate(bone, c.samples);
        EXPECT_EQ(F(c.x), bone.GetAnimFrameMatrix(F(c.frame))[12]) << c.frames << " " << c.samples << " " << c.frame;
    }
}

TEST(DaeBone, RotationsBlendTheShortWayRound)
{
    // Angles are in degrees and results lie from 0 up to, but not including, 360. From 350 to 10
    // the path is 350 to 370, whose middle, 360, becomes 0. A gap of exactly 180 is walked
    // downwards: 0 to 180 passes 270 halfway. For 200 to 10 the way is up to 370, giving 285.
    struct Case {
        double a0, a1, t, angle;
    } cases[] = {{350, 10, 0.5, 0},  {10, 350, 0.25, 5}, {30, 90, 0.5, 60}, {-10, 10, 0.5, 0},
                 {720, 90, 0.5, 45}, {0, 180, 0.5, 270}, {90, 30, 0.0, 90}, {200, 10, 0.5, 285}};
    for (const Case& c : cases) {
        EXPECT_EQ(F(c.angle), BR::BoneTransform_Rotation::BlendAngle(F(c.a0), F(c.a1), F(c.t)))
            << c.a0 << " " << c.a1 << " " << c.t;
    }
}

TEST(DaeBone, RotationMatrixUsesTheNormalisedAxisBetweenSamplesAndTheStoredAxisOutside)
{
    BR::BoneTransform_Rotation r;
    // A length other than 1 makes the stored and the normalised axis give different matrices, so
    // the two branches can be told apart.
    r.m_vAxis = math::Vec3D(Fixed(), Fixed(), Fixed(2));
    r.m_baseAngle = Fixed(90);
    r.m_lAngleSamples.Resize(2);
    r.m_lAngleSamples[0] = Fixed(30);
    r.m_lAngleSamples[1] = Fixed(90);
    const Fixed pi = Fixed::FromRaw(0x3243F);
    math::Vec3D axis = r.m_vAxis;
    axis.Normalize();
    math::Matrix4 expected;
    // Dividing by 180 before multiplying by pi matters: fixed-point rounding depends on the order,
    // and the elements are compared exactly.
    expected.RotateAxisMatrix(axis, (Fixed(60) / Fixed(180)) * pi);
    const math::Matrix4 m = r.Resample(0, F(0.5));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(expected[i], m[i]) << i;
    math::Matrix4 outside;
    outside.RotateAxisMatrix(r.m_vAxis, (Fixed(90) / Fixed(180)) * pi);
    // Index 1 is the last sample, so the base angle of 90 applies, with the axis as stored.
    const math::Matrix4 b = r.Resample(1, F(0.5));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(outside[i], b[i]) << i;
}

TEST(DaeBone, MatrixAndScalingSamples)
{
    BR::BoneTransform_Matrix m;
    m.m_mBase = Moved(7);
    m.m_lSamples.Resize(2);
    m.m_lSamples[0] = Moved(2);
    m.m_lSamples[1] = Moved(4);
    // Elements are blended one by one, not only the translation: element 0 goes from 1 to 3, and a
    // quarter of the way is 1.5.
    m.m_lSamples[1][0] = Fixed(3);
    const math::Matrix4 r = m.Resample(0, F(0.25));
    EXPECT_EQ(F(2.5), r[12]);
    EXPECT_EQ(F(1.5), r[0]);
    EXPECT_EQ(Fixed(7), m.Resample(-1, F(0.25))[12]);

    BR::BoneTransform_Scaling s;
    s.m_vBase = math::Vec3D(Fixed(2), Fixed(3), Fixed(4));
    s.m_lSamples.Resize(2);
    // Slot 0 keeps the zero vector, so halfway to 2 the scale is 1. Index 5 below is past the end
    // and takes the base, whose z is 4.
    s.m_lSamples[1] = math::Vec3D(Fixed(2), Fixed(2), Fixed(2));
    EXPECT_EQ(Fixed(1), s.Resample(0, F(0.5))[0]);
    EXPECT_EQ(Fixed(4), s.Resample(5, F(0.5))[10]);
}

TEST(DaeBone, TheFirstTransformIsTheOutermostAndEmptySlotsAreSkipped)
{
    BR bone;
    bone.m_uFrameCount = 2;
    AddTranslate(bone, 0);  // (9, 0, 0)
    BR::BoneTransform_Scaling* s = new BR::BoneTransform_Scaling();
    s->m_vBase = math::Vec3D(Fixed(2), Fixed(2), Fixed(2));
    bone.m_lTransforms.Resize(3);
    bone.m_lTransforms[2] = s;  // slot 1 stays empty
    // Taken by value because later calls on runtime bones write to the same shared result. In the
    // opposite order the vertex would be moved first and land at (1 + 9) x 2 = 20.
    const math::Matrix4 m = bone.GetAnimFrameMatrix(Fixed());
    // T x S: a vertex at (1, 0, 0) is scaled, then moved: (11, 0, 0).
    const math::Vec3D v = m * math::Vec3D(Fixed(1), Fixed(), Fixed());
    EXPECT_EQ(Fixed(11), v.x);

    BR empty;
    // With no transforms the product is the identity. It is checked before the next
    // GetAnimFrameMatrix call, which overwrites what this reference sees.
    const math::Matrix4& id = empty.GetAnimFrameMatrix(F(1.5));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(math::Matrix4::IDENTITY[i], id[i]);
    // One shared result for every runtime bone.
    EXPECT_EQ(&id, &bone.GetAnimFrameMatrix(Fixed()));
}

TEST(DaeBone, AppendSampleAcceptsOnlyMatchingBindingsAndCounts)
{
    ZUL::List<Fixed> one(4, nullptr), two(4, nullptr), three(4, nullptr), fifteen(16, nullptr), sixteen(16, nullptr);
    one.Add(Fixed(5));
    for (int i = 0; i < 2; ++i) two.Add(Fixed(i + 1));
    for (int i = 0; i < 3; ++i) three.Add(Fixed(i + 1));
    for (int i = 0; i < 15; ++i) fifteen.Add(Fixed(i));
    for (int i = 0; i < 16; ++i) sixteen.Add(Fixed(i));

    BR::BoneTransform_Translate t;
    // AppendSample stores into slots that already exist and does not grow the list, so the size is
    // set first; index 2 and index -1 are refused below.
    t.m_lSamples.Resize(2);
    EXPECT_TRUE(t.AppendSample(ANIM_BINDING_TRANSLATION, 1, three));
    EXPECT_EQ(Fixed(3), t.m_lSamples[1].z);
    EXPECT_FALSE(t.AppendSample(ANIM_BINDING_TRANSLATION, 1, two));
    // A refused call leaves the slot as it was: x is still 1 from the accepted one.
    EXPECT_EQ(Fixed(1), t.m_lSamples[1].x);
    // A single-axis binding takes exactly one value and writes its own component.
    EXPECT_TRUE(t.AppendSample(ANIM_BINDING_TRANSLATION_Y, 0, one));
    EXPECT_EQ(Fixed(5), t.m_lSamples[0].y);
    EXPECT_TRUE(t.AppendSample(ANIM_BINDING_TRANSLATION_Z, 0, one));
    EXPECT_FALSE(t.AppendSample(ANIM_BINDING_TRANSLATION_X, 0, two));
    EXPECT_FALSE(t.AppendSample(ANIM_BINDING_ROTATION_ANGLE, 0, one));
    EXPECT_FALSE(t.AppendSample(ANIM_BINDING_TRANSLATION, 2, three));  // no slot 2
    EXPECT_FALSE(t.AppendSample(ANIM_BINDING_TRANSLATION, -1, three));

    BR::BoneTransform_Rotation r;
    r.m_lAngleSamples.Resize(1);
    EXPECT_TRUE(r.AppendSample(ANIM_BINDING_ROTATION_ANGLE, 0, one));
    EXPECT_EQ(Fixed(5), r.m_lAngleSamples[0]);
    EXPECT_FALSE(r.AppendSample(ANIM_BINDING_ROTATION_ANGLE, 0, two));
    EXPECT_FALSE(r.AppendSample(ANIM_BINDING_MATRIX, 0, one));

    BR::BoneTransform_Matrix m;
    m.m_lSamples.Resize(1);
    EXPECT_FALSE(m.AppendSample(ANIM_BINDING_MATRIX, 0, fifteen));
    EXPECT_TRUE(m.AppendSample(ANIM_BINDING_MATRIX, 0, sixteen));
    // Row by row: value 1 is row 0, column 1, storage element 4.
    EXPECT_EQ(Fixed(1), m.m_lSamples[0][4]);
    // Value 4 starts row 1 and so lands in element 1; value 3 ends row 0 and lands in element 12,
    // where translation x is kept.
    EXPECT_EQ(Fixed(4), m.m_lSamples[0][1]);
    EXPECT_EQ(Fixed(3), m.m_lSamples[0][12]);

    BR::BoneTransform_Scaling s;
    s.m_lSamples.Resize(1);
    // Three values would fit a scale, but the binding is for translation, so a matching count
    // alone is not enough.
    EXPECT_FALSE(s.AppendSample(ANIM_BINDING_TRANSLATION, 0, three));
}

}  // namespace
