// What a child sees of the front end at every screen size, on the host's own
// screenshots: a new player on a device with tilt skips the start-up scene,
// calibrates, and goes from the main menu to the options, the credits, the
// micromods, the badges and the journey select, and into the first journey.
// On the way: the calibration's instruction and every menu's text stay off
// the screen's edges, the buttons a child presses are drawn whole where the
// layouts put them, the credits roll clear of their back button, and every
// change of screen darkens the whole picture evenly, shows no screen half
// built and fades the next one in. ZOQ_SCREEN_SHOTS=1 keeps the pictures in
// the printed folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenShotRunSupport.h"

namespace {

using shotcheck::Box;
using shotcheck::ControlWhole;
using shotcheck::Image;
using shotcheck::InkOffTheEdges;
using shotcheck::Picture;
using shotcheck::Rgb;
using shotcheck::ScreenSize;

// The ink of the menus' texts on the sky, from the layouts.
const Rgb kInk = {27, 42, 74};
// The faces of the buttons, from the title's pictures: the main menu's four,
// the calibration's confirm disc (dark, or flashing light when it waits for
// a touch), the journey select's tiles (the first unlocked, plain or
// selected, the others locked) and the red back buttons.
const Rgb kPlayFace = {60, 150, 70};
const Rgb kModsFace = {90, 60, 160};
const Rgb kBadgesFace = {200, 150, 40};
const Rgb kOptionsFace = {70, 90, 170};
const std::vector<Rgb> kConfirmFaces = {{46, 139, 87}, {124, 252, 0}};
const std::vector<Rgb> kJourneyFaces = {{60, 130, 200}, {128, 173, 219}, {120, 120, 120}};
const Rgb kCreditsBackFace = {176, 48, 48};
const Rgb kJourneyBackFace = {170, 60, 60};

struct ShotDir : zoq_test::TempDir {
    ShotDir() : zoq_test::TempDir("zoq_shotrun") {}
    ~ShotDir()
    {
        // ZOQ_SCREEN_SHOTS=1 keeps the pictures for a look.
        if (std::getenv("ZOQ_SCREEN_SHOTS") == nullptr || Path().empty()) return;
        const std::string kept = Path().substr(0, Path().size() - 1) + "_kept";
        if (std::system(("cp -r '" + Path() + "' '" + kept + "'").c_str()) == 0)
            std::printf("pictures kept in %s\n", kept.c_str());
    }
};

int CentreX(const Box& p_b)
{
    return p_b.x + p_b.w / 2;
}
int CentreY(const Box& p_b)
{
    return p_b.y + p_b.h / 2;
}

// The main menu's buttons on this screen: play and badges in the centred
// menu, the micromods and options kept near the sides (their holders at
// 9.376 % and 90.626 % of the width).
struct MainMenu {
    Box play, mods, badges, options;
    explicit MainMenu(const ScreenSize& s)
        : play(s.Centred(140, 110, 200, 70)),
          mods({int(0.09376 * s.w) - 25, s.Y(180), 100, 50}),
          badges(s.Centred(190, 200, 100, 50)),
          options({int(0.90626 * s.w) - 75, s.Y(180), 100, 50})
    {
    }
};

// The journey select's six tiles (110x80) in their three columns (at 25 %,
// 40.626 % and 56.251 % of the width, the rows at 40 and 140 of the centred
// layout). On 320x240 they are drawn at 7/8 of their size (96x70) at x 8, 112
// and 216 and y 12 and 99, 8 px apart.
std::vector<Box> JourneyTiles(const ScreenSize& s)
{
    const double column[3] = {0.25, 0.40626, 0.56251};
    const int dx[3] = {-80, -25, 30};
    std::vector<Box> tiles;
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 3; ++c) {
            if (s.w == 320)
                tiles.push_back({8 + 104 * c, row == 0 ? 12 : 99, 96, 70});
            else
                tiles.push_back({int(column[c] * s.w) + dx[c], s.Y(40 + 100 * row), 110, 80});
        }
    return tiles;
}

