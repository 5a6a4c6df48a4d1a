#pragma once

#include "framework/ui/ChromeSwitches.h"
#include "framework/ui/PeakReadoutMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The dynamic equalizer's indicators: the output meter (two LED bars and a peak readout), the
    power lamp and the ring of 25 lamps around the threshold knob. Message thread only; the editor
    feeds them every tick. */
namespace kolvane::ui
{
/** Two 31-segment bars from -40 to 0 dB and the held peak's readout, on the family's meter
    behaviour (levels stored and repainted past 0.05 dB, the readout text, a click for onClick). It
    draws in its parent's (the panel's) coordinates; a mono meter draws both bars from the first
    level. */
class OutputMeter : public qmfx::ui::PeakReadoutMeter
{
public:
    using PeakReadoutMeter::PeakReadoutMeter;

    /** Whether the segment at H lights for a level (dB): H + 2.5 at or below the level's top. */
    static bool segmentLit (float segmentTop, float levelDb);

    void paint (juce::Graphics&) override;
};

/** A round chrome-bezelled lamp lit by `level` (0..1): the framework's chrome lamp in the
    equalizer's chrome. */
class Lamp : public qmfx::ui::ChromeLamp
{
public:
    Lamp (float diameter, juce::Colour hot, juce::Colour on, juce::Colour off);
};

/** 25 lamps on the knobs' 300 degree sweep for -60..0 dB in 2.5 dB steps: those at or below the
    detector level light amber, the one at the threshold red. */
class LampRing : public juce::Component
{
public:
    explicit LampRing (float radius);

    /** Stores the state and repaints unless the level moved by 0.05 dB or less, the threshold by
        0.01 dB or less, and active is unchanged. */
    void setState (float level, float threshold, bool active);

    /** The lamp (0..24) the threshold marks, or -1. */
    int thresholdLamp() const noexcept;
    bool lampLit (int i) const noexcept;

    void paint (juce::Graphics&) override;

    const float radius;
    float level = -120.0f, threshold = 0.0f;
    bool active = true;
};
} // namespace kolvane::ui
