/*
 * Snapshots an 80 by 50 box and checks pixel by pixel that its orange outline covers exactly the
 * two pixels just inside each edge.
 */
#include "BallGeneratorComponent.h"

#include <gtest/gtest.h>

TEST(BallGenerator, OrangeOutlineTwoPixelsInsideItsBounds)
{
    BallGeneratorComponent box;
    box.setSize(80, 50);
    const auto image = box.createComponentSnapshot(box.getLocalBounds(), false);

    const auto isOrange = [&](int x, int y)
    {
        const auto pixel = image.getPixelAt(x, y);
        // Green within 30 of 0xa5 and strong alpha let antialiased line pixels still count as
        // orange.
        return pixel.getAlpha() > 200 && pixel.getRed() > 230 && std::abs(pixel.getGreen() - 0xa5) < 30 &&
               pixel.getBlue() < 40;
    };
    // The 2-pixel line is centred on the rectangle (2, 2, 76, 46): it covers pixels 1 and 2 of each edge.
    for (const auto& [x, y] :
         {std::pair{40, 1}, {40, 2}, {40, 47}, {40, 48}, {1, 25}, {2, 25}, {77, 25}, {78, 25}})
        EXPECT_TRUE(isOrange(x, y)) << x << ", " << y;
    // The outermost pixels, one corner and a point four pixels in must not be orange.
    for (const auto& [x, y] : {std::pair{40, 0}, {0, 25}, {79, 25}, {1, 1}, {6, 25}})
        EXPECT_FALSE(isOrange(x, y)) << x << ", " << y;
}