// Whether each label drawn on the journey select stands on its tile, in a
// frame that is an even fade of the settled screen: where a label's light
// letters show, a good part of its box shows a tile's face, dimmed as the
// frame is (a label before its tile has come, or after it has gone, stands
// on the bare backdrop).
::testing::AssertionResult LabelsOnTheirTiles(const Image& p_frame, const shotcheck::FadeRef& p_settled,
                                              const std::vector<Box>& p_lTiles)
{
    const shotcheck::FadeMeasure m = p_settled.Measure(p_frame);
    if (!m.bEven || m.f < 0.1) return ::testing::AssertionSuccess();  // another screen, or too dark to tell
    std::vector<Rgb> faces;
    for (const Rgb& c : kJourneyFaces) faces.push_back({int(c.r * m.f), int(c.g * m.f), int(c.b * m.f)});
    for (size_t t = 0; t < p_lTiles.size(); ++t) {
        // The label stands 30 px down in a tile 80 tall, 24 tall.
        const Box label = {p_lTiles[t].x, p_lTiles[t].y + p_lTiles[t].h * 30 / 80, p_lTiles[t].w,
                           p_lTiles[t].h * 24 / 80};
        auto isTile = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= p_frame.iWidth || y >= p_frame.iHeight) return false;
            for (const Rgb& c : faces)
                if (shotcheck::Close(p_frame.At(x, y), c, 10)) return true;
            return false;
        };
        // A letter is on its tile when a pixel of the tile's face lies within
        // three pixels of it (the tile may be growing or shrinking, its
        // label with it).
        int letters = 0, onTile = 0;
        for (int y = label.y; y < label.y + label.h; ++y)
            for (int x = label.x; x < label.x + label.w; ++x) {
                const uint8_t* p = p_frame.At(x, y);
                if (std::abs(p[0] - p[2]) >= 16 || p[0] <= 200 * m.f) continue;
                ++letters;
                bool near = false;
                for (int dy = -3; dy <= 3 && !near; ++dy)
                    for (int dx = -3; dx <= 3 && !near; ++dx) near = isTile(x + dx, y + dy);
                if (near) ++onTile;
            }
        if (letters >= 20 && onTile * 2 < letters)
            return ::testing::AssertionFailure()
                   << "journey " << t + 1 << "'s label shows without its tile (" << letters << " pixels of letters, "
                   << onTile << " of them on the tile)";
    }
    return ::testing::AssertionSuccess();
}

// The calibration's confirm disc, centred under its instruction.
Box Confirm(const ScreenSize& s)
{
    return s.Centred(218, 170, 44, 44);
}

// From the start to the main menu: the start-up scene skipped (developer
// cheats), the first calibration started and confirmed.
void ToTheMainMenu(shotcheck::Script& p_rScript, const ScreenSize& s)
{
    const Box confirm = Confirm(s);
    p_rScript.Add(1, "accel 200 -500 800");
    p_rScript.Button(5, "a");
    p_rScript.Touch(200, CentreX(confirm), CentreY(confirm));  // calibrate
    p_rScript.Touch(500, CentreX(confirm), CentreY(confirm));  // done: the main menu
}

// Five of the calibration's six gems (14x14 squares, from the layout) have
// colours of their own.
const Rgb kGems[] = {{240, 80, 80}, {80, 160, 240}, {240, 200, 60}, {120, 220, 110}, {200, 110, 230}};

class FrontEndShots : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(FrontEndShots, CalibrationMenusCreditsExtrasAndJourneySelectShowWholeAndFadeEvenly)
{
    const ScreenSize s = GetParam();
    ShotDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const MainMenu menu(s);
    const Box confirm = Confirm(s);
    const Box creditsPanel = {int(0.75 * s.w) - 100, s.Y(140), 180, 80};
    const Box creditsBack = {16, s.h - 40, 48, 24};
    const Box journeyBack = {8, s.h - 40, 70, 34};
    const std::vector<Box> tiles = JourneyTiles(s);

    shotcheck::Script script;
    ToTheMainMenu(script, s);
    script.Touch(700, CentreX(menu.options), CentreY(menu.options));
    script.Touch(850, CentreX(creditsPanel), CentreY(creditsPanel));
    script.Button(1250, "b");  // the credits back to the options
    script.Button(1350, "b");  // the options back to the main menu
    script.Touch(1500, CentreX(menu.mods), CentreY(menu.mods));
    script.Button(1700, "b");
    script.Touch(1850, CentreX(menu.badges), CentreY(menu.badges));
    script.Button(2050, "b");
    script.Touch(2200, CentreX(menu.play), CentreY(menu.play));
    script.Button(2400, "a");      // the game intro, skipped
    script.Button(2800, "up");     // journey 1 (up on the larger screens,
    script.Button(2800, "right");  // right on the small one)
    script.Button(2830, "a");
    ASSERT_TRUE(script.Write(dir.Path() + "input.txt"));

