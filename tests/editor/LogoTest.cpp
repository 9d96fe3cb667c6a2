/*
 * Checks two logo components by placing each in an 1100 by 475 parent and reading pixels from
 * snapshots. For the interactive logo, seedForDraws turns two wanted nextFloat results into a
 * juce::Random seed. A test can then seed the generator the logo draws from and predict where
 * setLevel moves it. Other tests count the draws each setLevel takes and show that levels it
 * cannot use leave it centred. The waveform logo is fed constant audio blocks, and lineYAt and
 * lineColourAt locate its line in each pixel column, giving the line's height, span and colour for
 * each level.
 */
#include "VessaSynthInteractiveLogoComponent.h"
#include "WaveformLogoComponent.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
/** A seed whose next two nextFloat draws are (to within 1e-4) the given ones. juce::Random is the
    48-bit generator x' = x * 0x5deece66d + 11 whose draw is the top 32 bits; the first draw fixes all
    but 16 bits of the state, and those are searched for the second. */
juce::int64 seedForDraws(float first, float second)
{
    constexpr juce::uint64 multiplier = 0x5deece66dULL, mask = 0xffffffffffffULL;
    juce::uint64 inverse = multiplier; // Newton's iteration for the inverse modulo 2^64
    // An odd number is its own inverse modulo 8, so the starting guess has 3 correct low bits, and
    // each step doubles that: 6, 12, 24, 48, 96. Six steps therefore cover all 64 bits, and since
    // 2^48 divides 2^64, the result also inverts the multiplier modulo 2^48.
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - multiplier * inverse;

    // Scales a draw back to the 32-bit value it was made from; 0.5 gives 2^31.
    const auto top = [](float draw) { return (juce::uint64)((double)draw * 4294967296.0); };
    juce::uint64 bestState = 0, bestDistance = ~0ULL;
    // Each candidate is the state right after the first draw. Its next step yields the second
    // draw, and the candidate landing nearest wins.
    for (juce::uint64 low = 0; low < 65536; ++low)
    {
        const juce::uint64 state = (top(first) << 16) | low;
        const juce::uint64 next = ((state * multiplier + 11) & mask) >> 16;
        // The difference is taken in two branches because subtracting the larger unsigned value
        // would wrap.
        const juce::uint64 distance = next > top(second) ? next - top(second) : top(second) - next;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            bestState = state;
        }
    }
    // Steps bestState back one advance, so the seed's first advance reaches it: x = (x' - 11) *
    // inverse, masked to 48 bits. A wrap of bestState - 11 below zero does no harm because the
    // arithmetic is modulo 2^64.
    return (juce::int64)(((bestState - 11) * inverse) & mask);
}

// The tests read back bounds of x 400, y 10, 300 by 25 after placeAtTop and silence, so the logo's
// centre sits at (550, 22).
struct LogoInWindow
{
    LogoInWindow()
    {
        window.setSize(1100, 475);
        window.addAndMakeVisible(logo);
        logo.placeAtTop(300, 25);
    }

    // Declared before logo, so the generator is constructed before the logo and destroyed after
    // it.
    juce::Random random;
    juce::Component window;
    VessaSynthInteractiveLogoComponent logo{random};
};

juce::Image snapshot(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), false);
}

