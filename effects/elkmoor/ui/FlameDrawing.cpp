/*
 * Turns a body rectangle into the shapes of a filament bulb and supplies the colour and blur tools
 * that light it. bulbGeometry derives one set of measures and the path builders take their
 * coordinates from it, so glass, stem, wires and coil stay aligned as the body size changes. The
 * ramps and rampColour map a number to a colour, and blurToMask turns drawn coverage into a soft
 * mask. No changing state is shared.
 */
#include "effects/elkmoor/ui/FlameDrawing.h"

#include <cmath>

namespace elkmoor::ui
{
BulbGeometry bulbGeometry (juce::Rectangle<float> r)
{
    BulbGeometry b {};
    const float w = r.getWidth(), h = r.getHeight();
    b.cx = r.getX() + w / 2.0f;
    // y grows downwards and the bulb's heights are measured up from baseY. A 100 x 100 body at the
    // origin puts the base at y = 80, the tip at 80 - 68 = 12 and the coil's centre at about 48.
    b.baseY = r.getY() + 0.8f * h;
    b.bulbH = 0.68f * h;
    b.bulbW = 0.62f * w;
    b.neckW = 0.36f * b.bulbW;
    b.coilY = b.baseY - 0.47f * b.bulbH;
    b.coilW = 0.4f * b.bulbW;
    b.coilH = 0.34f * b.bulbH;
    return b;
}

juce::Path bulbOutline (const BulbGeometry& b)
{
    const float cx = b.cx, y0 = b.baseY, W = b.bulbW, H = b.bulbH, n = b.neckW;
    juce::Path p;
    p.startNewSubPath (cx - n / 2.0f, y0);
    p.cubicTo (cx - 0.56f * n, y0 - 0.12f * H, cx - 0.52f * W, y0 - 0.22f * H, cx - 0.5f * W, y0 - 0.4f * H);
    p.cubicTo (cx - 0.47f * W, y0 - 0.63f * H, cx - 0.15f * W, y0 - 0.84f * H, cx + 0.04f * W, y0 - H);
    p.cubicTo (cx + 0.23f * W, y0 - 0.8f * H, cx + 0.49f * W, y0 - 0.61f * H, cx + 0.5f * W, y0 - 0.4f * H);
    p.cubicTo (cx + 0.52f * W, y0 - 0.22f * H, cx + 0.56f * n, y0 - 0.12f * H, cx + 0.5f * n, y0);
    p.closeSubPath();
    return p;
}

juce::Path filamentCoil (const BulbGeometry& b)
{
    const float top = b.coilY - b.coilH / 2.0f, bottom = b.coilY + b.coilH / 2.0f;
    juce::Path p;
    for (int i = 0; i <= 8; ++i)
    {
        // The angles run from 10 to 170 degrees, so d goes from right to left and the strands
        // crowd together towards both sides. Strand 4 is at 90 degrees and stands upright.
        const float d = b.coilW * std::cos (((float) i + 0.5f) * juce::MathConstants<float>::pi / 9.0f);
        const bool even = i % 2 == 0;
        // Even strands rise and odd ones fall, so a strand begins at the height where the last one
        // ended. 0.36 applies at the bottom and 0.24 at the top, which narrows the coil upwards.
        const juce::Point<float> start (b.cx + (even ? 0.36f : 0.24f) * d, even ? bottom : top);
        const juce::Point<float> control (b.cx + 0.5f * d, even ? b.coilY + 0.6f : b.coilY - 0.6f);
        const juce::Point<float> end (b.cx + (even ? 0.24f : 0.36f) * d, even ? top : bottom);
        if (i == 0)
            p.startNewSubPath (start);
        else
            p.lineTo (start);
        p.quadraticTo (control, end);
    }
    return p;
}

juce::Path stemAndWires (const BulbGeometry& b, juce::Path* stemOut, juce::Path* wiresOut)
{
    const float cx = b.cx, stemTop = b.baseY - 0.22f * b.bulbH;
    const float top = b.coilY - b.coilH / 2.0f, bottom = b.coilY + b.coilH / 2.0f;
    juce::Path stem, wires;
    stem.startNewSubPath (cx - 0.3f * b.neckW, b.baseY + 1.0f);
    stem.lineTo (cx - 1.4f, stemTop);
    stem.lineTo (cx + 1.4f, stemTop);
    stem.lineTo (cx + 0.3f * b.neckW, b.baseY + 1.0f);
    stem.closeSubPath();
    wires.startNewSubPath (cx, stemTop);
    wires.lineTo (cx, top - 1.0f);
    wires.startNewSubPath (cx - 1.0f, stemTop);
    wires.lineTo (cx - 0.34f * b.coilW, bottom + 0.5f);
    wires.startNewSubPath (cx + 1.0f, stemTop);
    wires.lineTo (cx + 0.34f * b.coilW, bottom + 0.5f);
    if (stemOut != nullptr)
        *stemOut = stem;
    if (wiresOut != nullptr)
        *wiresOut = wires;
    juce::Path both (stem);
    both.addPath (wires);
    return both;
}

const Ramp& emberRamp()
{
    static const Ramp ramp { { 0.0f, juce::Colour (0xff3a0e04) }, { 0.4f, juce::Colour (0xff9a3a0c) }, { 1.0f, juce::Colour (0xffff8a24) } };
    return ramp;
}

const Ramp& flameRamp()
{
    static const Ramp ramp { { 0.0f, juce::Colour (0xff5a1606) }, { 0.3f, juce::Colour (0xffb4440e) },
                             { 0.6f, juce::Colour (0xffff8c26) }, { 1.0f, juce::Colour (0xffffb447) } };
    return ramp;
}

const Ramp& coreRamp()
{
    static const Ramp ramp { { 0.0f, juce::Colour (0xff7a2408) }, { 0.3f, juce::Colour (0xffd8641a) }, { 0.6f, juce::Colour (0xffffb050) },
                             { 0.85f, juce::Colour (0xffffdc96) }, { 1.0f, juce::Colour (0xfffff3d2) } };
    return ramp;
}

juce::Colour rampColour (float x, const Ramp& ramp)
{
    for (size_t i = 0; i < ramp.size(); ++i)
    {
        // The ramp must be non-empty with ascending positions, since the first stop at or beyond x
        // ends the search. With flameRamp and x = 0.45 that is the stop at 0.6, p is 0.15 / 0.3 =
        // 0.5 and the result lies halfway between the second and third colours.
        if (ramp[i].first >= x)
        {
            if (i == 0)
                return ramp[0].second;
            const float p = (x - ramp[i - 1].first) / std::max (ramp[i].first - ramp[i - 1].first, 0.000001f);
            return ramp[i - 1].second.interpolatedWith (ramp[i].second, p);
        }
    }
    return ramp.back().second;
}

juce::Image blurToMask (const juce::Image& image, float amount)
{
    const int w = image.getWidth(), h = image.getHeight();
    // amount is in pixels of the image: 5.2 gives 5.2 / 1.7 = 3.06, so r is 3 and the box is 7
    // pixels wide.
    const int r = std::max (1, juce::roundToInt (amount / 1.7f));
    std::vector<float> a ((size_t) (w * h)), tmp ((size_t) std::max (w, h));
    {
        const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                a[(size_t) (y * w + x)] = (float) src.getPixelColour (x, y).getAlpha() / 255.0f;
    }
    // One box pass of width 2r + 1 along a line, edges clamped.
    const auto pass = [&] (int count, int lines, int stride, int lineStride) {
        for (int line = 0; line < lines; ++line)
        {
            float* p = a.data() + line * lineStride;
            for (int i = 0; i < count; ++i)
            {
                float sum = 0.0f;
                for (int k = -r; k <= r; ++k)
                    sum += p[juce::jlimit (0, count - 1, i + k) * stride];
                // The averages go to tmp first, because later pixels of the same line still need
                // their neighbours' unblurred values.
                tmp[(size_t) i] = sum / (float) (2 * r + 1);
            }
            for (int i = 0; i < count; ++i)
                p[i * stride] = tmp[(size_t) i];
        }
    };
    // Three box passes in a row come close to a Gaussian blur. Rows step by 1 along a line and by
    // w between lines; columns swap the two.
    for (int n = 0; n < 3; ++n)
    {
        pass (w, h, 1, w);
        pass (h, w, w, 1);
    }
    juce::Image mask (juce::Image::SingleChannel, w, h, true);
    juce::Image::BitmapData dst (mask, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *dst.getPixelPointer (x, y) = (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, a[(size_t) (y * w + x)]) * 255.0f);
    return mask;
}
} // namespace elkmoor::ui
