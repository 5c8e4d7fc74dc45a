// Button and Vornak sprite views: pointer handlers and "OnPressed", the size
// and touch area from the sprite's volumes, children riding on a node, the
// sorted animation names, sprite_anim ends, and both drawn on Mesa.
#include <cstring>

#include "GuiFixture.h"
#include "GuiHeadless.h"
#include "PropertyProbe.h"
#include "TextureFileWriter.h"
#include "VnkbWriter.h"
#include "VornakWidgetFixture.h"
#include "ent/ENT_PropertyLiteral.h"
#include "ZUL_String.h"
#include "gui/GUI_AnimationKinds.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"

namespace guitest {
namespace {

// ---- button

// The actions a controller was called with, without the instigator notes.
std::vector<std::string> Calls(const RecordingController& p_rec)
{
    std::vector<std::string> calls;
    // Searching backwards from position 0 can match only at position 0, so this is a prefix test:
    // "call pressed" is kept, while an entry with "call " further in is dropped.
    for (const std::string& c : p_rec.calls)
        if (c.rfind("call ", 0) == 0) calls.push_back(c);
    return calls;
}

// Drives the button first through touches on the root and then through its own hover handlers. The
// label child carries an action for each animation event, so the recorded calls show both what the
// button announced to its children and in what order.
TEST_F(VornakWidgetTest, ButtonHandlersPlayAndAnnounceTheirAnimations)
{
    RecordingController rec;
    auto root = Load(El("view")
                         .A("name", "root")
                         .A("size", "480,272")
                         .C(El("button")
                                .A("name", "ok")
                                .A("file", "art/button.vnkb")
                                .A("x", "100")
                                .A("y", "50")
                                .Ev("OnPressed", "call(pressed)")
                                .C(El("view")
                                       .A("name", "label")
                                       .Ev("press", "call(child_press)")
                                       .Ev("normal", "call(child_normal)")
                                       .Ev("hover", "call(child_hover)")))
                         .Xml());
    // The controller is set only after the tree is loaded and only on the root. The actions of the
    // button and of its label both arrive there, so one recorder sees them in a single sequence.
    root->SetController(&rec);
    gui::Button* b = Child<gui::Button>(root);
    ASSERT_NE(b->GetSprite(), nullptr);
    EXPECT_EQ(AnimOf(b->GetSprite()), "normal");

    // A tap inside: press, then normal and "OnPressed" on release.
    Touch(root.get(), 110, 60, true);
    EXPECT_EQ(AnimOf(b->GetSprite()), "press");
    Touch(root.get(), 110, 60, false);
    EXPECT_EQ(AnimOf(b->GetSprite()), "normal");
    // The order matters: on release the children hear "normal" before the button runs its own
    // "OnPressed" action, so a controller reacting to the press finds the button already back in
    // its normal animation.
    EXPECT_EQ(Calls(rec), (std::vector<std::string>{"call child_press", "call child_normal", "call pressed"}));

    // Hover starts once per entry; a leave re-arms it.
    rec.calls.clear();
    // Two hover calls in a row give one "child_hover". The leave then plays normal, which gives
    // "child_normal", and ViewTouchEnter starts the hover again just as the mouse does, which
    // gives the second "child_hover".
    b->ViewMouseHover();
    b->ViewMouseHover();
    EXPECT_TRUE(b->IsHovering());
    EXPECT_EQ(AnimOf(b->GetSprite()), "hover");
    b->ViewMouseLeave();
    EXPECT_FALSE(b->IsHovering());
    b->ViewTouchEnter();
    EXPECT_EQ(Calls(rec), (std::vector<std::string>{"call child_hover", "call child_normal", "call child_hover"}));
}

// Loads one button per row against sprites with different volumes. The size is taken from a "size"
// volume where the sprite has one, otherwise from the button's own attribute or from the parent.
// The touch area follows the size unless a "colbox" volume narrows it.
TEST_F(VornakWidgetTest, ButtonSizeAndTouchAreaComeFromSizeAndColbox)
{
    WFile f;
    // The two volumes differ in both width and height, so a size read from the colbox, or a touch
    // area read from the size volume, cannot pass unnoticed.
    f.anims.push_back(Anim("normal", 1, {{Quad(40, 20), Volume("size", 40, 20), Volume("colbox", 30, 10)}}));
    // The sprite file has to be in place before Load, because the button reads its sprite while
    // the tree is being built.
    PutSprite("art/col.vnkb", f);
    WFile bare;
    bare.anims.push_back(Anim("normal", 1, {{Quad(40, 20)}}));
    PutSprite("art/bare.vnkb", bare);
    // No "normal" animation: the first with a "size" volume stands in.
    WFile other;
    other.anims.push_back(Anim("a", 1, {{Quad(8, 8)}}));
    other.anims.push_back(Anim("b", 1, {{Quad(8, 8), Volume("size", 24, 12)}}));
    PutSprite("art/other.vnkb", other);

    // The expected size and touch area are kept apart so that the colbox row can differ: 40 by 20
    // for the size, 30 by 10 for touch. The last column is the animation name the button settles
    // on, which is "b" where the sprite has no "normal".
    struct Case {
        const char* what;
        const char* file;
        const char* size;  // the button's own "size", or null
        float w, h, touchW, touchH;
        const char* normal;
    } cases[] = {
        {"size volume", "art/button.vnkb", nullptr, 40, 20, 40, 20, "normal"},
        {"size and colbox", "art/col.vnkb", nullptr, 40, 20, 30, 10, "normal"},
        {"own size", "art/bare.vnkb", "50,30", 50, 30, 50, 30, "normal"},
        {"parent's size", "art/bare.vnkb", nullptr, 60, 40, 60, 40, "normal"},
        {"first with size", "art/other.vnkb", nullptr, 24, 12, 24, 12, "b"},
    };
    for (const Case& c : cases) {
        El b("button");
        b.A("name", "b").A("file", c.file);
        // A null size leaves the attribute out altogether, which is not the same as giving an
        // empty one. Only then can the 60 by 40 of the parent show up in the "parent's size" row.
        if (c.size != nullptr) b.A("size", c.size);
        auto root = Load(El("view").A("size", "60,40").C(b).Xml());
        gui::Button* btn = Child<gui::Button>(root);
        EXPECT_EQ(btn->m_vSize.x, F(c.w)) << c.what;
        EXPECT_EQ(btn->m_vSize.y, F(c.h)) << c.what;
        EXPECT_EQ(btn->GetTouchCollisionWidth(), F(c.touchW)) << c.what;
        EXPECT_EQ(btn->GetTouchCollisionHeight(), F(c.touchH)) << c.what;
        EXPECT_STREQ(btn->GetNormalAnim(), c.normal) << c.what;
        EXPECT_EQ(AnimOf(btn->GetSprite()), c.normal) << c.what;
    }
}

// A child laid out on a button rides on the named node: the node moves 10
// right between frame 0 and frame 3, and so does the child.
TEST_F(VornakWidgetTest, ButtonChildrenFollowTheNode)
{
    WFile f;
    std::vector<std::vector<WNode>> frames;
    // Frames 0 to 2 keep the node at x 0 and only frame 3 puts it at x 10, so the expected shift
    // between the two frames is exactly 10 in x and nothing in y.
    for (int i = 0; i < 4; ++i)
        frames.push_back({Quad(40, 20), Volume("size", 40, 20), Node("tag", 4, 2, 2, i == 3 ? 10 : 0, 0)});
    f.anims.push_back(Anim("normal", 1, frames));
    PutSprite("art/moving.vnkb", f);
    auto root = Load(El("view")
                         .C(El("button")
                                .A("file", "art/moving.vnkb")
                                .A("x", "100")
                                .A("y", "50")
                                .A("anim_children_with_node", "tag")
                                .C(El("view").A("name", "c").A("x", "5")))
                         .Xml());
    gui::Button* b = Child<gui::Button>(root);
    ASSERT_TRUE(b->IsNodeTied());
    // The attribute in the markup is "anim_children_with_node", but the bit it sets is looked up
    // as "anim_child_with_node". The property set uses that second spelling too.
    EXPECT_TRUE(b->IsABMActive("anim_child_with_node"));
    gui::View* c = b->GetChild(0);
    // Taken before this test picks any frame. Frame 0 must reproduce it, because there the node's
    // matrix and the inverse of its start matrix cancel out. Elements 12 and 13 of the matrix are
    // the x and y translation.
    const math::Matrix4 ordinary = c->GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    b->GetSprite()->SetFrame(0, false);
    const math::Matrix4 at0 = c->GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    b->GetSprite()->SetFrame(3, false);
    const math::Matrix4 at3 = c->GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    EXPECT_EQ(at0[12], ordinary[12]);
    EXPECT_EQ(at0[13], ordinary[13]);
    EXPECT_EQ(at3[12] - at0[12], F(10));
    EXPECT_EQ(at3[13], at0[13]);
}

// Every property-set pass, collecting as well as applying, caches the start
// node matrix again. Loading cached it before the button's own "x" was read
// (at x 0), so until then the children ride at x 0; after a collecting pass
// they are tied to where the button stands (x 100).
TEST_F(VornakWidgetTest, ButtonPropertySetCachesTheStartNodeMatrixInBothModes)
{
    WFile f;
    std::vector<std::vector<WNode>> frames;
    // Both frames hold the node at the same x of 6, so a change in the child's position cannot
    // come from the animation. It can come only from the start matrix being cached anew.
    for (int i = 0; i < 2; ++i) frames.push_back({Quad(40, 20), Volume("size", 40, 20), Node("tag", 4, 2, 2, 6, 0)});
    f.anims.push_back(Anim("normal", 1, frames));
    PutSprite("art/still.vnkb", f);
    auto root = Load(El("view")
                         .C(El("button")
                                .A("file", "art/still.vnkb")
                                .A("x", "100")
                                .A("anim_children_with_node", "tag")
                                .C(El("view").A("x", "5")))
                         .Xml());
    gui::Button* b = Child<gui::Button>(root);
    ASSERT_TRUE(b->IsNodeTied());
    gui::View* c = b->GetChild(0);
    b->GetSprite()->SetFrame(0, false);
    // The child's own x of 5 is all that is left: the node's 6 cancels against the cached start
    // matrix, and the button's x counted as 0 when that matrix was cached.
    EXPECT_EQ(c->GetTransformationMatrix(true, math::Matrix4::IDENTITY)[12], F(5));
    // Collect only reads the properties out, yet it moves the child: the result below is 100 for
    // the button plus 5 for the child. Code that collects from a node-tied button must expect this
    // side effect.
    Collect(b);
    b->GetSprite()->SetFrame(0, false);
    EXPECT_EQ(c->GetTransformationMatrix(true, math::Matrix4::IDENTITY)[12], F(105));
}

// A node squashed flat in frame 0 cannot be inverted; a node name too long
// for its field could never match. Both leave the children on the button's
// own transformation, with a log line.
TEST_F(VornakWidgetTest, ButtonRefusesASingularFrameZeroNodeAndOverLongNodeNames)
{
    WFile f;
    WNode flat = Node("tag", 4, 2, 2, 3, 0);
    // A zero x scale makes the determinant zero, so there is no inverse to cancel the start
    // position with and the button declines the tie.
    flat.matrix[0] = 0;  // x scale 0 in frame 0
    WNode moved = Node("tag", 4, 2, 2, 10, 0);
    f.anims.push_back(Anim("normal", 1, {{Quad(40, 20), flat}, {Quad(40, 20), moved}}));
    PutSprite("art/flat.vnkb", f);
    auto root = Load(El("view")
                         .C(El("button")
                                .A("file", "art/flat.vnkb")
                                .A("x", "100")
                                .A("anim_children_with_node", "tag")
                                .C(El("view").A("x", "5")))
                         .Xml());
    gui::Button* b = Child<gui::Button>(root);
    EXPECT_FALSE(b->IsNodeTied());
    EXPECT_TRUE(Logged("node 'tag' has no inverse in frame 0"));
    gui::View* c = b->GetChild(0);
    b->GetSprite()->SetFrame(1, false);
    // In frame 1 the node stands at x 10, against 3 in frame 0. A tied child would be moved by it,
    // but the expected 105 is just the button's 100 plus the child's 5.
    EXPECT_EQ(c->GetTransformationMatrix(true, math::Matrix4::IDENTITY)[12], F(105));

    // 255 characters is the longest name that is kept whole. The name of 300 is dropped entirely
    // rather than cut short, and its attribute bit stays clear, as if the attribute had not been
    // given.
    const std::string longest(255, 'n'), tooLong(300, 'n');
    auto r2 = Load(El("view").C(El("button").A("file", "art/button.vnkb").A("anim_children_with_node", longest)).Xml());
    EXPECT_EQ(std::string(Child<gui::Button>(r2)->GetNodeName()), longest);
    // Here the bit is asked for by its index, 40. The overload taking a name reaches the same bit
    // through "anim_child_with_node".
    EXPECT_TRUE(Child<gui::Button>(r2)->IsABMActive(40));
    auto r3 = Load(El("view").C(El("button").A("file", "art/button.vnkb").A("anim_children_with_node", tooLong)).Xml());
    EXPECT_STREQ(Child<gui::Button>(r3)->GetNodeName(), "");
    EXPECT_FALSE(Child<gui::Button>(r3)->IsABMActive(40));
    EXPECT_TRUE(Logged("node name of 300 characters is longer than 255; ignored"));
    // An empty node name is still a given attribute: bit 40 is set and the
    // children keep the button's own transformation.
    auto r4 = Load(El("view").C(El("button").A("file", "art/button.vnkb").A("anim_children_with_node", "")).Xml());
    EXPECT_STREQ(Child<gui::Button>(r4)->GetNodeName(), "");
    EXPECT_TRUE(Child<gui::Button>(r4)->IsABMActive("anim_child_with_node"));
}

// The sign is the reverse of strcmp, and the result is exactly 1, 0 or -1. "Jump" against "idle"
// gives 1 because upper case J has a lower byte value than lower case i, and "ab" against "a"
// gives -1 because the longer string sorts later.
TEST(ButtonStrCompFunc, AnswersTheNegatedByteComparison)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {{"idle", "idle", 0}, {"Jump", "idle", 1}, {"walk", "idle", -1}, {"", "a", 1}, {"ab", "a", -1}};
    for (const Case& c : cases) {
        const char* a = c.a;
        const char* b = c.b;
        EXPECT_EQ(gui::StrCompFunc(a, b), c.expected) << c.a << " vs " << c.b;
    }
}

// Covers two separate things: a button with no sprite still passes press and normal on to its
// children, and a cloned button carries over its file, animation names, playing animation and
// touch area.
TEST_F(VornakWidgetTest, ButtonWithoutAFileStillForwardsItsEventsAndCopiesCarryItsState)
{
    RecordingController rec;
    auto root = Load(El("view")
                         .C(El("button")
                                .A("name", "b")
                                .A("size", "30,30")
                                .C(El("view").Ev("press", "call(p)").Ev("normal", "call(n)")))
                         .Xml());
    root->SetController(&rec);
    gui::Button* b = Child<gui::Button>(root);
    EXPECT_EQ(b->GetSprite(), nullptr);
    EXPECT_EQ(b->GetAnimNames(), nullptr);
    EXPECT_TRUE(Logged("gui::Button::SetSprite: was not provided with the filename of a vornak sprite"));
    // Without a sprite the touch handlers still announce their events to the child, while the
    // hover handler returns without entering the hover state. That is why only "p" and "n" are
    // recorded.
    b->ViewTouchDown();
    b->ViewTouchUp();
    b->ViewMouseHover();  // no sprite: no hover
    EXPECT_FALSE(b->IsHovering());
    EXPECT_EQ(Calls(rec), (std::vector<std::string>{"call p", "call n"}));
    EXPECT_EQ(b->m_vSize.x, F(30));
    // Draws one frame of the button that has no sprite, so the drawing path has to cope with the
    // null sprite pointer.
    Frame(*root);

    // The press and normal names are deliberately not the ones a button has by default, so the
    // clone cannot match by merely starting out with its own defaults.
    auto r2 = Load(El("view")
                       .C(El("button").A("file", "art/button.vnkb").A("press_anim", "hover").A("normal_anim", "press"))
                       .Xml());
    gui::Button* src = Child<gui::Button>(r2);
    EXPECT_EQ(AnimOf(src->GetSprite()), "press");
    // The list is ordered by byte value and ends with a null pointer, so callers walk it until
    // null instead of asking for a count.
    const char* const* names = src->GetAnimNames();
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "hover");
    EXPECT_STREQ(names[1], "normal");
    EXPECT_STREQ(names[2], "press");
    EXPECT_EQ(names[3], nullptr);
    EXPECT_EQ(src->GetAnimIndex("press"), 2);
    // The lookup is case sensitive, and a name that is not found gives 0, which is also the index
    // of the first animation. A result of 0 therefore does not prove that the name exists.
    EXPECT_EQ(src->GetAnimIndex("Press"), 0);
    // Clone hands back a raw pointer that the caller owns, so it goes straight into a unique_ptr.
    // The cast below does not check the type, and relies on a button cloning to a button.
    std::unique_ptr<gui::View> copy(src->Clone());
    gui::Button* c = static_cast<gui::Button*>(copy.get());
    EXPECT_STREQ(c->GetFile(), "art/button.vnkb");
    EXPECT_STREQ(c->GetNormalAnim(), "press");
    EXPECT_STREQ(c->GetPressAnim(), "hover");
    EXPECT_EQ(AnimOf(c->GetSprite()), "press");
    EXPECT_EQ(c->GetTouchCollisionWidth(), F(40));
    EXPECT_EQ(c->GetTouchCollisionHeight(), F(20));
}