bool sameImage(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

TEST(SeedForDraws, GivesTheRequestedDraws)
{
    juce::Random random(seedForDraws(0.5f, 0.25f));
    EXPECT_FLOAT_EQ(random.nextFloat(), 0.5f);
    EXPECT_NEAR(random.nextFloat(), 0.25f, 1e-4f);
}

TEST(InteractiveLogo, SilenceCentresItTwelvePixelsBelowItsMiddle)
{
    LogoInWindow w;
    w.logo.setLevel(0.0f);
    EXPECT_EQ(w.logo.getBounds().getCentre(), juce::Point<int>(550, 22));
    EXPECT_EQ(w.logo.getBounds(), juce::Rectangle<int>(400, 10, 300, 25));
}

TEST(InteractiveLogo, LevelShakesItAlongTheDiagonal)
{
    LogoInWindow w;
    // Seeding after construction skips the draws the constructor took, so setLevel's two draws are
    // exactly the chosen ones.
    w.random.setSeed(seedForDraws(0.5f, 0.25f));
    w.logo.setLevel(0.5f); // A = int(0.5 * 69 * 0.5) = 17, B = int(34 * 0.25) = 8
    EXPECT_EQ(w.logo.getBounds().getCentre(), juce::Point<int>(550 + 9, 31));

    w.random.setSeed(seedForDraws(0.9f, 0.9f));
    w.logo.setLevel(1.0f); // A = 62, B = int(124 * 0.9) = 111; y = int(62 + 12.5 - 111 + 10) = int(-26.5)
    EXPECT_EQ(w.logo.getBounds().getCentre(), juce::Point<int>(550 - 49, -26));
}

TEST(InteractiveLogo, EachSetLevelTakesTwoDraws)
{
    LogoInWindow w;
    w.random.setSeed(1234);
    w.logo.setLevel(0.3f);
    juce::Random reference(1234);
    reference.nextFloat();
    reference.nextFloat();
    EXPECT_EQ(w.random.nextFloat(), reference.nextFloat());

    juce::Random unparented(99);
    VessaSynthInteractiveLogoComponent alone(unparented); // the constructor's setLevel(0) draws too
    alone.setLevel(0.7f);
    EXPECT_EQ(alone.getPosition(), juce::Point<int>(0, 0)) << "without a parent it does not move";
    // Four draws: two from the constructor and two from setLevel(0.7), even though the logo does
    // not move.
    juce::Random reference2(99);
    for (int i = 0; i < 4; ++i)
        reference2.nextFloat();
    EXPECT_EQ(unparented.nextFloat(), reference2.nextFloat());
}

TEST(InteractiveLogo, LevelsTheJitterCannotUseCountAsSilence)
{
    for (const float level : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f})
    {
        SCOPED_TRACE(level);
        LogoInWindow w;
        w.logo.setLevel(level);
        EXPECT_EQ(w.logo.getBounds().getCentre(), juce::Point<int>(550, 22));
        const auto first = snapshot(w.logo);
        EXPECT_TRUE(sameImage(first, snapshot(w.logo))) << "the letters stay on their grid";
    }
}

TEST(InteractiveLogo, LettersLieStillInSilenceAndTrembleWithSound)
{
    LogoInWindow w;
    w.logo.setLevel(0.0f);
    const auto silent = snapshot(w.logo);
    EXPECT_TRUE(sameImage(silent, snapshot(w.logo)));

    // The top bar of the T (columns 24 to 26, row 0) lies at y = 10 / 6, from x = 250 to 270.
    int lit = 0;
    // Sixteen columns inside the bar's 250 to 270 span, in pixel row 1; every one must carry some
    // alpha.
    for (int x = 252; x < 268; ++x)
        lit += silent.getPixelAt(x, 1).getAlpha() > 0 ? 1 : 0;
    EXPECT_EQ(lit, 16);

    w.logo.setLevel(0.5f);
    EXPECT_FALSE(sameImage(snapshot(w.logo), snapshot(w.logo))) << "every paint draws new jitter";
}

namespace
{
struct WaveformInWindow
{
    WaveformInWindow()
    {
        window.setSize(1100, 475);
        window.addAndMakeVisible(logo);
        logo.placeAtTop(300, 45);
    }

    /** The line's height in a column between the words: the alpha-weighted mean of its pixel rows. */
    float lineYAt(int x)
    {
        const auto image = snapshot(logo);
        float weighted = 0.0f, total = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const float alpha = image.getPixelAt(x, y).getFloatAlpha();
            // Rows are weighted at their centres, so a line lit evenly in rows 20 and 21 gives
            // (20.5 + 21.5) / 2 = 21. A column with no alpha returns -1, which the tests read as
            // no line there.
            weighted += alpha * ((float)y + 0.5f);
            total += alpha;
        }
        return total > 0.0f ? weighted / total : -1.0f;
    }

