// One answer wheel on its own: which segments carry the asked value, how the
// wrong values are drawn, the limits it keeps on bad counts and palettes, and
// the timing of the blinking of the asked segments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "minigames/spinner_race/RG_Spinner.h"

using zoq::Spinner;

namespace {

std::vector<int> AskedSegments(const Spinner& p_rSpinner, int p_iValue)
{
    std::vector<int> out;
    for (int s = 1; s <= p_rSpinner.m_iNumSegments; ++s)
        if (p_rSpinner.m_aSegmentValues[s - 1] == p_iValue) out.push_back(s);
    return out;
}

std::vector<std::string> FlashNames(const Spinner& p_rSpinner)
{
    std::vector<std::string> out;
    for (const auto& n : p_rSpinner.m_aFlashNodes)
        if (n.m_bFlash) out.push_back(n.m_sNodeName);
    return out;
}

// A seed whose first rand() % p_iMod is p_iWant.
unsigned SeedFor(int p_iMod, int p_iWant)
{
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        if (std::rand() % p_iMod == p_iWant) return seed;
    }
}

}  // namespace

TEST(Spinner, FixedStartPlacesTheAskedRun)
{
    struct Case {
        int segments, count;
        std::vector<int> asked;
    } cases[] = {
        {6, 1, {1}}, {6, 5, {2, 3, 4, 5, 6}}, {4, 3, {2, 3, 4}}, {4, 1, {1}}, {2, 1, {1}}, {4, 0, {}}, {1, 1, {1}},
    };
    for (const Case& c : cases) {
        Spinner sp(nullptr, Spinner::eColourSpinner);
        const int palette[1] = {4};
        sp.SetWAColours(1, palette);
        sp.SetNumSegments(c.segments);
        sp.SetCAColour(2, c.count, false);
        EXPECT_EQ(c.asked, AskedSegments(sp, 2)) << c.segments << "/" << c.count;
        EXPECT_EQ(static_cast<size_t>(c.segments - c.count), AskedSegments(sp, 4).size());
        std::vector<std::string> names;
        for (int s : c.asked) names.push_back("segment_" + std::to_string(s));
        EXPECT_EQ(names, FlashNames(sp));
        // The records start at 1: record 0 stays empty.
        EXPECT_FALSE(sp.m_aFlashNodes[0].m_bFlash);
    }
}

TEST(Spinner, RandomStartWrapsAroundTheWheel)
{
    Spinner sp(nullptr, Spinner::eColourSpinner);
    const int palette[2] = {1, 3};
    sp.SetWAColours(2, palette);
    sp.SetNumSegments(4);
    std::srand(SeedFor(4, 3));  // start on segment 4
    sp.SetCAColour(5, 2, true);
    EXPECT_EQ((std::vector<int>{1, 4}), AskedSegments(sp, 5));
    for (int s : {2, 3}) EXPECT_TRUE(sp.m_aSegmentValues[s - 1] == 1 || sp.m_aSegmentValues[s - 1] == 3);
}

TEST(Spinner, OneValuePaletteFillsEveryWrongSegment)
{
    Spinner sp(nullptr, Spinner::eNumberSpinner);
    const int palette[1] = {7};
    sp.SetWAColours(1, palette);
    sp.SetNumSegments(6);
    sp.SetCAColour(3, 1, false);
    EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6}), AskedSegments(sp, 7));
}

TEST(Spinner, WheelAndArtRowOfEachSegmentCount)
{
    const int rows[7] = {0, 1, 2, 3, 4, 5, 5};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(rows[n], Spinner::ArtRow(n)) << n;
}

// Faulty calls stay inside the wheel: no segment past six, no value from an
// empty palette, no more than eight palette values, no more asked segments
// than the wheel or five.
TEST(Spinner, BadCountsAndPalettesAreKeptInBounds)
{
    Spinner sp(nullptr, Spinner::eColourSpinner);
    sp.SetNumSegments(0);
    EXPECT_EQ(1, sp.m_iNumSegments);
    sp.SetNumSegments(9);
    EXPECT_EQ(6, sp.m_iNumSegments);

    // No palette: the wrong segments stay blank instead of a modulo by zero.
    sp.SetCAColour(2, 1, true);
    EXPECT_EQ(1u, AskedSegments(sp, 2).size());
    EXPECT_EQ(5u, AskedSegments(sp, 0).size());

    const int many[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    sp.SetWAColours(12, many);
    EXPECT_EQ(8, sp.m_iNumWAColours);
    sp.SetWAColours(-3, many);
    EXPECT_EQ(0, sp.m_iNumWAColours);

    sp.SetWAColours(1, many);
    sp.SetCAColour(3, 6, false);  // six asked of six: cut to five
    EXPECT_EQ(5u, AskedSegments(sp, 3).size());
    sp.SetNumSegments(2);
    sp.SetCAColour(3, 4, false);  // four asked of two: cut to two
    EXPECT_EQ(2u, AskedSegments(sp, 3).size());

    // A colour past the five pictures is kept as a value but draws nothing.
    sp.SetNumSegments(4);
    sp.SetCAColour(9, 1, false);
    EXPECT_EQ(1u, AskedSegments(sp, 9).size());
    sp.SetTextBox(6, nullptr);
    sp.SetTextBox(-1, nullptr);
}

TEST(Spinner, FlashingHidesTheAskedSegmentsTenTimes)
{
    Spinner sp(nullptr, Spinner::eColourSpinner);
    const int palette[1] = {1};
    sp.SetWAColours(1, palette);
    sp.SetNumSegments(4);
    sp.SetCAColour(2, 2, false);
    sp.FlashCA(true);
    // Step in 0.05 s: hidden exactly from 0.4 to 0.6, 0.8 to 1.0, ... 4.0 to 4.2.
    const math::Fixed dt = math::Fixed::FromRaw(0xCCD);
    int hidings = 0;
    bool wasShown = true;
    math::Fixed t;
    for (int i = 0; i < 120; ++i) {
        sp.UpdateFlashCA(dt);
        t += dt;
        const bool shown = sp.FlashNodesShown();
        if (!shown && wasShown) {
            ++hidings;
            const float start = t.ToFloat();
            EXPECT_NEAR(0.4f * hidings, start, 0.06f) << hidings;
        }
        wasShown = shown;
    }
    EXPECT_EQ(10, hidings);
    EXPECT_FALSE(sp.m_bFlashing);
    EXPECT_TRUE(sp.FlashNodesShown());
    EXPECT_EQ(0, sp.m_iFlashCount);
}

TEST(Spinner, StoppingTheFlashShowsTheSegmentsAtOnce)
{
    Spinner sp(nullptr, Spinner::eColourSpinner);
    sp.FlashCA(true);
    for (int i = 0; i < 10; ++i) sp.UpdateFlashCA(math::Fixed::FromRaw(0x3333));  // mid-way, hidden
    EXPECT_FALSE(sp.FlashNodesShown());
    sp.FlashCA(false);
    EXPECT_TRUE(sp.FlashNodesShown());
    EXPECT_FALSE(sp.m_bFlashing);
    EXPECT_EQ(math::Fixed(), sp.m_fFlashTimer);
    // Not flashing: updates change nothing.
    sp.UpdateFlashCA(math::Fixed(5));
    EXPECT_EQ(0, sp.m_iFlashCount);
}