// ---- Vornak sprite view

TEST_F(VornakWidgetTest, VornakSpriteListsNamesInByteOrderAndPicksTheDefault)
{
    // The index is a position in the sorted list, where "Jump" comes before "idle" because upper
    // case letters have lower byte values. "Idle" matches nothing and falls back to index 0, the
    // same result as giving no attribute at all.
    struct Case {
        const char* defaultAnim;
        int index;
        const char* playing;
    } cases[] = {{"idle", 1, "idle"}, {"walk", 2, "walk"}, {"Idle", 0, "Jump"}, {nullptr, 0, "Jump"}};
    for (const Case& c : cases) {
        El e("vornak_sprite");
        e.A("name", "hero").A("sprite_path", "art/hero.vnkb");
        // The attribute is left out for the null case, so that the attribute bit can tell "not
        // given" from "given but unknown".
        if (c.defaultAnim != nullptr) e.A("default_anim", c.defaultAnim);
        auto root = Load(El("view").C(e).Xml());
        gui::VornakSprite* v = Child<gui::VornakSprite>(root);
        ASSERT_NE(v->m_pSprite, nullptr);
        const char* const* n = v->GetAnimNames();
        ASSERT_NE(n, nullptr);
        EXPECT_STREQ(n[0], "Jump");
        EXPECT_STREQ(n[1], "idle");
        EXPECT_STREQ(n[2], "walk");
        EXPECT_EQ(n[3], nullptr);
        EXPECT_EQ(v->GetAnimIndex(), c.index) << c.playing;
        EXPECT_EQ(AnimOf(v->m_pSprite), c.playing);
        // The bit named "sprite_anim" belongs to the "default_anim" attribute. It records only
        // that the attribute was given, so it is set even for "Idle", which no animation matched.
        EXPECT_EQ(v->IsABMActive("sprite_anim"), c.defaultAnim != nullptr);
        EXPECT_EQ(v->m_eStretch, 1);
    }
}