    // Each change of screens: the screen left (settled, then its fade-out,
    // every few frames), the last black frames and the first of the next
    // screen one by one (where a half-built frame would flash), then its
    // fade-in every few frames until it has settled.
    struct Change {
        const char* szFrom;
        int iFrom;  // the screen left, settled
        const char* szTo;
        int iTo;  // the screen come, settled
        int iOut, iBlack, iIn, iEnd;
    };
    const Change changes[] = {
        {"main menu", 650, "options", 830, 700, 768, 780, 800},
        {"options", 830, "credits", 960, 850, 869, 881, 902},
        {"main menu", 1440, "micromods", 1680, 1500, 1577, 1589, 1612},
        {"main menu", 1800, "badges", 2030, 1850, 1906, 1918, 1940},
    };
    auto frameNumbers = [](const Change& c) {
        std::vector<int> n;
        for (int f = c.iOut; f < c.iBlack; f += 12) n.push_back(f);
        for (int f = c.iBlack; f <= c.iIn; ++f) n.push_back(f);
        for (int f = c.iIn + 5; f <= c.iEnd; f += 5) n.push_back(f);
        return n;
    };
    shotcheck::Frames frames;
    for (const Change& c : changes) {
        frames.One(c.iFrom);
        frames.One(c.iTo);
        for (int f : frameNumbers(c)) frames.One(f);
    }
    frames.One(180);               // the calibration waiting, its gems in their row
    frames.One(450);               // the calibration, its gems flown
    frames.Window(960, 1240, 70);  // the credits rolling
    frames.One(2463);              // the loading screen after the game intro
    std::vector<int> opening;      // the loading screen goes, the journey select comes and its tiles pop up
    for (int f = 2455; f <= 2470; ++f) opening.push_back(f);
    for (int f = 2474; f <= 2602; f += 16) opening.push_back(f);
    for (int f : opening) frames.One(f);
    frames.One(2790);               // the journey select settled
    frames.Window(2830, 2940, 22);  // its tiles go, into the first journey
    zoq_test::HostRun r =
        zoq_test::RunWithPlayers(dir, "--cheats --screen " + s.Name() + " --frames " + std::to_string(frames.Last()) +
                                          " --screenshot " + frames.List() + " --script '" + dir.Path() + "input.txt'");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_EQ(zoq_test::Count(r.sLog, "Options Pressed"), 1) << r.sLog;
    EXPECT_EQ(zoq_test::Count(r.sLog, "MODS Pressed"), 1) << r.sLog;
    EXPECT_EQ(zoq_test::Count(r.sLog, "Badges Pressed"), 1) << r.sLog;
    EXPECT_EQ(zoq_test::Count(r.sLog, "PlayMenu Pressed"), 1) << r.sLog;

    // The calibration: its instruction whole, the confirm disc where it
    // stands; the touches on it calibrated (saved) and led on.
    const Image calibration = Picture(dir, 450);
    EXPECT_TRUE(InkOffTheEdges(calibration, "calibration", kInk));
    // Its letters as tall as the font size its screen's width allows: 15 at
    // 320x240, 20 at 480x272, 28 at 1024x600 (the dark cores of its capitals
    // about 0.6 of it).
    const std::pair<int, int> letters = shotcheck::RowsOf(calibration, kInk);
    const int size = s.w == 320 ? 15 : (s.w == 480 ? 20 : 28);
    EXPECT_GE(letters.second - letters.first + 1, int(0.6 * size))
        << "the calibration's instruction spans rows " << letters.first << " to " << letters.second;
    EXPECT_TRUE(ControlWhole(calibration, "confirm", confirm, kConfirmFaces));
    // Before they fly, the six gems (14x14 squares, from the layout) wait in
    // a row over the bottom of the screen, each whole.
    {
        const Image waiting = Picture(dir, 180);
        for (const Rgb& g : kGems) {
            EXPECT_EQ(shotcheck::CountColour(waiting, {0, s.h / 2, s.w, s.h - s.h / 2}, g, 8), 14 * 14)
                << "the gem " << g.r << "," << g.g << "," << g.b << " is not whole";
        }
    }
    EXPECT_TRUE(zoq_test::Has(zoq_test::ReadFile(dir.Path() + "players/1/zoq/gamesave_3.save"),
                              "<m_bAccelerometerCalibrationDone value=\"1\"/>"));

    // The main menu's buttons, drawn whole (each was pressed above); every
    // menu's text off the edges; each change of screens an even fade.
    const Image mainMenu = Picture(dir, 650);
    EXPECT_TRUE(ControlWhole(mainMenu, "play", menu.play, {kPlayFace}));
    EXPECT_TRUE(ControlWhole(mainMenu, "micromods", menu.mods, {kModsFace}));
    EXPECT_TRUE(ControlWhole(mainMenu, "badges", menu.badges, {kBadgesFace}));
    EXPECT_TRUE(ControlWhole(mainMenu, "options", menu.options, {kOptionsFace}));
    for (const Change& c : changes) {
        const Image from = Picture(dir, c.iFrom), to = Picture(dir, c.iTo);
        EXPECT_TRUE(InkOffTheEdges(from, c.szFrom, kInk));
        EXPECT_TRUE(InkOffTheEdges(to, c.szTo, kInk));
        shotcheck::FadeWalk walk({&from, &to}, {c.szFrom, c.szTo});
        for (int f : frameNumbers(c)) {
            const Image frame = Picture(dir, f);
            ASSERT_FALSE(frame.lRGBA.empty());
            EXPECT_TRUE(walk.Step(frame, f)) << c.szFrom << " to " << c.szTo;
        }
        EXPECT_TRUE(walk.Finish()) << c.szFrom << " to " << c.szTo;
    }

