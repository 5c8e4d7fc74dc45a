// Image views and the atlas registry: atlas lookup and sharing, language
// substitution, sub-images, flips, refused paths, and a flipped, clipped atlas
// image read back from Mesa's OpenGL ES 1.1.
#include <cstring>

#include "GuiFixture.h"
#include "GuiHeadless.h"
#include "PropertyProbe.h"
#include "TextureFileWriter.h"
#include "ZUL_Hash.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "io/IO_TextTable.h"
#include "xml/XML_Writer.h"

namespace guitest {
namespace {

using zoqtest::RGBA;

// The rectangle is kept as raw attribute text rather than four numbers, so that a test can leave a
// coordinate out, as the "short" entry does with bottom.
struct AtlasEntry {
    std::string name;
    std::string rect;  // the attributes of the rectangle element
};

// A test-side atlas writer: a top element with "image", one child per entry
// with "name", and the rectangle in the entry's first child.
std::string AtlasXml(const std::string& p_sImage, const std::vector<AtlasEntry>& p_entries)
{
    // Names and paths go in unescaped, so they must not hold quotes or other characters special to
    // XML.
    std::string s = "<atlas image=\"" + p_sImage + "\">";
    for (const AtlasEntry& e : p_entries) s += "<sprite name=\"" + e.name + "\"><rect " + e.rect + "/></sprite>";
    return s + "</atlas>";
}

// Takes edges, not a size, with right and bottom just past the last pixel: Rect(10, 20, 74, 52) is
// 74 - 10 = 64 wide and 52 - 20 = 32 high.
std::string Rect(int l, int t, int r, int b)
{
    return "left=\"" + std::to_string(l) + "\" top=\"" + std::to_string(t) + "\" right=\"" + std::to_string(r) +
           "\" bottom=\"" + std::to_string(b) + "\"";
}

// A 4x4 texture: red top-left, green top-right, blue bottom-left, white
// bottom-right quadrants.
std::string QuadrantPng()
{
    gfxtest::Bytes px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t c[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            // Integer division picks the quadrant: pixel (3, 1) gives 0 * 2 + 1 = 1, green, and
            // pixel (0, 2) gives 1 * 2 + 0 = 2, blue.
            const uint8_t* p = c[(y / 2) * 2 + x / 2];
            px.insert(px.end(), p, p + 4);
        }
    gfxtest::Bytes png = gfxtest::MakeRgbaPng(4, 4, px);
    // Built from iterators, not from a C string, because PNG data holds zero bytes that would end
    // it early.
    return std::string(png.begin(), png.end());
}

// A size as raw 16.16 pairs, comparable and printable.
std::pair<int, int> Size(const gui::View* p_pView)
{
    return {p_pView->m_vSize.x.Raw(), p_pView->m_vSize.y.Raw()};
}
std::pair<int, int> Size(double p_w, double p_h)
{
    // Goes through the same Fixed conversion as the views' sizes, so the pairs can be compared
    // exactly; a size of 2 becomes 131072.
    return {F(p_w).Raw(), F(p_h).Raw()};
}

// Adds to the headless fixture a 4x4 picture at gfx/quads.png and a known language, which atlas
// and image paths may refer to. Tests describe an element with El, load it with LoadImage and then
// look at the view, its quad, its saved attributes or the drawn pixels.
class ImageTest : public GuiHeadlessTest {
protected:
    void SetUp() override
    {
        // The base has to run first, since Put writes into the title folder it creates.
        GuiHeadlessTest::SetUp();
        Put("gfx/quads.png", QuadrantPng());
        SetLanguage("ENGLISH");
    }
    void TearDown() override
    {
        // The language is a static buffer shared by the whole program, so it is emptied before the
        // next test can see it.
        SetLanguage("");
        GuiHeadlessTest::TearDown();
    }
    static void SetLanguage(const char* p_sz)
    {
        // Zeroing the whole buffer and copying at most its size less one leaves a terminator even
        // when the name is too long, which is then cut.
        std::memset(dravik::TextTable::s_strLanguage, 0, sizeof dravik::TextTable::s_strLanguage);
        std::strncpy(dravik::TextTable::s_strLanguage, p_sz, sizeof dravik::TextTable::s_strLanguage - 1);
    }
    // The tree's root stands above the document's top element, so the image is its first child.
    // p_root owns it: the returned pointer dies when p_root is loaded again or goes out of scope.
    // The cast is unchecked, so p_el must be an "image" element.
    gui::Image* LoadImage(const El& p_el, std::unique_ptr<gui::View>& p_root)
    {
        p_root = Load(p_el.Xml());
        return p_root->GetChildCount() > 0 ? static_cast<gui::Image*>(p_root->GetChild(0)) : nullptr;
    }
};

TEST_F(ImageTest, AtlasEntriesGiveTheViewItsRectangle)
{
    // The rectangles need not fit the picture: "box" reaches to (74, 52) on a 4x4 texture and is
    // still taken as written.
    Put("ui/atlas.xml", AtlasXml("gfx/quads.png", {{"box", Rect(10, 20, 74, 52)},
                                                   {"Box", Rect(0, 0, 2, 2)},
                                                   {"short", "left=\"1\" top=\"2\" right=\"3\""},
                                                   {"noRect", ""}}));
    // An entry found down the chain of first children of a later entry.
    Put("ui/deep.xml",
        "<atlas image=\"gfx/quads.png\"><a name=\"x\"><b><c name=\"deep\"><r left=\"1\" top=\"1\" "
        "right=\"3\" bottom=\"4\"/></c></b></a></atlas>");
    struct Case {
        const char* atlas;
        const char* entry;
        int x, y, w, h;
    } cases[] = {
        {"ui/atlas.xml", "box", 10, 20, 64, 32},  // 10,20-74,52 gives 64x32 at (10, 20)
        {"ui/atlas.xml", "Box", 0, 0, 2, 2},      // names compare case-sensitively
        {"ui/atlas.xml", "BOX", 0, 0, 0, 0},      // not in the atlas
        {"ui/atlas.xml", "short", 0, 0, 0, 0},    // a coordinate short: not used
        {"ui/deep.xml", "deep", 1, 1, 2, 3},     {"ui/missing.xml", "box", 0, 0, 0, 0},  // no atlas file
    };
    for (const Case& c : cases) {
        std::unique_ptr<gui::View> root;
        gui::Image* img = LoadImage(El("image").A("atlas", c.atlas).A("image", c.entry), root);
        ASSERT_NE(img, nullptr);
        // An image that names an atlas counts as a sub-image even if the entry or the atlas file
        // is missing; its rectangle is then all zeros.
        EXPECT_TRUE(img->m_bSubImage) << c.entry;
        EXPECT_TRUE(img->IsABMActive("atlas"));
        EXPECT_EQ(Size(img), Size(c.w, c.h)) << c.atlas << " " << c.entry;
        EXPECT_EQ(img->m_fSubX, F(c.x)) << c.entry;
        EXPECT_EQ(img->m_fSubY, F(c.y)) << c.entry;
        // Cases that find no usable rectangle expect a width of 0 and end with the checks above.
        if (c.w > 0) {
            ASSERT_NE(img->GetQuad(), nullptr);
            int x, y, w, h;
            img->GetQuad()->GetSubImage(&x, &y, &w, &h);
            EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.x, c.y, c.w, c.h})) << c.entry;
            EXPECT_STREQ(img->GetImagePath(), "gfx/quads.png");
        }
    }
    EXPECT_TRUE(Logged("gui atlas entry 'short' lacks one of left, top, right and bottom"));
}