// A paused sprite must keep its first frame while time passes. Later the same view shows that
// SetAnim changes what is playing but not the stored index, so re-applying the properties goes
// back to the animation at that index.
TEST_F(VornakWidgetTest, VornakSpriteStartPausedAndHotspotRestart)
{
    auto root = Load(El("view")
                         .C(El("vornak_sprite")
                                .A("sprite_path", "art/hero.vnkb")
                                .A("default_anim", "idle")
                                .A("start_paused", "true"))
                         .Xml());
    gui::VornakSprite* v = Child<gui::VornakSprite>(root);
    // Half a second of updates in five steps, during which the paused sprite has to stay on frame
    // 0 of "idle".
    for (int i = 0; i < 5; ++i) root->Update(F(0.1));
    EXPECT_EQ(AnimOf(v->m_pSprite), "idle");
    EXPECT_EQ(v->m_pSprite->m_iFrame, 0);

    // Game code plays another animation; setting the hotspot override by
    // name re-applies the properties, restarting the animation at the index.
    v->m_pSprite->Start();
    v->SetAnim("walk");
    root->Update(F(0.1));
    EXPECT_EQ(AnimOf(v->m_pSprite), "walk");
    EXPECT_EQ(v->GetAnimIndex(), 1);
    // The value goes into the view's field before the bit is set, because setting the bit is the
    // moment when the view hands its hotspot on to the sprite.
    v->m_fHotspotX = F(3);
    v->SetABM("hotspot_override", true);
    EXPECT_EQ(AnimOf(v->m_pSprite), "idle");
    EXPECT_EQ(v->m_pSprite->m_iFrame, 0);
    EXPECT_TRUE(v->m_pSprite->m_bHotspotOverride);
    EXPECT_EQ(v->m_pSprite->m_vHotspotOverride.x, F(3));
    v->SetABM("hotspot_override", false);
    EXPECT_FALSE(v->m_pSprite->m_bHotspotOverride);
}

