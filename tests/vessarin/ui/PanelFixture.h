#pragma once

#include "effects/vessarin/ui/PanelPreview.h"
#include "tests/vessarin/ui/TestParameters.h"

namespace vessarin_ui_test
{
/** Paints a component (and its children) into an image at `scale` physical pixels per logical
    pixel, as a scaled editor would. */
juce::Image paintAt (juce::Component& component, float scale);

/** The reverb's content area with every widget in place (vessarin::ui::PanelPreview) on a test
    processor. */
class PanelFixture : public juce::Component
{
public:
    explicit PanelFixture (int channelMode);

    TestProcessor processor;
    vessarin::ui::PanelPreview panel;
};
} // namespace vessarin_ui_test
