/*
 * Builds POD files in memory for the reader tests. Marker and Block append raw tagged blocks to a
 * byte vector, and the scene functions are built on them, so a test can mix whole scenes with
 * blocks written by hand. WriteScene puts the version first and then calls WriteSceneBody, which
 * writes the counts ahead of the records and hands each node to WriteNode. The scene's fixed flag
 * is passed down to the value blocks, so one description yields a float file or a 16.16 file.
 */
#include "PodWriter.h"

#include <cstring>

namespace podtest {

// For example 0.1 gives 6553, cut from about 6553.6, and -2.25 gives -147456. The input must stay
// below 32768 in size, or the result does not fit and the cast is undefined.
int32_t Fx(float p_f)
{
    return static_cast<int32_t>(p_f * 65536.0f);
}

void PodWriter::Marker(uint32_t p_uTag, uint32_t p_uLength)
{
    // The words go out in the byte order of the machine running the test, which is the order a
    // reader on the same machine expects.
    const uint32_t words[2] = {p_uTag, p_uLength};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(words);
    bytes.insert(bytes.end(), p, p + 8);
}

// Nothing is padded, so after the 11-byte version text the next marker starts at an odd offset.
// The length is taken as given; p_pData must really hold that many bytes.
void PodWriter::Block(uint32_t p_uTag, const void* p_pData, uint32_t p_uLength)
{
    Marker(p_uTag, p_uLength);
    const unsigned char* p = static_cast<const unsigned char*>(p_pData);
    bytes.insert(bytes.end(), p, p + p_uLength);
}

void PodWriter::Text(uint32_t p_uTag, const std::string& p_s, bool p_bTerminator)
{
    // c_str() guarantees a zero after the last character, so reading one byte past size() is
    // valid. "abc" gives a length of 4, or 3 without the terminator.
    Block(p_uTag, p_s.c_str(), static_cast<uint32_t>(p_s.size() + (p_bTerminator ? 1 : 0)));
}

void PodWriter::Values(uint32_t p_uTag, const std::vector<float>& p_values, bool p_bFixed)
{
    std::vector<int32_t> words(p_values.size());
    for (size_t i = 0; i < p_values.size(); ++i) {
        if (p_bFixed) {
            words[i] = Fx(p_values[i]);
        } else {
            // Copies the float's bits unchanged; a cast would turn 1.5 into the integer 1.
            std::memcpy(&words[i], &p_values[i], 4);
        }
    }
    Block(p_uTag, words.data(), static_cast<uint32_t>(words.size() * 4));
}

void WriteNode(PodWriter& p_w, const Node& p_node, bool p_bFixed)
{
    p_w.Begin(2013);
    // The cast turns -1 into 0xFFFFFFFF, the form in which the file stores "none".
    p_w.U32(5000, static_cast<uint32_t>(p_node.index));
    if (!p_node.name.empty()) p_w.Text(5001, p_node.name);
    p_w.U32(5002, static_cast<uint32_t>(p_node.material));
    p_w.U32(5003, static_cast<uint32_t>(p_node.parent));
    p_w.U32(5012, p_node.animFlags);
    // An empty array leaves its block out entirely. Its length is not checked against the flags or
    // the frame count, so a caller can describe an inconsistent node.
    if (!p_node.positions.empty()) p_w.Values(5007, p_node.positions, p_bFixed);
    if (!p_node.rotations.empty()) p_w.Values(5008, p_node.rotations, p_bFixed);
    if (!p_node.scales.empty()) p_w.Values(5009, p_node.scales, p_bFixed);
    if (!p_node.matrices.empty()) p_w.Values(5011, p_node.matrices, p_bFixed);
    p_w.End(2013);
}

void WriteSceneBody(PodWriter& p_w, const Scene& p_scene)
{
    const bool fx = p_scene.fixed;
    p_w.Begin(1001);
    p_w.Values(2000, {p_scene.background[0], p_scene.background[1], p_scene.background[2]}, fx);
    p_w.Values(2001, {p_scene.ambient[0], p_scene.ambient[1], p_scene.ambient[2]}, fx);
    // The counts come before the records because the reader refuses a record whose count it has
    // not yet seen.
    p_w.U32(2002, static_cast<uint32_t>(p_scene.cameras.size()));
    p_w.U32(2003, static_cast<uint32_t>(p_scene.lights.size()));
    // Ready-made records replace the empty ones, so the count must come from whichever set is
    // written below.
    p_w.U32(2004, p_scene.meshRecords.empty() ? p_scene.meshes : uint32_t(p_scene.meshRecords.size()));
    p_w.U32(2005, static_cast<uint32_t>(p_scene.nodes.size()));
    p_w.U32(2006, p_scene.meshNodeCount);
    p_w.U32(2007, static_cast<uint32_t>(p_scene.textures.size()));
    p_w.U32(2008, static_cast<uint32_t>(p_scene.materials.size()));
    p_w.U32(2009, p_scene.frameCount);
    // Must agree with the form used for the values, including the two colours already written
    // above.
    p_w.U32(2016, fx ? 1 : 0);
    for (const Camera& c : p_scene.cameras) {
        p_w.Begin(2010);
        p_w.U32(8000, static_cast<uint32_t>(c.target));
        p_w.Values(8001, {c.fov}, fx);
        p_w.Values(8002, {c.farPlane}, fx);
        p_w.Values(8003, {c.nearPlane}, fx);
        if (!c.fovFrames.empty()) p_w.Values(8004, c.fovFrames, fx);
        p_w.End(2010);
    }
    for (const Light& l : p_scene.lights) {
        p_w.Begin(2011);
        p_w.U32(7000, static_cast<uint32_t>(l.target));
        p_w.Values(7001, {l.colour[0], l.colour[1], l.colour[2]}, fx);
        p_w.U32(7002, l.type);
        p_w.End(2011);
    }
    // These bytes already include their own begin and end markers, so they are appended as they
    // are.
    for (const std::vector<unsigned char>& record : p_scene.meshRecords)
        p_w.bytes.insert(p_w.bytes.end(), record.begin(), record.end());
    for (uint32_t i = 0; p_scene.meshRecords.empty() && i < p_scene.meshes; ++i) {
        p_w.Begin(2012);
        p_w.U32(6000, 0);
        p_w.End(2012);
    }
    for (const Node& n : p_scene.nodes) WriteNode(p_w, n, fx);
    for (const std::string& t : p_scene.textures) {
        p_w.Begin(2014);
        p_w.Text(4000, t);
        p_w.End(2014);
    }
    for (const Material& m : p_scene.materials) {
        p_w.Begin(2015);
        p_w.Text(3000, m.name);
        p_w.U32(3001, static_cast<uint32_t>(m.texture));
        p_w.Values(3002, {m.opacity}, fx);
        p_w.Values(3003, {m.ambient[0], m.ambient[1], m.ambient[2]}, fx);
        p_w.Values(3004, {m.diffuse[0], m.diffuse[1], m.diffuse[2]}, fx);
        p_w.Values(3005, {m.specular[0], m.specular[1], m.specular[2]}, fx);
        p_w.Values(3006, {m.shininess}, fx);
        p_w.Text(3007, "fx.pfx");
        p_w.Text(3008, "effect");
        p_w.End(2015);
    }
    p_w.End(1001);
}

// Sets the node side only. The caller still has to set meshes or meshRecords for node 0 to have a
// mesh to refer to.
Scene MeshScene(const std::string& p_sName)
{
    Scene s;
    s.meshNodeCount = 1;
    Node mesh;
    mesh.index = 0;
    mesh.name = p_sName;
    s.nodes.push_back(mesh);
    return s;
}

std::vector<unsigned char> WriteScene(const Scene& p_scene)
{
    PodWriter w;
    w.Version();
    WriteSceneBody(w, p_scene);
    return w.bytes;
}

std::vector<float> Identity()
{
    // Translation sits in elements 12 to 14, which tests overwrite to move a node.
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Gives an animated node the same entry in each frame; a 3-float position repeated 4 times is 12
// floats. Zero times gives an empty array, whose block WriteNode leaves out.
std::vector<float> Repeat(const std::vector<float>& p_entry, uint32_t p_uTimes)
{
    std::vector<float> out;
    for (uint32_t i = 0; i < p_uTimes; ++i) out.insert(out.end(), p_entry.begin(), p_entry.end());
    return out;
}

}  // namespace podtest
