#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace kolvane::ui
{
/** A chrome name plate centred at x with its top 13 units above y. */
void drawNamePlate (juce::Graphics& g, float x, float y, const juce::String& text);

/** Labels (and ticks) around a knob at the places the parameter's range gives their values, on
    the knobs' 300 degree sweep; nothing when the parameter is missing. */
void drawKnobScale (juce::Graphics& g, const juce::RangedAudioParameter* parameter, float cx, float cy, float r,
                    const std::vector<std::pair<float, juce::String>>& entries, bool ticks, float gap);
/** -18, -6, 0, +6, +18. */
void drawGainScale (juce::Graphics& g, const juce::RangedAudioParameter* parameter, float cx, float cy, float r);
/** 20, 200, 500, 2k, 20k. */
void drawFrequencyScale (juce::Graphics& g, const juce::RangedAudioParameter* parameter, float cx, float cy, float r);

/** The fixed artwork of the editor's panel (1400 x 748 units): the blue panel with screws, the
    title plates and maker badge, the graph window's chrome frame, the header of the selected band
    or filter, and the printed labels and knob scales of the shown page and the lower row. It
    follows the editor's selection (setSelectedBand) and ignores the mouse. The picture is cached
    at the pixel scale (the framework's artwork rule) and drawn again when the selection changes:
    the display above it repaints every tick. */
class Faceplate : public juce::Component
{
public:
    Faceplate (int channelMode, juce::AudioProcessorValueTreeState& parameters);

    void paint (juce::Graphics&) override;
    /** Shows the labels and scales of a selection (0..5 bands, 6 high-pass, 7 low-pass). */
    void setSelectedBand (int selected);
    /** The artwork itself, uncached. */
    void paintArtwork (juce::Graphics& g);

    /** Band 1's parameter of a field: the band scales use its range, which all bands share. */
    const juce::RangedAudioParameter* bandParameter (const juce::String& field) const;

    /** The header text of a selection: "BAND 3", "HIGH-PASS", "LOW-PASS". */
    static juce::String headerText (int selected);

    const int channelMode;
    int selectedBand = 0;

private:
    juce::AudioProcessorValueTreeState& parameters;
    qmfx::ui::ArtworkCache cache;
};
} // namespace kolvane::ui
