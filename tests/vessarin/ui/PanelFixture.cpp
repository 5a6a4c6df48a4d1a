/*
 * Paints components off screen into images for pixel checks, and builds the whole panel on its own
 * test processor.
 */
#include "tests/vessarin/ui/PanelFixture.h"

#include <cmath>

namespace vessarin_ui_test
{
juce::Image paintAt (juce::Component& component, float scale)
{
    const int w = juce::jmax (1, (int) std::ceil ((float) component.getWidth() * scale));
    const int h = juce::jmax (1, (int) std::ceil ((float) component.getHeight() * scale));
    // Cleared to transparent, so unpainted pixels keep alpha 0. Sizes round up to at least 1
    // because an empty component still needs a valid image.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

PanelFixture::PanelFixture (int channelMode)
    : processor (channelMode),
      panel (processor.parameters, channelMode)
{
    setSize (panel.getWidth(), panel.getHeight());
    addAndMakeVisible (panel);
}
} // namespace vessarin_ui_test
