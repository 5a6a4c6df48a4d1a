#include "framework/ui/DrawingHelpers.h"

#include <algorithm>
#include <cmath>

namespace qmfx::ui
{
float devicePixelScale (juce::Graphics& g)
{
    return juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

juce::uint8 alphaByte (float opacity)
{
    if (! (opacity > 0.0f))
        return 0;
    if (opacity >= 1.0f)
        return 255;
    return (juce::uint8) std::nearbyint (opacity * 255.0f);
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
    return alphaByte (opacity);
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

namespace
{
/** Exact integer division by a box width through a float multiply, so whole rows of it run as
    vector code: with d = 2r + 1 <= maxFastWidth and sums of at most 255·d, ((sum + 0.5) / d) lies
    at least 0.5 / d from an integer, far more than the float rounding error (under 3.1e-5), so
    truncating the product gives sum / d exactly. Wider boxes take the integer division. */
constexpr int maxFastWidth = 4095;

struct BoxDivider
{
    explicit BoxDivider (int widthIn) : width (widthIn), inverse (1.0f / (float) widthIn) {}

    int width;
    float inverse;
};

/** One column pass over a w × h plane of bytes: a running sum per column, advanced row by row, so
    every access is sequential and each row's update is one vector loop. An average of bytes is a
    byte, so the planes between passes stay bytes; only the sums need ints. */
void blurColumns (const juce::uint8* __restrict src, juce::uint8* __restrict dst, int* __restrict sums,
                  int w, int h, int r, const BoxDivider& divide) noexcept
{
    std::fill (sums, sums + w, 0);
    for (int k = -r; k <= r; ++k)
    {
        const auto* row = src + (size_t) juce::jlimit (0, h - 1, k) * (size_t) w;
        for (int x = 0; x < w; ++x)
            sums[x] += row[x];
    }
    for (int y = 0; y < h; ++y)
    {
        const auto* add = src + (size_t) juce::jmin (y + r + 1, h - 1) * (size_t) w;
        const auto* sub = src + (size_t) juce::jmax (y - r, 0) * (size_t) w;
        auto* out = dst + (size_t) y * (size_t) w;
        if (divide.width <= maxFastWidth)
            for (int x = 0; x < w; ++x)
            {
                out[x] = (juce::uint8) (int) (((float) sums[x] + 0.5f) * divide.inverse);
                sums[x] += add[x] - sub[x];
            }
        else
            for (int x = 0; x < w; ++x)
            {
                out[x] = (juce::uint8) (sums[x] / divide.width);
                sums[x] += add[x] - sub[x];
            }
    }
}

/** dst (w × h) = the transpose of src (h × w, with the given strides), in tiles that stay in cache. */
void transpose (const juce::uint8* src, int srcLineStride, int srcPixelStride, juce::uint8* dst, int w, int h) noexcept
{
    constexpr int tile = 32;
    for (int y0 = 0; y0 < h; y0 += tile)
        for (int x0 = 0; x0 < w; x0 += tile)
            for (int x = x0; x < juce::jmin (w, x0 + tile); ++x)
                for (int y = y0; y < juce::jmin (h, y0 + tile); ++y)
                    dst[(size_t) x * (size_t) h + (size_t) y] = src[(size_t) y * (size_t) srcLineStride + (size_t) (x * srcPixelStride)];
}
} // namespace

void blurPicture (juce::Image& picture, int r)
{
    juce::Image::BitmapData data (picture, juce::Image::BitmapData::readWrite);
    const int w = data.width, h = data.height;
    if (w <= 0 || h <= 0)
        return;
    r = juce::jmax (0, r);
    const BoxDivider divide (2 * r + 1);

    // The row passes run as column passes over the transposed picture, so they too advance a
    // whole line of independent sums at a time instead of one serial sum per row.
    const auto area = (size_t) w * (size_t) h;
    std::vector<juce::uint8> plane (area), other (area);
    std::vector<int> sums ((size_t) juce::jmax (w, h));
    transpose (data.getLinePointer (0), data.lineStride, data.pixelStride, plane.data(), w, h);
    for (int pass = 0; pass < 3; ++pass)
    {
        blurColumns (plane.data(), other.data(), sums.data(), h, w, r, divide);
        std::swap (plane, other);
    }

    transpose (plane.data(), h, 1, other.data(), h, w);
    std::swap (plane, other);
    for (int pass = 0; pass < 3; ++pass)
    {
        blurColumns (plane.data(), other.data(), sums.data(), w, h, r, divide);
        std::swap (plane, other);
    }

    for (int y = 0; y < h; ++y)
    {
        auto* line = data.getLinePointer (y);
        const auto* row = plane.data() + (size_t) y * (size_t) w;
        for (int x = 0; x < w; ++x)
            line[x * data.pixelStride] = row[x];
    }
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

    blurPicture (picture, boxRadius (blurRadius, scale));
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
    // Low quality lets the renderer place the picture at the nearest device pixel with a plain
    // blit; any other quality resamples the whole picture whenever the origin falls between
    // pixels, as a curve's bounds almost always do. The blurred edge hides the half-pixel step.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.reduceClipRegion (picture, juce::AffineTransform::scale (1.0f / s)
                                     .translated (b.getX() + dx - m, b.getY() + dy - m));
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.fillAll();
    g.restoreState();
}

void drawScrew (juce::Graphics& g, float cx, float cy, float r, float slotAngle, bool darkFinish)
{
    juce::Path head;
    head.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    drawPathShadow (g, head, 0.18f * r, 0.25f * r, 0.35f * r, 0.65f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (darkFinish ? 0xff55585d : 0xffeef0f2), cx - 0.55f * r,
                                             cy - 0.6f * r, juce::Colour (darkFinish ? 0xff09090a : 0xff5d6166),
                                             cx + 0.8f * r, cy + 0.9f * r, true));
    g.fillPath (head);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (head, juce::PathStrokeType (juce::jmax (0.5f, 0.08f * r)));

    const float w = juce::jmax (0.6f, 0.2f * r);
    juce::Path bar;
    bar.addRoundedRectangle (-0.62f * r, -0.5f * w, 1.24f * r, w, 0.4f * w);

    for (const float angle : { slotAngle, slotAngle + juce::MathConstants<float>::halfPi })
    {
        const auto turn = juce::AffineTransform::rotation (angle);
        g.setColour (juce::Colours::white.withAlpha (darkFinish ? 0.1f : 0.35f));
        g.fillPath (bar, turn.translated (cx + 0.05f * r, cy + 0.06f * r));
        g.setColour (juce::Colour (darkFinish ? 0xff000000 : 0xff2a2c2f));
        g.fillPath (bar, turn.translated (cx, cy));
    }
}
juce::Colour dimColourHsb (juce::Colour c)
{
    const auto scaled = juce::Colour ((juce::uint8) (c.getRed() * 20 / 31), (juce::uint8) (c.getGreen() * 20 / 31),
                                      (juce::uint8) (c.getBlue() * 20 / 31), c.getAlpha());
    return juce::Colour (scaled.getHue(), std::min (1.0f, scaled.getSaturation() * 0.85f), scaled.getBrightness(), c.getAlpha());
}

juce::Path needleOutline (juce::Point<float> start, juce::Point<float> end, juce::Point<float> normal, juce::Point<float> offset, float extra)
{
    juce::Path p;
    p.startNewSubPath (start + normal * (extra + 1.15f) + offset);
    p.lineTo (end + normal * (extra + 0.4f) + offset);
    p.lineTo (end - normal * (extra + 0.4f) + offset);
    p.lineTo (start - normal * (extra + 1.15f) + offset);
    p.closeSubPath();
    return p;
}

void drawShadowedNeedle (juce::Graphics& g, juce::Point<float> start, juce::Point<float> end, juce::Point<float> normal)
{
    const juce::Point<float> shadow (3.0f, 2.2f);
    const float extra[3] { 1.6f, 0.8f, 0.0f };
    const juce::uint8 alpha[3] { 0x12, 0x1a, 0x21 };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (black (alpha[i]));
        g.fillPath (needleOutline (start, end, normal, shadow, extra[i]));
    }
    g.setColour (juce::Colour (0xff121212));
    g.fillPath (needleOutline (start, end, normal, {}, 0.0f));
}
} // namespace qmfx::ui