TEST_F(ImageTest, ImagesOnOneAtlasShareOneRecord)
{
    Put("ui/atlas.xml", AtlasXml("gfx/quads.png", {{"a", Rect(0, 0, 2, 2)}, {"b", Rect(2, 0, 4, 2)}}));
    auto root = Load(El("view")
                         .C(El("image").A("atlas", "ui/atlas.xml").A("image", "a"))
                         .C(El("image").A("atlas", "ui/atlas.xml").A("image", "b"))
                         .Xml());
    ASSERT_NE(gui::Atlas::m_pInstance, nullptr);
    EXPECT_EQ(gui::Atlas::m_pInstance->GetNumAtlases(), 1);
    // The registry finds a record by the hash of the atlas path, not by the path itself.
    gui::Atlas::AtlasInfo* rec = gui::Atlas::m_pInstance->GetAtlasInfoStruct(ZUL::StringToHash("ui/atlas.xml", 0), 0);
    ASSERT_NE(rec, nullptr);
    // Each of the two images holds one reference to the shared record.
    EXPECT_EQ(rec->m_iRefCount, 2);
    // Each call gives back one reference, 2 to 1 to 0, and the record leaves the registry with the
    // last. That is why rec is not read after the second call.
    gui::Atlas::m_pInstance->UnloadAtlas("ui/atlas.xml");
    EXPECT_EQ(rec->m_iRefCount, 1);
    gui::Atlas::m_pInstance->UnloadAtlas("ui/atlas.xml");
    EXPECT_EQ(gui::Atlas::m_pInstance->GetNumAtlases(), 0);
}

