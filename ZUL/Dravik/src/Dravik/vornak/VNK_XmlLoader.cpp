// XML sprite files. The loader writes the animations as a packed .vnkb image
// in memory and relocates that image like a file read from storage, so both
// forms share one set of records and checks. Atlas textures are created while
// the image is written, in the document order of the frames and their nodes,
// so the texture ids and load order follow the file as it reads.
#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "math/MATH_Vec4D.h"
#include "memory/MEM_sys.h"
#include "vornak/VNK_Loading.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace vornak {

namespace {

// A growing little-endian byte image with 4-byte aligned records.
class ImageBuilder {
public:
    ImageBuilder() : m_bytes(1024, nullptr) {}
    uint32_t Size() const { return m_bytes.GetCount(); }
    // Grows the image by zero bytes, at most 64 per step, and returns the offset where the new
    // block starts: 100 bytes go in as 64 and then 36. Fields that a writer leaves alone therefore
    // read as 0. Nothing is padded here; alignment holds because the callers ask for multiples of
    // 4.
    uint32_t Reserve(uint32_t p_uBytes)
    {
        const uint32_t at = Size();
        static const unsigned char zeros[64] = {0};
        while (p_uBytes > 0) {
            const uint32_t n = p_uBytes < sizeof(zeros) ? p_uBytes : uint32_t(sizeof(zeros));
            m_bytes.Add(zeros, static_cast<int>(n));
            p_uBytes -= n;
        }
        return at;
    }
    // Appends the text with its terminator and pads it, so whatever follows starts on a multiple
    // of 4. A null pointer is stored as an empty string, which still takes 4 bytes.
    uint32_t AddString(const char* p_sz)
    {
        if (!p_sz) p_sz = "";
        const uint32_t at = Size();
        m_bytes.Add(reinterpret_cast<const unsigned char*>(p_sz), static_cast<int>(str::len(p_sz) + 1));
        // The outer remainder turns a padding of 4 into 0 when the size is already aligned. For
        // "quad" at an aligned offset, 5 bytes are added and 3 follow as padding.
        Reserve((4 - Size() % 4) % 4);
        return at;
    }
    // The Put methods overwrite bytes that exist already, so the offset must lie inside a block
    // reserved earlier. Writers hold offsets and not pointers, because the list may move its bytes
    // when it grows.
    void Put32(uint32_t p_uAt, uint32_t p_uValue) { std::memcpy(m_bytes.GetData() + p_uAt, &p_uValue, 4); }
    void Put16(uint32_t p_uAt, uint16_t p_uValue) { std::memcpy(m_bytes.GetData() + p_uAt, &p_uValue, 2); }
    void Put8(uint32_t p_uAt, uint8_t p_uValue) { m_bytes.GetData()[p_uAt] = p_uValue; }
    bool Ok() const { return m_bytes.GetData() != nullptr || Size() == 0; }
    // A new[] copy the loaded file owns.
    uint8_t* Release()
    {
        uint8_t* out = new uint8_t[Size() ? Size() : 4];
        if (Size()) std::memcpy(out, m_bytes.GetData(), Size());
        return out;
    }

private:
    ZUL::List<unsigned char> m_bytes;
};

bool NameIs(const xml::Element* p_pElement, const char* p_szName)
{
    return p_pElement->GetName() && std::strcmp(p_pElement->GetName(), p_szName) == 0;
}

uint8_t ColorByte(math::Fixed p_c)
{
    return static_cast<uint8_t>((static_cast<int64_t>(p_c.Raw()) * 255) >> 16);
}

// The loaded file being built; the image's atlas names resolve into it.
struct XmlLoad {
    ImageBuilder img;
    Sprite::LoadedFile* file;
    const char* path;
};

// Fills the 36-byte node record at p_uAt, which the caller has reserved. Strings and the matrix
// are appended at the end of the image and the record keeps their offsets. Bytes 12 to 19 depend
// on the kind of node; the other fields are shared.
void WriteNode(XmlLoad& p_load, uint32_t p_uAt, const xml::Element* p_pNode, bool p_bQuad)
{
    ImageBuilder& p_img = p_load.img;
    const char* p_szPath = p_load.path;
    const char* name = p_pNode->GetAttribute("name");
    // The string is appended before Put32 runs, so Put32 fetches the data pointer after any
    // growth.
    p_img.Put32(p_uAt + 0, p_img.AddString(name ? name : ""));
    const char* file = p_pNode->GetAttribute("file");
    if (!file) {
        dravik::Logger::LogWarning("Vornak file %s: a %s node has no file", p_szPath, p_bQuad ? "quad" : "pfx");
    }
    p_img.Put32(p_uAt + 4, p_img.AddString(file ? file : ""));
    if (p_bQuad) {
        // Created now rather than at relocation, which walks frames by index.
        ResolveAtlas(p_load.file, file ? file : "", true);
        p_img.Put32(p_uAt + 8, kNodeQuad);
        const char* w = p_pNode->GetAttribute("width");
        const char* h = p_pNode->GetAttribute("height");
        const char* x = p_pNode->GetAttribute("atlas_x");
        const char* y = p_pNode->GetAttribute("atlas_y");
        p_img.Put16(p_uAt + 12, static_cast<uint16_t>(w ? str::toInt(w) : 0));
        p_img.Put16(p_uAt + 14, static_cast<uint16_t>(h ? str::toInt(h) : 0));
        // A missing atlas position becomes 0xffff, which keeps it distinct from a given position
        // of 0; a missing size is simply 0.
        p_img.Put16(p_uAt + 16, static_cast<uint16_t>(x ? str::toInt(x) : -1));
        p_img.Put16(p_uAt + 18, static_cast<uint16_t>(y ? str::toInt(y) : -1));
        if (const char* key = p_pNode->GetAttribute("material")) {
            // Loaded and let go again: nodes of this form have no material.
            if (gfx::MaterialManager::m_pInstance) gfx::MaterialManager::m_pInstance->LoadSingleMaterial(key, false);
        }
    } else {
        const char* on = p_pNode->GetAttribute("on");
        const char* idx = p_pNode->GetAttribute("idx");
        // Only a value of 1 in "on" selects 0x42; a missing or different value gives kNodeEffect.
        // The index sits in the upper 16 bits, so on="1" with idx="3" yields 0x30042.
        uint32_t flags = (on && str::toInt(on) == 1) ? 0x42u : kNodeEffect;
        flags |= static_cast<uint32_t>(idx ? str::toInt(idx) : 0) << 16;
        p_img.Put32(p_uAt + 8, flags);
        // These two words cover the bytes that hold size and atlas position in a quad.
        p_img.Put32(p_uAt + 12, 0xffffffffu);
        p_img.Put32(p_uAt + 16, 0xffffffffu);
    }
    math::Matrix4 m = math::Matrix4::IDENTITY;
    if (const char* text = p_pNode->GetAttribute("matrix")) {
        m = str::toMatrix4(text);
    } else {
        dravik::Logger::LogWarning("Vornak file %s: node %s has no matrix", p_szPath, name ? name : "");
    }
    // Sixteen 4-byte values live outside the node record, which keeps records at a fixed 36 bytes.
    const uint32_t matrixAt = p_img.Reserve(64);
    for (int i = 0; i < 16; ++i) p_img.Put32(matrixAt + 4 * uint32_t(i), static_cast<uint32_t>(m[i].Raw()));
    p_img.Put32(p_uAt + 20, matrixAt);
    uint8_t color[4] = {255, 255, 255, 255};
    if (const char* text = p_pNode->GetAttribute("color")) {
        const math::Vec4D c = str::toColor4(text);
        color[0] = ColorByte(c.x);
        color[1] = ColorByte(c.y);
        color[2] = ColorByte(c.z);
        color[3] = ColorByte(c.w);
    }
    for (uint32_t i = 0; i < 4; ++i) p_img.Put8(p_uAt + 24 + i, color[i]);
    math::Vec2D offset(0, 0);
    if (const char* text = p_pNode->GetAttribute("offset")) offset = str::toVec2D(text);
    p_img.Put32(p_uAt + 28, static_cast<uint32_t>(offset.x.Raw()));
    p_img.Put32(p_uAt + 32, static_cast<uint32_t>(offset.y.Raw()));
}

// Fills a 36-byte frame record in two passes over the children: the first counts the nodes, the
// second writes them into one block.
void WriteFrame(XmlLoad& p_load, uint32_t p_uAt, const xml::Element* p_pFrame, int p_iNumber)
{
    ImageBuilder& p_img = p_load.img;
    const char* p_szPath = p_load.path;
    p_img.Put32(p_uAt + 0, static_cast<uint32_t>(p_iNumber));
    const math::Vec2D hotspot =
        p_pFrame->GetAttribute("hotspot") ? p_pFrame->GetAttributeVec2D("hotspot") : math::Vec2D();
    p_img.Put32(p_uAt + 8, static_cast<uint32_t>(hotspot.x.Raw()));
    p_img.Put32(p_uAt + 12, static_cast<uint32_t>(hotspot.y.Raw()));
    const char* sfx = p_pFrame->GetAttribute("sfx");
    // Without a sound the field stays 0, which can't be mistaken for a string because the file
    // header occupies offset 0.
    if (sfx && sfx[0]) p_img.Put32(p_uAt + 32, p_img.AddString(sfx));

    uint32_t count = 0;
    for (const xml::Element* c = p_pFrame->IterateChildren(nullptr); c; c = p_pFrame->IterateChildren(c)) {
        if (NameIs(c, "quad") || NameIs(c, "pfx")) {
            ++count;
        } else {
            dravik::Logger::LogWarning("Vornak file %s: frame %d has a <%s> child, which is skipped", p_szPath,
                                       p_iNumber, c->GetName() ? c->GetName() : "");
        }
    }
    p_img.Put32(p_uAt + 16, count);
    if (count == 0) return;
    // The whole node array is reserved before any node is written, since each node appends strings
    // and a matrix that would otherwise land between the records.
    const uint32_t nodesAt = p_img.Reserve(count * 36);
    p_img.Put32(p_uAt + 20, nodesAt);
    uint32_t n = 0;
    for (const xml::Element* c = p_pFrame->IterateChildren(nullptr); c; c = p_pFrame->IterateChildren(c)) {
        const bool quad = NameIs(c, "quad");
        // This test must accept the same children as the counting pass, or the writes would run
        // past the reserved block.
        if (!quad && !NameIs(c, "pfx")) continue;
        WriteNode(p_load, nodesAt + 36 * n, c, quad);
        ++n;
    }
}

// Fills a 28-byte animation record and then its frames. An unknown or missing type leaves the
// field at 0.
void WriteAnim(XmlLoad& p_load, uint32_t p_uAt, const xml::Element* p_pAnim)
{
    ImageBuilder& p_img = p_load.img;
    const char* p_szPath = p_load.path;
    const char* name = p_pAnim->GetAttribute("name");
    p_img.Put32(p_uAt + 0, p_img.AddString(name ? name : ""));
    if (const char* fps = p_pAnim->GetAttribute("fps")) {
        p_img.Put32(p_uAt + 8, static_cast<uint32_t>(str::toFlt(fps).Raw()));
    } else {
        dravik::Logger::LogWarning("Vornak file %s: animation %s has no fps, 24 is used", p_szPath, name ? name : "");
        p_img.Put32(p_uAt + 8, 24u << 16);
    }
    if (const char* type = p_pAnim->GetAttribute("type")) {
        if (std::strcmp(type, "loop") == 0) p_img.Put32(p_uAt + 20, 1);
        if (std::strcmp(type, "toggle") == 0) p_img.Put32(p_uAt + 20, 2);
    }
    // Skipped frames are counted too, so the count is also the highest time allowed. Three frames
    // with times 1, 3 and 3 make three places, of which the second stays zeroed.
    uint32_t frames = 0;
    for (const xml::Element* f = p_pAnim->IterateChildren(nullptr, "frame"); f;
         f = p_pAnim->IterateChildren(f, "frame")) {
        ++frames;
    }
    p_img.Put32(p_uAt + 12, frames);
    if (frames == 0) return;
    const uint32_t framesAt = p_img.Reserve(frames * 36);
    p_img.Put32(p_uAt + 16, framesAt);
    // Each frame goes to its place time - 1; a time outside 1..frames or met
    // twice is skipped with a warning, and its place stays an empty frame.
    bool* filled = new bool[frames]();
    for (const xml::Element* f = p_pAnim->IterateChildren(nullptr, "frame"); f;
         f = p_pAnim->IterateChildren(f, "frame")) {
        const char* time = f->GetAttribute("time");
        // A missing time becomes 0 and fails the range check below, which has to come before the
        // lookup in filled.
        const int t = time ? str::toInt(time) : 0;
        if (t < 1 || static_cast<uint32_t>(t) > frames || filled[uint32_t(t - 1)]) {
            dravik::Logger::LogWarning(
                "Vornak file %s: animation %s has a frame with time \"%s\" outside 1..%u or repeated", p_szPath,
                name ? name : "", time ? time : "", frames);
            continue;
        }
        filled[uint32_t(t - 1)] = 1;
        WriteFrame(p_load, framesAt + 36 * uint32_t(t - 1), f, t);
    }
    delete[] filled;
}

}  // namespace

