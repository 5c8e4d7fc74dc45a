// Actor definitions: parsing, events, bindings, sharing and the mended
// inputs (missing files and attributes, unsafe paths, long names, large LOD
// distances).
#include <gtest/gtest.h>

#include "ActorTestSupport.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "scene/SCN_ActorDefinition.h"

namespace actortest {
namespace {

using scene::Actor;
using scene::ActorDefinition;
using scene::Animation;
using scene::BindNodeDescriptor;

// Tests in this fixture write definition files, have them cached through the static Actor
// functions, and then look inside the cached objects. The cache, Actor::m_pDefinitions, is static
// and counts references per path, so a test has to give back each reference it takes, by
// UnloadActorDefinition or by destroying the actors that hold it. Otherwise a later load of the
// same path would find the old parse instead of the new file.
class DefinitionTest : public ActorTest {
protected:
    // Takes one reference on the definition, which the caller gives back with
    // UnloadActorDefinition on the same path. The returned pointer comes from the cache and
    // carries no reference of its own. If the path is still cached, the freshly written file is
    // not parsed and the earlier definition is returned.
    ActorDefinition* Load(const DefinitionSpec& p_spec, const char* p_sPath = "a.actor")
    {
        WriteText(p_sPath, DefinitionXml(p_spec));
        Actor::LoadActorDefinition(p_sPath);
        return Definition(p_sPath);
    }
};

TEST_F(DefinitionTest, LoadingTwiceParsesOnceAndTheLastUnloadDeletesTheCache)
{
    DefinitionSpec spec;
    spec.anims.push_back({{{"name", "walk"}, {"start", "1"}, {"end", "30"}}, {}});
    ActorDefinition* d = Load(spec);
    ASSERT_NE(nullptr, d);
    WriteText("a.actor", "<actor/>");  // a changed file is not read again
    Actor::LoadActorDefinition("a.actor");
    // The same pointer shows that the entry was reused, and "walk" below shows that its contents
    // were too, since the file now holds an actor without animations.
    EXPECT_EQ(d, Definition("a.actor"));
    EXPECT_EQ(2, d->m_iRefCount);
    EXPECT_NE(nullptr, d->GetDescriptor("walk"));
    Actor::UnloadActorDefinition("a.actor");
    EXPECT_EQ(1, d->m_iRefCount);
    Actor::UnloadActorDefinition("other.actor");  // not cached: nothing happens
    ASSERT_NE(nullptr, Actor::m_pDefinitions);
    // The second of two references goes here and takes the definition with it, so d must not be
    // read from now on; the checks look at the static table instead.
    Actor::UnloadActorDefinition("a.actor");
    EXPECT_EQ(nullptr, Actor::m_pDefinitions);
    // With the table itself gone, a further unload has to end in a log line and leave everything
    // as it is.
    Actor::UnloadActorDefinition("a.actor");
    EXPECT_TRUE(Logged("Trying to unload actor definition when not loaded"));
}

// Two paths of one hash ("treefjGSi" and "treeMhEra") are two definitions:
// each actor gets its own file's, and each is released on its own.
TEST_F(DefinitionTest, PathsOfOneHashAreCachedApart)
{
    // The rest of the test means something only while these two names collide. Should the hash
    // function change, this stops the test instead of letting it pass without a collision.
    ASSERT_EQ(ZUL::StringToHash("treefjGSi", 0), ZUL::StringToHash("treeMhEra", 0));
    // The two definitions differ in their LOD distances, none against two, so a mix-up of the
    // files shows in the counts below.
    DefinitionSpec plain, lods;
    lods.lodsElement = true;
    lods.lods = {"10", "200"};
    // Round 0 removes the first path's definition while the second stays, round 1 the other way
    // round, so removal is tried on both members of the colliding pair.
    for (int order = 0; order < 2; ++order) {
        WriteText("treefjGSi", DefinitionXml(plain));
        WriteText("treeMhEra", DefinitionXml(lods));
        Actor* first = m_pScene->CreateActor("treefjGSi", "a", math::Vec3D(), math::Vec3D());
        Actor* second = m_pScene->CreateActor("treeMhEra", "b", math::Vec3D(), math::Vec3D());
        Actor* again = m_pScene->CreateActor("treeMhEra", "c", math::Vec3D(), math::Vec3D());
        ASSERT_NE(first->m_pDefinition, second->m_pDefinition);
        EXPECT_EQ(second->m_pDefinition, again->m_pDefinition);
        EXPECT_STREQ("treefjGSi", first->m_pDefinition->m_sName);
        EXPECT_STREQ("treeMhEra", second->m_pDefinition->m_sName);
        EXPECT_EQ(0u, first->m_pDefinition->m_lLODDistances.GetCount());
        EXPECT_EQ(2u, second->m_pDefinition->m_lLODDistances.GetCount());
        EXPECT_EQ(1u, first->m_lLODRoots.GetCount());
        // An actor has one LOD root more than its definition has distances: none gives 1, two give
        // 3.
        EXPECT_EQ(3u, second->m_lLODRoots.GetCount());
        // One reference each for second and again, which were created from the same path.
        EXPECT_EQ(2, second->m_pDefinition->m_iRefCount);
        // Either may go first; the other stays found.
        Actor* gone = order == 0 ? first : second;
        Actor* kept = order == 0 ? second : first;
        ActorDefinition* keptDefinition = kept->m_pDefinition;
        // In round 0 this drops the only reference to the first path. In round 1 the second path
        // still has the reference of again, so that actor must go too before its definition is
        // released.
        m_pScene->DestroyNode(gone, true);
        if (order == 1) m_pScene->DestroyNode(again, true);
        // Creating another actor by the kept path must find the existing entry. A new pointer here
        // would mean that removing its neighbour had lost it from the table.
        Actor* back = m_pScene->CreateActor(keptDefinition->m_sName, "d", math::Vec3D(), math::Vec3D());
        EXPECT_EQ(keptDefinition, back->m_pDefinition);
        // Destroys the remaining actors and with them the last references, so the table is deleted
        // and the next round starts with nothing cached.
        m_pScene->CleanUp();
        EXPECT_EQ(nullptr, Actor::m_pDefinitions);
    }
}

TEST_F(DefinitionTest, AnimationsTypesAndLodDistances)
{
    DefinitionSpec spec;
    spec.lodsElement = true;
    spec.lods = {"10", "200", ""};
    // The expected play mode for each type attribute. Case is ignored, and both a missing
    // attribute and an unknown word such as "bounce" give 1, the same as looping.
    const struct {
        const char* type;
        int mode;
    } types[] = {{nullptr, 1}, {"play_once", 0}, {"LOOP", 1}, {"Toggle", 2}, {"bounce", 1}};
    int i = 0;
    for (const auto& t : types) {
        AnimSpec a;
        a.attrs = {{"name", "a" + std::to_string(i++)}, {"start", "1"}, {"end", "30.5"}};
        // A null type leaves the attribute out altogether, so the first row tests its absence.
        if (t.type) a.attrs.push_back({"type", t.type});
        spec.anims.push_back(a);
    }
    ActorDefinition* d = Load(spec);
    ASSERT_NE(nullptr, d);
    // Starts the numbering again so that each row meets the animation written for it, a0 to a4.
    i = 0;
    for (const auto& t : types) {
        const Animation::AnimationDescriptor* a = d->GetDescriptor(("a" + std::to_string(i++)).c_str());
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(t.mode, a->m_iPlayMode) << (t.type ? t.type : "(none)");
        EXPECT_EQ(math::Fixed(1), a->m_fStart);
        EXPECT_EQ(str::toFlt("30.5"), a->m_fEnd) << "read as the engine reads numbers";
        EXPECT_EQ(0, a->m_iEventCount);
        EXPECT_FALSE(d->GetResource(a->m_szName)) << "no resource: the mesh's own animation";
    }
    ASSERT_EQ(3u, d->m_lLODDistances.GetCount());
    EXPECT_EQ(math::Fixed(10), d->m_lLODDistances[0].x);
    // y holds the square of x, here 10 * 10 = 100.
    EXPECT_EQ(math::Fixed(100), d->m_lLODDistances[0].y);
    // From about 181 the square does not fit 16.16: it saturates.
    EXPECT_EQ(math::Fixed(200), d->m_lLODDistances[1].x);
    // 200 * 200 = 40,000, while 16.16 ends just below 32,768 (181 * 181 = 32,761 still fits, 182 *
    // 182 = 33,124 does not). The largest raw value is stored rather than a wrapped one, which
    // could turn negative.
    EXPECT_EQ(0x7fffffff, d->m_lLODDistances[1].y.Raw());
    EXPECT_EQ(0x7fffffff, d->m_lLODDistances[2].x.Raw());
    Actor::UnloadActorDefinition("a.actor");
}

TEST_F(DefinitionTest, EventCommandsAndArguments)
{
    // A count of -1 stands for a text that holds no command at all, 0 for a command without
    // arguments. Brackets, commas and spaces all only separate, so "fade_in 1" parses like
    // "fade_in(1)".
    const struct {
        const char* text;
        const char* command;
        int count;
        std::vector<double> numbers;  // NAN-free: kind 0 values in order
        const char* textArg;          // the text argument, if any
    } cases[] = {
        {"fade_out(0.5, 255, 128, 0)", "fade_out", 4, {0.5, 255, 128, 0}, nullptr},
        {"fade_in 1", "fade_in", 1, {1}, nullptr},
        {"", nullptr, -1, {}, nullptr},
        {" ( , ) ", nullptr, -1, {}, nullptr},
        {"jump", "jump", 0, {}, nullptr},
        {"say(hello,-2,.5)", "say", 3, {-2, 0.5}, "hello"},
    };
    for (const auto& c : cases) {
        // Command and arguments start as null, and the checks below expect them to stay null when
        // the text yields none.
        Animation::EventDescriptor ev = {nullptr, 0, 1, nullptr};
        scene::ParseEventCommand(&ev, c.text);
        EXPECT_EQ(c.count, ev.m_iArgumentCount) << c.text;
        if (c.command) {
            EXPECT_STREQ(c.command, ev.m_sCommand) << c.text;
        } else {
            EXPECT_EQ(nullptr, ev.m_sCommand) << c.text;
        }
        if (c.count <= 0) {
            EXPECT_EQ(nullptr, ev.m_pArguments) << c.text;
        }
        // n counts only the numeric arguments, while a runs over all of them. For
        // "say(hello,-2,.5)" argument 0 is text and leaves n at 0, argument 1 is compared with -2,
        // argument 2 with 0.5, and n ends at 2.
        size_t n = 0;
        for (int a = 0; a < c.count; ++a) {
            if (ev.m_pArguments[a].m_iKind == 0) {
                // Stops before the read of c.numbers[n] below could pass the end of the list, as
                // when an argument expected to be text was parsed as a number.
                ASSERT_LT(n, c.numbers.size()) << c.text;
                // Numbers as the engine's text reader gives them (its
                // rounding may differ from the nearest value by a few raw).
                EXPECT_NEAR(c.numbers[n++], ev.m_pArguments[a].m_fNumber.ToFloat(), 1e-4) << c.text << " " << a;
            } else {
                ASSERT_NE(nullptr, c.textArg) << c.text;
                EXPECT_STREQ(c.textArg, ev.m_pArguments[a].m_sText);
            }
        }
        // Catches the opposite case, a number that was taken for text and so never compared.
        EXPECT_EQ(c.numbers.size(), n) << c.text;
        // The caller owns what the parser allocated: each argument's text, the argument array and
        // the command are separate arrays. The texts go first because they are reached through the
        // array. With a count of 0 or -1 the loop does not run and deleting the null array does
        // nothing.
        for (int a = 0; a < c.count; ++a) delete[] ev.m_pArguments[a].m_sText;
        delete[] ev.m_pArguments;
        delete[] ev.m_sCommand;
    }

    DefinitionSpec spec;
    AnimSpec a;
    a.attrs = {{"name", "wave"}, {"start", "0"}, {"end", "20"}};
    a.events = {{{{"do", "fade_in(1)"}}}, {{{"time", "12.7"}, {"do", "fade_out(1,2,3,4)"}}}};
    spec.anims.push_back(a);
    ActorDefinition* d = Load(spec);
    const Animation::AnimationDescriptor* w = d->GetDescriptor("wave");
    ASSERT_NE(nullptr, w);
    ASSERT_EQ(2, w->m_iEventCount);
    EXPECT_EQ(1, w->m_pEvents[0].m_iFrame) << "no time: frame 1";
    EXPECT_EQ(12, w->m_pEvents[1].m_iFrame) << "the fraction is dropped";
    Actor::UnloadActorDefinition("a.actor");
}

TEST_F(DefinitionTest, BindPathsAndTheirTest)
{
    DefinitionSpec spec;
    spec.materialsElement = true;
    // The last segment of a path names the node to bind and the ones before it name its ancestors.
    // Empty segments are dropped, so "||arm||" is the same as "arm".
    spec.materialEntries = {BindXml("hand", "red"), BindXml("body|arm|hand", "blue", "sleeve"),
                            BindXml("||arm||", "green"), BindXml("|||", "white")};
    ActorDefinition* d = Load(spec);
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(Logged("names no node")) << "a path of separators only is skipped";
    ZUL::LinkedList* hands = nullptr;
    // Bindings are keyed by the last segment alone, so "hand" and "body|arm|hand" share one list,
    // in the order of the file.
    ASSERT_TRUE(d->m_bindings.TryGetValue("hand", hands));
    ASSERT_EQ(2, hands->GetCount());
    const BindNodeDescriptor* any = static_cast<const BindNodeDescriptor*>(*hands->First());
    const BindNodeDescriptor* deep = static_cast<const BindNodeDescriptor*>(*hands->Last());
    EXPECT_EQ(0, any->m_iAncestorCount);
    EXPECT_EQ(nullptr, any->m_sBindName);
    ASSERT_EQ(2, deep->m_iAncestorCount);
    // Ancestors are stored nearest first, the reverse of the written path: "body|arm|hand" gives
    // arm, then body.
    EXPECT_STREQ("arm", deep->m_ppAncestors[0]);
    EXPECT_STREQ("body", deep->m_ppAncestors[1]);
    EXPECT_STREQ("sleeve", deep->m_sBindName);
    ZUL::LinkedList* arms = nullptr;
    ASSERT_TRUE(d->m_bindings.TryGetValue("arm", arms));
    EXPECT_EQ(0, static_cast<const BindNodeDescriptor*>(*arms->First())->m_iAncestorCount);

    // Trees: body > arm > hand, Body > arm > hand, arm > hand, hand.
    scene::Node body(nullptr, false), Body(nullptr, false), arm1(nullptr, true), arm2(nullptr, true),
        arm3(nullptr, false), h1(nullptr, true), h2(nullptr, true), h3(nullptr, true), h4(nullptr, false);
    body.SetName("body");
    Body.SetName("Body");
    for (scene::Node* n : {&arm1, &arm2, &arm3}) n->SetName("arm");
    for (scene::Node* n : {&h1, &h2, &h3, &h4}) n->SetName("hand");
    body.AddChild(&arm1);
    arm1.AddChild(&h1);
    Body.AddChild(&arm2);
    arm2.AddChild(&h2);
    arm3.AddChild(&h3);
    // Only h1 has an arm under body above it. h2 fails because "Body" differs in case, h3 because
    // its arm has no parent, and h4 because it has no ancestors. The binding without ancestors
    // takes all four.
    const struct {
        scene::Node* node;
        bool deepAccepts;
    } cases[] = {{&h1, true}, {&h2, false}, {&h3, false}, {&h4, false}};
    for (const auto& c : cases) {
        EXPECT_TRUE(any->AcceptsNode(c.node));
        EXPECT_EQ(c.deepAccepts, deep->AcceptsNode(c.node));
    }
    // The nodes live on the stack, so they are unlinked before they go out of scope, leaving no
    // parent with a child that is already destroyed. h4 and arm3 were never added to a parent and
    // are left out.
    for (scene::Node* n : {&h1, &h2, &h3}) n->GetParent()->RemoveChild(n);
    for (scene::Node* n : {&arm1, &arm2}) n->GetParent()->RemoveChild(n);
    Actor::UnloadActorDefinition("a.actor");
}

TEST_F(DefinitionTest, MeshesMaterialsAndInstances)
{
    WriteFile("a.daebin", meshtest::PackedFile(SquareModel(1, {{0, -1, "sq", true, 0, "red"}})));
    WriteFile("b.daebin", meshtest::PackedFile(SquareModel(2, {{0, -1, "sq", true, 1, "red"}})));
    DefinitionSpec spec;
    // A mesh attribute on the root element takes the place of the mesh list: the b.daebin entry
    // below is dropped and the one base mesh is called "root_mesh".
    spec.rootAttrs = {{"mesh", "a.daebin"}};
    spec.meshes = {{{{"name", "ignored"}, {"file", "b.daebin"}}, {}}};
    spec.materialsElement = true;
    spec.materialsFile = "game.material";
    // Two entries share the name "paint", to show which one is kept and that "TRUE" is read
    // without regard to case. The orphan has no parent material and gives no instance. The private
    // material is defined in place, so it is the one entry in m_lMaterials and has an instance
    // under its own name.
    spec.materialEntries = {
        InstanceXml({{"parent", "game.material:red"}, {"name", "paint"}}),
        InstanceXml({{"parent", "game.material:blue"}, {"name", "paint"}, {"clone", "TRUE"}}),
        InstanceXml({{"parent", "game.material:green"}, {"name", "shared"}, {"usedefault", "true"}}),
        InstanceXml({{"name", "orphan"}}),
        "<material name=\"private\"><technique name=\"t\"><shaders vs=\"pos.fx:vs_main\"/>"
        "</technique></material>",
        "<other/>"};
    ActorDefinition* d = Load(spec);
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(1u, d->m_lBaseMeshes.GetCount());
    EXPECT_STREQ("root_mesh", d->m_lBaseMeshes[0]->m_sName);
    EXPECT_STREQ("a.daebin", d->m_lBaseMeshes[0]->m_lMeshes[0]->GetPath());
    ZUL::sptr<gfx::MaterialInstance> paint = d->GetInstance("paint");
    ASSERT_TRUE(paint);
    EXPECT_STREQ("blue", paint->GetParent()->name) << "the later instance of a name wins";
    EXPECT_STREQ("paint", paint->name);
    EXPECT_TRUE(d->IsCloned("paint"));
    ZUL::sptr<gfx::MaterialInstance> shared = d->GetInstance("shared");
    ASSERT_TRUE(shared);
    // With usedefault the definition hands out the material's own default instance, the same
    // object, not a new instance made from it.
    EXPECT_EQ(gfx::MaterialManager::m_pInstance->GetMaterial("game.material:green")->GetDefaultInstance(),
              shared.get());
    EXPECT_FALSE(d->HasInstance("orphan"));
    EXPECT_TRUE(d->HasInstance("private"));
    EXPECT_EQ(1u, d->m_lMaterials.GetCount());
    Actor::UnloadActorDefinition("a.actor");
    // The materials file goes with the definition.
    EXPECT_FALSE(gfx::MaterialManager::m_pInstance->m_Materials.HasKey("game.material:red"));

    DefinitionSpec lods;
    // The first entry has its own file and two LOD files, three meshes in all. The second has no
    // name and falls back to "root_mesh". The third has no file and is skipped, which leaves two
    // base meshes.
    lods.meshes = {{{{"name", "hull"}, {"file", "a.daebin"}}, {"b.daebin", "a.daebin"}},
                   {{{"file", "b.daebin"}}, {}},
                   {{{"name", "nofile"}}, {}}};
    d = Load(lods, "l.actor");
    ASSERT_EQ(2u, d->m_lBaseMeshes.GetCount());
    EXPECT_STREQ("hull", d->m_lBaseMeshes[0]->m_sName);
    EXPECT_EQ(3u, d->m_lBaseMeshes[0]->m_lMeshes.GetCount());
    EXPECT_STREQ("root_mesh", d->m_lBaseMeshes[1]->m_sName);
    EXPECT_TRUE(Logged("a mesh without file is skipped"));
    Actor::UnloadActorDefinition("l.actor");
}

TEST_F(DefinitionTest, MissingFilesBadElementsAndUnsafePathsAreRefused)
{
    // A missing file: an empty definition with one LOD level and no meshes.
    Actor::LoadActorDefinition("missing.actor");
    // The failed read still puts a definition in the cache with a reference, so it needs its
    // unload like one that was parsed.
    ActorDefinition* d = Definition("missing.actor");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(0u, d->m_lBaseMeshes.GetCount());
    EXPECT_TRUE(Logged("missing.actor could not be read"));
    Actor::UnloadActorDefinition("missing.actor");

    const std::string sLong(80, 'n');
    DefinitionSpec spec;
    // In order: no start, no name, a name of 80 characters, a resource path that climbs out of the
    // content folder, and an absolute one. The first two are skipped; the last three stay as
    // animations, two of them without their resource.
    spec.anims = {{{{"name", "nostart"}, {"end", "3"}}, {}},
                  {{{"start", "1"}, {"end", "3"}}, {}},
                  {{{"name", sLong}, {"start", "1"}, {"end", "3"}}, {}},
                  {{{"name", "up"}, {"start", "1"}, {"end", "3"}, {"resource", "../secret.pod"}}, {}},
                  {{{"name", "abs"}, {"start", "1"}, {"end", "3"}, {"resource", "/etc/passwd.pod"}}, {}}};
    spec.meshes = {{{{"file", "../outside.daebin"}}, {}}};
    spec.materialsElement = true;
    spec.materialsFile = "/abs.material";
    spec.materialEntries = {"<material/>", BindXml("", "red"),
                            InstanceXml({{"parent", "../outside.material:red"}, {"name", "sneaky"}})};
    d = Load(spec);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(nullptr, d->GetDescriptor("nostart"));
    EXPECT_TRUE(Logged("an anim without name, start or end is skipped"));
    // A long name is cut to 63 characters and every table uses the cut name.
    const std::string sCut(63, 'n');
    const Animation::AnimationDescriptor* cut = d->GetDescriptor(sCut.c_str());
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(sCut, cut->m_szName);
    EXPECT_TRUE(Logged("is cut to 63 characters"));
    for (const char* p :
         {"../secret.pod", "/etc/passwd.pod", "../outside.daebin", "/abs.material", "../outside.material:red"})
        EXPECT_TRUE(Logged(std::string("Refused content path ") + p)) << p;
    EXPECT_FALSE(d->GetResource("up"));
    EXPECT_NE(nullptr, d->GetDescriptor("up")) << "the animation stays, sampling the mesh";
    EXPECT_EQ(nullptr, d->m_sMaterialsFile);
    EXPECT_FALSE(d->HasInstance("sneaky")) << "an instance of a material outside the title";
    // The refused mesh keeps its entry in the list, but its mesh pointer is null, so code that
    // walks m_lBaseMeshes has to check the pointer and not just the count.
    EXPECT_TRUE(d->m_lBaseMeshes.GetCount() == 1 && !d->m_lBaseMeshes[0]->m_lMeshes[0]);
    EXPECT_TRUE(Logged("a material without name is skipped"));
    EXPECT_EQ(0u, d->m_bindings.GetCount());
    Actor::UnloadActorDefinition("a.actor");
    EXPECT_FALSE(scene::IsContentPathSafe("/a"));
    // One step down and two up ends above the starting folder.
    EXPECT_FALSE(scene::IsContentPathSafe("a/../../b"));
    // Two dots count as a step up only when they are the whole segment; "..b" and "c..d" are
    // ordinary names.
    EXPECT_TRUE(scene::IsContentPathSafe("a/..b/c..d"));
}

}  // namespace
}  // namespace actortest