TEST_F(ImageTest, LanguageMarkersAreReplacedInAtlasPathsAndOnceInImagePaths)
{
    // The language names both the folder and the file, so the atlas is found only if both markers
    // in the path are replaced.
    Put("ui/ENGLISH/ENGLISH.xml", AtlasXml("gfx/quads.png", {{"a", Rect(0, 0, 2, 2)}}));
    std::unique_ptr<gui::View> root;
    gui::Image* img = LoadImage(El("image").A("atlas", "ui/#LANGUAGE/#LANGUAGE.xml").A("image", "a"), root);
    EXPECT_STREQ(img->GetAtlasPath(), "ui/ENGLISH/ENGLISH.xml");
    EXPECT_EQ(Size(img), Size(2, 2));

    img = LoadImage(El("image").A("image", "gfx/#LANGUAGE/#LANGUAGE.png"), root);
    // Only the first marker of an image path gives way. No such file was written, yet the path is
    // still kept and reported.
    EXPECT_STREQ(img->GetImagePath(), "gfx/ENGLISH/#LANGUAGE.png");

    // A language that itself holds the marker is inserted once: no endless
    // replacement.
    SetLanguage("#LANGUAGE");
    // Replacing the marker with itself gives the same path back; a loop that searched again from
    // the start would never end.
    img = LoadImage(El("image").A("atlas", "ui/#LANGUAGE.xml").A("image", "a"), root);
    EXPECT_STREQ(img->GetAtlasPath(), "ui/#LANGUAGE.xml");
}

TEST_F(ImageTest, SubimageFlipsAndBits)
{
    std::unique_ptr<gui::View> root;
    // The sub-image is x, y, width and height, unlike the edges of an atlas entry: "2,0,2,2" is
    // the green quadrant. Of the two flips only "TRUE" counts as true, in whatever case, while
    // "yes" reads as false.
    gui::Image* img = LoadImage(El("image")
                                    .A("image", "gfx/quads.png")
                                    .A("subimage", "2,0,2,2")
                                    .A("horizontal_flip", "TRUE")
                                    .A("vertical_flip", "yes"),
                                root);
    ASSERT_NE(img->GetQuad(), nullptr);
    EXPECT_EQ(Size(img), Size(2, 2));
    EXPECT_TRUE(img->IsABMActive("subimage"));
    EXPECT_TRUE(img->IsABMActive("subimage_size"));
    EXPECT_TRUE(img->m_bFlipHorizontal);
    EXPECT_FALSE(img->m_bFlipVertical);
    EXPECT_TRUE(img->GetQuad()->m_bFlipHorizontal);
    // These flags can be asked for by name or by number. 41 and 42 record that the flip attributes
    // were present in the element, whatever their values were.
    EXPECT_TRUE(img->IsABMActive(41));
    EXPECT_TRUE(img->IsABMActive(42));  // present, though not "true"
    EXPECT_FALSE(img->IsABMActive("atlas"));
    EXPECT_TRUE(img->IsABMActive("image"));
    EXPECT_EQ(img->m_eStretch, 1);
    // Clearing "subimage" by name switches off both 38 and 39, so the position and the size of the
    // cut go together.
    img->SetABM("subimage", false);
    EXPECT_FALSE(img->IsABMActive(38));
    EXPECT_FALSE(img->IsABMActive(39));

    xml::Writer::Element e;
    // Names and values are parallel lists. With the sub-image flags cleared, the flips come right
    // after the image, and the vertical one is written as "false" although "yes" was read, because
    // its flag says it was present.
    img->SaveAttributes(&e);
    ASSERT_GE(e.m_lNames.GetCount(), 3u);
    EXPECT_STREQ(e.m_lNames[0], "image");
    EXPECT_STREQ(e.m_lValues[0], "gfx/quads.png");
    EXPECT_STREQ(e.m_lNames[1], "horizontal_flip");
    EXPECT_STREQ(e.m_lValues[1], "true");
    EXPECT_STREQ(e.m_lNames[2], "vertical_flip");
    EXPECT_STREQ(e.m_lValues[2], "false");

    // The whole texture without a sub-image; with an atlas "subimage" is not read.
    img = LoadImage(El("image").A("image", "gfx/quads.png"), root);
    EXPECT_EQ(Size(img), Size(4, 4));
    EXPECT_FALSE(img->m_bSubImage);
    Put("ui/atlas.xml", AtlasXml("gfx/quads.png", {{"a", Rect(0, 0, 2, 2)}}));
    img = LoadImage(El("image").A("atlas", "ui/atlas.xml").A("image", "a").A("subimage", "1,1,3,3"), root);
    // The 2x2 atlas entry wins; the "subimage" beside it would have given 3x3.
    EXPECT_EQ(Size(img), Size(2, 2));
    EXPECT_FALSE(img->IsABMActive(38));
    // The generic size overrides the picture's.
    img = LoadImage(El("image").A("image", "gfx/quads.png").A("size", "40,20"), root);
    EXPECT_EQ(Size(img), Size(40, 20));
}