// Two sprite_anim instances waiting on one view end when the sprite ends any
// play-once animation, even while the view is hidden; a loop never ends them.
// One without an animation name plays nothing and waits for nothing.
TEST_F(VornakWidgetTest, VornakSpriteEndsReachEveryWaitingSpriteAnim)
{
    auto root =
        Load(El("view").C(El("vornak_sprite").A("sprite_path", "art/hero.vnkb").A("default_anim", "walk")).Xml());
    gui::VornakSprite* v = Child<gui::VornakSprite>(root);
    // Two separate animations wait on the same view, so the test can tell whether an ending
    // reaches both of them or only the first one registered.
    ZUL::sptr<gui::Animation> first(new gui::SpriteAnim()), second(new gui::SpriteAnim());
    str::cpy(static_cast<gui::SpriteAnim*>(first.get())->m_szAnimName, 8, "walk");
    str::cpy(static_cast<gui::SpriteAnim*>(second.get())->m_szAnimName, 8, "walk");
    ASSERT_NE(v->AddAnimation(first), nullptr);
    ASSERT_NE(v->AddAnimation(second), nullptr);
    // Two seconds of a looping "walk": both instances stay registered with the controller and
    // remain in the view's list.
    for (int i = 0; i < 20; ++i) root->Update(F(0.1));
    EXPECT_EQ(v->GetController()->GetCallbackCount(), 2u);
    EXPECT_EQ(v->GetAnimInstanceCount(), 2);
    EXPECT_EQ(AnimOf(v->m_pSprite), "walk");

    v->m_bVisible = false;
    // Both instances were started for "walk", yet the end of "Jump" finishes them. The wait is on
    // the sprite ending something, not on the animation they named.
    v->SetAnim("Jump");
    for (int i = 0; i < 5; ++i) root->Update(F(0.1));
    // Hidden, the view runs no animations, but its sprite played on and
    // marked both; shown again, they end and leave the controller.
    ASSERT_EQ(v->GetAnimInstanceCount(), 2);
    // Being finished and being removed are two steps. The sprite's ending marks the instances at
    // once, but the view drops them from its list only when it next runs its animations, which it
    // does not do while hidden.
    EXPECT_TRUE(v->GetAnimInstance(0)->IsFinished());
    EXPECT_TRUE(v->GetAnimInstance(1)->IsFinished());
    v->m_bVisible = true;
    root->Update(F(0.1));
    EXPECT_EQ(v->GetController()->GetCallbackCount(), 0u);
    EXPECT_EQ(v->GetAnimInstanceCount(), 0);
    EXPECT_EQ(v->GetAnimIndex(), 2);  // SetAnim leaves the index alone

    ZUL::sptr<gui::Animation> unnamed(new gui::SpriteAnim());
    ASSERT_NE(v->AddAnimation(unnamed), nullptr);
    root->Update(F(0.1));
    EXPECT_EQ(v->GetController()->GetCallbackCount(), 0u);
    EXPECT_EQ(AnimOf(v->m_pSprite), "Jump");
    // "Jump" has already ended by now, so it is played again to produce a fresh ending. The
    // unnamed instance never registered with the controller, so this ending leaves it unfinished
    // and in the list.
    v->SetAnim("Jump");
    for (int i = 0; i < 10; ++i) root->Update(F(0.1));
    EXPECT_EQ(v->GetAnimInstanceCount(), 1);
    EXPECT_FALSE(v->GetAnimInstance(0)->IsFinished());
}

