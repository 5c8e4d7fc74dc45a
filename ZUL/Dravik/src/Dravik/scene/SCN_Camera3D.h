#ifndef SCN_CAMERA3D_H
#define SCN_CAMERA3D_H

#include "math/MATH_Fixed.h"
#include "math/MATH_Frustum.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec3D.h"
#include "scene/SCN_Node.h"

namespace scene {

// Tells the scene whether a node is worth drawing.
class ICuller {
public:
    virtual ~ICuller() {}
    virtual bool Accept(Node* p_pNode) = 0;
};

// The node through which a scene is seen. Apply makes it current: it hands
// its view and a perspective projection for the current viewport to the
// render state and rebuilds its frustum, which Accept, Project and UnProject
// then use.
class Camera3D : public Node, public ICuller {
public:
    explicit Camera3D(Scene3D* p_pScene);
    ~Camera3D() override = default;

    NodeType GetType() const override { return NODE_TYPE_CAMERA; }

    // The view from the node's world transform (or the given view), the
    // projection, both handed to the render state, and the frustum. Touches
    // no graphics call of its own.
    virtual void Apply();
    // False when the node's world box lies wholly outside the frustum, and
    // for a node with no box at all.
    bool Accept(Node* p_pNode) override;

    // Sets the vertical field of view that gives the horizontal one (degrees)
    // in the current viewport. Angles are held within 1 to 179 degrees; with
    // no viewport the field of view stays as it was.
    void SetFovDegreesHorizonal(math::Fixed p_fDegrees);
    // World point to viewport pixels (top-left origin, y down) and depth (-1
    // at the near plane, 1 at the far plane). A point in the eye's plane has
    // no projection and lands in the middle at depth 0.
    void Project(math::Vec3D* p_pOut, const math::Vec3D& p_world);
    // The inverse of Project; the zero vector where there is no inverse.
    void UnProject(math::Vec3D* p_pOut, const math::Vec3D& p_screen);

    // Vertical field of view in degrees.
    math::Fixed m_fFov;
    math::Fixed m_fNear;
    math::Fixed m_fFar;
    math::Matrix4 m_mView;
    math::Matrix4 m_mProjection;
    math::Matrix4 m_mGivenView;
    bool m_bUseGivenView;
    math::Frustum m_frustum;

private:
    math::Matrix4 ViewFromNode();
};

class Actor;

// A camera that follows a camera of an actor's model: every Apply takes the
// model camera's eye, target and up from the actor and resets the field of
// view to 54 degrees horizontally. Without an actor it keeps its last view.
class AttatchedCamera3D : public Camera3D {
public:
    explicit AttatchedCamera3D(Scene3D* p_pScene) : Camera3D(p_pScene), m_pActor(nullptr), m_iCameraIndex(-1) {}
    void Apply() override;

    Actor* m_pActor;
    int m_iCameraIndex;
};

}  // namespace scene

#endif