// A picture sets the size before the element's own sizes: pixel sizes read
// from the element are written back as the same pixels, not as fractions of
// the screen, and read back to the same size.
TEST_F(ImageTest, ElementSizesOverAPictureAreWrittenAsRead)
{
    // The second case mixes units, so each dimension has to remember its own: the width stays a
    // percentage while the height stays in pixels.
    const std::pair<std::string, std::string> cases[][2] = {
        {{"width", "100"}, {"height", "60"}},
        {{"width", "37.5%"}, {"height", "12"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<gui::View> root;
        gui::Image* img = LoadImage(
            El("image").A("image", "gfx/quads.png").A(c[0].first, c[0].second).A(c[1].first, c[1].second), root);
        ASSERT_NE(img, nullptr);
        xml::Writer::Element e;
        img->SaveAttributes(&e);
        El again("image");
        // Builds a new element from the saved attributes, in their order, to be loaded again
        // below.
        for (unsigned i = 0; i < e.m_lNames.GetCount(); ++i) again.A(e.m_lNames[i], e.m_lValues[i]);
        const std::string xml = again.Xml();
        // Looks for the exact text, such as width="100", because an equal size written in another
        // unit would pass the size check below but not this one.
        for (const auto& a : c) EXPECT_NE(xml.find(a.first + "=\"" + a.second + "\""), std::string::npos) << xml;
        std::unique_ptr<gui::View> root2;
        gui::Image* img2 = LoadImage(again, root2);
        ASSERT_NE(img2, nullptr);
        EXPECT_EQ(Size(img2), Size(img)) << xml;
    }
}

TEST_F(ImageTest, MissingPicturesAndPathsOutsideTheTitleShowNothing)
{
    // This atlas lies inside the title folder and only the picture it names lies outside, so the
    // path has to be checked again after the atlas is read.
    Put("ui/escape.xml", AtlasXml("../secret.png", {{"a", Rect(0, 0, 2, 2)}}));
    struct Case {
        El el;
        const char* log;
    } cases[] = {
        {El("image").A("name", "bare"), "gui image 'bare' has neither \"image\" nor \"atlas\""},
        {El("image").A("image", "/etc/passwd"), "gui image path '/etc/passwd' is absolute"},
        {El("image").A("image", "gfx/../../x.png"), "gui image path 'gfx/../../x.png' is absolute"},
        {El("image").A("atlas", "../a.xml").A("image", "a"), "gui atlas path '../a.xml' is absolute"},
        {El("image").A("atlas", "ui/escape.xml").A("image", "a"), "gui atlas image path '../secret.png' is absolute"},
    };
    // In each case the view is still created, but without a quad and with an empty image path, and
    // the reason is logged.
    for (const Case& c : cases) {
        std::unique_ptr<gui::View> root;
        gui::Image* img = LoadImage(c.el, root);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->GetQuad(), nullptr) << c.log;
        EXPECT_STREQ(img->GetImagePath(), "");
        EXPECT_TRUE(Logged(c.log)) << c.log;
        Frame(*root);  // draws nothing, and does not fail
        // Black with full alpha is the colour Frame clears to, so nothing was painted over it.
        EXPECT_EQ(Px(1, 1), (RGBA{0, 0, 0, 255}));
    }
}

TEST_F(ImageTest, SetImageAndCloneKeepTheirOwnQuads)
{
    std::unique_ptr<gui::View> root;
    gui::Image* img = LoadImage(
        El("image").A("name", "pic").A("image", "gfx/quads.png").A("subimage", "0,0,2,2").A("horizontal_flip", "true"),
        root);
    // Clone hands back a new view that the caller owns, hence the unique_ptr.
    std::unique_ptr<gui::View> copy(img->Clone());
    gui::Image* c = static_cast<gui::Image*>(copy.get());
    EXPECT_STREQ(c->GetTypeName(), "image");
    EXPECT_STREQ(c->GetImagePath(), "gfx/quads.png");
    ASSERT_NE(c->GetQuad(), nullptr);
    // Separate quads let SetImage below change the original without touching the copy's cut.
    EXPECT_NE(c->GetQuad(), img->GetQuad());
    EXPECT_TRUE(c->m_bSubImage);
    EXPECT_FALSE(c->m_bFlipHorizontal);  // a copy starts unflipped
    int x, y, w, h;
    c->GetQuad()->GetSubImage(&x, &y, &w, &h);
    EXPECT_EQ(w, 2);

    // SetImage loads the picture again even if the path is the same, and the view takes the size
    // of the whole texture. The quad had been cut before, so its cut now spans all 4x4 pixels
    // instead of being absent.
    img->SetImage("gfx/quads.png");
    EXPECT_EQ(Size(img), Size(4, 4));
    img->GetQuad()->GetSubImage(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 4, 4}));
}

