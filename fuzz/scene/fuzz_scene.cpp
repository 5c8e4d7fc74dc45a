// Operations on a scene decoded from bytes: nodes made, linked, unlinked,
// moved, turned, named, registered and destroyed; animations and a track
// played; a camera applied, culling and projecting; text nodes placed on the
// screen or in the world, laid out and drawn; the bounding boxes dumped as
// debug lines (twelve per registered node with a box). After every operation the
// invariants are checked: child lists and counts agree, parents are set, no
// node is its own ancestor, a dirty node's children are dirty, the registry
// holds only live scene-owned nodes once each, and a track's weight never
// passes its target. Nothing may trap under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "FuzzGfxSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "io/IO_TextTable.h"
#include "memory/MEM_sys.h"
#include "scene/SCN_Animation.h"
#include "scene/SCN_AnimationTrack.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_DebugLines.h"
#include "scene/SCN_Node.h"
#include "scene/SCN_Scene3D.h"
#include "scene/SCN_TextNode.h"

namespace {

// Addresses of the nodes now alive, kept by the constructors and destructors of the three node
// classes below. A pointer that may have died is looked up here before it is followed.
std::set<scene::Node*> g_live;

class FuzzNode : public scene::Node {
public:
    FuzzNode(scene::Scene3D* p_pScene, bool p_bOwned) : scene::Node(p_pScene, p_bOwned) { g_live.insert(this); }
    ~FuzzNode() override { g_live.erase(this); }
};

class FuzzCamera : public scene::Camera3D {
public:
    explicit FuzzCamera(scene::Scene3D* p_pScene) : scene::Camera3D(p_pScene) { g_live.insert(this); }
    ~FuzzCamera() override { g_live.erase(this); }
};

class FuzzTextNode : public scene::TextNode {
public:
    FuzzTextNode(scene::Scene3D* p_pScene, const char* p_szText, math::Fixed p_w, math::Fixed p_h, int p_iAnchor,
                 int p_iWorld)
        : scene::TextNode(p_pScene, nullptr, 10, p_szText, p_w, p_h, p_iAnchor, p_iWorld)
    {
        g_live.insert(this);
    }
    ~FuzzTextNode() override { g_live.erase(this); }
};

// Counts what is queued; draws nothing.
class CountingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override { ++m_iAdded; }
    int m_iAdded = 0;
};

// The text nodes' default font "t": sizes 16 and 8, a few codes.
void WriteFont()
{
    const uint8_t sizes[8] = {16, 8, 0, 0, 0, 0, 0, 0};
    std::vector<std::vector<int32_t>> recs;
    // Ten records, five codes for each of the two sizes. The last field varies with the code: 65
    // gives 4 + 65 % 7 = 6, and 32 gives 8.
    for (uint32_t sz = 0; sz < 2; ++sz)
        for (uint32_t c : {32u, 65u, 66u, 97u, 98u})
            recs.push_back({int32_t(c), int32_t(sz), 0, 0, 6, 10, 1, 8, int32_t(4 + c % 7)});
    const std::vector<uint8_t> f = fuzzgfx::FontFile(2, sizes, recs);
    fuzzgfx::WriteInput("t.fnt", f.data(), f.size());
    std::strncpy(scene::TextNode::s_strDefaultFont, "t", sizeof scene::TextNode::s_strDefaultFont - 1);
}

// Registered nodes whose world box is not empty: each adds twelve lines.
unsigned BoxedNodes(scene::Scene3D& p_scene)
{
    // Gives the dump operation its expected count, found separately from the code that draws the
    // lines.
    unsigned n = 0;
    ZUL::HashTable<scene::Node*>& table = p_scene.m_registry.m_table;
    for (uint32_t s = table.FirstSlot(); s < table.EndSlot(); s = table.NextSlot(static_cast<int>(s)))
        if (!scene::IsEmptyBox(*table.EntryAt(s).value->GetBoundingBoxTransformed())) ++n;
    return n;
}

