#include "EditorFixture.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using EditorSnapshot = EditorFixture;

/** Where the whole window goes as a PNG: $VESSA_EDITOR_SNAPSHOT (the screenshot script sets it) or a
    temporary file. */
juce::File snapshotFile()
{
    const auto requested = juce::SystemStats::getEnvironmentVariable("VESSA_EDITOR_SNAPSHOT", {});
    if (requested.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile(requested);
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vessa-editor.png");
}

/** Close enough to the colour that antialiasing and the look-and-feel's shading leave it recognisable. */
void expectColourNear(const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    const auto actual = image.getPixelAt(x, y);
    EXPECT_NEAR(actual.getRed(), expected.getRed(), tolerance) << x << ", " << y << ": " << actual.toString();
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), tolerance)
        << x << ", " << y << ": " << actual.toString();
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), tolerance)
        << x << ", " << y << ": " << actual.toString();
}
} // namespace

TEST_F(EditorSnapshot, WholeWindowRendersToPngWithItsColours)
{
    editor->timerCallback(); // logos in place, as on screen
    const auto image = editor->createComponentSnapshot(editor->getLocalBounds());
    const auto file = snapshotFile();
    file.deleteFile();
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }

    const auto png = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(png.isValid());
    EXPECT_EQ(png.getWidth(), 1100);
    EXPECT_EQ(png.getHeight(), 475);

    expectColourNear(png, 20, 200, juce::Colours::black, 0);     // background left of the knobs
    expectColourNear(png, 1075, 200, juce::Colours::black, 0);   // and right of them
    expectColourNear(png, 80, 13, juce::Colour(0xffff0000), 30); // stop button, away from its text

    // A knob of each section, by its value box's left edge, clear of the centred text.
    const struct
    {
        int knobNumber;
        juce::uint32 colour;
    } knobs[] = {{0, 0xffff1493},  {1, 0xffff0000},  {9, 0xffffa500},  {12, 0xffffff00}, {15, 0xff32cd32},
                 {18, 0xff1e90ff}, {24, 0xff663399}, {27, 0xff4b0082}, {28, 0xff663399}, {29, 0xffee82ee}};
    for (const auto& k : knobs)
    {
        const int x = 50 + 100 * (k.knobNumber / 3) + 2;
        const int y = 60 + 100 * (k.knobNumber % 3) + 12;
        expectColourNear(png, x, y, juce::Colour(k.colour), 8);
    }

    // Each title by its first letter, from its x on, at the height its band centres it (rows between the
    // buttons above and the value boxes below). The white ADSR and Volume lie one pixel right of the dark
    // ones that cover them: white shows only at their edges, the dark colours in the glyphs' bodies.
    const struct
    {
        const char* text;
        juce::uint32 colour;
        int x;
        int bandHeight;
    } titles[] = {
        {"ADSR", 0xffffffff, 875, 95},   {"Volume", 0xffffffff, 965, 95}, {"OSC 1", 0xffff0000, 72, 96},
        {"OSC 2", 0xffff0000, 172, 96},  {"OSC 3", 0xffff0000, 272, 96},  {"Filter", 0xffffa500, 376, 96},
        {"Delay", 0xffffff00, 471, 96},  {"Reverb", 0xff32cd32, 569, 96}, {"Tremelo", 0xff1e90ff, 661, 96},
        {"Stereo", 0xff1e90ff, 771, 96}, {"ADSR", 0xff663399, 874, 96},   {"Volume", 0xff4b0082, 964, 96},
    };
    const auto isInk = [&](int x, int y)
    {
        const auto pixel = png.getPixelAt(x, y);
        return std::max({pixel.getRed(), pixel.getGreen(), pixel.getBlue()}) >= 64;
    };
    const auto isColour = [&](int x, int y, juce::Colour expected)
    {
        const auto pixel = png.getPixelAt(x, y);
        return std::abs(pixel.getRed() - expected.getRed()) <= 3 &&
               std::abs(pixel.getGreen() - expected.getGreen()) <= 3 &&
               std::abs(pixel.getBlue() - expected.getBlue()) <= 3;
    };
    for (const auto& title : titles)
    {
        SCOPED_TRACE(juce::String(title.text) + " at " + juce::String(title.x));
        const juce::Colour colour(title.colour);
        const bool white = colour == juce::Colours::white;
        const int firstRow = 36, endRow = 60;

        bool colourSeen = false, inkLeftOfX = false;
        int topInk = endRow, bottomInk = firstRow - 1;
        for (int y = firstRow; y < endRow; ++y)
        {
            for (int x = title.x - 6; x < title.x; ++x)
                inkLeftOfX = inkLeftOfX || isInk(x, y);
            for (int x = title.x; x < title.x + (white ? 8 : 4); ++x)
                colourSeen = colourSeen || isColour(x, y, colour);
            for (int x = title.x; x < title.x + 10; ++x)
            {
                if (isInk(x, y))
                {
                    topInk = std::min(topInk, y);
                    bottomInk = std::max(bottomInk, y);
                }
            }
        }
        EXPECT_TRUE(colourSeen) << "its colour in its first letter";
        if (!white) // the white ones start under the dark ones, a pixel to their left
        {
            EXPECT_FALSE(inkLeftOfX) << "nothing drawn just left of its x";
            EXPECT_NEAR((topInk + bottomInk) / 2.0, title.bandHeight / 2.0, 1.5) << "centred in its band";
        }
    }
    EXPECT_GT(png.getPixelAt(25, 460).getBrightness(), 0.8f); // the keyboard's white keys at the bottom
}
