#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vessarin::ui
{
/** One engraved section frame: a rounded outline with a gap in its top edge that holds the title. */
void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& title);

/** The printed front panel behind the reverb's controls: cheeks, cream panel, screws, maker badge,
    display bezel, section frames, every knob and selector scale with its legend, the nameplate and
    the captions. Nothing printed depends on a parameter value, so the artwork is rendered once per
    device pixel scale and blitted afterwards. It ignores the mouse. Message thread only. */
class Faceplate : public juce::Component
{
public:
    /** `parameters` supplies the "time" range for the time scale; `channelMode` is 2 for the
        stereo build (which prints the decorrelation scale) and 1 for the mono build. */
    Faceplate (juce::AudioProcessorValueTreeState& parameters, int channelMode);
    ~Faceplate() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    int getChannelMode() const { return channelMode; }
    const juce::Image& getImage() const { return artwork.getImage(); }
    float getImageScale() const { return artwork.getImageScale(); }

private:
    void drawArtwork (juce::Graphics& g, float pixelScale) const;

    juce::AudioProcessorValueTreeState& parameterState;
    int channelMode;
    qmfx::ui::ArtworkCache artwork;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};
} // namespace vessarin::ui