    // The options' labels stand whole on their panels, no icon over them: the
    // two columns of panels at 25 % and 75 % of the width (180 wide, labels 64
    // in), on 320x240 152 wide at 4 and 164 (labels 84 wide, the steering
    // labels 48).
    {
        const Image optionsShown = Picture(dir, 830);
        const bool small = s.w == 320;
        const int left = small ? 4 : int(0.25 * s.w) - 80, right = small ? 164 : int(0.75 * s.w) - 100;
        const int raised = small ? 16 : 0;  // the steering panel, clear of the back button
        const int label = small ? 84 : 112, steering = small ? 48 : 74;
        const std::vector<zoq_test::ScreenText> labels = {
            {"calibrate", left + 64, s.Y(68), label, 24, kInk},
            {"erase", right + 64, s.Y(68), label, 24, kInk},
            {"credits", right + 64, s.Y(168), label, 24, kInk},
            {"tilt", left + 102, s.Y(154) - raised, steering, 20, kInk},
            {"dpad", left + 102, s.Y(196) - raised, steering, 20, kInk},
        };
        // No icon of the panels beside stands in a label's box (the erase and
        // credits icons, from the title's pictures).
        const Rgb icons[] = {{232, 93, 93}, {232, 178, 93}};
        for (const zoq_test::ScreenText& t : labels) {
            EXPECT_TRUE(zoq_test::TextReadable(optionsShown, t));
            for (const Rgb& icon : icons)
                EXPECT_TRUE(zoq_test::NothingOfColour(optionsShown, t.szName, t.x, t.y, t.w, t.h, icon));
        }
        for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(zoq_test::TextUncovered(optionsShown, labels[i]));
    }

    // The credits roll in their window, never under the back button.
    for (int f = 960; f <= 1240; f += 70) {
        const Image roll = Picture(dir, f);
        EXPECT_TRUE(ControlWhole(roll, "credits back", creditsBack, {kCreditsBackFace})) << "frame " << f;
        EXPECT_TRUE(zoq_test::NothingOfColour(roll, "credits under the back button", creditsBack.x, creditsBack.y,
                                              creditsBack.w, creditsBack.h, kInk))
            << "frame " << f;
    }

    // The loading screen's crescent moon (the 30 px disc at (380, 70) of the
    // 480x272 picture, less the sky's 26 px disc at (392, 62)) shows whole,
    // clear of the screen's sides.
    {
        const Image night = Picture(dir, 2463);
        const Rgb moon = {244, 232, 160};
        int area = 0;
        for (int y = -30; y <= 30; ++y)
            for (int x = -30; x <= 30; ++x)
                if (x * x + y * y < 30 * 30 && (x - 12) * (x - 12) + (y + 8) * (y + 8) >= 26 * 26) ++area;
        const int shown = shotcheck::CountColour(night, {0, 0, s.w, s.h}, moon, 40);
        EXPECT_GE(shown * 10, area * 9) << "the moon shows " << shown << " of its " << area << " pixels";
        EXPECT_EQ(shotcheck::CountColour(night, {0, 0, 2, s.h}, moon, 40) +
                      shotcheck::CountColour(night, {s.w - 2, 0, 2, s.h}, moon, 40),
                  0)
            << "the moon runs to the screen's side";
    }

    // The journey select comes after the loading screen with an even fade,
    // each label on its tile as the tiles pop up and as they go again.
    const Image loading = Picture(dir, 2463), journeys = Picture(dir, 2790);
    const shotcheck::FadeRef journeysRef(journeys);
    shotcheck::FadeWalk walk({&loading, &journeys}, {"loading screen", "journey select"});
    for (int f : opening) {
        const Image frame = Picture(dir, f);
        ASSERT_FALSE(frame.lRGBA.empty());
        EXPECT_TRUE(walk.Step(frame, f));
        EXPECT_TRUE(LabelsOnTheirTiles(frame, journeysRef, tiles)) << "frame " << f;
    }
    const Image last = Picture(dir, 2790);
    EXPECT_TRUE(walk.Step(last, 2790));
    EXPECT_TRUE(walk.Finish());
    for (size_t t = 0; t < tiles.size(); ++t)
        EXPECT_TRUE(ControlWhole(journeys, ("journey " + std::to_string(t + 1)).c_str(), tiles[t], kJourneyFaces));
    EXPECT_TRUE(ControlWhole(journeys, "journey select back", journeyBack, {kJourneyBackFace}));
    // The tiles stand apart: the backdrop shows between two of a row, through
    // their middle (a tile may end a pixel right of its whole-pixel box).
    for (size_t t = 0; t < tiles.size(); ++t) {
        if (t % 3 == 2) continue;
        const Box between = {tiles[t].x + tiles[t].w + 1, tiles[t].y + tiles[t].h / 2,
                             tiles[t + 1].x - tiles[t].x - tiles[t].w - 2, 1};
        int faces = 0;
        for (const Rgb& face : kJourneyFaces) faces += shotcheck::CountColour(journeys, between, face, 10);
        EXPECT_TRUE(between.w >= 1 && faces == 0) << "journeys " << t + 1 << " and " << t + 2 << " run together";
    }
    for (int f = 2830; f <= 2940; f += 22)
        EXPECT_TRUE(LabelsOnTheirTiles(Picture(dir, f), journeysRef, tiles)) << "frame " << f;
    EXPECT_TRUE(zoq_test::Has(r.sLog, "LogTracker tracker for ID: 27")) << r.sLog;  // journey 1 chosen
}

