/*
 * Gives the drawing code its shared palette and the conversions it needs between plain and
 * normalised values, logical and device pixels, and proportions and bytes. The functions keep no
 * state between calls apart from a constant colour table. renderSheen() and drawUnscaled() work as
 * a pair and must be given the same scale.
 */
#include "effects/harvine/ui/Style.h"

#include "framework/ui/FamilyFont.h"

#include <array>
#include <cmath>

namespace harvine::ui
{
std::pair<juce::Colour, juce::Colour> bandColours (int band)
{
    static const std::array<std::pair<juce::Colour, juce::Colour>, 6> table {
        std::pair { juce::Colour (0xffa86f3a), juce::Colour (0xffc99566) }, std::pair { juce::Colour (0xffcf3129), juce::Colour (0xffff5a4c) },
        std::pair { juce::Colour (0xffe8802a), juce::Colour (0xffff9a3c) }, std::pair { juce::Colour (0xffe8c62a), juce::Colour (0xfff7e05a) },
        std::pair { juce::Colour (0xff3a9a4c), juce::Colour (0xff5fd27a) }, std::pair { juce::Colour (0xff2c6cb4), juce::Colour (0xff5d9cf0) }
    };
    // A band outside the table takes the nearest end, so -1 gives the first pair and 9 the last.
    return table[(size_t) juce::jlimit (0, 5, band)];
}

qmfx::ui::BarTheme barTheme()
{
    qmfx::ui::BarTheme t;
    t.textColour = juce::Colour (0xffd9dcdc);
    t.accentColour = amber;
    t.highlightColour = juce::Colour (0xffffe2a0);
    t.monoTitle = "HARVINE EQUALIZER  MONO";
    t.stereoTitle = "HARVINE EQUALIZER  STEREO";
    return t;
}

void drawShadowedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning,
                       juce::Colour colour)
{
    qmfx::ui::drawCentredText (g, text, x + 0.55f, y + 0.65f, height, juce::Colours::white.withAlpha ((juce::uint8) 107), kerning);
    qmfx::ui::drawCentredText (g, text, x, y, height, colour, kerning);
}

void setCentredBounds (juce::Component& c, float cx, float cy, float w, float h)
{
    // Position and size are rounded separately, so the result can sit half a pixel off centre: cx
    // = 10 with w = 5 gives a left edge of 7.5, rounded to 8, and a span of 8 to 13.
    const auto round = [] (float v) { return (int) std::round (v); };
    c.setBounds (round (cx - w / 2), round (cy - h / 2), round (w), round (h));
}

float plainValueOf (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
}

void setPlainValueAsGesture (juce::RangedAudioParameter& parameter, float plain)
{
    const auto& range = parameter.getNormalisableRange();
    parameter.beginChangeGesture();
    // Limits first, then snaps, then normalises: in a range of -12 to 12, a typed 13.2 becomes 12
    // and is sent as 1.0. The begin and end calls around it let a host record the change as one
    // move.
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, plain))));
    parameter.endChangeGesture();
}

juce::Image renderSheen (float w, float h, float scale, juce::Colour colour, const std::function<float (float x, float y)>& alphaAt)
{
    // Rounding up keeps a partly covered last pixel, so 10.2 at scale 1.5 gives 16 pixels and not
    // 15. The minimum of 1 keeps the image valid for an empty area.
    juce::Image image (juce::Image::ARGB, std::max (1, (int) std::ceil (w * scale)), std::max (1, (int) std::ceil (h * scale)), true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < image.getHeight(); ++j)
    {
        const float y = ((float) j + 0.5f) / scale;
        for (int k = 0; k < image.getWidth(); ++k)
        {
            const int alpha = (int) std::lround (juce::jlimit (0.0f, 1.0f, alphaAt (((float) k + 0.5f) / scale, y)) * 255.0f);
            // JUCE's ARGB pixels hold colour already multiplied by alpha. The shift divides by 256
            // and not 255, so full white at full alpha is stored as 254, and a component never
            // exceeds its alpha.
            const auto premultiply = [alpha] (juce::uint8 c) { return (juce::uint8) (((int) c * alpha + 127) >> 8); };
            reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (k, j))
                ->setARGB ((juce::uint8) alpha, premultiply (colour.getRed()), premultiply (colour.getGreen()), premultiply (colour.getBlue()));
        }
    }
    return image;
}

void drawUnscaled (juce::Graphics& g, const juce::Image& image, float scale)
{
    juce::Graphics::ScopedSaveState save (g);
    // Cancels a context scale equal to `scale`, so image pixels land one to one on device pixels
    // without resampling. The saved state restores the transform afterwards.
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    g.drawImageAt (image, 0, 0);
}

juce::uint8 alphaOf (float p)
{
    // Limits before narrowing to a byte: 1.2 gives 306, which would wrap to 50 but becomes 255.
    return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (p * 255.0f));
}
} // namespace harvine::ui
