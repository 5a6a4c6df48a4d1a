#include "framework/ui/DrawingHelpers.h"

#include <algorithm>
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

    int operator() (int sum) const noexcept
    {
        return width <= maxFastWidth ? (int) (((float) sum + 0.5f) * inverse) : sum / width;
    }

    int width;
    float inverse;
};

/** The three row passes of `blurLine` on one row, edges replicated into a padding of r + 1 values
    on each side instead of clamping every index. `a` and `b` hold n + 2r + 2 values. */
void blurRow (const juce::uint8* line, int pixelStride, int n, int r, const BoxDivider& divide,
              int* a, int* b, int* out) noexcept
{
    int* p = a + r;
    int* q = b + r;
    for (int k = 0; k < n; ++k)
        p[k] = line[k * pixelStride];

    for (int pass = 0; pass < 3; ++pass)
    {
        std::fill (p - r, p, p[0]);
        std::fill (p + n, p + n + r + 1, p[n - 1]);
        int sum = 0;
        for (int k = -r; k <= r; ++k)
            sum += p[k];
        int* target = pass == 2 ? out : q;
        for (int k = 0; k < n; ++k)
        {
            target[k] = divide (sum);
            sum += p[k + r + 1] - p[k - r];
        }
        std::swap (p, q);
    }
}

/** One column pass over the whole picture at once: a running sum per column, advanced row by row,
    so every access is sequential and each row's update is one vector loop. */
void blurColumns (const int* __restrict src, int* __restrict dst, int* __restrict sums, int w, int h, int r,
                  const BoxDivider& divide) noexcept
{
    std::fill (sums, sums + w, 0);
    for (int k = -r; k <= r; ++k)
    {
        const int* row = src + (size_t) juce::jlimit (0, h - 1, k) * (size_t) w;
        for (int x = 0; x < w; ++x)
            sums[x] += row[x];
    }
    for (int y = 0; y < h; ++y)
    {
        const int* add = src + (size_t) juce::jmin (y + r + 1, h - 1) * (size_t) w;
        const int* sub = src + (size_t) juce::jmax (y - r, 0) * (size_t) w;
        int* out = dst + (size_t) y * (size_t) w;
        if (divide.width <= maxFastWidth)
            for (int x = 0; x < w; ++x)
            {
                out[x] = (int) (((float) sums[x] + 0.5f) * divide.inverse);
                sums[x] += add[x] - sub[x];
            }
        else
            for (int x = 0; x < w; ++x)
            {
                out[x] = sums[x] / divide.width;
                sums[x] += add[x] - sub[x];
            }
    }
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

    const auto area = (size_t) w * (size_t) h;
    std::vector<int> plane (area), other (area), sums ((size_t) w);
    std::vector<int> a ((size_t) (w + 2 * r + 2)), b (a.size());
    for (int y = 0; y < h; ++y)
        blurRow (data.getLinePointer (y), data.pixelStride, w, r, divide, a.data(), b.data(),
                 plane.data() + (size_t) y * (size_t) w);

    for (int pass = 0; pass < 3; ++pass)
    {
        blurColumns (plane.data(), other.data(), sums.data(), w, h, r, divide);
        std::swap (plane, other);
    }

    for (int y = 0; y < h; ++y)
    {
        auto* line = data.getLinePointer (y);
        const int* row = plane.data() + (size_t) y * (size_t) w;
        for (int x = 0; x < w; ++x)
            line[x * data.pixelStride] = (juce::uint8) juce::jlimit (0, 255, row[x]);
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