// ---- the minigames and the flight ----

// A minigame's on-screen controls on this screen: where each stands (from its
// layout) and its face (from the title's pictures); the touches below press
// back, hint and pause at their centres.
struct Control {
    const char* szName;
    Box box;
    std::vector<Rgb> lFaces;
};
struct Minigame {
    const char* szName;
    std::vector<Control> lControls;  // back, hint and pause first
};

std::vector<Minigame> Minigames(const ScreenSize& s)
{
    const Rgb red = {176, 48, 48}, orchardRed = {180, 76, 60}, navy = {59, 59, 140}, blue = {60, 111, 180},
              amber = {200, 150, 40}, gold = {224, 160, 32}, teal = {60, 140, 160}, green = {60, 160, 96},
              white = {255, 255, 255};
    return {
        {"balance scale",
         {{"back", {4, 20, 32, 24}, {red}},
          {"hint", s.Right(42, 20, 32, 24), {amber}},
          {"pause", s.Right(4, 20, 32, 24), {navy}},
          {"repeat", s.Right(80, 20, 32, 24), {teal}},
          // The scene is centred on the screen, its confirm button with it.
          {"confirm", s.Centred(350, 146, 44, 44), {{46, 139, 87}}}}},
        // On 320x240 the race's repeat button stands 8 px right of back,
        // clear of the question box and of the hint button.
        {"spinner race",
         {{"back", {4, 4, 32, 32}, {white}},
          {"hint", s.Right(40, 4, 32, 32), {{255, 228, 92}}},
          {"pause", s.Right(4, 4, 32, 32), {white}},
          {"repeat", s.w == 320 ? Box{44, 4, 32, 32} : Box{int(0.9375 * s.w) - 78, 4, 32, 32}, {{155, 208, 255}}},
          {"confirm", s.Right(8, s.h - 50, 44, 44), {{63, 175, 79}}}}},
        {"word problem",
         {{"back", {4, 20, 32, 24}, {red}},
          {"hint", s.Right(42, 20, 32, 24), {amber}},
          {"pause", s.Right(4, 20, 32, 24), {navy}},
          {"repeat", s.Right(80, 20, 32, 24), {teal}}}},
        {"apple orchard",
         {{"back", {4, 4, 32, 32}, {orchardRed}},
          {"hint", s.Right(40, 4, 32, 32), {gold}},
          {"pause", s.Right(4, 4, 32, 32), {blue}},
          {"repeat", s.Right(76, 4, 32, 32), {green}},
          {"confirm", {s.w - 50, 176, 40, 40}, {green}}}},
        {"flight",
         {{"back", {4, 4, 32, 32}, {orchardRed}},
          {"hint", s.Right(44, 4, 32, 32), {gold}},
          {"pause", s.Right(8, 4, 32, 32), {blue}},
          {"A", s.Right(4, s.h - 44, 40, 40), {{46, 139, 87}, {37, 100, 60}}}}},
    };
}