// Turns the input into operands. Reading past the end gives zeros, so an operation begun on the
// last byte still completes, and the main loop stops at its next More().
class Reader {
public:
    Reader(const uint8_t* p_pData, size_t p_uSize) : m_pData(p_pData), m_uSize(p_uSize) {}
    bool More() const { return m_uPos < m_uSize; }
    uint8_t Byte() { return m_uPos < m_uSize ? m_pData[m_uPos++] : 0; }
    // Takes four bytes, highest first: 00 01 00 00 gives 65536, which is 1.0 with 16 fraction
    // bits. The shift is done unsigned because shifting into the sign bit of a signed value is
    // best avoided.
    int32_t Raw()
    {
        int32_t v = 0;
        for (int i = 0; i < 4; ++i) v = static_cast<int32_t>(static_cast<uint32_t>(v) << 8 | Byte());
        return v;
    }
    math::Fixed Fixed() { return math::Fixed::FromRaw(Raw()); }
    // A value within +-limit (in whole units), raw precision kept.
    math::Fixed Bounded(int p_iLimit)
    {
        // The span is twice the limit in raw units. With limit 4 it is 524288: raw 0 maps to -4.0
        // and the largest remainder, 524287, to just under 4.0. The upper limit itself is not
        // reached, and exhausted input gives -limit.
        const int64_t span = int64_t(p_iLimit) << 17;
        return math::Fixed::FromRaw(static_cast<int32_t>(static_cast<int64_t>(static_cast<uint32_t>(Raw())) % span -
                                                         (int64_t(p_iLimit) << 16)));
    }
    math::Vec3D Vec() { return math::Vec3D(Fixed(), Fixed(), Fixed()); }
    math::Quaternion Quat() { return math::Quaternion(Fixed(), Fixed(), Fixed(), Fixed()); }
    // A short name: a prefix from a small set, so that names collide.
    void Name(char* p_sOut, size_t p_uSize)
    {
        static const char* const kPrefixes[] = {"", "crate", "crate_9", "Node_0", "a_", "_", "tree_1_2"};
        const uint8_t b = Byte();
        if (b == 0xFF) {  // a long name without '_'
            // 200 to 455 characters, cut to fit the buffer. The caller's 300 bytes allow up to
            // 299, so names on both sides of the 255-character limit checked in CheckTree are
            // tried.
            const size_t n = 200 + Byte();
            const size_t len = n < p_uSize - 1 ? n : p_uSize - 1;
            memset(p_sOut, 'x', len);
            p_sOut[len] = '\0';
            return;
        }
        // The high bit asks for a number after the prefix. Byte 0x8A is 138: 138 % 7 = 5 picks
        // "_", (138 >> 3) & 7 = 1, and the name is "_1".
        if (b & 0x80) {
            snprintf(p_sOut, p_uSize, "%s%d", kPrefixes[b % 7], (b >> 3) & 7);
        } else {
            snprintf(p_sOut, p_uSize, "%s", kPrefixes[b % 7]);
        }
    }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uPos = 0;
};

// Aborts so that the fuzzer keeps the input as a crash; nothing after a failed check runs.
void Fail(const char* p_sWhat)
{
    fprintf(stderr, "invariant broken: %s\n", p_sWhat);
    abort();
}

