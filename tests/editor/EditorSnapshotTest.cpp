#include "EditorFixture.h"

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

    // The titles: "Filter" in orange around y 48, left of x 440; the keyboard's white keys at the bottom.
    bool orangeTitle = false;
    for (int x = 376; x < 440 && !orangeTitle; ++x)
        for (int y = 38; y < 58 && !orangeTitle; ++y)
            orangeTitle = png.getPixelAt(x, y).getRed() > 200 && png.getPixelAt(x, y).getGreen() > 120 &&
                          png.getPixelAt(x, y).getGreen() < 190 && png.getPixelAt(x, y).getBlue() < 60;
    EXPECT_TRUE(orangeTitle);
    EXPECT_GT(png.getPixelAt(25, 460).getBrightness(), 0.8f);
}