// The calibration opened from the options has a Back button at the bottom
// left (70x30, 8 px from the left and 34 from the bottom, as on the journey
// select): its six gems wait in their row each whole, and none stands in
// Back (on the 320x240 screen the layout's row starts inside it).
TEST_P(FrontEndShots, CalibrationFromTheOptionsShowsItsGemsWholeAndClearOfBack)
{
    const ScreenSize s = GetParam();
    ShotDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const MainMenu menu(s);
    const bool small = s.w == 320;
    const Box calibrate = {(small ? 4 : int(0.25 * s.w) - 80) + 64, s.Y(68), small ? 84 : 112, 24};
    const Box back = {8, s.h - 34, 70, 30};

    shotcheck::Script script;
    ToTheMainMenu(script, s);
    script.Touch(700, CentreX(menu.options), CentreY(menu.options));
    script.Touch(850, CentreX(calibrate), CentreY(calibrate));
    ASSERT_TRUE(script.Write(dir.Path() + "input.txt"));
    const int waiting = 1030;
    zoq_test::HostRun r = zoq_test::RunWithPlayers(
        dir, "--cheats --screen " + s.Name() + " --frames " + std::to_string(waiting) + " --screenshot " +
                 std::to_string(waiting) + " --script '" + dir.Path() + "input.txt'");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    EXPECT_EQ(zoq_test::Count(r.sLog, "Options Pressed"), 1) << r.sLog;

    const Image frame = Picture(dir, waiting);
    ASSERT_FALSE(frame.lRGBA.empty());
    for (const Rgb& g : kGems) {
        EXPECT_EQ(shotcheck::CountColour(frame, {0, s.h / 2, s.w, s.h - s.h / 2}, g, 8), 14 * 14)
            << "the gem " << g.r << "," << g.g << "," << g.b << " is not whole";
        EXPECT_EQ(shotcheck::CountColour(frame, back, g, 8), 0)
            << "the gem " << g.r << "," << g.g << "," << g.b << " stands in Back";
    }
}

class MinigameShots : public ::testing::TestWithParam<ScreenSize> {};

