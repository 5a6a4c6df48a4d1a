// The equalizer's faceplate: its grain per pixel scale, the build's differences and the type
// icons' places.
#include "effects/harvine/ui/Faceplate.h"

#include <gtest/gtest.h>

namespace
{
using namespace harvine::ui;

juce::Image paintPlate (Faceplate& plate, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1160 * scale), juce::roundToInt (610 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    plate.paint (g);
    return image;
}

bool regionDiffers (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> r)
{
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;
    return false;
}

TEST (HarvineFaceplate, GrainMadeAgainOnlyWhenTheScaleMoves)
{
    Faceplate plate (2);
    plate.setBounds (0, 0, 1160, 610);
    paintPlate (plate, 1.0f);
    EXPECT_EQ (plate.getGrainImage().getWidth(), 44);
    const auto* first = plate.getGrainImage().getPixelData();
    paintPlate (plate, 1.005f);
    EXPECT_EQ (plate.getGrainImage().getPixelData(), first);
    paintPlate (plate, 1.5f);
    EXPECT_EQ (plate.getGrainImage().getWidth(), 66);
    EXPECT_EQ (plate.getGrainImage().getHeight(), 915);
}

TEST (HarvineFaceplate, BuildsDifferInTheOutputSectionAndTheChannelTitle)
{
    Faceplate stereo (2), mono (1);
    const auto s = paintPlate (stereo, 1.0f), m = paintPlate (mono, 1.0f);
    EXPECT_TRUE (regionDiffers (s, m, { 700, 14, 60, 16 })) << "\"CHANNEL\" only in stereo";
    EXPECT_TRUE (regionDiffers (s, m, { 1012, 322, 44, 16 })) << "the second peak window";
    EXPECT_FALSE (regionDiffers (s, m, { 60, 360, 820, 240 })) << "the band strips are the same";
    // The 0 dB tick of a gain scale, straight up, in the zero mark's colour.
    const auto tick = s.getPixelAt (92, 438 - 26 - 5);
    EXPECT_GT (tick.getRed(), tick.getBlue() + 40);
}

TEST (HarvineFaceplate, TypeIconPlaces)
{
    const float degrees = juce::MathConstants<float>::pi / 180.0f;
    EXPECT_NEAR (typeIconAngle (0, 4), -80.0f * degrees, 1e-5);
    EXPECT_NEAR (typeIconAngle (1, 4), -27.0f * degrees, 1e-5);
    EXPECT_NEAR (typeIconAngle (3, 4), 80.0f * degrees, 1e-5);
    EXPECT_NEAR (typeIconAngle (0, 2), -42.0f * degrees, 1e-5);
    EXPECT_NEAR (typeIconAngle (1, 2), 42.0f * degrees, 1e-5);
    // Screen y (down is positive): a bell peaks in the middle; a low cut lies low on the left and
    // rises to the right.
    EXPECT_LT (typeIconCurve (0, 0.0f), typeIconCurve (0, 1.0f) - 1.0f);
    EXPECT_GT (typeIconCurve (2, -1.0f), typeIconCurve (2, 1.0f));
    EXPECT_NEAR (typeIconCurve (5, -0.5f), typeIconCurve (2, 0.5f), 1e-6) << "the high types mirror the low";
}
} // namespace