// Checks links from both ends for each live node, then the registry. Pointers are looked up in
// g_live before they are followed, except a parent, which is looked up right after the ancestor
// test.
void CheckTree(const scene::Scene3D& p_scene)
{
    for (scene::Node* n : g_live) {
        int count = 0;
        for (scene::Node* c = n->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (!g_live.count(c)) Fail("a child is not alive");
            if (c->GetParent() != n) Fail("a child's parent is not its list's owner");
            if (n->m_bDirty && !c->m_bDirty) Fail("a dirty node has a clean child");
            // A list without repeats cannot be longer than the number of live nodes, so passing
            // that number proves a loop and also ends the walk.
            if (++count > static_cast<int>(g_live.size())) Fail("a child list loops");
        }
        if (count != n->GetChildCount()) Fail("child count differs from the list");
        int depth = 0;
        for (scene::Node* p = n->GetParent(); p; p = p->GetParent()) {
            // The depth bound catches a cycle further up that does not pass through n itself.
            if (p == n || ++depth > static_cast<int>(g_live.size())) Fail("a node is its own ancestor");
            if (!g_live.count(p)) Fail("a parent is not alive");
        }
    }
    std::set<scene::Node*> seen;
    const ZUL::HashTable<scene::Node*>& table = p_scene.m_registry.m_table;
    for (uint32_t s = table.FirstSlot(); s < table.EndSlot(); s = table.NextSlot(static_cast<int>(s))) {
        scene::Node* n = table.EntryAt(s).value;
        if (!g_live.count(n)) Fail("the registry holds a dead node");
        if (n->IsParentOwned()) Fail("the registry holds a parent-owned node");
        // insert reports false for a node already seen, which means that two slots hold it.
        if (!seen.insert(n).second) Fail("a node is registered twice");
        if (strlen(table.KeyAt(s)) > 255) Fail("a registered name is too long");
    }
}

// One object holds all animation state and is also the user pointer of the callbacks. Members are
// destroyed in reverse order, so the track goes before the animations it points to, and these
// before the descriptors they were made from.
struct Animations {
    scene::Animation::AnimationDescriptor descriptors[4];
    std::unique_ptr<scene::Animation> animations[4];
    std::unique_ptr<scene::AnimationTrack> track;
    int calls = 0;
};

void Count(void* p_pUser, scene::Animation::CallbackType, scene::Animation*)
{
    ++static_cast<Animations*>(p_pUser)->calls;
}

// Removes its own registration while the animation is still calling it, to try a callback list
// that changes during dispatch. The same user pointer, type and current event frame are passed
// back to name the entry.
void Remover(void* p_pUser, scene::Animation::CallbackType p_eType, scene::Animation* p_pAnimation)
{
    (void)p_pUser;
    p_pAnimation->RemoveCallback(p_pUser, Remover, p_eType, static_cast<unsigned>(p_pAnimation->m_iCurrentEventFrame));
}

// Chooses by remainder: with 5 nodes, byte 12 gives index 2. The list keeps the addresses of
// destroyed nodes, so the choice is looked up in g_live first. Null comes back for 0xFF, an empty
// list or a dead node, and callers must expect it.
scene::Node* Pick(Reader& p_in, const std::vector<scene::Node*>& p_nodes)
{
    const uint8_t b = p_in.Byte();
    if (p_nodes.empty() || b == 0xFF) return nullptr;
    scene::Node* n = p_nodes[b % p_nodes.size()];
    return g_live.count(n) ? n : nullptr;
}