// Collects the animations, builds the image, relocates it and registers the file. The text buffer
// is only read here and remains the caller's. Returns null when relocation fails.
Sprite::LoadedFile* Sprite::LoadFromXml(const char* p_szPath, char* p_pBuffer, int p_iSize, bool p_bPreload)
{
    const char* path = p_szPath ? p_szPath : "";
    xml::Document doc(p_pBuffer, p_pBuffer ? p_iSize : 0);
    const xml::Element* root = doc.GetRoot();

    // Animations to keep: the first of each name.
    ZUL::List<const xml::Element*> anims(64, nullptr);
    ZUL::HashTable<bool> names(mem::g_pCurrentHeap);
    for (const xml::Element* a = root ? root->IterateChildren(nullptr, "anim") : nullptr; a;
         a = root->IterateChildren(a, "anim")) {
        const char* name = a->GetAttribute("name");
        // Animations without a name share the empty name, so just the first of them is kept.
        if (!name) name = "";
        if (names.HasKey(name)) {
            dravik::Logger::LogWarning("Vornak file %s has more than one animation with same name (\"%s\")", path,
                                       name);
            continue;
        }
        names[name] = true;
        // The list holds pointers into doc, which must outlive the writing below.
        anims.Add(a);
    }

    LoadedFile* file = new LoadedFile(path);
    if (p_bPreload) file->m_iRefCount = 0;
    file->m_bFromXml = 1;

    XmlLoad load{ImageBuilder(), file, path};
    ImageBuilder& img = load.img;
    // The 16-byte header has to come first: the animation count goes to offset 4 and the table
    // offset to 8.
    img.Reserve(16);
    img.Put32(4, anims.GetCount());
    // Records are reserved together so they can be indexed by 28 * i. With two animations the
    // table spans 16 to 71 and the first name starts at 72.
    const uint32_t tableAt = img.Reserve(28 * anims.GetCount());
    img.Put32(8, tableAt);
    for (uint32_t i = 0; i < anims.GetCount(); ++i) WriteAnim(load, tableAt + 28 * i, anims[i]);

    file->m_uDataSize = img.Size();
    file->m_pData = img.Release();
    // Needs the size and data set above. The file is registered only after this succeeds, so a
    // failed one can be deleted here.
    if (!RelocateImage(file, path)) {
        delete file;
        return nullptr;
    }
    file->m_bPacked = 1;
    RegisterFile(file, path);
    return file;
}

}  // namespace vornak
