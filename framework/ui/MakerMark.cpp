/*
 * Turns SVG text into an outline and paints it on a shaded disc. The embedded text goes through
 * the text parser, markPath keeps the result in a static, and the shorter drawMarkBadge hands that
 * shared outline to the full one, which scales and centres it.
 */
#include "framework/ui/MakerMark.h"

#include "resources/EmbeddedResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace qmfx::ui
{
juce::Path parseMarkPath (const juce::String& svgText)
{
    juce::Path path;

    if (const auto root = juce::XmlDocument::parse (svgText))
    {
        // Only the first "path" child of the root counts; transforms and fills are not read.
        for (auto* child : root->getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase ("path"))
            {
                path = juce::Drawable::parseSVGPath (child->getStringAttribute ("d"));
                break;
            }
        }
    }

    // Even-odd filling leaves a contour nested in another as a hole whatever its direction. It is
    // set after parsing because the assignment above replaces the whole path.
    path.setUsingNonZeroWinding (false);
    return path;
}

juce::Path parseMarkPath()
{
    return parseMarkPath (juce::String::fromUTF8 (qm_mark_svg, (int) qm_mark_svgSize));
}

const juce::Path& markPath()
{
    static const juce::Path path = parseMarkPath();
    return path;
}

float markShadowDrop (float pixelScale)
{
    // The 0.25 floor keeps zero and negative scales out of the division. A scale of 1.5 rounds to
    // 2 device pixels, giving 2 / 1.5 = 1.33 logical pixels; 1.25 gives 1 / 1.25 = 0.8.
    const float scale = juce::jmax (0.25f, pixelScale);
    return (float) juce::jmax (1L, std::lround (scale)) / scale;
}

void drawMarkBadge (juce::Graphics& g, float cx, float cy, float diameter, float markHeight,
                    juce::Colour markColour, float pixelScale)
{
    drawMarkBadge (g, cx, cy, diameter, markHeight, markColour, pixelScale, markPath());
}

void drawMarkBadge (juce::Graphics& g, float cx, float cy, float diameter, float markHeight,
                    juce::Colour markColour, float pixelScale, const juce::Path& mark)
{
    const float R = 0.5f * diameter;
    const auto black = [] (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); };

    juce::Path disc;
    disc.addEllipse (cx - R, cy - R, diameter, diameter);

    g.setGradientFill (juce::ColourGradient (black (0x6b), cx, cy - R, black (0x1a), cx, cy + R, false));
    g.fillPath (disc);

    g.setGradientFill (juce::ColourGradient (black (0x8c), cx, cy - R, black (0), cx, cy + 0.2f * R, false));
    g.strokePath (disc, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    juce::Path rimLight;
    rimLight.addCentredArc (cx, cy, R + 0.5f, R + 0.5f, 0.0f,
                            0.38f * juce::MathConstants<float>::pi, 1.02f * juce::MathConstants<float>::pi, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x26));
    g.strokePath (rimLight, juce::PathStrokeType (0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto bounds = mark.getBounds();
    // A mark without height (empty, or a bare line) cannot be scaled to a height: badge only.
    if (mark.isEmpty() || ! (bounds.getHeight() > 0.0f))
        return;

    // The bounds' centre moves to the origin before scaling, so the mark lands centred on (cx, cy)
    // whatever its SVG coordinates. An outline 200 units high at markHeight 20 gives k = 0.1.
    const float k = markHeight / bounds.getHeight();
    const auto toBadge = juce::AffineTransform::translation (-bounds.getCentreX(), -bounds.getCentreY())
                             .scaled (k)
                             .translated (cx, cy);
    g.setColour (black (0xbf));
    g.fillPath (mark, toBadge.translated (0.0f, markShadowDrop (pixelScale)));
    g.setColour (markColour);
    g.fillPath (mark, toBadge);
}
} // namespace qmfx::ui