// From a player whose journey stands on the map with every minigame open
// (their how-to-plays seen): each minigame from its button on the map. In
// each, the back, hint, pause and the other buttons are drawn whole; pause
// brings the pause menu (logged, its resume button shown), A closes it; hint
// asks for a hint; back leaves for the map. The handheld's pause key (which
// the game does not read) changes nothing: no fade, no menu, nothing logged;
// the pause menu comes from the pause button on the screen. The flight is launched and
// flown until it glides back low over the ground: its far mountains and its
// ground, followed over more than a whole picture of their scroll, show no
// seam. Back on the map, its shop fades in evenly.
TEST_P(MinigameShots, EveryMinigameShowsAndAnswersItsButtonsAndTheFlightsLayersHaveNoSeam)
{
    const ScreenSize s = GetParam();
    ShotDir dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_EQ(
        std::system(("cp -r '" + std::string(ZOQ_FRONTEND_TEST_DIR) + "players_minigames' '" + dir.Path() + "players'")
                        .c_str()),
        0);
    const std::vector<Minigame> games = Minigames(s);
    const MainMenu menu(s);
    const int kFirst = 1000, kEach = 900;  // the first minigame's touch, and one every 900 frames
    const int kFlight = kFirst + 4 * kEach;
    const int kGlide = kFlight + 1800, kGlideEnd = kGlide + 360;  // the flight low over the ground

    shotcheck::Script script;
    script.Button(5, "a");  // the start-up scene, skipped (developer cheats)
    script.Touch(200, CentreX(menu.play), CentreY(menu.play));
    script.Button(400, "a");  // the game intro, skipped
    script.Button(600, "up");
    script.Button(600, "right");
    script.Button(630, "a");  // journey 1: its map
    shotcheck::Frames frames;
    for (size_t m = 0; m < games.size(); ++m) {
        const int t = kFirst + int(m) * kEach;
        // The map's minigame buttons, 60 apart: the row stands 185 left of
        // 75 % of the width, and on the large screen over the centred map as
        // on the 480x272 one.
        script.Touch(t, (s.w == 1024 ? s.X(175) : int(0.75 * s.w) - 185) + 60 * int(m), 28);
        const std::vector<Control>& c = games[m].lControls;
        script.Touch(t + 250, CentreX(c[2].box), CentreY(c[2].box));  // pause
        script.Button(t + 330, "a");                                  // closes the pause menu
        script.Touch(t + 400, CentreX(c[1].box), CentreY(c[1].box));  // hint
        frames.One(t + 240);
        frames.One(t + 300);
        frames.One(t + 880);
    }
    // The handheld's pause key in the balance scale: the game does not read
    // it, so nothing dims, no pause menu comes and nothing is logged.
    script.Button(kFirst + 200, "pause");
    for (int f = kFirst + 205; f <= kFirst + 235; f += 10) frames.One(f);
    script.Button(kFlight + 460, "a");  // the flight's hint picture away
    script.Add(kFlight + 650, "button down a");
    script.Add(kFlight + 658, "button up a");  // launch
    for (size_t m = 0; m < games.size(); ++m) {
        const Box& back = games[m].lControls[0].box;
        script.Touch(m + 1 < games.size() ? kFirst + int(m) * kEach + 600 : kGlideEnd + 20, CentreX(back),
                     CentreY(back));
    }
    frames.Window(kGlide, kGlideEnd, 8);
    frames.One(kGlideEnd + 150);
    // Back on the map, its shop: the map's fade-out, the dark, the shop's fade-in.
    const int kShop = kGlideEnd + 200;
    script.Touch(kShop, s.w - 44, s.h - 26);  // the map's shop button, kept to the bottom-right corner
    std::vector<int> toShop;
    for (int f = kShop + 2; f < kShop + 54; f += 12) toShop.push_back(f);
    for (int f = kShop + 54; f <= kShop + 64; ++f) toShop.push_back(f);
    for (int f = kShop + 68; f <= kShop + 96; f += 5) toShop.push_back(f);
    for (int f : toShop) frames.One(f);
    frames.One(kShop + 120);
    ASSERT_TRUE(script.Write(dir.Path() + "input.txt"));
    zoq_test::HostRun r = zoq_test::RunWithPlayers(
        dir, "--cheats --accelerometer off --screen " + s.Name() + " --frames " + std::to_string(frames.Last()) +
                 " --screenshot " + frames.List() + " --script '" + dir.Path() + "input.txt'");
    ASSERT_EQ(r.iExit, 0) << r.sLog;
    const std::string activity = zoq_test::ReadFile(dir.Path() + "players/1/activity.log");
    EXPECT_EQ(zoq_test::Count(activity, "ActivityPause"), 5) << activity;
    EXPECT_EQ(zoq_test::Count(activity, "ActivityUnpause"), 5) << activity;

    const Box resume = s.Centred(180, 146, 120, 40);  // the pause menu (240x140) centred, its button in it
    {
        const Image settled = Picture(dir, kFirst + 240);
        const shotcheck::FadeRef balance(settled);
        for (int f = kFirst + 205; f <= kFirst + 235; f += 10) {
            const Image frame = Picture(dir, f);
            const shotcheck::FadeMeasure m = balance.Measure(frame);
            EXPECT_TRUE(m.bEven && m.f > 0.97)
                << "frame " << f << ": the pause key dimmed the balance scale to " << int(m.f * 100) << " %";
            EXPECT_FALSE(ControlWhole(frame, "resume", resume, {{60, 150, 70}})) << "frame " << f;
        }
    }
    const Box mapContinue = {s.w / 2 - 60, s.h - 44, 120, 36};
    const Rgb buttonGreen = {60, 150, 70};
    // The host's log, one part per minigame visit.
    std::vector<std::string> visits;
    for (size_t at = r.sLog.find("Minigame Pressed"); at != std::string::npos;) {
        const size_t next = r.sLog.find("Minigame Pressed", at + 1);
        visits.push_back(r.sLog.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(visits.size(), games.size()) << r.sLog;
    for (size_t m = 0; m < games.size(); ++m) {
        const int t = kFirst + int(m) * kEach;
        const Image shown = Picture(dir, t + 240);
        const std::vector<Control>& controls = games[m].lControls;
        for (const Control& c : games[m].lControls)
            EXPECT_TRUE(ControlWhole(shown, (std::string(games[m].szName) + " " + c.szName).c_str(), c.box, c.lFaces));
        // The hint and repeat buttons stand apart: neither's face shows in
        // the other's box.
        if (controls.size() > 3 && std::string(controls[3].szName) == "repeat") {
            EXPECT_EQ(shotcheck::CountColour(shown, controls[1].box, controls[3].lFaces[0], 10), 0) << games[m].szName;
            EXPECT_EQ(shotcheck::CountColour(shown, controls[3].box, controls[1].lFaces[0], 10), 0) << games[m].szName;
        }
        EXPECT_TRUE(ControlWhole(Picture(dir, t + 300), "resume", resume, {buttonGreen}))
            << games[m].szName << ": no pause menu after its pause button";
        EXPECT_TRUE(zoq_test::Has(visits[m], "Hint Button Pressed") || zoq_test::Has(visits[m], "LogHint"))
            << games[m].szName << ": its hint button asked for no hint";
        if (m + 1 < games.size()) {
            const Image back = Picture(dir, t + 880);
            EXPECT_TRUE(ControlWhole(back, "the map's continue", mapContinue, {buttonGreen}))
                << games[m].szName << ": its back button did not lead to the map";
            // The bexil on its waypoint shows whole: none of it at the
            // screen's sides or behind the back button.
            const Rgb bexil = {240, 160, 64};
            EXPECT_GT(shotcheck::CountColour(back, {0, 0, s.w, s.h}, bexil, 12), 200);
            EXPECT_EQ(shotcheck::CountColour(back, {0, 0, 2, s.h}, bexil, 12) +
                          shotcheck::CountColour(back, {s.w - 2, 0, 2, s.h}, bexil, 12) +
                          shotcheck::CountColour(back, {8, s.h - 44, 72, 36}, bexil, 12),
                      0)
                << "the bexil is cut on the map";
        }
    }
    const Image map = Picture(dir, kGlideEnd + 150);
    EXPECT_TRUE(ControlWhole(map, "the map's continue", mapContinue, {buttonGreen}))
        << "the flight's back button did not lead to the map";
    {
        const Image shop = Picture(dir, kShop + 120);
        shotcheck::FadeWalk walk({&map, &shop}, {"map", "shop"});
        for (int f : toShop) EXPECT_TRUE(walk.Step(Picture(dir, f), f));
        EXPECT_TRUE(walk.Step(shop, kShop + 120));
        EXPECT_TRUE(walk.Finish());
        EXPECT_TRUE(InkOffTheEdges(shop, "shop", kInk));
    }

    // The orchard on its first look: its shelf parked off the screen, its
    // tree standing where it stands at 480x272, its trunk 20 rows above the
    // grass (the title's pictures: shelf, trunk, grass).
    {
        const Image orchard = Picture(dir, kFirst + 3 * kEach + 240);
        EXPECT_EQ(shotcheck::CountColour(orchard, {0, 0, s.w, s.h}, {138, 90, 48}, 4), 0) << "the parked shelf shows";
        const std::pair<int, int> trunk = shotcheck::RowsOf(orchard, {122, 78, 42});
        const std::pair<int, int> grass = shotcheck::RowsOf(orchard, {109, 190, 90});
        ASSERT_GE(trunk.second, 0);
        EXPECT_LE(grass.first - trunk.second, 21)
            << "the tree ends at row " << trunk.second << ", the grass starts at row " << grass.first;
    }
    // The flight on the ground: the far mountains stand under the sky, their
    // peaks on the screen, across at least half its width.
    {
        const Image ground = Picture(dir, kFlight + 240);
        const std::vector<int> peaks =
            shotcheck::SilhouetteTops(ground, {165, 214, 167}, {{171, 237, 245}}, 1, s.h, s.w == 1024 ? 4 : 2);
        int shown = 0, top = s.h;
        for (int y : peaks)
            if (y >= 0) ++shown, top = std::min(top, y);
        EXPECT_GE(shown, s.w / 2) << "the far mountains show under the sky in " << shown << " columns";
        EXPECT_GE(top, 2) << "the far mountains hang from the top edge";
    }

    // The flight's far mountains and ground: no column where a silhouette's
    // top jumps, over
    // more than a whole picture's width of scroll (480 pixels, stretched to
    // 1023 on the large screen).
    const Rgb sky = {171, 237, 245}, mountain = {165, 214, 167}, ground = {124, 179, 66};
    const int period = s.w == 1024 ? 1023 : 480;
    // A slope of half a row a column: at most 2 rows from one column to the
    // next, 4 where the pictures are stretched 2.2 times (in steps).
    const int step = s.w == 1024 ? 4 : 2, blend = s.w == 1024 ? 4 : 2;
    std::vector<int> lastMountains, lastGround;
    int mountainScroll = 0, groundScroll = 0;
    for (int f = kGlide; f <= kGlideEnd; f += 8) {
        const Image frame = Picture(dir, f);
        ASSERT_FALSE(frame.lRGBA.empty());
        const std::vector<int> mountains = shotcheck::SilhouetteTops(frame, mountain, {sky}, 1, s.h, blend);
        const std::vector<int> hills = shotcheck::SilhouetteTops(frame, ground, {sky, mountain}, 1, s.h, blend);
        for (int x : shotcheck::Seams(mountains, step))
            ADD_FAILURE() << "frame " << f << ": the far mountains jump from row " << mountains[size_t(x) - 1] << " to "
                          << mountains[size_t(x)] << " at column " << x;
        for (int x : shotcheck::Seams(hills, step))
            ADD_FAILURE() << "frame " << f << ": the ground jumps from row " << hills[size_t(x) - 1] << " to "
                          << hills[size_t(x)] << " at column " << x;
        const int most = s.w == 1024 ? 230 : 110;
        if (!lastMountains.empty()) mountainScroll += std::max(0, shotcheck::ShiftLeft(lastMountains, mountains, most));
        if (!lastGround.empty()) groundScroll += std::max(0, shotcheck::ShiftLeft(lastGround, hills, most));
        lastMountains = mountains;
        lastGround = hills;
    }
    EXPECT_GT(mountainScroll, period) << "the far mountains were followed over " << mountainScroll << " pixels";
    EXPECT_GT(groundScroll, period) << "the ground was followed over " << groundScroll << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MinigameShots, ::testing::ValuesIn(shotcheck::kSizes), shotcheck::SizeName);

INSTANTIATE_TEST_SUITE_P(Sizes, FrontEndShots, ::testing::ValuesIn(shotcheck::kSizes), shotcheck::SizeName);

}  // namespace
