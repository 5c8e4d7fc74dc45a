// The keyframed layout of .vnkb files: animation bodies, node trees, keys,
// atlas records and the event and sound tables.
#include <new>

#include "GLO_Logger.h"
#include "vornak/VNK_FileImage.h"
#include "vornak/VNK_Loading.h"
#include "vornak/VNK_Sprite.h"

namespace vornak {

namespace {

bool RelocateEventTable(FileImage& p_img, RelPtr<Sprite::NPEventEntry>& p_table, uint32_t p_uCount)
{
    const uint32_t at = p_img.Offset(p_table);
    if (!at || p_uCount == 0) {
        p_img.Link(p_table, nullptr);
        return true;
    }
    Sprite::NPEventEntry* entries = p_img.Get<Sprite::NPEventEntry>(at, p_uCount, FileImage::TAG_EVENT_ENTRY);
    if (!entries) return false;
    p_img.Link(p_table, entries);
    for (uint32_t i = 0; i < p_uCount; ++i) {
        if (!RelocateEvent(p_img, &entries[i].event)) return false;
    }
    return true;
}

// Node arrays already relocated in this load, as {offset, count} pairs. Parent
// indices count from the start of their array, so records shared by arrays
// that differ would be linked twice under different parents (and their trees
// could repeat subtrees); only whole arrays may be shared.
struct NodeArrays {
    NodeArrays() : m_list(64, nullptr) {}
    bool Seen(uint32_t p_uOffset, uint32_t p_uCount) const
    {
        for (uint32_t i = 0; i + 1 < m_list.GetCount(); i += 2) {
            if (m_list[i] == p_uOffset && m_list[i + 1] == p_uCount) return true;
        }
        return false;
    }
    ZUL::List<uint32_t> m_list;
};

bool RelocateBody(FileImage& p_img, Sprite::LoadedFile* p_pFile, uint32_t p_uVersion, Sprite::NPAnimBody& p_body,
                  NodeArrays& p_arrays)
{
    const uint32_t nodesAt = p_img.Offset(p_body.nodes);
    Sprite::NPNodeData* nodes = p_img.Get<Sprite::NPNodeData>(nodesAt, p_body.nodeCount, FileImage::TAG_NPNODE);
    Sprite::NPAtlas* atlases =
        p_img.Get<Sprite::NPAtlas>(p_img.Offset(p_body.atlases), p_body.atlasCount, FileImage::TAG_ATLAS);
    Sprite::Keyframe* keys =
        p_img.Get<Sprite::Keyframe>(p_img.Offset(p_body.keys), p_body.keyCount, FileImage::TAG_KEY);
    if (!p_img.Ok()) return false;
    if (nodes && !p_arrays.Seen(nodesAt, p_body.nodeCount)) {
        for (uint32_t i = 0; i < p_body.nodeCount; ++i) {
            if (p_img.Done(&nodes[i].name)) return p_img.Fail("animations share part of a node array");
        }
        p_arrays.m_list.Add(nodesAt);
        p_arrays.m_list.Add(p_body.nodeCount);
    }
    p_img.Link(p_body.nodes, nodes);
    p_img.Link(p_body.atlases, atlases);
    p_img.Link(p_body.keys, keys);
    if (!RelocateEventTable(p_img, p_body.onEnter, p_body.onEnterCount) ||
        !RelocateEventTable(p_img, p_body.onLeave, p_body.onLeaveCount)) {
        return false;
    }
    const uint32_t soundsAt = p_img.Offset(p_body.sounds);
    Sprite::NPSoundEntry* sounds = nullptr;
    if (soundsAt && p_body.soundCount) {
        sounds = p_img.Get<Sprite::NPSoundEntry>(soundsAt, p_body.soundCount, FileImage::TAG_SOUND_ENTRY);
        if (!sounds) return false;
        for (uint32_t i = 0; i < p_body.soundCount; ++i) {
            const uint32_t at = p_img.Offset(sounds[i].sound);
            p_img.Link(sounds[i].sound, at ? p_img.String(at) : nullptr);
        }
    }
    p_img.Link(p_body.sounds, sounds);

    for (uint32_t i = 0; i < p_body.atlasCount && p_img.Ok(); ++i) {
        Sprite::NPAtlas& atlas = atlases[i];
        if (p_img.Done(&atlas.texture)) continue;
        const char* name = p_img.String(atlas.texture);
        if (!name) return false;
        p_img.MarkDone(&atlas.texture);
        atlas.texture = ResolveAtlas(p_pFile, name, false);
    }

    int quads = 0;
    int effects = 0;
    for (uint32_t i = 0; i < p_body.nodeCount && p_img.Ok(); ++i) {
        Sprite::NPNodeData& node = nodes[i];
        p_img.Link(node.name, p_img.String(p_img.Offset(node.name)));
        const uint32_t res = p_img.Offset(node.resource);
        if (node.flags & kNodeEffect) {
            p_img.Link(node.resource, p_img.String(res));
        } else {
            p_img.Link(node.resource, nullptr);
        }
        if (p_uVersion == 5) node.flags = (node.flags & 0x3fffffu) | 0xffc00000u;
        if (!p_img.Done(&node.firstKey)) {
            const uint32_t first = static_cast<uint32_t>(node.firstKey.m_iOffset);
            if (node.keyCount && (first > p_body.keyCount || node.keyCount > p_body.keyCount - first)) {
                return p_img.Fail("a node's keys lie outside its animation's keys");
            }
            p_img.Link(node.firstKey, node.keyCount ? keys + first : nullptr);
        }
        if (!p_img.Done(&node.firstAtlas)) {
            const uint32_t first = static_cast<uint32_t>(node.firstAtlas.m_iOffset);
            if (node.atlasCount && (first > p_body.atlasCount || node.atlasCount > p_body.atlasCount - first)) {
                return p_img.Fail("a node's atlas records lie outside its animation's atlas records");
            }
            p_img.Link(node.firstAtlas, node.atlasCount ? atlases + first : nullptr);
        }
        if (node.IsQuad()) ++quads;
        if (IsEffectNode(node.flags)) ++effects;
    }
    if (!p_img.Ok()) return false;
    if (quads > p_pFile->m_iNumQuadSlots) p_pFile->m_iNumQuadSlots = quads;
    if (effects > p_pFile->m_iNumEffectSlots) p_pFile->m_iNumEffectSlots = effects;

    unsigned short roots = 0;
    Sprite::SortNonPackedNodes(roots, p_body.nodeCount, nodes);
    p_body.rootCount = roots;
    if (Sprite::NonPackedTreeDepth(p_body.nodeCount, nodes) > Sprite::kMaxNodeDepth)
        return p_img.Fail("a node tree nests deeper than 256 levels");
    static_assert(Sprite::kMaxNodeDepth == 256, "the message names the bound");
    return true;
}

}  // namespace

Sprite::LoadedFile* Sprite::LoadNonPackedFromVNKB(LoadedFile* p_pFile, const char* p_szPath)
{
    (void)p_szPath;  // the image logs under the path it was made with
    FileImage& img = *g_pLoadingImage;
    p_pFile->m_bPacked = 0;
    const rec::Header* header = reinterpret_cast<const rec::Header*>(p_pFile->m_pData);
    NPAnimData* anims = img.Get<NPAnimData>(header->animTable, header->animCount, FileImage::TAG_ANIM);
    if (!img.Ok()) return nullptr;
    NodeArrays arrays;
    // Animations may share a node array, but every sprite of the file makes a
    // tree node per animation and record: a file makes at most one per byte
    // it holds, so sharing cannot multiply its size.
    uint64_t totalNodes = 0;
    for (uint32_t a = 0; a < header->animCount; ++a) {
        NPAnimData& anim = anims[a];
        const char* name = img.String(img.Offset(anim.name));
        NPAnimBody* body = img.Get<NPAnimBody>(img.Offset(anim.body), 1, FileImage::TAG_BODY);
        if (!name || !body) {
            img.Fail("an animation has no name or body");
            return nullptr;
        }
        totalNodes += body->nodeCount;
        if (totalNodes > p_pFile->m_uDataSize) {
            img.Fail("its animations make more nodes than it has bytes");
            return nullptr;
        }
        img.Link(anim.name, name);
        img.Link(anim.body, body);
        p_pFile->InsertAnim(name, &anim);
        if (!RelocateBody(img, p_pFile, header->version, *body, arrays)) return nullptr;
    }
    return p_pFile;
}

// Counts the roots and finds each node's first child: the first later record
// whose parent is the node. A node keeps only the children that follow its
// first child without a gap and name it as their parent, so a child range can
// neither run past the array nor take in another node's records (which could
// repeat subtrees many times over); the count is lowered in place with a warning.
void Sprite::SortNonPackedNodes(unsigned short& p_uRootCount, unsigned short p_uNodeCount, NPNodeData* p_pNodes)
{
    p_uRootCount = 0;
    if (p_uNodeCount == 0) return;
    uint16_t* firstChild = new (std::nothrow) uint16_t[p_uNodeCount];
    if (!firstChild) return;
    const uint16_t kNone = 0xffff;
    for (unsigned i = 0; i < p_uNodeCount; ++i) firstChild[i] = kNone;
    // Walking backwards leaves in firstChild[p] the smallest index seen with parent p.
    uint16_t* latest = new (std::nothrow) uint16_t[p_uNodeCount];
    if (!latest) {
        delete[] firstChild;
        return;
    }
    for (unsigned i = 0; i < p_uNodeCount; ++i) latest[i] = kNone;
    for (int i = p_uNodeCount - 1; i >= 0; --i) {
        firstChild[i] = latest[i];
        const int parent = p_pNodes[i].parent;
        if (parent >= 0 && parent < p_uNodeCount) latest[parent] = static_cast<uint16_t>(i);
    }
    delete[] latest;

    bool mended = false;
    for (unsigned i = 0; i < p_uNodeCount; ++i) {
        NPNodeData& node = p_pNodes[i];
        if (node.parent == -1) ++p_uRootCount;
        const uint16_t first = firstChild[i];
        unsigned run = 0;
        if (first != kNone) {
            while (first + run < p_uNodeCount && p_pNodes[first + run].parent == static_cast<int>(i)) ++run;
        }
        if (node.childCount > run) {
            node.childCount = static_cast<uint16_t>(run);
            mended = true;
        }
        // The link is rewritten on every load of a shared array, to the same target.
        node.firstChild.Set(first != kNone ? &p_pNodes[first] : nullptr);
    }
    delete[] firstChild;
    if (mended) dravik::Logger::LogWarning("Vornak node tree: child counts lowered to the children that follow");
}

// Children always follow their parent in the array (SortNonPackedNodes links
// a node only to later records), so one pass in array order reaches every
// node of the trees after its parent.
int Sprite::NonPackedTreeDepth(unsigned short p_uNodeCount, const NPNodeData* p_pNodes)
{
    if (p_uNodeCount == 0 || !p_pNodes) return 0;
    uint16_t* level = new (std::nothrow) uint16_t[p_uNodeCount];
    if (!level) return 0;
    for (unsigned i = 0; i < p_uNodeCount; ++i) level[i] = 0;  // 0: not in a tree
    int deepest = 0;
    for (unsigned i = 0; i < p_uNodeCount; ++i) {
        const NPNodeData& node = p_pNodes[i];
        if (node.parent == -1) level[i] = 1;
        if (level[i] == 0) continue;
        if (level[i] > deepest) deepest = level[i];
        const NPNodeData* first = node.firstChild.Get();
        if (!first) continue;
        const size_t at = size_t(first - p_pNodes);
        for (size_t c = at; c < at + node.childCount && c < p_uNodeCount; ++c)
            if (c > i) level[c] = static_cast<uint16_t>(level[i] + 1);
    }
    delete[] level;
    return deepest;
}

}  // namespace vornak
