#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace qmfx::ui
{
float devicePixelScale (juce::Graphics& g)
{
    return juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

namespace shadow
{
float margin (float blurRadius)
{
    return 2.0f * blurRadius + 2.0f;
}

int boxRadius (float blurRadius, float scale)
{
    return juce::jmax (1, (int) std::lround (scale * blurRadius / 1.7f));
}

juce::uint8 alpha (float opacity)
{
    if (opacity <= 0.0f)
        return 0;
    if (opacity >= 1.0f)
        return 255;
    return (juce::uint8) std::nearbyint (opacity * 255.0f);
}

void blurLine (juce::uint8* line, int n, int stride, int r, std::vector<int>& a, std::vector<int>& b)
{
    a.resize ((size_t) n);
    b.resize ((size_t) n);
    for (int k = 0; k < n; ++k)
        a[(size_t) k] = line[k * stride];

    const auto at = [n] (const std::vector<int>& v, int k) { return v[(size_t) juce::jlimit (0, n - 1, k)]; };
    const int width = 2 * r + 1;

    // Three running-sum box passes approximate a Gaussian at a cost independent of r.
    for (int pass = 0; pass < 3; ++pass)
    {
        int sum = 0;
        for (int k = -r; k <= r; ++k)
            sum += at (a, k);

        for (int k = 0; k < n; ++k)
        {
            b[(size_t) k] = sum / width;
            sum += at (a, k + r + 1) - at (a, k - r);
        }
        std::swap (a, b);
    }

    for (int k = 0; k < n; ++k)
        line[k * stride] = (juce::uint8) juce::jlimit (0, 255, a[(size_t) k]);
}

juce::Image renderMask (const juce::Path& path, float blurRadius, float scale)
{
    const auto b = path.getBounds();
    const auto m = margin (blurRadius);
    const int w = juce::jmax (1, (int) std::ceil (juce::jmax (0.0f, b.getWidth() + 2.0f * m) * scale));
    const int h = juce::jmax (1, (int) std::ceil (juce::jmax (0.0f, b.getHeight() + 2.0f * m) * scale));

    juce::Image picture (juce::Image::SingleChannel, w, h, true);
    if (path.isEmpty())
        return picture;

    {
        juce::Graphics pg (picture);
        pg.setColour (juce::Colours::white);
        pg.fillPath (path, juce::AffineTransform::translation (m - b.getX(), m - b.getY()).scaled (scale));
    }

    const int r = boxRadius (blurRadius, scale);
    juce::Image::BitmapData data (picture, juce::Image::BitmapData::readWrite);
    std::vector<int> a, tmp;
    for (int y = 0; y < h; ++y)
        blurLine (data.getLinePointer (y), w, data.pixelStride, r, a, tmp);
    for (int x = 0; x < w; ++x)
        blurLine (data.getPixelPointer (x, 0), h, data.lineStride, r, a, tmp);

    return picture;
}
} // namespace shadow

void drawPathShadow (juce::Graphics& g, const juce::Path& path, float dx, float dy,
                     float blurRadius, float opacity)
{
    const auto alpha = shadow::alpha (opacity);
    if (path.isEmpty() || alpha == 0)
        return;

    const float s = devicePixelScale (g);
    const auto b = path.getBounds();
    const auto m = shadow::margin (blurRadius);
    const auto picture = shadow::renderMask (path, blurRadius, s);

    g.saveState();
    g.reduceClipRegion (picture, juce::AffineTransform::scale (1.0f / s)
                                     .translated (b.getX() + dx - m, b.getY() + dy - m));
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.fillAll();
    g.restoreState();
}

void drawScrew (juce::Graphics& g, float cx, float cy, float r, float slotAngle)
{
    juce::Path head;
    head.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    drawPathShadow (g, head, 0.18f * r, 0.25f * r, 0.35f * r, 0.65f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeef0f2), cx - 0.55f * r, cy - 0.6f * r,
                                             juce::Colour (0xff5d6166), cx + 0.8f * r, cy + 0.9f * r, true));
    g.fillPath (head);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (head, juce::PathStrokeType (juce::jmax (0.5f, 0.08f * r)));

    const float w = juce::jmax (0.6f, 0.2f * r);
    juce::Path bar;
    bar.addRoundedRectangle (-0.62f * r, -0.5f * w, 1.24f * r, w, 0.4f * w);

    for (const float angle : { slotAngle, slotAngle + juce::MathConstants<float>::halfPi })
    {
        const auto turn = juce::AffineTransform::rotation (angle);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        g.fillPath (bar, turn.translated (cx + 0.05f * r, cy + 0.06f * r));
        g.setColour (juce::Colour (0xff2a2c2f));
        g.fillPath (bar, turn.translated (cx, cy));
    }
}
} // namespace qmfx::ui
