#ifndef TESTS_SCENE_ACTOR_ACTORFILES_H
#define TESTS_SCENE_ACTOR_ACTORFILES_H

// Test-side writers of actor-definition files and ".mesh" replacement
// files: each field left empty (or absent) writes no attribute.

#include <string>
#include <vector>

namespace actortest {

struct Attr {
    std::string name, value;
};

struct EventSpec {
    std::vector<Attr> attrs;  // "time", "do"
};

struct AnimSpec {
    std::vector<Attr> attrs;  // "name", "start", "end", "resource", "type"
    std::vector<EventSpec> events;
};

struct MeshSpec {
    std::vector<Attr> attrs;        // "name", "file"
    std::vector<std::string> lods;  // "meshlod" files
};

struct DefinitionSpec {
    std::string element = "actor";
    std::vector<Attr> rootAttrs;  // "mesh", "file" or "model"
    bool lodsElement = false;
    std::vector<std::string> lods;  // "distance" per "lod" ("" writes none)
    std::vector<AnimSpec> anims;
    bool materialsElement = false;
    std::string materialsFile;
    std::vector<std::string> materialEntries;  // raw elements inside "materials"
    std::vector<MeshSpec> meshes;
};

std::string DefinitionXml(const DefinitionSpec& p_spec);

// A materialInstance element; a "bind" element.
std::string InstanceXml(const std::vector<Attr>& p_attrs, const std::string& p_sBody = "");
std::string BindXml(const std::string& p_sNode, const std::string& p_sMaterial, const std::string& p_sName = "");

// A ".mesh" file: the model file and raw entries inside "materials".
std::string MeshFileXml(const std::string& p_sModel, const std::vector<std::string>& p_materialEntries);

// A material library of one-pass materials by name and vertex program;
// textured materials sample "g_texture0".
struct MaterialSpec {
    std::string name, vs = "pos.fx:vs_main";
};
std::string MaterialLibraryXml(const std::vector<MaterialSpec>& p_materials);

}  // namespace actortest

#endif
