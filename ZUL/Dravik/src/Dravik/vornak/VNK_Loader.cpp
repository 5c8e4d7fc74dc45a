// Loading .vnkb sprite files: header, material list, packed animations and the
// atlas textures of their quad nodes. The keyframed layout is in
// VNK_LoaderKeyframed.cpp.
#include <cstring>
#include <new>

#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_TextureManager.h"
#include "vornak/VNK_FileImage.h"
#include "vornak/VNK_Loading.h"
#include "vornak/VNK_Sprite.h"

namespace vornak {

// Turns the bytes of a .vnkb file into usable records in place: offsets inside the buffer are
// checked through FileImage and replaced by links, so the animation tables point straight into the
// file's own data. LoadFromVNKB uncompresses the buffer, RelocateImage reads the header and
// materials and then picks the packed or the keyframed walk, and only a file that passes is
// registered. This pointer hands the current image to LoadNonPackedFromVNKB, so two loads must not
// overlap. Records can be shared, which is why the walks test whether a field is already done
// before converting it.
FileImage* g_pLoadingImage = nullptr;

namespace {

// Nodes of a version-5 file carry no material index.
constexpr uint32_t kVersionNoMaterials = 5;

void ApplyVersionRule(uint32_t p_uVersion, uint32_t& p_uFlags)
{
    // Keeps the low 22 bits and sets the upper ten: 0x00400003 becomes 0xffc00003. Applying it
    // twice gives the same value, so a node reached again is not harmed.
    if (p_uVersion == kVersionNoMaterials) p_uFlags = (p_uFlags & 0x3fffffu) | 0xffc00000u;
}

}  // namespace

// Returns the atlas's position in m_lTextureList, loading the texture on first use. A texture that
// could not be made still gets an entry and an index, so the same name is not tried again for this
// file.
uint32_t ResolveAtlas(Sprite::LoadedFile* p_pFile, const char* p_szName, bool p_bFromXml)
{
    uint32_t index = 0;
    if (p_pFile->m_textureIndices.TryGetValue(p_szName, index)) return index;

    const char* path = p_szName;
    bool tooLong = false;
    // Replacement names apply only to atlases that do not come from XML; a name missing from the
    // table is used unchanged.
    const ZUL::HashTable<const char*>* replacements = p_bFromXml ? nullptr : Sprite::m_pReplacementAtlasTable;
    const char* replaced = nullptr;
    const char* name =
        (replacements && replacements->TryGetValue(p_szName, replaced) && replaced) ? replaced : p_szName;
    if (!p_bFromXml && (p_pFile->m_uHeaderFlags & rec::kHeaderRelativeAtlas) && Sprite::m_strPathPrefix[0]) {
        // The sum must stay below 256 to leave room for the terminator: a prefix of 200 characters
        // takes a name of 55, but not one of 56.
        if (str::len(Sprite::m_strPathPrefix) + str::len(name) >= sizeof(Sprite::m_strFullPath)) {
            dravik::Logger::LogError("Vornak atlas path %s%s is too long", Sprite::m_strPathPrefix, name);
            tooLong = true;
        } else {
            str::print(Sprite::m_strFullPath, sizeof(Sprite::m_strFullPath), "%s%s", Sprite::m_strPathPrefix, name);
            path = Sprite::m_strFullPath;
        }
    } else {
        path = name;
    }

    ZUL::sptr<gfx::Texture> texture;
    if (!tooLong && gfx::TextureManager::m_pInstance) {
        texture = gfx::TextureManager::m_pInstance->CreateTexture(path, gfx::Texture::FORMAT_FROM_FILE,
                                                                  p_pFile->GetTextureCreationFlags(), false, nullptr);
    }
    // The count before Add is the new entry's position, so the first atlas gets 0 and the third
    // gets 2.
    index = p_pFile->m_lTextureList.GetCount();
    p_pFile->m_lTextureList.Add(texture.get());
    // Both tables use the name written in the file, not the replacement or the full path, because
    // that is what the lookup at the top receives. m_textures keeps the reference, while the list
    // takes only the pointer from get().
    p_pFile->m_textures[p_szName] = texture;
    p_pFile->m_textureIndices[p_szName] = index;
    return index;
}

// Loads the material list at `p_uOffset`: a count, then that many keys.
static void LoadMaterialList(FileImage& p_img, Sprite::LoadedFile* p_pFile, uint32_t p_uOffset)
{
    const uint32_t* count = p_img.Get<uint32_t>(p_uOffset, 1, FileImage::TAG_MATERIAL_COUNT);
    if (!count) return;
    // The keys follow the four-byte count as zero-terminated strings without padding. With the
    // list at 100, the key "wood" starts at 104 and the next one at 109.
    uint32_t at = p_uOffset + 4;
    for (uint32_t i = 0; i < *count && p_img.Ok(); ++i) {
        const char* key = p_img.String(at);
        if (!key) return;
        ZUL::sptr<gfx::Material> material;
        if (gfx::MaterialManager::m_pInstance)
            material = gfx::MaterialManager::m_pInstance->LoadSingleMaterial(key, false);
        // Without a material manager an empty entry is added, so later materials keep their
        // positions in the list.
        p_pFile->m_lMaterials.Add(material);
        at += str::len(key) + 1;
    }
}

// Checks and links one event record and its parameters.
bool RelocateEvent(FileImage& p_img, Sprite::VNKBEvent* p_pEvent)
{
    p_img.Link(p_pEvent->name, p_img.String(p_img.Offset(p_pEvent->name)));
    if (p_pEvent->paramCount == 0) {
        p_img.Link(p_pEvent->params, nullptr);
        return p_img.Ok();
    }
    Sprite::Param* params =
        p_img.Get<Sprite::Param>(p_img.Offset(p_pEvent->params), p_pEvent->paramCount, FileImage::TAG_PARAM);
    if (!params) return false;
    p_img.Link(p_pEvent->params, params);
    for (uint32_t i = 0; i < p_pEvent->paramCount && p_img.Ok(); ++i) {
        // An offset of 0 stands for a parameter without a string and becomes a null link.
        const uint32_t at = p_img.Offset(params[i].m_szString);
        p_img.Link(params[i].m_szString, at ? p_img.String(at) : nullptr);
    }
    return p_img.Ok();
}

static bool RelocateEventLink(FileImage& p_img, RelPtr<Sprite::VNKBEvent>& p_link)
{
    const uint32_t at = p_img.Offset(p_link);
    // An offset of 0 means the frame has no such event; that is valid, and the link is left as it
    // is.
    if (!at) return true;
    Sprite::VNKBEvent* ev = p_img.Get<Sprite::VNKBEvent>(at, 1, FileImage::TAG_EVENT);
    if (!ev) return false;
    p_img.Link(p_link, ev);
    return RelocateEvent(p_img, ev);
}

static bool RelocateNode(FileImage& p_img, Sprite::LoadedFile* p_pFile, uint32_t p_uVersion, Sprite::VNKBNode& p_node)
{
    p_img.Link(p_node.name, p_img.String(p_img.Offset(p_node.name)));
    const math::Fixed* matrix =
        static_cast<const math::Fixed*>(p_img.Records(p_img.Offset(p_node.matrix), 1, 64, FileImage::TAG_MATRIX, true));
    if (!matrix) return p_img.Fail("a node has no matrix");
    p_img.Link(p_node.matrix, matrix);
    ApplyVersionRule(p_uVersion, p_node.flags);
    // A quad's resource changes from a text offset to an atlas index, so it may be converted once
    // only. If offset 900 had become index 2, a second pass would look for an atlas name at byte
    // 2.
    if (p_img.Done(&p_node.resource)) return p_img.Ok();
    const uint32_t at = static_cast<uint32_t>(p_node.resource.m_iOffset);
    if (p_node.IsQuad()) {
        const char* atlas = p_img.String(at);
        if (!atlas) return false;
        // The field receives a plain number instead of a link, so it has to be marked by hand.
        p_img.MarkDone(&p_node.resource);
        p_node.resource.m_iOffset = static_cast<int32_t>(ResolveAtlas(p_pFile, atlas, p_pFile->m_bFromXml != 0));
    } else if (p_node.flags & kNodeEffect) {
        p_img.Link(p_node.resource, p_img.String(at));
    } else {
        // Nothing reads the resource of other nodes; keep it only when it is a text.
        const char* text = nullptr;
        // A terminator must exist before the end of the image; without one the resource becomes
        // null and the load carries on.
        if (at < p_img.Size() && std::memchr(p_img.Data() + at, 0, p_img.Size() - at)) text = p_img.String(at);
        p_img.Link(p_node.resource, text);
    }
    return p_img.Ok();
}

// Walks animations, frames and nodes, linking each level before it goes down to the next. The
// first bad record ends the load, and the caller then deletes the whole file, including the
// animations already inserted.
static bool LoadPacked(FileImage& p_img, Sprite::LoadedFile* p_pFile, const rec::Header& p_header)
{
    p_pFile->m_bPacked = 1;
    Sprite::VNKBAnim* anims = p_img.Get<Sprite::VNKBAnim>(p_header.animTable, p_header.animCount, FileImage::TAG_ANIM);
    if (!p_img.Ok()) return false;
    for (uint32_t a = 0; a < p_header.animCount; ++a) {
        Sprite::VNKBAnim& anim = anims[a];
        const char* name = p_img.String(p_img.Offset(anim.name));
        if (!name) return false;
        p_img.Link(anim.name, name);
        Sprite::VNKBFrame* frames =
            p_img.Get<Sprite::VNKBFrame>(p_img.Offset(anim.frames), anim.frameCount, FileImage::TAG_FRAME);
        if (!p_img.Ok()) return false;
        p_img.Link(anim.frames, frames);
        // The table receives the address of the record inside m_pData, so that buffer must live as
        // long as the animations are used.
        p_pFile->InsertAnim(name, &anim);
        for (uint32_t f = 0; f < anim.frameCount; ++f) {
            Sprite::VNKBFrame& frame = frames[f];
            // A frame shared with an earlier animation was relocated and
            // counted with it; walking its nodes again for every animation that
            // names it would make the load grow with the product of the counts.
            if (p_img.Done(&frame.nodes)) continue;
            Sprite::VNKBNode* nodes =
                p_img.Get<Sprite::VNKBNode>(p_img.Offset(frame.nodes), frame.nodeCount, FileImage::TAG_NODE);
            if (!p_img.Ok()) return false;
            p_img.Link(frame.nodes, nodes);
            if (!RelocateEventLink(p_img, frame.onEnter) || !RelocateEventLink(p_img, frame.onLeave)) return false;
            const uint32_t sound = p_img.Offset(frame.sound);
            p_img.Link(frame.sound, sound ? p_img.String(sound) : nullptr);
            int quads = 0;
            int effects = 0;
            for (uint32_t n = 0; n < frame.nodeCount; ++n) {
                if (!RelocateNode(p_img, p_pFile, p_header.version, nodes[n])) return false;
                // Counted after RelocateNode, which may rewrite the node's flags.
                if (nodes[n].IsQuad()) ++quads;
                if (nodes[n].IsEffect()) ++effects;
            }
            // The slot counts hold the largest need of a single frame, not a sum: frames with 3, 7
            // and 5 quads give 7.
            if (quads > p_pFile->m_iNumQuadSlots) p_pFile->m_iNumQuadSlots = quads;
            if (effects > p_pFile->m_iNumEffectSlots) p_pFile->m_iNumEffectSlots = effects;
            if (!p_img.Ok()) return false;
        }
    }
    return p_img.Ok();
}

// Relocates a .vnkb image (read from a file or built from XML) into p_pFile.
bool RelocateImage(Sprite::LoadedFile* p_pFile, const char* p_szPath)
{
    FileImage img(p_pFile->m_pData, p_pFile->m_uDataSize, p_szPath);
    g_pLoadingImage = &img;
    rec::Header* header = img.Get<rec::Header>(0, 1, FileImage::TAG_HEADER);
    bool ok = header != nullptr;
    if (ok) {
        // Stored before any node is read, because ResolveAtlas takes the relative-path and
        // point-sampling flags from the file.
        p_pFile->m_uHeaderFlags = header->flags;
        // The bits above the lowest eight are the byte offset of the material list: 0x00012003
        // gives 0x120. Zero means the file has no list.
        const uint32_t materials = header->flags >> 8;
        if (materials) LoadMaterialList(img, p_pFile, materials);
        ok = img.Ok();
    }
    if (ok) {
        if (header->flags & rec::kHeaderKeyframed) {
            ok = Sprite::LoadNonPackedFromVNKB(p_pFile, p_szPath) != nullptr;
        } else {
            ok = LoadPacked(img, p_pFile, *header);
        }
    }
    // The image is a local object, so the global must be cleared on success and failure alike
    // before this function returns.
    g_pLoadingImage = nullptr;
    return ok && img.Ok();
}

// Takes ownership of p_pBuffer whatever the outcome; it ends up as the file's data or is deleted
// here. The result is null if uncompressing or relocating fails.
Sprite::LoadedFile* Sprite::LoadFromVNKB(const char* p_szPath, char* p_pBuffer, int p_iSize, bool p_bPreload)
{
    LoadedFile* file = new LoadedFile(p_szPath);
    if (p_bPreload) file->m_iRefCount = 0;
    unsigned outSize = 0;
    const unsigned size = p_iSize > 0 ? static_cast<unsigned>(p_iSize) : 0;
    unsigned char* data =
        dravik::Platform::UncompressByteArrayHW(reinterpret_cast<unsigned char*>(p_pBuffer), size, &outSize);
    // A different pointer means the data now lives elsewhere, or is null after a failure, so the
    // input is released. The same pointer means the input was used as it stood, and its own size
    // applies.
    if (data != reinterpret_cast<unsigned char*>(p_pBuffer)) {
        delete[] p_pBuffer;
    } else {
        outSize = size;
    }
    file->m_pData = data;
    file->m_uDataSize = data ? outSize : 0;
    if (!data || !RelocateImage(file, p_szPath)) {
        // The file already owns the data, so its destructor frees both; it has not been registered
        // yet, so no table entry is left dangling.
        delete file;
        return nullptr;
    }
    // A variant is registered under its own name, the same key GetPreloadedFile prefers while that
    // name is set.
    RegisterFile(file, m_strVariantName ? m_strVariantName : p_szPath);
    return file;
}

}  // namespace vornak
