/*
 * Builds the XML text of actor definitions, mesh replacements and material libraries by joining
 * strings. Nothing is escaped or checked, so callers pass text that is ready for XML. That also
 * lets the results of InstanceXml and BindXml go unchanged into the material entries of
 * DefinitionXml and MeshFileXml.
 */
#include "ActorFiles.h"

namespace actortest {

namespace {

// Each pair brings its own leading space, so the result can directly follow an element name and an
// empty list adds nothing. A pair with an empty value is still written, as name="".
std::string Attrs(const std::vector<Attr>& p_attrs)
{
    std::string s;
    for (const Attr& a : p_attrs) s += " " + a.name + "=\"" + a.value + "\"";
    return s;
}

}  // namespace

std::string DefinitionXml(const DefinitionSpec& p_spec)
{
    std::string s = "<" + p_spec.element + Attrs(p_spec.rootAttrs) + ">";
    // The flag decides, not the list: without it the distances are ignored, and with it an empty
    // list still writes an empty element. The materials below follow the same rule.
    if (p_spec.lodsElement) {
        s += "<lods>";
        // An empty distance still writes its element, so {"10", ""} gives two levels, the second
        // without a distance.
        for (const std::string& d : p_spec.lods) s += d.empty() ? "<lod/>" : "<lod distance=\"" + d + "\"/>";
        s += "</lods>";
    }
    for (const AnimSpec& a : p_spec.anims) {
        s += "<anim" + Attrs(a.attrs) + ">";
        for (const EventSpec& e : a.events) s += "<event" + Attrs(e.attrs) + "/>";
        s += "</anim>";
    }
    if (p_spec.materialsElement) {
        s += "<materials" + (p_spec.materialsFile.empty() ? std::string() : " file=\"" + p_spec.materialsFile + "\"") +
             ">";
        for (const std::string& e : p_spec.materialEntries) s += e;
        s += "</materials>";
    }
    for (const MeshSpec& m : p_spec.meshes) {
        s += "<mesh" + Attrs(m.attrs) + ">";
        for (const std::string& l : m.lods) s += "<meshlod file=\"" + l + "\"/>";
        s += "</mesh>";
    }
    return s + "</" + p_spec.element + ">";
}

std::string InstanceXml(const std::vector<Attr>& p_attrs, const std::string& p_sBody)
{
    return "<materialInstance" + Attrs(p_attrs) + ">" + p_sBody + "</materialInstance>";
}

std::string BindXml(const std::string& p_sNode, const std::string& p_sMaterial, const std::string& p_sName)
{
    return "<bind node=\"" + p_sNode + "\" material=\"" + p_sMaterial + "\"" +
           (p_sName.empty() ? std::string() : " name=\"" + p_sName + "\"") + "/>";
}

std::string MeshFileXml(const std::string& p_sModel, const std::vector<std::string>& p_materialEntries)
{
    std::string s = "<mesh file=\"" + p_sModel + "\"><materials>";
    for (const std::string& e : p_materialEntries) s += e;
    return s + "</materials></mesh>";
}

std::string MaterialLibraryXml(const std::vector<MaterialSpec>& p_materials)
{
    std::string s = "<library>";
    for (const MaterialSpec& m : p_materials)
        s += "<material name=\"" + m.name + "\"><technique name=\"shading\"><shaders vs=\"" + m.vs +
             "\"/><depth test=\"off\" write=\"off\"/><culling mode=\"none\"/></technique></material>";
    return s + "</library>";
}

}  // namespace actortest
