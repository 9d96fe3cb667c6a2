#include "VessaSynthInteractiveLogoComponent.h"

#include <cmath>

namespace
{
/** One letter stroke: a move, a line, or a quadratic curve through a control point; grid columns and rows. */
struct Stroke
{
    enum Kind
    {
        move,
        line,
        curve
    } kind;
    float column, row;       // the point; a curve's control point
    float endColumn, endRow; // a curve's end point
};

constexpr Stroke moveTo(float column, float row)
{
    return {Stroke::move, column, row, 0.0f, 0.0f};
}

constexpr Stroke lineTo(float column, float row)
{
    return {Stroke::line, column, row, 0.0f, 0.0f};
}

/** A quadratic curve via the control point to the end point. */
constexpr Stroke curveTo(float controlColumn, float controlRow, float endColumn, float endRow)
{
    return {Stroke::curve, controlColumn, controlRow, endColumn, endRow};
}

// clang-format off
// Ten capitals, one subpath each. Straight strokes pass through their midpoints and junctions, and a
// stroke that branches goes back over what is already drawn, so every such point can tremble on its own.
const Stroke letterStrokes[] = {
    // V
    moveTo(0, 0), lineTo(0.5f, 1), lineTo(1, 2), lineTo(1.5f, 1),
    lineTo(2, 0),
    // E
    moveTo(4, 0), lineTo(3.25f, 0), lineTo(2.5f, 0), lineTo(2.5f, 1),
    lineTo(3.5f, 1), lineTo(2.5f, 1), lineTo(2.5f, 2), lineTo(3.25f, 2),
    lineTo(4, 2),
    // S
    moveTo(6.5f, 0.5f), curveTo(6.25f, 0, 5.5f, 0), curveTo(4.75f, 0, 4.5f, 0.5f),
    curveTo(4.75f, 1, 5.5f, 1), curveTo(6.25f, 1, 6.5f, 1.5f), curveTo(6.25f, 2, 5.5f, 2),
    curveTo(4.75f, 2, 4.5f, 1.5f),
    // S
    moveTo(9, 0.5f), curveTo(8.75f, 0, 8, 0), curveTo(7.25f, 0, 7, 0.5f),
    curveTo(7.25f, 1, 8, 1), curveTo(8.75f, 1, 9, 1.5f), curveTo(8.75f, 2, 8, 2),
    curveTo(7.25f, 2, 7, 1.5f),
    // A
    moveTo(9.5f, 2), lineTo(9.8125f, 1), lineTo(10.125f, 0), lineTo(10.4375f, 1),
    lineTo(10.75f, 2), lineTo(10.4375f, 1), lineTo(9.8125f, 1),
    // S
    moveTo(19, 0.5f), curveTo(18.75f, 0, 18, 0), curveTo(17.25f, 0, 17, 0.5f),
    curveTo(17.25f, 1, 18, 1), curveTo(18.75f, 1, 19, 1.5f), curveTo(18.75f, 2, 18, 2),
    curveTo(17.25f, 2, 17, 1.5f),
    // Y
    moveTo(19.5f, 0), lineTo(20.5f, 0.83f), lineTo(21.5f, 0), lineTo(20.5f, 0.83f),
    lineTo(20.5f, 2),
    // N
    moveTo(22, 2), lineTo(22, 1), lineTo(22, 0), lineTo(22.75f, 1),
    lineTo(23.5f, 2), lineTo(23.5f, 1), lineTo(23.5f, 0),
    // T
    moveTo(24, 0), lineTo(25, 0), lineTo(26, 0), lineTo(25, 0),
    lineTo(25, 1), lineTo(25, 2),
    // H
    moveTo(26.5f, 0), lineTo(26.5f, 1), lineTo(26.5f, 2), lineTo(26.5f, 1),
    lineTo(28, 1), lineTo(28, 0), lineTo(28, 1), lineTo(28, 2),
};
// clang-format on

// Beyond this the jitter's integer parts (2 * A included) would leave the int range.
constexpr float largestJitter = 1.0e9f;
} // namespace

VessaSynthInteractiveLogoComponent::VessaSynthInteractiveLogoComponent(juce::Random& randomSource)
    : random(randomSource)
{
    setSize((int)logoWidth, (int)logoHeight);
    setLevel(0.0f);
}

float VessaSynthInteractiveLogoComponent::jitterLevel() const
{
    const float jitter = level * jitterScale;
    return std::isfinite(jitter) && std::abs(jitter) <= largestJitter ? level : 0.0f;
}

void VessaSynthInteractiveLogoComponent::setLevel(float newLevel)
{
    level = newLevel;
    const float r1 = random.nextFloat();
    const float r2 = random.nextFloat();

    if (auto* parent = getParentComponent())
    {
        const int a = (int)(jitterLevel() * jitterScale * r1);
        const int b = (int)((float)(2 * a) * r2);
        const int centreX = a - b + parent->getWidth() / 2;
        const int centreY = (int)((float)a + logoHeight * 0.5f - (float)b + 10.0f);
        setCentrePosition(centreX, centreY);
    }
    repaint();
}

void VessaSynthInteractiveLogoComponent::placeAtTop(int width, int height)
{
    jassert(getParentComponent() != nullptr);
    setBounds((int)((float)(getParentWidth() - width) * 0.5f), 0, width, height);
    logoWidth = (float)width;
    logoHeight = (float)height;
}

float VessaSynthInteractiveLogoComponent::jittered(float base, float jitter)
{
    const float a = jitter * random.nextFloat();
    const float b = (float)(int)((a + a) * random.nextFloat());
    return base + a - b;
}

juce::Point<float> VessaSynthInteractiveLogoComponent::gridPoint(float column, float row, float jitter)
{
    const float u = logoWidth / 30.0f;
    const float v = logoHeight / 2.5f;
    const float x = jittered(u * column + u, jitter); // x draws before y
    const float y = jittered(v * row + v / 6.0f, jitter);
    return {x, y};
}

void VessaSynthInteractiveLogoComponent::paint(juce::Graphics& g)
{
    const float jitter = jitterLevel() * jitterScale;
    juce::Path path;
    for (const auto& stroke : letterStrokes)
    {
        if (stroke.kind == Stroke::move)
            path.startNewSubPath(gridPoint(stroke.column, stroke.row, jitter));
        else if (stroke.kind == Stroke::line)
            path.lineTo(gridPoint(stroke.column, stroke.row, jitter));
        else
        {
            const auto control = gridPoint(stroke.column, stroke.row, jitter);
            const auto end = gridPoint(stroke.endColumn, stroke.endRow, jitter);
            path.quadraticTo(control, end);
        }
    }
    g.setColour(findColour(juce::TextButton::textColourOffId));
    g.strokePath(path, juce::PathStrokeType(1.0f));
}