// Removing an entry during a notification keeps the walk on the entry that
// followed it; the walk ends with the index at -1.
TEST_F(VornakWidgetTest, VornakControllerRemovalDuringANotificationSkipsNobody)
{
    // Locals are destroyed in reverse order, so the controller goes first, then the instances, and
    // the animation they were built from goes last.
    ZUL::sptr<gui::Animation> anim(new gui::SpriteAnim());
    std::vector<std::unique_ptr<gui::Animation::Instance>> inst;
    for (int i = 0; i < 3; ++i) inst.emplace_back(new gui::Animation::Instance(anim.get(), nullptr));
    gui::VornakSpriteController ctl(nullptr);
    for (auto& p : inst) ctl.AddCallback(p.get());
    // The index is the entry the walk is on. Removing entry 1 or entry 0 while on 1 steps it back
    // to 0, so the next step lands on 1, where the former entry 2 now is. Removing entry 2 lies
    // ahead of the walk and changes nothing, and -1, meaning no walk, stays -1.
    struct Case {
        int iter, remove, iterAfter;
    } cases[] = {{1, 1, 0}, {1, 0, 0}, {1, 2, 1}, {-1, 0, -1}};
    for (const Case& c : cases) {
        gui::VornakSpriteController t(nullptr);
        for (auto& p : inst) t.AddCallback(p.get());
        // Setting the index by hand puts the controller in the state it has in the middle of a
        // notification, without needing a callback that removes entries.
        t.m_iIterIndex = c.iter;
        t.RemoveCallback(inst[c.remove].get());
        EXPECT_EQ(t.m_iIterIndex, c.iterAfter) << c.iter << " " << c.remove;
        EXPECT_EQ(t.GetCallbackCount(), 2u);
    }
    // The name passed in belongs to no animation here, and all three instances are still marked
    // finished.
    ctl.VornakAnimFinished("any");
    EXPECT_EQ(ctl.m_iIterIndex, -1);
    for (auto& p : inst) EXPECT_TRUE(p->IsFinished());
}

// Covers the two ways a waiting sprite_anim could be left hanging: a view that has no sprite to
// end anything, and a view that is deleted while the instance is still registered.
TEST_F(VornakWidgetTest, VornakSpriteWithoutASpriteAndDestroyedUnderAWaitingSpriteAnim)
{
    // No sprite: SetAnim logs, and a sprite_anim ends at once instead of
    // waiting for ever.
    auto empty = Load(El("view").C(El("vornak_sprite").A("name", "nobody")).Xml());
    gui::VornakSprite* e = Child<gui::VornakSprite>(empty);
    EXPECT_EQ(e->m_pSprite, nullptr);
    e->SetSprite("");
    EXPECT_TRUE(Logged("gui::VornakSprite::SetSprite: was not provided with the filename of a vornak sprite"));
    // A path that climbs out with ".." is refused before any sprite is loaded, so the pointer
    // stays null even though the file name itself is one the other tests load.
    e->SetSprite("../art/hero.vnkb");
    EXPECT_EQ(e->m_pSprite, nullptr);
    EXPECT_TRUE(Logged("'../art/hero.vnkb' is absolute or leaves the title folder"));
    e->SetAnim("walk");
    EXPECT_TRUE(Logged("view 'nobody' has no sprite to play 'walk'"));
    ZUL::sptr<gui::Animation> anim(new gui::SpriteAnim());
    str::cpy(static_cast<gui::SpriteAnim*>(anim.get())->m_szAnimName, 8, "walk");
    ASSERT_NE(e->AddAnimation(anim), nullptr);
    empty->Update(F(0.1));
    EXPECT_EQ(e->GetAnimInstanceCount(), 0);
    Frame(*empty);

    // A view going while a sprite_anim waits on it takes the instance back
    // from its controller first (the sanitizer build checks the rest).
    auto root = Load(El("view").C(El("vornak_sprite").A("sprite_path", "art/hero.vnkb")).Xml());
    gui::VornakSprite* v = Child<gui::VornakSprite>(root);
    ZUL::sptr<gui::Animation> wait(new gui::SpriteAnim());
    str::cpy(static_cast<gui::SpriteAnim*>(wait.get())->m_szAnimName, 8, "Jump");
    ASSERT_NE(v->AddAnimation(wait), nullptr);
    // A very short step is enough to start the animation and register the wait, but not to finish
    // the play-once "Jump", so the instance is still registered when the view is deleted.
    root->Update(F(0.01));
    EXPECT_EQ(AnimOf(v->m_pSprite), "Jump");
    EXPECT_EQ(v->GetController()->GetCallbackCount(), 1u);
    // The parent has to be read before the delete, as the view's own pointer to it goes with the
    // view.
    gui::View* top = v->m_pParent;
    // Deleting the child directly is allowed because the view takes itself out of its parent's
    // list, so the tree does not reach or delete it again later. The update at the end runs over
    // the tree that remains.
    delete v;
    EXPECT_EQ(top->GetChildCount(), 0);
    root->Update(F(0.5));
}

