#pragma once

#include "framework/ui/GestureControl.h"
#include "framework/ui/PeakReadoutMeter.h"

#include <functional>

/** The multiband compressor's meters: per band a level column that is also the band's threshold
    control, and the output bars with clip marks and a held-peak readout. */
namespace tavrik::ui
{
class BandMeter : public qmfx::ui::GestureControl
{
public:
    /** `column` is the meter column in the parent's coordinates. */
    BandMeter (juce::RangedAudioParameter& threshold, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, juce::Colour colour,
               juce::Rectangle<float> column);

    juce::Colour colour;
    juce::Rectangle<float> column;

    /** Stores and repaints only when the level moved by more than 0.05 dB or `active` changed. */
    void setLevel (float levelDb, bool active);
    float getLevel() const noexcept { return level; }
    bool isActive() const noexcept { return active; }

    float levelToY (float db) const;
    float yToLevel (float y) const;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    // The threshold jumps to the press and follows the drag.
    void pressed (const juce::MouseEvent& e) override { sendDuringGesture (yToLevel (e.position.y)); }
    void dragged (const juce::MouseEvent& e) override { sendDuringGesture (yToLevel (e.position.y)); }
    juce::Rectangle<float> localColumn() const;

    float level = -120.0f;
    bool active = true;
};

/** Output bars and the held peak, drawn in panel coordinates (the origin is shifted by the
    meter's own position). A press anywhere calls onClick. */
class OutputMeter : public qmfx::ui::PeakReadoutMeter
{
public:
    using PeakReadoutMeter::PeakReadoutMeter;

    void paint (juce::Graphics&) override;
};
} // namespace tavrik::ui