    juce::Colour lineColourAt(int x)
    {
        const auto image = snapshot(logo);
        // A default juce::Colour is transparent black, so a column with nothing drawn returns
        // alpha 0.
        juce::Colour strongest;
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(x, y).getAlpha() > strongest.getAlpha())
                strongest = image.getPixelAt(x, y);
        return strongest;
    }

    juce::Component window;
    WaveformLogoComponent logo;
};

juce::AudioBuffer<float> constantBlock(int channels, float value)
{
    juce::AudioBuffer<float> block(channels, 256);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill(block.getWritePointer(c), value, 256);
    return block;
}
} // namespace

TEST(WaveformLogo, LineHeightFollowsTheChannelSumOnALogScale)
{
    const struct
    {
        int channels;
        float value;
        float y; // v = 18, centre line at 21
    } cases[] = {
        {1, 0.5f, 18.0f * 1.7404f + 3.0f}, // 34.33
        {2, 0.5f, 39.0f},                  // sums to 1: one row unit below the centre
        {1, -0.5f, 21.0f - 18.0f * 0.7404f},
        {1, 0.0f, 21.0f},
    };
    // The first case works out to 21 + 18 * 0.7404 = 34.33. The third, 21 - 13.33 = 7.67, mirrors
    // it about the centre line, and silence leaves the line on the centre at 21.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.channels) + " channels of " + juce::String(c.value));
        WaveformInWindow w;
        w.logo.setLevelAndBlock(0.5f, constantBlock(c.channels, c.value));
        EXPECT_NEAR(w.lineYAt(150), c.y, 0.2f);
        EXPECT_NEAR(w.lineYAt(130), c.y, 0.2f);
        // The line spans columns 11.75 to 18.5 of the grid: x 117.5 to 185.
        EXPECT_LT(w.lineYAt(100), 0.0f);
        EXPECT_LT(w.lineYAt(200), 0.0f);
    }
}

TEST(WaveformLogo, LineIsBlackBelowLevel0002)
{
    const struct
    {
        float level;
        bool visible;
    } cases[] = {{0.0f, false}, {0.0019f, false}, {0.002f, true}, {0.3f, true}};
    for (const auto& c : cases)
    {
        WaveformInWindow w;
        w.logo.setLevelAndBlock(c.level, constantBlock(1, 0.5f));
        const auto colour = w.lineColourAt(150);
        // Asserts that a line is drawn even where it should be black, then compares colours with
        // alpha forced to 255 so only the RGB part counts.
        ASSERT_GT(colour.getAlpha(), 0) << c.level;
        const auto textColour = w.logo.findColour(juce::TextButton::textColourOffId);
        if (c.visible)
            EXPECT_EQ(colour.withAlpha((juce::uint8)255), textColour.withAlpha((juce::uint8)255)) << c.level;
        else
            EXPECT_EQ(colour.withAlpha((juce::uint8)255), juce::Colours::black) << c.level;
    }
}

TEST(WaveformLogo, TakesACopyOfTheBlockAndCentresItself)
{
    WaveformInWindow w;
    auto block = constantBlock(1, 0.5f);
    w.logo.setLevelAndBlock(0.5f, block);
    // After the caller's buffer is cleared, the drawn line must still sit at the height for 0.5.
    block.clear();
    EXPECT_NEAR(w.lineYAt(150), 34.33f, 0.2f);
    EXPECT_EQ(w.logo.getBounds().getCentre(), juce::Point<int>(550, 22));

    w.logo.setLevelAndBlock(0.5f, juce::AudioBuffer<float>());
    EXPECT_LT(w.lineYAt(150), 0.0f) << "an empty block draws only the start point";
}