// ---- drawn on Mesa

TEST_F(VornakWidgetTest, APressedButtonAndAVornakSpriteAreDrawn)
{
    auto root = Load(El("view")
                         .A("size", "480,272")
                         .C(El("button").A("file", "art/button.vnkb").A("x", "100").A("y", "50"))
                         .C(El("vornak_sprite")
                                .A("sprite_path", "art/hero.vnkb")
                                .A("default_anim", "walk")
                                .A("x", "300")
                                .A("y", "100")
                                .A("color", "255,0,255"))
                         .Xml());
    // The sprites draw their 32x16 atlas quad from their position: the
    // button's is its pivot (half its 40x20 size), the Vornak view's its origin.
    root->Update(F(0.01));
    Frame(*root);
    const RGBA white{255, 255, 255, 255}, black{0, 0, 0, 255}, magenta{255, 0, 255, 255};
    // The hero's quad covers x 300 to 332 and y 100 to 116, so 310 is inside it and 340 is past
    // its right edge. The white quad is multiplied by the view's color, which gives magenta.
    EXPECT_EQ(Px(310, 108), magenta);
    EXPECT_EQ(Px(340, 108), black);
    // The button's quad starts at its pivot, 100 + 20 and 50 + 10, and so covers x 120 to 152 and
    // y 60 to 76. The point 110,61 belongs to the button but lies left of the quad, so it stays
    // black.
    EXPECT_EQ(Px(130, 61), white);
    EXPECT_EQ(Px(110, 61), black);
    // Pressed: the press animation draws its quad 4 pixels lower.
    Touch(root.get(), 110, 55, true);
    Frame(*root);
    // Four pixels lower, the quad covers y 64 to 80. Row 61 is now uncovered and row 79 is newly
    // covered, so the two checks together prove a shift and not a taller quad.
    EXPECT_EQ(Px(130, 61), black);
    EXPECT_EQ(Px(130, 65), white);
    EXPECT_EQ(Px(130, 79), white);
    EXPECT_EQ(Px(310, 108), magenta);
    Touch(root.get(), 110, 55, false);
    Frame(*root);
    EXPECT_EQ(Px(130, 61), white);
}

// A Vornak view's children lie on its sprite: a bubble's text stays readable.
TEST_F(VornakWidgetTest, AVornakSpritesChildrenAreDrawnOverItsSprite)
{
    auto root = Load(El("view")
                         .A("size", "480,272")
                         .C(El("vornak_sprite")
                                .A("sprite_path", "art/hero.vnkb")
                                .A("default_anim", "walk")
                                .A("x", "300")
                                .A("y", "100")
                                .C(El("view").A("x", "4").A("y", "4").A("size", "8,8").A("bg_color", "0,0,255,255")))
                         .Xml());
    root->Update(F(0.01));
    Frame(*root);
    // The child starts at 304,104 and is 8 by 8, so 308,108 is inside it. The next point, 320,108,
    // is past the child but still on the sprite, which proves that the sprite was drawn as well.
    EXPECT_EQ(Px(308, 108), (RGBA{0, 0, 255, 255}));  // the child, over the sprite's white quad
    EXPECT_EQ(Px(320, 108), (RGBA{255, 255, 255, 255}));
}

// ---- property sets

std::vector<std::string> Literals(const ent::PropertyStream& p_stream, const char* p_szName)
{
    std::vector<std::string> r;
    const ent::Property* p = p_stream.GetProperty(p_szName);
    // The type check must come before the cast below, which does not check anything itself. A
    // missing property or one of another type gives an empty list, so the caller's comparison
    // fails instead of the test crashing.
    if (p == nullptr || p->GetType() != ent::PT_ENUM) return r;
    char** pp = static_cast<const ent::EnumProperty*>(p)->m_pLiterals;
    // The literals are a null-terminated array, and the array pointer may itself be null when
    // there is nothing to list.
    for (int i = 0; pp != nullptr && pp[i] != nullptr; ++i) r.push_back(pp[i]);
    return r;
}

// The view's pivot, size and background are hidden from the editor.
void ExpectSpriteViewHiding(ent::PropertyStream& p_stream)
{
    for (const char* name : {"pivot", "size", "bg_color"}) {
        // The assertion guards the dereference on the next line. A fatal failure returns from this
        // helper only; the test that called it carries on.
        ASSERT_NE(p_stream.GetProperty(name), nullptr) << name;
        EXPECT_FALSE(p_stream.GetProperty(name)->IsVisibleInEditor(&p_stream)) << name;
    }
    // The color stays visible, which shows that the view hides chosen properties and not the whole
    // set.
    EXPECT_TRUE(p_stream.GetProperty("color")->IsVisibleInEditor(&p_stream));
}

