/*
 * Puts the faceplate, the controls and the bubble together and sets the indicators to fixed sample
 * readings, with no timer or processor feeding them.
 */
#include "effects/vessarin/ui/PanelPreview.h"

namespace vessarin::ui
{
PanelPreview::PanelPreview (juce::AudioProcessorValueTreeState& parameters, int channelMode)
    : faceplate (parameters, channelMode),
      controls (parameters, channelMode, bubble)
{
    setSize (1200, 560);
    addAndMakeVisible (faceplate);
    faceplate.setBounds (getLocalBounds());
    controls.addTo (*this);

    controls.viewKeys[PanelControls::numViews - 1]->selected = true;
    controls.powerLamp.brightness = 1.0f;
    if (channelMode == 2)
        controls.clipLamps[1].brightness = 1.0f;
    controls.meters[0].setLevel (-3.0f, true);
    // Set in both builds; with one channel this meter exists but is not a child, so nothing shows.
    controls.meters[1].setLevel (1.5f, true);
    controls.peakCounters[0].peakDb = -4.2f;
    controls.peakCounters[1].peakDb = 0.3f;

    // Added last so that it paints above the controls, and transparent to clicks since it covers
    // the whole panel.
    addAndMakeVisible (bubble);
    bubble.setBounds (getLocalBounds());
    bubble.setInterceptsMouseClicks (false, false);
}

PanelPreview::~PanelPreview() = default;
} // namespace vessarin::ui
