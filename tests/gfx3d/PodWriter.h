#ifndef TESTS_GFX3D_PODWRITER_H
#define TESTS_GFX3D_PODWRITER_H

// Test-side POD writer: tagged blocks by hand (for damaged files), and whole
// scenes described by value, written with float values or as 16.16.

#include <cstdint>
#include <string>
#include <vector>

namespace podtest {

const uint32_t kEnd = 0x80000000u;

// 16.16 as the reader's conversion makes it: times 65536 in single
// precision, truncated toward zero.
int32_t Fx(float p_f);

class PodWriter {
public:
    std::vector<unsigned char> bytes;

    void Marker(uint32_t p_uTag, uint32_t p_uLength);
    void Block(uint32_t p_uTag, const void* p_pData, uint32_t p_uLength);
    void U32(uint32_t p_uTag, uint32_t p_uValue) { Block(p_uTag, &p_uValue, 4); }
    void Text(uint32_t p_uTag, const std::string& p_s, bool p_bTerminator = true);
    void Begin(uint32_t p_uTag) { Marker(p_uTag, 0); }
    void End(uint32_t p_uTag) { Marker(p_uTag | kEnd, 0); }
    void Version() { Block(1000, "AB.POD.2.0", 11); }
    // Values as floats, or as 16.16 when p_bFixed.
    void Values(uint32_t p_uTag, const std::vector<float>& p_values, bool p_bFixed);
};

struct Node {
    int32_t index = -1;
    std::string name;
    int32_t material = -1;
    int32_t parent = -1;
    uint32_t animFlags = 0;
    std::vector<float> positions, rotations, scales, matrices;
};

struct Camera {
    int32_t target = -1;
    float fov = 0.7f, farPlane = 100.0f, nearPlane = 0.5f;
    std::vector<float> fovFrames;
};

struct Light {
    int32_t target = -1;
    float colour[3] = {1.0f, 0.5f, 0.25f};
    uint32_t type = 1;
};

struct Material {
    std::string name = "mat";
    int32_t texture = 0;
    float opacity = 0.99999f, ambient[3] = {0.1f, 0.2f, 0.3f}, diffuse[3] = {0.4f, 0.5f, 0.6f},
          specular[3] = {0.7f, 0.8f, 0.9f}, shininess = 12.5f;
};

struct Scene {
    bool fixed = false;
    uint32_t frameCount = 0;
    uint32_t meshNodeCount = 0;
    float background[3] = {0.25f, 0.5f, 0.99999f};
    float ambient[3] = {0.0f, -0.75f, 1.5f};
    std::vector<Node> nodes;
    std::vector<Camera> cameras;
    std::vector<Light> lights;
    std::vector<Material> materials;
    std::vector<std::string> textures;
    uint32_t meshes = 0;  // empty mesh records
    // Whole mesh records (tag 2012 blocks), written instead of the empty ones
    // when not empty.
    std::vector<std::vector<unsigned char>> meshRecords;
};

// A scene of one mesh node: node 0 is mesh 0, named p_sName; the other nodes
// (bones, lights, cameras) follow it.
Scene MeshScene(const std::string& p_sName = "body");

void WriteNode(PodWriter& p_w, const Node& p_node, bool p_bFixed);
void WriteSceneBody(PodWriter& p_w, const Scene& p_scene);    // 1001 .. end of scene
std::vector<unsigned char> WriteScene(const Scene& p_scene);  // version + scene

// Identity matrix, translation and quaternion helpers for node arrays.
std::vector<float> Identity();
std::vector<float> Repeat(const std::vector<float>& p_entry, uint32_t p_uTimes);

}  // namespace podtest

#endif