// A flipped atlas image inside a clipping parent, drawn with the nearest
// filter: the entry's red|green row shows green|red, cut at the parent's edge.
TEST_F(ImageTest, AFlippedClippedAtlasImageReadsBack)
{
    // The image spans x 100 to 180, so each of the 4 texels is 20 pixels wide. Flipped, green
    // covers 100 to 140 and red 140 to 180, and the parent's edge cuts this at 160. So x = 120 is
    // green, 150 is red and 170 is black. The nearest filter keeps the colours from mixing.
    Put("ui/atlas.xml", AtlasXml("gfx/quads.png", {{"row", Rect(0, 0, 4, 2)}}));
    auto root = Load(El("view")
                         .A("x", "100")
                         .A("y", "100")
                         .A("size", "60,40")
                         .A("clip", "true")
                         .C(El("image")
                                .A("atlas", "ui/atlas.xml")
                                .A("image", "row")
                                .A("size", "80,40")
                                .A("horizontal_flip", "true")
                                .A("filter_mode", "nearest"))
                         .Xml());
    Frame(*root);
    EXPECT_EQ(Px(120, 120), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(Px(150, 120), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(Px(170, 120), (RGBA{0, 0, 0, 255}));  // clipped
    EXPECT_EQ(Px(120, 145), (RGBA{0, 0, 0, 255}));  // below the image
    EXPECT_EQ(Px(90, 120), (RGBA{0, 0, 0, 255}));

    // A negative alpha hides the image and its children.
    root->GetChild(0)->GetChild(0)->m_cColor.a = F(-1);
    // Frame clears first, so black here shows that the image was not drawn, not that an old frame
    // was left over.
    Frame(*root);
    EXPECT_EQ(Px(120, 120), (RGBA{0, 0, 0, 255}));
}

// An image saved and read back shows the same picture: an atlas entry is
// written under its name, with its atlas, and a picture that replaced the
// entry is written as the whole texture it shows.
TEST_F(ImageTest, SavedImagesReadBackToTheSamePicture)
{
    Put("ui/atlas.xml", AtlasXml("gfx/quads.png", {{"box", Rect(10, 20, 74, 52)}}));
    // Opaque white, 8 by 2 with 4 bytes a pixel; the shape differs from the 4x4 picture, so the
    // sizes below tell which of the two is shown.
    gfxtest::Bytes png = gfxtest::MakeRgbaPng(8, 2, gfxtest::Bytes(8 * 2 * 4, 255));
    Put("gfx/wide.png", std::string(png.begin(), png.end()));
    // Each case is loaded, perhaps given another picture, saved, loaded from what was saved, and
    // saved once more. The fields after newImage are what the reloaded image must show.
    const struct {
        El element;
        const char* newImage;  // given by SetImage after loading, or null
        const char* image;     // the texture shown
        const char* atlas;
        std::vector<int> sub;  // x, y, width, height; empty for the whole texture
        double w, h;
    } cases[] = {
        {El("image").A("atlas", "ui/atlas.xml").A("image", "box"),
         nullptr,
         "gfx/quads.png",
         "ui/atlas.xml",
         {10, 20, 64, 32},
         64,
         32},
        {El("image").A("atlas", "ui/atlas.xml").A("image", "box").A("vertical_flip", "true"),
         nullptr,
         "gfx/quads.png",
         "ui/atlas.xml",
         {10, 20, 64, 32},
         64,
         32},
        // An entry the atlas lacks stays that entry.
        {El("image").A("atlas", "ui/atlas.xml").A("image", "gone"),
         nullptr,
         "gfx/quads.png",
         "ui/atlas.xml",
         {0, 0, 0, 0},
         0,
         0},
        {El("image").A("atlas", "ui/atlas.xml").A("image", "box"), "gfx/wide.png", "gfx/wide.png", "", {}, 8, 2},
        {El("image").A("image", "gfx/quads.png").A("subimage", "1,2,3,1"),
         nullptr,
         "gfx/quads.png",
         "",
         {1, 2, 3, 1},
         3,
         1},
    };
    for (const auto& c : cases) {
        std::unique_ptr<gui::View> root;
        gui::Image* img = LoadImage(c.element, root);
        ASSERT_NE(img, nullptr);
        // Giving a new picture drops the atlas and the cut, so this case expects an empty atlas
        // path, no sub-image and the texture's own size of 8 by 2.
        if (c.newImage != nullptr) img->SetImage(c.newImage);
        xml::Writer::Element e;
        img->SaveAttributes(&e);
        El again("image");
        for (unsigned i = 0; i < e.m_lNames.GetCount(); ++i) again.A(e.m_lNames[i], e.m_lValues[i]);
        const std::string xml = again.Xml();
        std::unique_ptr<gui::View> root2;
        gui::Image* back = LoadImage(again, root2);
        ASSERT_NE(back, nullptr) << xml;
        EXPECT_STREQ(back->GetImagePath(), c.image) << xml;
        EXPECT_STREQ(back->GetAtlasPath(), c.atlas) << xml;
        ASSERT_NE(back->GetQuad(), nullptr) << xml;
        int x, y, w, h;
        back->GetQuad()->GetSubImage(&x, &y, &w, &h);
        if (c.sub.empty()) {
            // GetSubImage reports -1 for a quad that shows its whole texture, which differs from a
            // cut that happens to span it.
            EXPECT_EQ(x, -1) << xml;  // the quad is not cut
        } else {
            EXPECT_EQ((std::vector<int>{x, y, w, h}), c.sub) << xml;
        }
        EXPECT_EQ(Size(back), Size(c.w, c.h)) << xml;
        EXPECT_EQ(back->m_bFlipVertical, img->m_bFlipVertical) << xml;
        // Saved again, the same attributes.
        xml::Writer::Element e2;
        back->SaveAttributes(&e2);
        El twice("image");
        for (unsigned i = 0; i < e2.m_lNames.GetCount(); ++i) twice.A(e2.m_lNames[i], e2.m_lValues[i]);
        // Saving must settle after one round: if the second text differed, each load and save
        // would change the element further.
        EXPECT_EQ(twice.Xml(), xml);
    }
}

// ---- property set

TEST_F(ImageTest, PropertySetNamesInOrderWithTheCurrentValues)
{
    // Edges 1, 2, 3 and 4 give position 1, 2 and size 3 - 1 = 2 by 4 - 2 = 2, which is how the
    // property set shows the entry.
    Put("ui/atlas.xml", AtlasXml("gfx/quads.png", {{"box", Rect(1, 2, 3, 4)}}));
    std::unique_ptr<gui::View> root;
    gui::Image* img =
        LoadImage(El("image").A("atlas", "ui/atlas.xml").A("image", "box").A("vertical_flip", "true"), root);
    auto s = Collect(img);
    EXPECT_EQ(Names(*s), WithViewNames({"image", "atlas"}, {"subimage_pos", "subimage_size", "pixel_perfect_on",
                                                            "horizontal_flip", "vertical_flip"}));
    EXPECT_EQ(Text(*s, "image"), "gfx/quads.png");  // the atlas's texture, not the entry
    EXPECT_EQ(Text(*s, "atlas"), "ui/atlas.xml");
    EXPECT_EQ(s->GetProperty("image")->GetType(), ent::PT_FILE);
    EXPECT_EQ(Text(*s, "subimage_pos"), "1, 2");
    EXPECT_EQ(Text(*s, "subimage_size"), "2, 2");
    EXPECT_FALSE(s->GetProperty("horizontal_flip")->GetBool());
    EXPECT_TRUE(s->GetProperty("vertical_flip")->GetBool());
    // Reading changes nothing.
    EXPECT_EQ(Texts(*Collect(img)), Texts(*s));
}

TEST_F(ImageTest, AppliedValuesChangeTheImageAndOnlyANewPathReloads)
{
    gfxtest::Bytes png = gfxtest::MakeRgbaPng(8, 2, gfxtest::Bytes(8 * 2 * 4, 255));
    Put("gfx/wide.png", std::string(png.begin(), png.end()));
    std::unique_ptr<gui::View> root;
    gui::Image* img = LoadImage(El("image").A("image", "gfx/quads.png").A("size", "40,30"), root);
    auto s = Collect(img);

    // The same path: no reload, so the view keeps its own size.
    Apply(*s, img);
    // A reload would have given the view the picture's own 4 by 4.
    EXPECT_EQ(Size(img), Size(40, 30));
    int x, y, w, h;
    img->GetQuad()->GetSubImage(&x, &y, &w, &h);
    EXPECT_EQ(x, -1);  // the quad was never cut

    // Edits change only the property set; the image sees none of them until Apply. Position 1,2
    // and size 2,1 then make the cut {1, 2, 2, 1}.
    ASSERT_TRUE(Edit(*s, "subimage_pos", "1,2"));
    ASSERT_TRUE(Edit(*s, "subimage_size", "2,1"));
    ASSERT_TRUE(Edit(*s, "horizontal_flip", "1"));
    ASSERT_TRUE(Edit(*s, "pixel_perfect_on", "1"));
    Apply(*s, img);
    EXPECT_TRUE(img->m_bSubImage);
    EXPECT_EQ(img->m_fSubX, F(1));
    EXPECT_EQ(img->m_fSubH, F(1));
    img->GetQuad()->GetSubImage(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(Size(img), Size(40, 30));  // a sub-image leaves the view's size
    EXPECT_TRUE(img->m_bFlipHorizontal);
    // The flip has to reach the quad as well, since the view's own flag does not change what is
    // already set up for drawing.
    EXPECT_TRUE(img->GetQuad()->m_bFlipHorizontal);
    EXPECT_TRUE(img->m_bPixelPerfectOn);

    // A new path loads the picture, which gives the view its size.
    ASSERT_TRUE(Edit(*s, "image", "gfx/wide.png"));
    Apply(*s, img);
    EXPECT_STREQ(img->GetImagePath(), "gfx/wide.png");
    ASSERT_TRUE(img->m_spTexture);
    EXPECT_EQ(img->m_spTexture->GetWidth(), 8u);
    // The loaded picture's size replaces the 40 by 30 from the element, although applying the
    // unchanged path kept it.
    EXPECT_EQ(Size(img), Size(8, 2));
}

TEST_F(ImageTest, AppliedPathsOutsideTheTitleAreRefused)
{
    std::unique_ptr<gui::View> root;
    gui::Image* img = LoadImage(El("image").A("image", "gfx/quads.png").A("size", "40,30"), root);
    // A drive letter counts as absolute too. "gfx/../../x.png" begins inside the title folder, but
    // its second step up leaves it.
    const struct {
        const char* property;
        const char* path;
    } cases[] = {{"image", "/etc/passwd"},
                 {"image", "gfx/../../x.png"},
                 {"image", "C:/x.png"},
                 {"atlas", "/tmp/a.xml"},
                 {"atlas", "../a.xml"}};
    for (const auto& c : cases) {
        // A fresh set for each case keeps one refused path from being applied again with the next.
        auto s = Collect(img);
        ASSERT_TRUE(Edit(*s, c.property, c.path));
        // Cleared so that the message found below must come from this Apply and not from an
        // earlier case.
        m_log.clear();
        Apply(*s, img);
        // A refusal is not a load that failed: the old picture, the empty atlas path and the size
        // all stay as they were.
        EXPECT_STREQ(img->GetImagePath(), "gfx/quads.png") << c.path;
        EXPECT_STREQ(img->GetAtlasPath(), "") << c.path;
        EXPECT_EQ(Size(img), Size(40, 30)) << c.path;
        EXPECT_TRUE(Logged(std::string("path '") + c.path + "' is absolute or leaves the title folder")) << c.path;
    }
}

TEST_F(ImageTest, PropertySetRoundTripOntoAFreshImage)
{
    Put("ui/atlas.xml", AtlasXml("gfx/quads.png", {{"box", Rect(2, 0, 4, 2)}}));
    std::unique_ptr<gui::View> root;
    gui::Image* img = LoadImage(El("image")
                                    .A("name", "pic")
                                    .A("atlas", "ui/atlas.xml")
                                    .A("image", "box")
                                    .A("horizontal_flip", "true")
                                    .A("color", "255,128,0,200")
                                    .A("rotation", "30"),
                                root);
    auto s = Collect(img);
    // Starts from the plain picture with another name and no atlas, so the atlas, the cut and the
    // flip found below can only have come from the applied set.
    std::unique_ptr<gui::Image> fresh(new gui::Image("gfx/quads.png", "other", nullptr));
    Apply(*s, fresh.get());
    // Collecting from the new image and comparing all texts covers every property in the set,
    // including the color and rotation that have no check of their own here.
    EXPECT_EQ(Texts(*Collect(fresh.get())), Texts(*s));
    EXPECT_STREQ(fresh->GetAtlasPath(), "ui/atlas.xml");
    int x, y, w, h;
    fresh->GetQuad()->GetSubImage(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{2, 0, 2, 2}));
    EXPECT_TRUE(fresh->GetQuad()->m_bFlipHorizontal);
}

// ---- per-pixel touch

// A 4x4 texture whose left half is fully transparent.
std::string HalfClearPng()
{
    gfxtest::Bytes px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // All pixels are white and only alpha differs, so a hit or a miss can depend on
            // nothing but transparency.
            const uint8_t a = x < 2 ? 0 : 255;
            px.insert(px.end(), {255, 255, 255, a});
        }
    gfxtest::Bytes png = gfxtest::MakeRgbaPng(4, 4, px);
    return std::string(png.begin(), png.end());
}

TEST_F(ImageTest, PixelPerfectTouchesMissTransparentPixelsOnlyWhenAsked)
{
    Put("gfx/half.png", HalfClearPng());
    // The image covers 100 to 140 both ways, 10 screen pixels to a texel. A touch at x = 110 falls
    // on texel 1, which is clear, one at 130 on texel 3, which is opaque, and one at 150 misses
    // the rectangle.
    auto root = Load(El("view")
                         .C(El("image")
                                .A("name", "pic")
                                .A("image", "gfx/half.png")
                                .A("x", "100")
                                .A("y", "100")
                                .A("size", "40,40")
                                .A("pixel_perfect_on", "true")
                                .Ev("OnDown", "call(down)"))
                         .Xml());
    RecordingController ctl;
    // Set on the root, this controller also gets the call that the image's OnDown event makes,
    // recorded as "call down".
    root->SetController(&ctl);
    gui::Image* img = static_cast<gui::Image*>(root->GetSubview("pic"));
    ASSERT_NE(img, nullptr);
    ASSERT_TRUE(img->m_spTexture);
    const struct {
        int x, y;
        bool pixelPerfect;
        bool hit;
    } cases[] = {
        {110, 120, true, false},  // a clear pixel
        {130, 120, true, true},   // an opaque one
        {110, 120, false, true},  // the flag off: the rectangle decides
        {150, 120, true, false},  // outside the view
    };
    for (const auto& c : cases) {
        img->m_bPixelPerfectOn = c.pixelPerfect;
        Touch(root.get(), c.x, c.y, true);
        EXPECT_EQ(img->CalcBeingTouched(nullptr), c.hit) << c.x << " " << c.pixelPerfect;
        // Asked about an event of another name, the image answers no even while the finger is on
        // it.
        EXPECT_EQ(img->CalcBeingTouched("other"), false);
        // Lifting the finger makes the next case begin with a new press; otherwise it would be
        // injected as a move of the same touch.
        Touch(root.get(), c.x, c.y, false);
    }
    // Touch processing keeps the rectangle test: the clear half is touched.
    int downs = 0;
    for (const std::string& call : ctl.calls) downs += call == "call down";
    // One for each press inside the rectangle, the clear pixel included; the press at x = 150 adds
    // none.
    EXPECT_EQ(downs, 3);
}

}  // namespace
}  // namespace guitest