// Checks the names a button adds to the view's own, their order and their current values. The
// three animation lists and the node property are offered only when there is a sprite.
TEST_F(VornakWidgetTest, ButtonPropertySetNamesInOrderWithTheCurrentValues)
{
    auto root = Load(El("view")
                         .C(El("button").A("file", "art/button.vnkb").A("press_anim", "hover"))
                         .C(El("button").A("name", "bare"))
                         .Xml());
    // Index 1 is the button declared first and index 0 the one declared last: the children are
    // numbered against the order of the markup.
    gui::Button* b = Child<gui::Button>(root, 1);
    ASSERT_NE(b->GetSprite(), nullptr);
    auto s = Collect(b);
    EXPECT_EQ(Names(*s),
              WithViewNames({}, {"normal_anim", "press_anim", "hover_anim", "anim_child_with_node", "file"}));
    EXPECT_EQ(Literals(*s, "normal_anim"), (std::vector<std::string>{"hover", "normal", "press"}));
    EXPECT_EQ(Text(*s, "normal_anim"), "normal");
    EXPECT_EQ(Text(*s, "press_anim"), "hover");
    EXPECT_EQ(Text(*s, "hover_anim"), "hover");
    EXPECT_EQ(Text(*s, "anim_child_with_node"), "");
    EXPECT_EQ(Text(*s, "file"), "art/button.vnkb");
    EXPECT_EQ(s->GetProperty("file")->GetType(), ent::PT_FILE);
    ExpectSpriteViewHiding(*s);

    // Without a sprite there are no animations to offer.
    gui::Button* bare = Child<gui::Button>(root, 0);
    ASSERT_EQ(bare->GetSprite(), nullptr);
    EXPECT_EQ(Names(*Collect(bare)), WithViewNames({}, {"file"}));
}

// Edits one collected stream step by step and applies it to the same button after each step.
// Earlier edits stay in the stream, so a later pass applies them again along with the new one.
TEST_F(VornakWidgetTest, ButtonAppliedValuesAndANewFile)
{
    WFile round;
    round.anims.push_back(Anim("up", 1, {{Quad(20, 20), Volume("size", 20, 20)}}));
    PutSprite("art/round.vnkb", round);
    auto root =
        Load(El("view")
                 .C(El("button").A("file", "art/button.vnkb").A("normal_anim", "normal").A("press_anim", "press"))
                 .Xml());
    gui::Button* b = Child<gui::Button>(root);
    // Kept to compare with after the apply: an unchanged "file" must leave the very same sprite
    // object in place, not an equal one loaded again.
    vornak::Sprite* pSprite = b->GetSprite();
    EXPECT_FALSE(b->IsNodeTied());
    auto s = Collect(b);
    ASSERT_TRUE(Edit(*s, "normal_anim", "hover"));
    ASSERT_TRUE(Edit(*s, "press_anim", "normal"));
    ASSERT_TRUE(Edit(*s, "hover_anim", "press"));
    ASSERT_TRUE(Edit(*s, "anim_child_with_node", "body"));
    Apply(*s, b);
    EXPECT_EQ(b->GetSprite(), pSprite);  // the same file: no reload
    EXPECT_STREQ(b->GetNormalAnim(), "hover");
    EXPECT_EQ(AnimOf(b->GetSprite()), "hover");  // the new normal animation plays
    EXPECT_STREQ(b->GetPressAnim(), "normal");
    // The hover animation was not given to this button: its name stays.
    EXPECT_STREQ(b->GetHoverAnim(), "hover");
    EXPECT_STREQ(b->GetNodeName(), "body");
    EXPECT_TRUE(b->IsNodeTied());  // the start node matrix was cached again

    // The stream still says "hover" for the normal animation, but the new sprite has only "up".
    // The names are matched against the new sprite, so the button falls back just as it does on
    // loading.
    ASSERT_TRUE(Edit(*s, "file", "art/round.vnkb"));
    Apply(*s, b);
    EXPECT_STREQ(b->GetFile(), "art/round.vnkb");
    ASSERT_NE(b->GetSprite(), nullptr);
    EXPECT_EQ(AnimOf(b->GetSprite()), "up");  // no "hover" there: the first sized animation
    EXPECT_EQ(b->m_vSize.x, F(20));
    // A fresh collection is needed here, because the literals in the old stream were gathered from
    // the previous sprite.
    EXPECT_EQ(Literals(*Collect(b), "normal_anim"), (std::vector<std::string>{"up"}));

    // The leading slash makes the path absolute, so it is refused with a log line and the button
    // keeps the file it had.
    ASSERT_TRUE(Edit(*s, "file", "/art/button.vnkb"));
    Apply(*s, b);
    EXPECT_STREQ(b->GetFile(), "art/round.vnkb");
    EXPECT_TRUE(Logged("file path '/art/button.vnkb' is absolute or leaves the title folder"));
}

// Collects from one button, applies the set to a second one created with a different name, and
// collects again. Comparing the texts of both sets covers the view's properties as well as the
// button's.
TEST_F(VornakWidgetTest, ButtonPropertySetRoundTripOntoAFreshButton)
{
    auto root = Load(El("view")
                         .C(El("button")
                                .A("name", "ok")
                                .A("file", "art/button.vnkb")
                                .A("x", "30")
                                .A("color", "255,0,0")
                                .A("anim_children_with_node", "body"))
                         .Xml());
    gui::Button* b = Child<gui::Button>(root);
    auto s = Collect(b);
    std::unique_ptr<gui::Button> fresh(new gui::Button("art/button.vnkb", "other", nullptr));
    Apply(*s, fresh.get());
    EXPECT_EQ(Texts(*Collect(fresh.get())), Texts(*s));
    EXPECT_STREQ(fresh->GetNodeName(), "body");
}

