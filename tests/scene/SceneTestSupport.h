/*
 * Compares fixed-point values, watches nodes and collects log lines for scene tests. The
 * comparison helpers measure differences in raw 16.16 units and return gtest assertion results, so
 * a failing check prints the values involved. ProbeNode reports its deletion through a counter the
 * test owns, since its own fields die with it. SceneTest hands m_lines to a log output in SetUp,
 * and Warned searches what has gathered there.
 */
#ifndef TESTS_SCENE_SCENETESTSUPPORT_H
#define TESTS_SCENE_SCENETESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/LogLineCapture.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Quaternion.h"
#include "math/MATH_Vec3D.h"
#include "scene/SCN_Node.h"

namespace scenetest {

inline math::Fixed F(double p_d)
{
    return math::Fixed(p_d);
}

// Raw distance allowed for values that went through a few 16.16 products.
constexpr int kTolerance = 64;

inline ::testing::AssertionResult Near(math::Fixed p_a, double p_b, int p_iRaw = kTolerance)
{
    // The expected double becomes a Fixed first, so both sides are compared in the same raw steps.
    // The limit is inclusive: with the default of 64, a difference of 64/65536, about 0.00098,
    // still passes and 65 raw steps fail.
    const long diff = static_cast<long>(p_a.Raw()) - static_cast<long>(math::Fixed(p_b).Raw());
    if (std::labs(diff) <= p_iRaw) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p_a.ToFloat() << " is not " << p_b << " (" << diff << " raw off)";
}

inline ::testing::AssertionResult NearVec(const math::Vec3D& p_v, double p_x, double p_y, double p_z,
                                          int p_iRaw = kTolerance)
{
    if (Near(p_v.x, p_x, p_iRaw) && Near(p_v.y, p_y, p_iRaw) && Near(p_v.z, p_z, p_iRaw))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p_v.x.ToFloat() << ", " << p_v.y.ToFloat() << ", " << p_v.z.ToFloat()
                                         << ") is not (" << p_x << ", " << p_y << ", " << p_z << ")";
}

// Quaternions q and -q are one rotation.
inline ::testing::AssertionResult SameRotation(const math::Quaternion& p_a, const math::Quaternion& p_b,
                                               int p_iRaw = kTolerance)
{
    // A negative dot product means the two have opposite signs, so p_b is negated before the
    // components are compared. For example (1, 0, 0, 0) against (-1, 0, 0, 0) gives -1, and p_b
    // turns into (1, 0, 0, 0). A failure message prints this adjusted p_b, not the one passed in.
    const math::Fixed sign = (p_a.w * p_b.w + p_a.x * p_b.x + p_a.y * p_b.y + p_a.z * p_b.z) < math::Fixed() ? -1 : 1;
    const math::Fixed a[4] = {p_a.w, p_a.x, p_a.y, p_a.z};
    const math::Fixed b[4] = {p_b.w * sign, p_b.x * sign, p_b.y * sign, p_b.z * sign};
    for (int i = 0; i < 4; ++i) {
        if (std::labs(static_cast<long>(a[i].Raw()) - b[i].Raw()) > p_iRaw)
            return ::testing::AssertionFailure()
                   << "(" << a[0].ToFloat() << ", " << a[1].ToFloat() << ", " << a[2].ToFloat() << ", "
                   << a[3].ToFloat() << ") is not (" << b[0].ToFloat() << ", " << b[1].ToFloat() << ", "
                   << b[2].ToFloat() << ", " << b[3].ToFloat() << ")";
    }
    return ::testing::AssertionSuccess();
}

// A node that reports its deletion and counts the calls a test watches.
class ProbeNode : public scene::Node {
public:
    // A given p_pDeleted must outlive the node, as the destructor writes through it; null turns
    // the report off. p_eType changes only what GetType answers: the object stays a ProbeNode and
    // must not be cast to the class of that type.
    ProbeNode(scene::Scene3D* p_pScene, bool p_bParentOwned, int* p_pDeleted = nullptr,
              scene::NodeType p_eType = scene::NODE_TYPE_NODE)
        : scene::Node(p_pScene, p_bParentOwned), m_pDeleted(p_pDeleted), m_eType(p_eType)
    {
    }
    ~ProbeNode() override
    {
        if (m_pDeleted) ++*m_pDeleted;
    }
    scene::NodeType GetType() const override { return m_eType; }
    void SetDirtyTransform() override
    {
        // Counted before the base call and without looking at the current state, so marking a node
        // that is already dirty counts again.
        ++m_iDirtyCalls;
        scene::Node::SetDirtyTransform();
    }
    void Render() override
    {
        ++m_iRenders;
        scene::Node::Render();
    }

    int* m_pDeleted;
    scene::NodeType m_eType;
    int m_iDirtyCalls = 0;
    int m_iRenders = 0;
};

// Captures the engine's log lines (the current heap the engine's lists need
// is made once for the whole program).
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    bool Warned(const std::string& p_sText) const { return enginetest::AnyLineContains(m_lines, p_sText); }

    // Must exist for as long as the log output does: TearDown deletes the loggers before the
    // fixture and this vector are destroyed.
    std::vector<std::string> m_lines;
};

}  // namespace scenetest

#endif
