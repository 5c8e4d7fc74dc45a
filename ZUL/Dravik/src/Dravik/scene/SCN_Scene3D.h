#ifndef SCN_SCENE3D_H
#define SCN_SCENE3D_H

#include "ZUL_LinkedList.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec3D.h"
#include "scene/SCN_AutonamedRegistry.h"

namespace scene {

class Actor;
class Camera3D;
class DebugLines;
class Node;
class ICuller;
class TextNode;

// One 3D scene: its top-level nodes by unique name, and lists of its nodes by
// kind. The lists hold the nodes' scene::Node addresses (every node class
// has Node as its first base). The scene owns the nodes it registers or
// lists, except parent-owned ones, and deletes them in DestroyNode and
// CleanUp.
class Scene3D {
public:
    Scene3D();
    ~Scene3D();
    Scene3D(const Scene3D&) = delete;
    Scene3D& operator=(const Scene3D&) = delete;

    // Unregisters, unlists, unlinks and deletes a node that is not
    // parent-owned; with p_bRecursive its children first go the same way.
    void DestroyNode(Node* p_pNode, bool p_bRecursive);
    // A new actor of the definition, registered under the node name (or its
    // own name, or "Node_0") made unique, and listed. The position and
    // rotation are not applied: the actor starts at the origin.
    Actor* CreateActor(const char* p_sDefinition, const char* p_sNodeName, const math::Vec3D& p_pos,
                       const math::Vec3D& p_rotation);
    // Every actor chooses its level of detail for the camera.
    void SelectLOD(Camera3D* p_pCamera);
    // Destroys every registered node with its subtree; the scene is empty
    // afterwards.
    void CleanUp();
    // Draws the actors that have no parent (the others are drawn through
    // their parent) and the text nodes placed in the world, then hands the
    // ambient colour to the render state.
    void Render();
    // Draws the screen-placed text nodes for the camera.
    void RenderText(Camera3D* p_pCamera);
    // Files a text node: registered under the name (null: its own name or
    // Node_0, made unique) and put in the text-node list. The scene owns it
    // from then on.
    void AddTextNode(TextNode* p_pNode, const char* p_sName);
    // Adds the twelve edges of every registered node's world box to the
    // lines, in the registry's slot order: green for lights, red for the
    // rest. A node whose box is empty adds nothing.
    void DumpNodesBoundingBox(DebugLines* p_pLines);
    void Dump() {}
    void DumpNode(Node*, const char*, bool) {}

    ZUL::LinkedList m_lDirectionalLights;
    ZUL::LinkedList m_lLights;  // point and spot lights
    ZUL::LinkedList m_lActors;
    ZUL::LinkedList m_lTextNodes;
    AutonamedRegistry m_registry;
    math::Fixed m_aAmbient[3];
    // When set, actors ask it whether they are visible before they draw.
    ICuller* m_pCuller;

private:
    // Unregisters and unlists the node and unlinks it from its parent.
    void Detach(Node* p_pNode);
};

}  // namespace scene

#endif