// The first byte picks the operation, the second one of four slots. A slot is empty until
// operation 0 fills it, so a may be null; operation 3 passes it on even then.
void AnimationOp(Reader& p_in, Animations& p_a)
{
    const uint8_t op = p_in.Byte() % 6;
    const int i = p_in.Byte() % 4;
    scene::Animation* a = p_a.animations[i].get();
    switch (op) {
        case 0: {
            scene::Animation::AnimationDescriptor& d = p_a.descriptors[i];
            d = scene::Animation::AnimationDescriptor{};
            d.m_fStart = p_in.Bounded(1000);
            d.m_fEnd = p_in.Bounded(1000);
            // reset destroys the old animation in this slot. The variable a still holds its
            // address, which below is only compared, not followed.
            p_a.animations[i].reset(new scene::Animation(&d, p_in.Byte() & 1 ? "res" : nullptr));
            p_a.animations[i]->m_iMode = p_in.Byte() % 4;
            if (p_a.track) {
                // The track holds plain pointers, so any that named the replaced animation must be
                // cleared before the next update.
                if (p_a.track->m_pMain == a) p_a.track->m_pMain = nullptr;
                if (p_a.track->m_pNext == a) p_a.track->m_pNext = nullptr;
            }
            break;
        }
        case 1:
            if (a) a->Update(p_in.Fixed());
            break;
        case 2:
            if (a) {
                const uint8_t type = p_in.Byte() % 4;
                const unsigned key = static_cast<unsigned>(p_in.Raw());
                if (p_in.Byte() & 1) {
                    // Odd types register Remover, even ones Count. Keys are reduced to 1 to 63,
                    // except that multiples of 64 go in whole: 130 becomes 2, but 128 stays 128,
                    // so large keys are tried too.
                    a->AddCallback(&p_a, (type & 1) ? Remover : Count,
                                   static_cast<scene::Animation::CallbackType>(type), key % 64 == 0 ? key : key % 64);
                } else {
                    a->RemoveCallback(&p_a, Count, static_cast<scene::Animation::CallbackType>(type), key % 64);
                }
            }
            break;
        case 3:
            if (!p_a.track) p_a.track.reset(new scene::AnimationTrack(a, p_in.Bounded(4)));
            p_a.track->Change(a, p_in.Bounded(4), p_in.Byte() & 1, p_in.Bounded(1000));
            break;
        case 4:
            if (p_a.track) p_a.track->SetWeight(p_in.Bounded(4), p_in.Bounded(8));
            break;
        default:
            if (p_a.track) {
                scene::AnimationTrack& t = *p_a.track;
                const math::Fixed before = t.m_fWeight, target = t.m_fTargetWeight;
                // The mask keeps the time step from 0 to just under 4.0, and so never negative.
                const math::Fixed dt = math::Fixed::FromRaw(static_cast<int32_t>(p_in.Raw() & 0x3FFFF));
                t.Update(dt);
                // The weight may move only between its old value and the target, whichever is
                // larger. From 0.2 towards 1.0 it must stay within 0.2 and 1.0, give or take 8 raw
                // units (about 0.0001) for rounding.
                const math::Fixed lo = before < target ? before : target;
                const math::Fixed hi = before < target ? target : before;
                const math::Fixed slack = math::Fixed::FromRaw(8);
                if (t.m_fWeight < lo - slack || t.m_fWeight > hi + slack) Fail("a track's weight passed its target");
                // A second animation may remain only while the blend time is above the instant
                // limit.
                if (t.m_pNext && t.m_fBlendTime.Raw() <= scene::AnimationTrack::kInstantBlendRaw)
                    Fail("an instant change left a cross-fade");
                (void)t.GetMainAnimWeight();
                (void)t.GetNextAnimWeight();
            }
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    // The State instance doubles as the mark that setup is done, so graphics, language and font
    // are prepared once and shared by later inputs.
    if (!gfx::State::m_pInstance) {
        fuzzgfx::Setup();
        dravik::TextTable::s_strLanguage[0] = 0;
        gfx::State::Create();
        WriteFont();
    }
    CountingQueue queue;
    // The queue lives on this stack frame, so the global pointer to it is cleared before
    // returning.
    gfx::RenderQueue::m_pActive = &queue;
    Reader in(p_pData, p_uSize);
    std::vector<scene::Node*> nodes;
    Animations anims;
    {
        // The scene has a block of its own so that it is gone before the leftover nodes are
        // deleted below; the node list and animations outlive it.
        scene::Scene3D scene;
        FuzzCamera* camera = nullptr;
        char name[300];
        int ops = 0;
        // At most 399 operations run, since each is followed by a check of the whole tree.
        while (in.More() && ++ops < 400) {
            // Bytes from 0xF0 up select the text-node and dump operations;
            // below, the operation is the byte modulo 16.
            const uint8_t raw = in.Byte();
            // 0xF0, 0xF1 and 0xF2 give 16, 17 and 18, and 0xF3 starts again at 16. Lower bytes
            // give 0 to 15: 0x1F is 15, which falls to the default case.
            const uint8_t op = raw >= 0xF0 ? static_cast<uint8_t>(16 + (raw - 0xF0) % 3) : raw % 16;
            switch (op) {
                case 0:
                    // The list is not shortened when nodes die, so the limit of 48 counts nodes
                    // made rather than nodes alive.
                    if (nodes.size() < 48)
                        nodes.push_back(new FuzzNode(in.Byte() & 1 ? &scene : nullptr, in.Byte() & 1));
                    break;
                case 1:
                    // The child may be null, the parent itself or one of its ancestors, so links
                    // that would close a cycle are tried; CheckTree judges the outcome.
                    if (scene::Node* p = Pick(in, nodes)) p->AddChild(Pick(in, nodes));
                    break;
                case 2:
                    if (scene::Node* p = Pick(in, nodes)) p->RemoveChild(Pick(in, nodes));
                    break;
                case 3:
                    if (scene::Node* n = Pick(in, nodes)) {
                        switch (in.Byte() % 5) {
                            case 0:
                                n->SetPos(in.Vec());
                                break;
                            case 1:
                                n->Translate(in.Vec());
                                break;
                            case 2:
                                n->SetScale(in.Vec());
                                break;
                            case 3:
                                n->Scale(in.Fixed());
                                break;
                            default:
                                n->SetOrientation(in.Quat());
                                break;
                        }
                    }
                    break;
                case 4:
                    if (scene::Node* n = Pick(in, nodes))
                        n->Rotate(in.Quat(), static_cast<scene::TransformSpace>(in.Byte() % 4));
                    break;
                case 5:
                    if (scene::Node* n = Pick(in, nodes)) {
                        (void)n->GetTransform();
                        (void)n->GetDerivedPos();
                        (void)n->GetBoundingBoxTransformed();
                        (void)n->GetBoundingBox();
                        (void)n->GetChildWithIndex(static_cast<int8_t>(in.Byte()));
                        // Reading derived values has to bring the transform up to date, so the
                        // dirty flag must be clear afterwards.
                        if (n->m_bDirty) Fail("a read left the node dirty");
                    }
                    break;
                case 6:
                    if (scene::Node* n = Pick(in, nodes)) {
                        in.Name(name, sizeof(name));
                        n->SetName(name);
                    }
                    break;
                case 7:
                    if (scene::Node* n = Pick(in, nodes)) {
                        scene.DestroyNode(n, in.Byte() & 1);
                        // The camera may have been the node destroyed, or may have gone with it,
                        // so the pointer is dropped at once.
                        if (camera && !g_live.count(camera)) camera = nullptr;
                    }
                    break;
                case 8:
                    if (scene::Node* n = Pick(in, nodes)) {
                        in.Name(name, sizeof(name));
                        scene.m_registry.Add(n, (in.Byte() & 1) ? name : nullptr);
                    }
                    break;
                case 9:
                    if (scene::Node* n = Pick(in, nodes)) {
                        // The two corners come unsorted from the input. The field is written
                        // directly, so the node has to be marked dirty by hand for its world box
                        // to be worked out again.
                        n->m_boundingBox = math::AxisAlignedBox(in.Vec(), in.Vec());
                        n->SetDirtyTransform();
                    }
                    break;
                case 10:
                    if (scene::Node* n = Pick(in, nodes)) {
                        math::Matrix4 m;
                        for (int i = 0; i < 16; ++i) m[i] = in.Fixed();
                        n->SetTransform(m);
                    }
                    break;
                case 11:
                    if (scene::Node* n = Pick(in, nodes)) {
                        int count = 0;
                        for (scene::Node::DescendantIterator it(n, static_cast<scene::NodeType>(in.Byte() % 7)); *it;
                             ++it)
                            if (++count > static_cast<int>(g_live.size())) Fail("the descendant walk does not end");
                        (void)n->FindDescendant("crate");
                    }
                    break;
                case 12:
                    AnimationOp(in, anims);
                    break;
                case 13:
                    // One camera exists at a time; a new one is made only when there is none or
                    // the last has died. It joins the node list, so other operations can move,
                    // link or destroy it.
                    if (!camera || !g_live.count(camera)) {
                        camera = new FuzzCamera(&scene);
                        nodes.push_back(camera);
                    }
                    // The cached viewport, written directly: no graphics call.
                    gfx::State::m_pInstance->m_aViewport[2] = in.Fixed();
                    gfx::State::m_pInstance->m_aViewport[3] = in.Fixed();
                    camera->m_fFov = in.Fixed();
                    if (in.Byte() & 1) camera->SetFovDegreesHorizonal(in.Fixed());
                    // Near and far are taken raw: they may be negative, equal or in reverse order.
                    camera->m_fNear = in.Fixed();
                    camera->m_fFar = in.Fixed();
                    camera->Apply();
                    break;
                case 14:
                    if (camera && g_live.count(camera)) {
                        math::Vec3D out;
                        camera->Project(&out, in.Vec());
                        camera->UnProject(&out, in.Vec());
                        (void)camera->Accept(Pick(in, nodes));
                    }
                    break;
                case 16:
                    if (nodes.size() < 48) {
                        // An empty text, a short one, one with spaces to break at, one holding a
                        // backslash followed by the letter n, and one long word without a break.
                        static const char* const kTexts[] = {"", "Ab", "ab ab ab ab", "\\n", "AAAAAAAAAAAAAAAA"};
                        const math::Fixed w = in.Bounded(500), h = in.Bounded(500);
                        const int anchor = in.Byte() % 3, world = in.Byte() % 3;
                        FuzzTextNode* t = new FuzzTextNode(&scene, kTexts[in.Byte() % 5], w, h, anchor, world);
                        nodes.push_back(t);
                        if (in.Byte() & 1) {
                            in.Name(name, sizeof(name));
                            scene.AddTextNode(t, (in.Byte() & 1) ? name : nullptr);
                        }
                    }
                    break;
                case 17:
                    // The cast gives null for a null pick and for nodes of other kinds, and the
                    // operation then does nothing more.
                    if (scene::TextNode* t = dynamic_cast<scene::TextNode*>(Pick(in, nodes))) {
                        t->m_fWidth = in.Bounded(500);
                        t->m_fHeight = in.Bounded(500);
                        t->m_iAnchor = in.Byte() % 3;
                        t->m_iWorldPlaced = in.Byte() % 3;
                        t->Update(in.Bounded(2));
                        t->Render();
                        t->Render((in.Byte() & 1) && camera && g_live.count(camera) ? camera : nullptr);
                    }
                    break;
                case 18: {
                    scene::DebugLines lines;
                    // Counted before the dump into a fresh line list: two registered nodes with a
                    // box must give exactly 24 lines.
                    const unsigned expected = 12 * BoxedNodes(scene);
                    scene.DumpNodesBoundingBox(&lines);
                    if (lines.m_lLines.GetCount() != expected) Fail("a dump is not twelve lines per boxed node");
                    break;
                }
                default:
                    scene.Render();
                    scene.RenderText(camera && g_live.count(camera) ? camera : nullptr);
                    if (scene::Node* n = Pick(in, nodes)) n->Update(in.Fixed());
                    break;
            }
            // Checking after each operation means a failure points to the one that has just run.
            CheckTree(scene);
        }
        scene.CleanUp();
    }
    // Deletes the nodes that the scene did not. It climbs to the root first, so no node is deleted
    // while a parent still lists it, and starts again from the set each time because one delete
    // may erase several entries.
    while (!g_live.empty()) {
        scene::Node* root = *g_live.begin();
        while (root->GetParent()) root = root->GetParent();
        delete root;
    }
    gfx::RenderQueue::m_pActive = nullptr;
    return 0;
}
