/*
 * Paints the key from its size, label and two flags in back-to-front layers: shadow, body, clipped
 * grain, highlight, caption, selection ring and outline. Grain and caption colour come from
 * helpers without side effects, so the same state gives the same picture at each paint. A press
 * goes straight to the callback and leaves the flags as they were.
 */
#include "effects/vessarin/ui/ViewKey.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace vessarin::ui
{
ViewKey::ViewKey (juce::String caption)
    : label (std::move (caption))
{
}

ViewKey::~ViewKey() = default;

juce::Colour ViewKey::captionColour() const
{
    if (selected && powered)
        return juce::Colour (0xffffe2a0);
    return juce::Colour (0xfff1e9d6).withAlpha (0.92f);
}

std::vector<float> ViewKey::grainRows (float height)
{
    // A 30 px key gets 20 rows, from 3 up to 27.7, below its limit of 28. At 4 px or less the
    // limit is 2, above the first row, so the list is empty.
    const float bottom = juce::jmax (height - 4.0f, 0.0f) + 2.0f;
    std::vector<float> rows;
    for (float y = 3.0f; y < bottom; y += 1.3f)
        rows.push_back (y);
    return rows;
}

void ViewKey::mouseDown (const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so a key without a listener has to skip the call.
    if (onClick)
        onClick();
}

void ViewKey::paint (juce::Graphics& g)
{
    const float kw = juce::jmax ((float) getWidth() - 4.0f, 0.0f);
    const float kh = juce::jmax ((float) getHeight() - 4.0f, 0.0f);
    juce::Path K;
    K.addRoundedRectangle (2.0f, 2.0f, kw, kh, 3.5f);

    qmfx::ui::drawPathShadow (g, K, 1.0f, 1.8f, 2.2f, 0.55f);

    const juce::Colour blue (0xff2d5d92);
    juce::ColourGradient body (blue.brighter (0.55f), 2.0f, 2.0f, blue.darker (0.55f), 2.0f, kh + 2.0f, false);
    body.addColour (0.45, blue);
    g.setGradientFill (body);
    g.fillPath (K);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (K);
        for (const float y : grainRows ((float) getHeight()))
        {
            // The fraction of 7.31 y mixes light and dark lines without random numbers, so the
            // grain stays still between paints: y = 3 gives 0.93, light, and y = 4.3 gives 0.43,
            // dark.
            const float t = std::fmod (7.31f * y, 1.0f);
            g.setColour (t > 0.5f ? juce::Colour (0x0dffffff) : juce::Colour (0x0d000000));
            g.fillRect (juce::Rectangle<float> (2.0f, y, kw, 0.6f));
        }
    }

    g.setColour (juce::Colour (0x59ffffff));
    g.drawLine (6.0f, 3.0f, kw - 2.0f, 3.0f, 0.9f);

    qmfx::ui::drawCentredText (g, label, kw / 2.0f + 2.0f, kh / 2.0f + 2.5f, 13.0f, captionColour(), 0.08f);

    // With the power off a selected key keeps its ring, in dull brown, while its caption falls
    // back to cream.
    if (selected)
    {
        const juce::Colour ring (powered ? 0xffff9a3c : 0xff6b5a47);
        g.setColour (ring.withAlpha (0.95f));
        g.drawRoundedRectangle (3.2f, 3.2f, juce::jmax (kw - 2.4f, 0.0f), juce::jmax (kh - 2.4f, 0.0f), 3.0f, 1.4f);
    }

    g.setColour (juce::Colour (0xb2000000));
    g.strokePath (K, juce::PathStrokeType (0.8f));
}
} // namespace vessarin::ui