// The two hotspot attributes of the markup come together in one property. Only x is given here, so
// it reads "3, 0". The "sprite_anim" list is left out for a view that has no sprite.
TEST_F(VornakWidgetTest, VornakSpritePropertySetNamesInOrderWithTheCurrentValues)
{
    auto root = Load(El("view")
                         .C(El("vornak_sprite")
                                .A("sprite_path", "art/hero.vnkb")
                                .A("default_anim", "idle")
                                .A("vertical_flip", "true")
                                .A("hotspot_override_x", "3"))
                         .C(El("vornak_sprite").A("name", "nobody"))
                         .Xml());
    gui::VornakSprite* v = Child<gui::VornakSprite>(root, 1);
    ASSERT_NE(v->m_pSprite, nullptr);
    auto s = Collect(v);
    EXPECT_EQ(Names(*s), WithViewNames({}, {"sprite_path", "horizontal_flip", "vertical_flip", "hotspot_override",
                                            "sprite_anim"}));
    EXPECT_EQ(Text(*s, "sprite_path"), "art/hero.vnkb");
    EXPECT_FALSE(s->GetProperty("horizontal_flip")->GetBool());
    EXPECT_TRUE(s->GetProperty("vertical_flip")->GetBool());
    EXPECT_EQ(Text(*s, "hotspot_override"), "3, 0");
    EXPECT_EQ(Literals(*s, "sprite_anim"), (std::vector<std::string>{"Jump", "idle", "walk"}));
    EXPECT_EQ(Text(*s, "sprite_anim"), "idle");
    ExpectSpriteViewHiding(*s);

    gui::VornakSprite* nobody = Child<gui::VornakSprite>(root, 0);
    EXPECT_EQ(Names(*Collect(nobody)),
              WithViewNames({}, {"sprite_path", "horizontal_flip", "vertical_flip", "hotspot_override"}));
}

// Follows one stream through repeated applies: unchanged values, edited values, a new sprite path
// and a refused path. The same path keeps the sprite object, but even then the animation starts
// again at its first frame.
TEST_F(VornakWidgetTest, VornakSpriteAppliedValuesRestartTheAnimationAtTheIndex)
{
    WFile small;
    small.anims.push_back(Anim("blink", 1, {{Quad(8, 8)}}));
    PutSprite("art/small.vnkb", small);
    auto root =
        Load(El("view").C(El("vornak_sprite").A("sprite_path", "art/hero.vnkb").A("default_anim", "idle")).Xml());
    gui::VornakSprite* v = Child<gui::VornakSprite>(root);
    vornak::Sprite* pSprite = v->m_pSprite;
    // Collected while "idle" is at the index. The later SetAnim leaves the index alone, so the
    // stream and the view still agree when the set is applied.
    auto s = Collect(v);

    // Game code plays another animation; an applied set restarts the one at
    // the index.
    v->SetAnim("Jump");
    root->Update(F(0.1));
    Apply(*s, v);
    EXPECT_EQ(v->m_pSprite, pSprite);  // the same path: no reload
    EXPECT_EQ(AnimOf(v->m_pSprite), "idle");
    EXPECT_EQ(v->m_pSprite->m_iFrame, 0);

    ASSERT_TRUE(Edit(*s, "sprite_anim", "walk"));
    ASSERT_TRUE(Edit(*s, "horizontal_flip", "1"));
    ASSERT_TRUE(Edit(*s, "hotspot_override", "5, 6"));
    Apply(*s, v);
    EXPECT_EQ(v->GetAnimIndex(), 2);
    EXPECT_EQ(AnimOf(v->m_pSprite), "walk");
    EXPECT_TRUE(v->m_bFlipH);
    EXPECT_TRUE(v->m_pSprite->m_bFlipX);
    EXPECT_EQ(v->m_fHotspotX, F(5));
    EXPECT_EQ(v->m_fHotspotY, F(6));
    EXPECT_FALSE(v->m_pSprite->m_bHotspotOverride);  // only with its attribute bit
    // The apply stored 5 and 6 in the view only. Setting the bit makes the view pass them on to
    // the sprite, without the values being given again.
    v->SetABM("hotspot_override", true);
    EXPECT_TRUE(v->m_pSprite->m_bHotspotOverride);
    EXPECT_EQ(v->m_pSprite->m_vHotspotOverride.y, F(6));

    // A new path: a new sprite, its names and the animation at the index the
    // stream names there (none of them: the first).
    ASSERT_TRUE(Edit(*s, "sprite_path", "art/small.vnkb"));
    Apply(*s, v);
    EXPECT_STREQ(v->GetSpritePath(), "art/small.vnkb");
    ASSERT_NE(v->m_pSprite, nullptr);
    // The stream still names "walk", which the new sprite does not have, so the index drops from 2
    // to 0 and the only animation plays.
    EXPECT_EQ(AnimOf(v->m_pSprite), "blink");
    EXPECT_EQ(v->GetAnimIndex(), 0);

    ASSERT_TRUE(Edit(*s, "sprite_path", "../art/hero.vnkb"));
    Apply(*s, v);
    EXPECT_STREQ(v->GetSpritePath(), "art/small.vnkb");
    EXPECT_TRUE(Logged("sprite_path path '../art/hero.vnkb' is absolute or leaves the title folder"));
}

// The fresh view is given the same sprite but none of the other attributes. The last two checks
// look at the sprite itself, so values that were stored in the view without reaching the sprite
// would be caught.
TEST_F(VornakWidgetTest, VornakSpritePropertySetRoundTripOntoAFreshView)
{
    auto root = Load(El("view")
                         .C(El("vornak_sprite")
                                .A("name", "hero")
                                .A("sprite_path", "art/hero.vnkb")
                                .A("default_anim", "walk")
                                .A("horizontal_flip", "true")
                                .A("hotspot_override_y", "2")
                                .A("x", "20")
                                .A("color", "0,255,0"))
                         .Xml());
    gui::VornakSprite* v = Child<gui::VornakSprite>(root);
    auto s = Collect(v);
    std::unique_ptr<gui::VornakSprite> fresh(new gui::VornakSprite("art/hero.vnkb", "other", nullptr));
    Apply(*s, fresh.get());
    EXPECT_EQ(Texts(*Collect(fresh.get())), Texts(*s));
    EXPECT_EQ(AnimOf(fresh->m_pSprite), "walk");
    EXPECT_TRUE(fresh->m_pSprite->m_bFlipX);
}

}  // namespace
}  // namespace guitest
